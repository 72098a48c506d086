/*
 * Converts the text that workbooks store into UTF-8. AppendUtf8 encodes single code points for
 * Utf16Decoder and the code-page table; Utf16Decoder keeps a high surrogate between calls so that
 * a pair split across Add calls still joins, and a caller must call Finish at the end so that a
 * dangling half is written as U+FFFD. DecodeCodePage copies pure ASCII as it is, uses the built-in
 * table for code pages 0, 1200, 1252 and 0x8001, and hands the rest to the C library's iconv,
 * falling back to the table when iconv fails.
 */
#include "workbook/biff/TextDecoding.h"

#include <iconv.h>

#include <array>

namespace workbook::biff {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

bool IsAscii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Each byte becomes one code point: bytes 0x80 to 0x9F go through the table, every other byte
// stands for itself. The reserve is only a first guess, and out grows as needed.
std::string DecodeCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b);
  }
  return out;
}

// Builds the iconv name of a code page; any number without its own case becomes "CP" plus the
// number, so 1251 gives CP1251.
std::string IconvName(std::uint16_t codePage) {
  switch (codePage) {
    case 10000: return "MACINTOSH";
    case 367: return "ASCII";
    default: return "CP" + std::to_string(codePage);
  }
}

// Other code pages through the C library's converter; Latin-1 when it
// does not know the code page or the text does not convert.
std::string DecodeWithIconv(std::string_view bytes, std::uint16_t codePage) {
  iconv_t cd = iconv_open("UTF-8", IconvName(codePage).c_str());
  // iconv_open returns (iconv_t)-1 when it does not know the conversion.
  if (cd == reinterpret_cast<iconv_t>(-1)) return DecodeCp1252(bytes);
  // The output is sized at four bytes per input byte and trimmed afterwards to what was written.
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* target = out.data();
  std::size_t outLeft = out.size();
  // One call converts the whole text; any error, such as an invalid or incomplete sequence,
  // returns (size_t)-1 and the text goes through the table instead.
  const std::size_t done = iconv(cd, &in, &inLeft, &target, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1)) return DecodeCp1252(bytes);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

// Writes 1 byte below 0x80, 2 below 0x800, 3 below 0x10000 and 4 otherwise; 0x20AC gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

void Utf16Decoder::Add(std::uint16_t unit, std::string& out) {
  // A high surrogate first flushes any earlier unpaired one as U+FFFD, then waits for its low
  // half.
  if (unit >= 0xD800 && unit < 0xDC00) {
    Finish(out);
    pendingHigh_ = unit;
  } else if (unit >= 0xDC00 && unit < 0xE000) {
    if (pendingHigh_) {
      // Example: D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      AppendUtf8(out, 0x10000 + ((char32_t(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00));
      pendingHigh_ = 0;
    } else {
      AppendUtf8(out, kReplacement);
    }
  } else {
    // Any other unit first flushes a waiting high surrogate, which is then lost as U+FFFD.
    Finish(out);
    AppendUtf8(out, unit);
  }
}

// Each byte is the code point of the same value, so two UTF-8 bytes are enough above 0x7F: 0xE9
// gives C3 A9.
void Utf16Decoder::AddLatin1(const std::uint8_t* chars, std::size_t count, std::string& out) {
  Finish(out);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = chars[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

void Utf16Decoder::Finish(std::string& out) {
  if (pendingHigh_) AppendUtf8(out, kReplacement);
  pendingHigh_ = 0;
}

std::string DecodeCodePage(std::string_view bytes, std::uint16_t codePage) {
  // Text with no byte of 0x80 or above is returned unchanged, without choosing a converter.
  if (IsAscii(bytes)) return std::string(bytes);
  switch (codePage) {
    case 0:
    case 1200:
    case 1252:
    case 0x8001: return DecodeCp1252(bytes);
    // 0x8000 is passed on as 10000, which IconvName turns into MACINTOSH.
    case 0x8000: return DecodeWithIconv(bytes, 10000);
    default: return DecodeWithIconv(bytes, codePage);
  }
}

}  // namespace workbook::biff
