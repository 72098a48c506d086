#pragma once
// The character level of the XML parser: which bytes are characters XML
// allows (UTF-8 only), references resolved, line ends normalised.
#include <algorithm>
#include <array>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace workbook::xml {

enum class TextKind {
  Content,   // between tags: references resolved
  Cdata,     // a CDATA section: taken as it stands
  Attribute  // a value: references resolved, white space as spaces
};

struct TextCheck {
  const char* bad = nullptr;  // the first byte that is no allowed character
  bool special = false;       // holds '&' or a carriage return
  bool breaks = false;        // holds a tab or a line feed
};

// Checks that [p, end) is UTF-8 of characters XML allows, '<' among them
// only in a CDATA section (a text ends before one; a value must not hold
// one).
TextCheck CheckText(const char* p, const char* end, TextKind kind);

// Bytes a scan may read past its limit: the buffer must hold them.
constexpr std::size_t kScanSlack = 16;


// The first byte from p on, before limit, that is not printable ASCII or
// is '&', '<' or stop; limit when there is none. Plain texts and values
// end at such a byte and need no further look.
inline const char* FindSpecial(const char* p, const char* limit, char stop) {
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(0x20), amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<');
  const __m128i other = _mm_set1_epi8(stop);
  for (; p < limit; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i flagged = _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, space), _mm_cmpeq_epi8(v, other)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)));
    if (const int mask = _mm_movemask_epi8(flagged)) return std::min(limit, p + __builtin_ctz(static_cast<unsigned>(mask)));
  }
  return limit;
#else
  for (; p < limit; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x80 || c == '&' || c == '<' || c == static_cast<unsigned char>(stop)) return p;
  }
  return limit;
#endif
}

inline constexpr std::array<bool, 256> kNameBytes = [] {
  std::array<bool, 256> bytes{};
  for (int c = 0; c < 256; ++c)
    bytes[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                          (c >= '0' && c <= ':') || c == '_' || c == '-' || c == '.' || c >= 0x80;
  return bytes;
}();

inline bool IsNameByte(unsigned char c) { return kNameBytes[c]; }

// The end of the name bytes from p on (letters, digits, '_', '-', '.',
// ':' and all of 0x80 and above), and where the first ':' among them is
// (nullptr for none). A byte that is none must follow within the buffer.
inline const char* ScanName(const char* p, const char*& colon) {
  colon = nullptr;
  // Names of one letter ("c", "v") are many: no vector set up for them.
  if (*p != ':' && !IsNameByte(static_cast<unsigned char>(p[1]))) return p + 1;
#ifdef __SSE2__
  const auto in = [](__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
  };
  for (;; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i letter = in(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i punctuation = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('_')),
                                             in(v, '-', '.'));  // '-' and '.'
    // Digits and ':'; bytes from 0x80 count as negative.
    const __m128i name = _mm_or_si128(_mm_or_si128(letter, punctuation),
                                      _mm_or_si128(in(v, '0', ':'), _mm_cmplt_epi8(v, _mm_setzero_si128())));
    const unsigned ends = ~static_cast<unsigned>(_mm_movemask_epi8(name)) & 0xFFFF;
    const unsigned colons = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(':'))));
    const unsigned before = ends ? (1u << __builtin_ctz(ends)) - 1 : 0xFFFF;
    if (!colon && (colons & before)) colon = p + __builtin_ctz(colons & before);
    if (ends) return p + __builtin_ctz(ends);
  }
#else
  for (;; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (!IsNameByte(c)) return p;
    if (c == ':' && !colon) colon = p;
  }
#endif
}

// Appends [p, end) to out as kind reads; returns where a reference that is
// not one of the predefined entities or a character starts, else nullptr.
// The text never grows.
const char* DecodeText(const char* p, const char* end, TextKind kind, std::string& out);

// Where an incomplete UTF-8 sequence at the end of [p, end) starts; end
// when there is none.
const char* CharacterStart(const char* p, const char* end);

}  // namespace workbook::xml
