#pragma once
// Texts inside BIFF records.
#include <cstdint>
#include <string>
#include <vector>

#include "workbook/biff/RecordStream.h"
#include "workbook/sheet/RichTexts.h"

namespace workbook::biff {

// What every string read needs to know about the workbook.
struct BiffVersion {
  int version = 8;  // 5 (BIFF5/BIFF7) or 8
  std::uint16_t codePage = 1252;
  bool Is8() const { return version >= 8; }
};

// A BIFF8 string: length in 1 or 2 bytes, flag byte, optional run count
// and phonetic size, characters, runs, phonetic data. The runs are kept
// when asked for (those inside the text only); phonetic data is skipped.
std::string ReadUnicodeString(RecordReader& r, int lengthBytes,
                              std::vector<FontRun>* runs = nullptr);

// A string of either version: BIFF8 as above, BIFF5 as 8-bit characters
// in the workbook's code page after a length of 1 or 2 bytes.
std::string ReadString(RecordReader& r, const BiffVersion& biff, int lengthBytes);

}  // namespace workbook::biff
