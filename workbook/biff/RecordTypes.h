/*
 * Names the 16-bit codes compared against the type field of each record header, plus the substream
 * and version codes read from inside a BOF.
 */
#pragma once
// Record types of the BIFF5/BIFF8 workbook stream that the reader uses.
#include <cstdint>

namespace workbook::biff {

// Workbook globals
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kPalette = 0x0092;
constexpr std::uint16_t kSst = 0x00FC;
// PeekContinue looks for this type right after a record to decide whether DataWithContinues takes
// another part.
constexpr std::uint16_t kContinue = 0x003C;

// Worksheet
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kRow = 0x0208;
constexpr std::uint16_t kColInfo = 0x007D;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kMulRk = 0x00BD;
constexpr std::uint16_t kBlank = 0x0201;
constexpr std::uint16_t kMulBlank = 0x00BE;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;
constexpr std::uint16_t kWindow2 = 0x023E;

// Substream kinds in BOF
constexpr std::uint16_t kBofGlobals = 0x0005;
constexpr std::uint16_t kBofWorksheet = 0x0010;

// BIFF versions in BOF
constexpr std::uint16_t kBiff5Version = 0x0500;
// ReadBof maps kBiff8Version to 8 and kBiff5Version to 5; any other BOF version falls back to the
// hint taken from the stream's name.
constexpr std::uint16_t kBiff8Version = 0x0600;

}  // namespace workbook::biff
