/*
 * Checks and decodes the character level of XML texts, CDATA sections and attribute values in
 * UTF-8. CheckText validates a span and notes whether it holds '&', carriage returns, tabs or line
 * feeds, passing over plain ASCII sixteen bytes at a time with SSE2 and eight at a time with word
 * arithmetic. DecodeText appends a span with references resolved and line ends normalised, and
 * CharacterStart finds where a UTF-8 sequence cut by a span's end starts.
 */
#include "workbook/xml/XmlText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "workbook/biff/TextDecoding.h"

namespace workbook::xml {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;
// The longest reference: "&#x10FFFF;", "&#1114111;" with a few leading zeros.
constexpr std::size_t kMaxReference = 16;

// XOR with c in every lane turns the bytes equal to c into zero, and the subtract-and-mask test
// then sets a top bit exactly when some lane is zero.
bool HasByte(std::uint64_t w, char c) {
  const std::uint64_t x = w ^ (kOnes * static_cast<unsigned char>(c));
  return ((x - kOnes) & ~x & kHighs) != 0;
}

// True when one of the 8 bytes is not printable ASCII, or is '&' or '<'.
bool NeedsLook(std::uint64_t w) {
  // Subtracting 0x20 from each lane sets its top bit where the byte is below 0x20; a borrow only
  // starts in such a lane, which is flagged itself, so it cannot make a plain word look flagged.
  const std::uint64_t below = (w - kOnes * 0x20) & ~w;
  return ((w | below) & kHighs) != 0 || HasByte(w, '&') || HasByte(w, '<');
}

// Where the first byte of [p, end) that NeedsLook would flag may stand:
// sixteen bytes at a time.
const unsigned char* SkipPlain(const unsigned char* p, const unsigned char* end) {
#ifdef __SSE2__
  const __m128i space = _mm_set1_epi8(0x20), amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<');
  for (; end - p >= 16; p += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // Bytes from 0x80 count as negative: below the space too.
    const __m128i flagged = _mm_or_si128(_mm_cmplt_epi8(v, space),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt)));
    // A flag anywhere stops the scan at the start of its 16-byte block, so the caller's word and
    // byte steps find the exact byte.
    if (_mm_movemask_epi8(flagged) != 0) break;
  }
#else
  (void)end;
#endif
  return p;
}

bool IsXmlChar(std::uint32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

std::size_t SequenceLength(unsigned char lead) {
  // 0 marks bytes no sequence starts with: continuation bytes, 0xC0 and 0xC1, which could only
  // begin overlong forms, and 0xF5 up.
  return lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
}

// The length of the UTF-8 character at p (before end) when it is one XML
// allows; 0 when not.
std::size_t CharacterLength(const unsigned char* p, const unsigned char* end) {
  const std::size_t n = SequenceLength(*p);
  if (n <= 1 || static_cast<std::size_t>(end - p) < n) return n == 1 && IsXmlChar(*p) ? 1 : 0;
  std::uint32_t c = *p & (0xFF >> (n + 1));
  for (std::size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below 0x800. For C3 A9, c is 0x3 << 6 | 0x29 =
  // 0xE9, at least 0x80, so 2.
  constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  return c >= kSmallest[n] && IsXmlChar(c) ? n : 0;
}

// The character of "#65" or "#x41"; 0 when it is none XML allows.
std::uint32_t CharacterReference(std::string_view digits) {
  const bool hex = digits.size() > 1 && digits[1] == 'x';
  digits.remove_prefix(hex ? 2 : 1);
  if (digits.empty()) return 0;
  std::uint32_t c = 0;
  for (char d : digits) {
    int v = d >= '0' && d <= '9' ? d - '0' : -1;
    if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
    if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
    if (v < 0) return 0;
    c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
    // Stopping past 0x10FFFF after each digit keeps c from overflowing; "#x41" gives 4, then 4 *
    // 16 + 1 = 65.
    if (c > 0x10FFFF) return 0;
  }
  return IsXmlChar(c) ? c : 0;
}

// Resolves the reference at p ('&'); returns its end, nullptr when bad.
const char* Reference(const char* p, const char* end, std::string& out) {
  // ';' is sought only within the longest reference, so a stray '&' or a reference cut by end
  // fails here.
  const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(end - p), kMaxReference);
  const char* semicolon = static_cast<const char*>(std::memchr(p, ';', room));
  if (!semicolon) return nullptr;
  const std::string_view name(p + 1, static_cast<std::size_t>(semicolon - p - 1));
  if (name.starts_with('#')) {
    const std::uint32_t c = CharacterReference(name);
    if (c == 0) return nullptr;
    biff::AppendUtf8(out, c);
  } else if (name == "lt") out.push_back('<');
  else if (name == "gt") out.push_back('>');
  else if (name == "amp") out.push_back('&');
  else if (name == "quot") out.push_back('"');
  else if (name == "apos") out.push_back('\'');
  else return nullptr;
  return semicolon + 1;
}

}  // namespace

