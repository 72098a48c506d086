#pragma once
// Character conversions of the texts a workbook stores: UTF-16LE and
// Latin-1 (BIFF8), 8-bit texts in the workbook's code page (BIFF5).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace workbook::biff {

void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-16 code units to UTF-8; pairs of surrogates may arrive in separate
// calls. A lone surrogate becomes U+FFFD.
class Utf16Decoder {
 public:
  void Add(std::uint16_t unit, std::string& out);
  // Characters 0 to 255 (BIFF8 "compressed" characters).
  void AddLatin1(const std::uint8_t* chars, std::size_t count, std::string& out);
  void Finish(std::string& out);

 private:
  std::uint16_t pendingHigh_ = 0;
};

// An 8-bit text in the given Windows code page (CODEPAGE record) as UTF-8.
std::string DecodeCodePage(std::string_view bytes, std::uint16_t codePage);

}  // namespace workbook::biff
