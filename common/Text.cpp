/*
 * Case-insensitive comparison and search, trimming, UTF-8 character counting and checking,
 * printf-style formatting, comma-list quoting and splitting, and path-string helpers, all working
 * on bytes without any locale. SameText, CompareText and FindText share one rule: bytes equal as
 * they stand match, and other bytes match when UpperChar maps them to the same byte. CommaText and
 * SplitCommaText use the same quoting, so a quoted item reads back as it was written. The path
 * helpers take both '/' and '\\' as delimiters wherever they look for one.
 */
#include "common/Text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cstdio>

namespace quor {

namespace {
// Every byte up to and including the space counts here: NUL, tabs, line breaks and the other
// control characters. The unsigned cast keeps bytes of 0x80 and above out.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }
// UTF-8 continuation bytes have the form 10xxxxxx, so counting only the other bytes counts
// characters.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

namespace {
// Bytes equal as they stand need no folding: texts compared by name mostly
// share their spelling, so the exact run is skipped eight bytes at a time.
std::size_t ExactPrefix(std::string_view a, std::string_view b, std::size_t n) {
  std::size_t i = 0;
  // Stops at the first word that differs, and the byte loop then finds the exact place. For
  // "Sheet1Total" against "Sheet1total", the first words differ, so i stays 0 and the byte loop
  // returns 6.
  for (std::uint64_t x, y; i + 8 <= n; i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) break;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The a[i] != b[i] test spares UpperChar for bytes that already match.
  for (std::size_t i = ExactPrefix(a, b, a.size()); i < a.size(); ++i)
    if (a[i] != b[i] && UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

// Folded bytes compare as unsigned, so bytes of 0x80 and above sort after ASCII. When one text is
// a prefix of the other, the shorter comes first: "ab" against "ABC" gives -1.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = ExactPrefix(a, b, n); i < n; ++i) {
    const auto x = static_cast<unsigned char>(UpperChar(a[i]));
    const auto y = static_cast<unsigned char>(UpperChar(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::size_t FindText(std::string_view haystack, std::string_view needle) {
  if (needle.size() > haystack.size()) return std::string_view::npos;
  if (needle.empty()) return 0;
  // Only where the first letter matches in either case is the rest compared.
  const char upper = UpperChar(needle[0]);
  // Only an ASCII letter gets a second case; any other first byte matches only as itself.
  const char lower = (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper + ('a' - 'A')) : upper;
  const std::string_view rest = needle.substr(1);
  // The bound keeps every slice inside haystack: "Total" searched for "TAL" tries i = 0, 1 and 2.
  for (std::size_t i = 0; i + needle.size() <= haystack.size(); ++i)
    if ((haystack[i] == upper || haystack[i] == lower) && SameText(haystack.substr(i + 1, rest.size()), rest))
      return i;
  return std::string_view::npos;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && SameText(s.substr(s.size() - suffix.size()), suffix);
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlankOrControl(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

std::string_view TrimmedView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlankOrControl(s[b])) ++b;
  while (e > b && IsBlankOrControl(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimmedView(s)); }

std::string CutTo(std::string_view s, std::size_t maxChars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (IsContinuationByte(s[i])) continue;
    // The cut falls before the lead byte of character maxChars + 1, so a multi-byte character is
    // never split. For the bytes a C3 A9 b with maxChars 2, the cut falls at the 'b' and gives
    // "aé".
    if (chars == maxChars) return std::string(s.substr(0, i));
    ++chars;
  }
  return std::string(s);
}

std::size_t CharCount(std::string_view s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return !IsContinuationByte(c); }));
}

// Returns 2, 3 or 4 for a well-formed sequence at i, or 0 for anything else, ASCII leads included;
// i must be below text.size(). The narrowed second-byte ranges reject overlong forms (E0 80, F0
// 80), surrogates (ED A0 and above) and code points beyond U+10FFFF (F4 90 and above). Leads C0,
// C1 and F5 to FF always give 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const auto continuation = [&](std::size_t k, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return k < text.size() && byte(k) >= low && byte(k) <= high;
  };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(i + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(i + 1, low, high) && continuation(i + 2) && continuation(i + 3) ? 4 : 0;
  }
  return 0;
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                       bool ignoreCase) {
  // An empty from would match at every position, so s is returned unchanged. Matches are taken
  // left to right without overlap: "aaa" with "aa" replaced by "b" gives "ba".
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const std::string_view rest = s.substr(i);
    const bool hit = rest.size() >= from.size() &&
                     (ignoreCase ? SameText(rest.substr(0, from.size()), from)
                                 : rest.substr(0, from.size()) == from);
    if (hit) {
      out += to;
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One formatting pass for the usual short text; a longer one is formatted
// again into a string of its length.
std::string FormatV(const char* format, va_list args) {
  char buffer[256];
  // vsnprintf consumes the va_list it is given, so the first pass uses a copy and the second can
  // still use args.
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  // A formatting error (a negative count) and an empty result both give "".
  if (n <= 0) return {};
  if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
  std::string out(static_cast<std::size_t>(n), '\0');
  // The size passed is one more than the text, because vsnprintf writes a terminator and
  // std::string keeps room for one past size(). A 300-character result fails to fit the 256-byte
  // buffer and is formatted again into 300 characters.
  std::vsnprintf(out.data(), out.size() + 1, format, args);
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = FormatV(format, args);
  va_end(args);
  return out;
}

std::string QuoteCommaItem(std::string_view item) {
  const bool needsQuotes = std::any_of(item.begin(), item.end(), [](char c) {
    return IsBlankOrControl(c) || c == ',' || c == '"';
  });
  if (!needsQuotes) return std::string(item);
  std::string out = "\"";
  for (char c : item) {
    // A quote inside the item is doubled, the form SplitCommaText reads back as one.
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CommaText(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += QuoteCommaItem(items[i]);
  }
  return out;
}

// Items are separated by commas, with blanks around them skipped. A quoted item reads "" as one
// quote and ends at the next lone quote. An unquoted item ends at a blank or a comma. For the
// input  a, "b ""c""",  the items are a, b "c" and an empty one.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> items;
  std::size_t p = 0;
  const std::size_t n = text.size();
  auto skipBlanks = [&] {
    while (p < n && IsBlankOrControl(text[p])) ++p;
  };
  skipBlanks();
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p < n && !IsBlankOrControl(text[p]) && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    skipBlanks();
    if (p < n && text[p] == ',') {
      // A comma at the very end stands for one more, empty item. Two commas in a row give an empty
      // item through the unquoted branch.
      if (p + 1 == n) items.emplace_back();
      ++p;
      skipBlanks();
    }
  }
  return items;
}

TNameValueView SplitNameValue(std::string_view text) {
  const std::size_t eq = text.find('=');
  // Without '=', the whole trimmed text is the name and the value is empty.
  if (eq == std::string_view::npos) return {TrimmedView(text), {}};
  return {TrimmedView(text.substr(0, eq)), TrimmedView(text.substr(eq + 1))};
}

bool IsPathDelim(char c) { return c == '/' || c == '\\'; }

bool EndsWithPathDelim(std::string_view path) { return !path.empty() && IsPathDelim(path.back()); }

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (!out.empty() && !IsPathDelim(out.back())) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  // A lone delimiter is kept, so "/" stays the root.
  if (out.size() > 1 && IsPathDelim(out.back())) out.pop_back();
  return out;
}

namespace {
std::size_t LastDelim(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsPathDelim(path[i - 1])) return i - 1;
  return std::string_view::npos;
}
}  // namespace

std::string ExtractFileName(std::string_view path) {
  const std::size_t d = LastDelim(path);
  return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t d = LastDelim(path);
  // The trailing delimiter stays: "a/b.txt" gives "a/".
  return d == std::string_view::npos ? std::string() : std::string(path.substr(0, d + 1));
}

std::string ExtractFileExt(std::string_view path) {
  const std::string name = ExtractFileName(path);
  // Only the file name is searched, so a dot in a folder name is never taken. The result includes
  // the dot: ".bashrc" gives ".bashrc".
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const std::string name = ExtractFileName(path);
  const std::size_t dot = name.rfind('.');
  // Only the extension is removed: "dir.v1/report.old.csv" with ".json" cuts the last 4 bytes and
  // gives "dir.v1/report.old.json". Without a dot, ext is simply appended.
  const std::size_t cut = path.size() - (dot == std::string::npos ? 0 : name.size() - dot);
  return std::string(path.substr(0, cut)) + std::string(ext);
}

std::string NormalizePathDelims(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', PathDelim);
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  // The leading delimiters of name are dropped, so name never starts a path at the root.
  std::size_t b = 0;
  while (b < name.size() && IsPathDelim(name[b])) ++b;
  return IncludeTrailingPathDelimiter(folder) + std::string(name.substr(b));
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // Levenshtein distance, case-sensitive, kept in one row. diagonal holds the previous row's value
  // at j - 1. "kitten" against "sitting" gives 3.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

bool IsInsideFolder(std::string_view folder, std::string_view path) {
  if (folder.empty()) return false;
  const std::filesystem::path base =
      std::filesystem::path(IncludeTrailingPathDelimiter(NormalizePathDelims(folder))).lexically_normal();
  const std::filesystem::path full = std::filesystem::path(NormalizePathDelims(path)).lexically_normal();
  // The comparison is lexical, with no links resolved. Folder "/data" with path "/data/x/../y.txt"
  // gives "y.txt", which counts as inside. The folder itself gives "." and an outside path starts
  // with ".."; both give false, as does an empty result from unrelated roots.
  const std::string relative = full.lexically_relative(base).generic_string();
  return !relative.empty() && relative != "." && relative.compare(0, 2, "..") != 0;
}

}  // namespace quor
