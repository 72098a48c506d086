#pragma once
// Text and path helpers shared by the plug-in and the standalone host.
#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// ---- Letter case: only the ASCII letters fold. ----
// Inline: the name comparisons of sorted registries call it per byte.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, with ASCII letters folded to upper case.
int CompareText(std::string_view a, std::string_view b);
// Position of needle in haystack with letters folded, or npos.
std::size_t FindText(std::string_view haystack, std::string_view needle);
bool StartsWithText(std::string_view s, std::string_view prefix);
bool EndsWithText(std::string_view s, std::string_view suffix);

// Levenshtein distance of two byte strings (for "did you mean" hints).
std::size_t EditDistance(std::string_view a, std::string_view b);

// Trims leading and trailing blanks and control characters (bytes <= ' ').
std::string Trim(std::string_view s);
// The part of s that Trim keeps, without copying it.
std::string_view TrimmedView(std::string_view s);
std::string TrimRight(std::string_view s);

// Cuts s after at most maxChars code points, never inside one.
std::string CutTo(std::string_view s, std::size_t maxChars = 255);
// Number of code points of a UTF-8 text.
std::size_t CharCount(std::string_view s);
// Length of the well-formed UTF-8 sequence at text[i] (shortest form, no
// surrogates, at most U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

// Replaces every occurrence of from (letters folded when ignoreCase).
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to,
                       bool ignoreCase = false);

// text enclosed in double quotes, as messages name paths and headers.
std::string Quoted(std::string_view text);

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* format, va_list args);

// ---- Comma text ----
// Items joined by commas; an item holding a control character, a blank, a
// comma or a double quote is enclosed in double quotes, inner quotes doubled.
std::string CommaText(const std::vector<std::string>& items);
// Splits at commas and at blanks outside quotes and removes the quotes.
std::vector<std::string> SplitCommaText(std::string_view text);
// Quotes text as an item of a comma text when it needs quoting.
std::string QuoteCommaItem(std::string_view item);

// ---- Name=value lines ----
// Splits at the first "="; without one the whole text is the name.
// Both parts trimmed, as views into text.
struct TNameValueView {
  std::string_view Name;
  std::string_view Value;
};
TNameValueView SplitNameValue(std::string_view text);

// ---- Paths: "/" separates here; texts from workbooks may also use "\". ----
constexpr char PathDelim = '/';
bool IsPathDelim(char c);
bool EndsWithPathDelim(std::string_view path);
// Appends the separator to a non-empty text that does not end with one.
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// Part after the last separator (or drive colon).
std::string ExtractFileName(std::string_view path);
// Folder part including its trailing separator ("" when there is none).
std::string ExtractFilePath(std::string_view path);
// Extension including the dot ("" when there is none).
std::string ExtractFileExt(std::string_view path);
std::string ChangeFileExt(std::string_view path, std::string_view ext);
// Turns every "\" into the platform separator.
std::string NormalizePathDelims(std::string_view path);
// folder + name with exactly one separator between them.
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether path, with "." and ".." resolved, lies below the non-empty folder
// (a climb that comes back inside is fine); either separator.
bool IsInsideFolder(std::string_view folder, std::string_view path);

}  // namespace quor