TextCheck CheckText(const char* p, const char* end, TextKind kind) {
  TextCheck check;
  auto* u = reinterpret_cast<const unsigned char*>(p);
  auto* e = reinterpret_cast<const unsigned char*>(end);
  while (u < e) {
    u = SkipPlain(u, e);
    if (u == e) break;
    // Eight bytes at a time; the last few padded with letters.
    std::uint64_t w = kOnes * 'a';
    const std::size_t room = std::min<std::size_t>(static_cast<std::size_t>(e - u), 8);
    // A constant 8-byte copy for full words; a shorter tail keeps the padding past it, which
    // NeedsLook never flags.
    if (room == 8) std::memcpy(&w, u, 8);
    else std::memcpy(&w, u, room);
    if (!NeedsLook(w)) {
      u += room;
      continue;
    }
    const unsigned char c = *u;
    if (c >= 0x20 && c < 0x80 && c != '&' && c != '<') {
      ++u;
      continue;
    }
    if (c == '&' || c == '\r') check.special = true;
    if (c == '\t' || c == '\n') check.breaks = true;
    // Outside CDATA a '<' is bad at once; any other byte must start a whole allowed character, so
    // a sequence cut by end is reported bad.
    const std::size_t n = c == '<' && kind != TextKind::Cdata ? 0 : CharacterLength(u, e);
    if (n == 0) {
      check.bad = reinterpret_cast<const char*>(u);
      return check;
    }
    u += n;
  }
  return check;
}

const char* DecodeText(const char* p, const char* end, TextKind kind, std::string& out) {
  const bool attribute = kind == TextKind::Attribute;
  while (p < end) {
    const char* run = p;
    while (p < end && *p != '\r' && !(*p == '&' && kind != TextKind::Cdata) &&
           !(attribute && (*p == '\t' || *p == '\n')))
      ++p;
    out.append(run, static_cast<std::size_t>(p - run));
    if (p == end) break;
    if (*p == '&') {
      const char* next = Reference(p, end, out);
      if (!next) return p;
      p = next;
      continue;
    }
    // CR LF counts as one line end; a lone CR gives a line feed in content and a space in a value,
    // so "a\r\nb" becomes "a\nb" or "a b".
    if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
    out.push_back(attribute ? ' ' : *p == '\t' ? '\t' : '\n');
    ++p;
  }
  return nullptr;
}

const char* CharacterStart(const char* p, const char* end) {
  for (const char* q = end; q > p && end - q < 4;) {
    const auto c = static_cast<unsigned char>(*--q);
    if ((c & 0xC0) == 0x80) continue;
    // For a span ending E2 82, two of three bytes, end - q is 2 < 3, so q is returned; an invalid
    // lead has length 0 and leaves end for CheckText to reject.
    return static_cast<std::size_t>(end - q) < SequenceLength(c) ? q : end;
  }
  return end;
}

}  // namespace workbook::xml
