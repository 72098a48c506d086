#include "components/ParameterRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <limits>
#include <stdexcept>

#include "common/Text.h"

namespace quor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// First occurrence of a character at or after a position that only moves
// forward: every byte of the text is looked at once in all.
class TForwardFind {
 public:
  TForwardFind(std::string_view text, char c) : text_(text), c_(c) {}
  std::size_t From(std::size_t start) {
    if (!searched_ || (found_ != npos && found_ < start)) found_ = text_.find(c_, start);
    searched_ = true;
    return found_;
  }

 private:
  std::string_view text_;
  char c_;
  std::size_t found_ = npos;
  bool searched_ = false;
};

// The name of a parameter line: the text before its first "=".
std::string_view NameOf(std::string_view line) { return line.substr(0, line.find('=')); }

std::string QuotedPair(std::string_view a, std::string_view b) {
  std::string out = "\"";
  out.append(a).append("\",\"").append(b) += '"';
  return out;
}

// The value of a "name:value" piece: empty becomes the name-only marker; a
// value "x::type" or "x:type" is the quoted pair of value and type, unless
// it is a web address.
std::string PairValue(std::string_view value) {
  if (value.empty()) return std::string(cParamNameOnly);
  const std::size_t twoColons = value.find("::");
  if (twoColons != npos) return QuotedPair(cParamNameOnly, LowerCase(value.substr(twoColons + 2)));
  const std::size_t colon = value.find(':');
  if (colon != npos && FindText(value, "http") == npos)
    return QuotedPair(value.substr(0, colon), LowerCase(value.substr(colon + 1)));
  return std::string(value);
}

// Drops the first character (a whole UTF-8 sequence).
std::string_view WithoutFirstChar(std::string_view s) {
  if (s.empty()) return s;
  std::size_t n = 1;
  while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
  return s.substr(n);
}

std::string_view From(std::string_view s, std::size_t pos) {
  return pos < s.size() ? s.substr(pos) : std::string_view();
}

constexpr std::array<const char*, 13> cMonthNames = {
    "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A whole number filling the text (leading blanks and a sign allowed).
bool ToWholeNumber(std::string_view text, int& number) {
  std::size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  const bool negative = p < text.size() && text[p] == '-';
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
  if (p == text.size()) return false;
  long long value = 0;
  for (; p < text.size(); ++p) {
    if (text[p] < '0' || text[p] > '9') return false;
    value = value * 10 + (text[p] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return false;
  }
  value = negative ? -value : value;
  if (value > INT_MAX) return false;
  number = static_cast<int>(value);
  return true;
}

// The leading whole number of a text, 0 when there is none; a number too
// large for 32 bits stays at the largest one.
int LeadingNumber(std::string_view text) {
  std::size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  const bool negative = p < text.size() && text[p] == '-';
  if (p < text.size() && (text[p] == '-' || text[p] == '+')) ++p;
  long long value = 0;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p)
    value = std::min(value * 10 + (text[p] - '0'), static_cast<long long>(INT_MAX));
  return static_cast<int>(negative ? -value : value);
}

EConvertError BadDatePart(const char* what, std::string_view part, std::string_view published) {
  return EConvertError(Format("'%.*s' is not a valid %s number in the Published date '%.*s'",
                              static_cast<int>(part.size()), part.data(), what,
                              static_cast<int>(published.size()), published.data()));
}

std::string DayText(std::string_view part, std::string_view published) {
  int day = 0;
  if (!ToWholeNumber(part, day)) throw BadDatePart("day", part, published);
  return Format("%2d", day);
}

// A month number 1 to 12 becomes its name; any other month part stays as
// written. Cut to three characters in both cases.
std::string MonthText(std::string_view part, std::string_view published) {
  if (!part.empty() && (part.front() == '0' || part.front() == '1')) {
    int month = 0;
    if (!ToWholeNumber(part, month)) throw BadDatePart("month", part, published);
    if (month >= 1 && month <= 12) return cMonthNames[static_cast<std::size_t>(month)];
  }
  return CutTo(part, 3);
}

}  // namespace

void TParameterLines::AddParameter(std::string_view name, std::string_view value, TParameterOptions options) {
  const auto [allowDuplicates, splitPairs, keepNameOnly] = options;
  if (value.empty() && !keepNameOnly) return;
  // Whether a line has the name yet: looked up once, then kept up to date.
  bool named = !allowDuplicates && HasName(name);
  auto add = [&](std::string_view lineName, std::string_view lineValue) {
    Append(lineName, lineValue);
    named = named || (!allowDuplicates && SameText(NameOf((*this)[size() - 1]), name));
  };
  TForwardFind colons(value, ':');
  TForwardFind bars(value, '|');
  TForwardFind barsAfterColon(value, '|');
  std::size_t start = 0;
  while (true) {
    const std::string_view rest = value.substr(start);
    if (rest.empty() && keepNameOnly) {
      // The marker holds neither ":" nor "|": this is the last piece.
      add(name, cParamNameOnly);
      if (!named) add(name, cParamNameOnly);
      return;
    }
    const std::size_t colon = colons.From(start);
    if (splitPairs && colon != npos && colon > start) {
      const std::size_t end = std::min(barsAfterColon.From(colon + 1), value.size());
      add(value.substr(start, colon - start), PairValue(value.substr(colon + 1, end - colon - 1)));
    } else if (!named) {
      add(name, rest);
    }
    const std::size_t bar = bars.From(start);
    if (bar == npos) return;
    start = bar + 1;
  }
}

bool TParameterLines::HasName(std::string_view name) const {
  return std::any_of(begin(), end(), [&](std::string_view line) { return SameText(NameOf(line), name); });
}

void TParameterLines::Append(std::string_view name, std::string_view value) {
  text_.append(name).append(1, '=').append(value);
  if (text_.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("A component's parameter lines exceed 4 GB");
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void AddLinkParameter(std::vector<TParameter>& list, std::string_view name, std::string_view value,
                      int typeCode, bool splitPair) {
  if (name.empty()) return;
  const std::size_t colon = splitPair ? value.find(':') : npos;
  if (colon != npos)
    list.emplace_back(std::string(value.substr(0, colon)), std::string(value.substr(colon + 1)));
  else
    list.emplace_back(std::string(name), std::string(value));
  list.back().TypeCode = typeCode;
}

std::string PublishedValue(std::string_view published) {
  std::string date = CutTo(published);
  if (date.find_first_of("/-") == npos) return std::string(published);
  std::replace_if(date.begin(), date.end(), [](char c) { return c == '/' || c == '-'; }, ',');
  const std::vector<std::string> parts = SplitCommaText(date);
  if (parts.size() != 3) return std::string(published);
  return DayText(parts[0], published) + "-" + MonthText(parts[1], published) + "-" +
         Format("%4d", LeadingNumber(parts[2]));
}

TLatestRevision LatestRevision(std::string_view revision) {
  const std::string cut = CutTo(revision);
  std::string_view s(cut);
  // Only the text after the last "Modified " entry counts.
  for (std::size_t at = s.find("Modified"); at != npos; at = s.find("Modified"))
    s = WithoutFirstChar(From(s, at + 8));
  const std::size_t colon = s.find(':');
  if (colon == npos) return {"", std::string(WithoutFirstChar(s))};
  return {std::string(s.substr(0, colon)), std::string(WithoutFirstChar(From(s, colon + 1)))};
}

TLinkCell SplitLinkCell(std::string_view cell, std::string_view defaultLabel) {
  TLinkCell link;
  const std::size_t bar = cell.find('|');
  if (bar == npos) {
    link.Description = std::string(defaultLabel);
    link.Url = Trim(cell);
    link.Valid = !link.Url.empty();
  } else {
    link.Description = Trim(cell.substr(0, bar));
    link.Url = Trim(cell.substr(bar + 1));
    link.Valid = !link.Description.empty();
  }
  return link;
}

std::string SimParameterDefault(std::string_view defaults, int j) {
  // Spelled by hand: printf's set-up costs more than the search, once per
  // parameter of every record.
  char key[16] = {'f'};
  char* end = std::to_chars(key + 1, key + sizeof key - 1, j).ptr;
  *end++ = ':';
  const std::size_t keySize = static_cast<std::size_t>(end - key);
  const std::size_t at = FindText(defaults, std::string_view(key, keySize));
  if (at == npos) return {};
  std::string value;
  for (std::size_t p = at + keySize; p < defaults.size() && defaults[p] != ',';) {
    if (defaults.substr(p, 3) == "\",\"") {
      value += ',';
      p += 3;
    } else {
      value += defaults[p++];
    }
  }
  return value;
}

}  // namespace quor
