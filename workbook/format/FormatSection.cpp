/*
 * Turns a number format code into sections that the renderers can walk without reparsing.
 * ParseFormatCode splits the code at unescaped semicolons outside quotes and brackets. For each
 * part it runs the Tokenizer, which records the tokens and writes any condition or currency tag
 * straight onto the section. It then runs Analyse, which reads those tokens to set the type, give
 * placeholders their roles and fill the counts. Analyse tests for date or time codes first, then
 * for no digit placeholders, then an exponent, then a fraction bar, and otherwise treats the
 * section as a plain number.
 */
#include "workbook/format/FormatSection.h"

#include <algorithm>
#include <charconv>

namespace workbook::format {

namespace {

// Text after the fourth unescaped semicolon is dropped: "a;b;c;d;e" keeps a to d.
constexpr std::size_t kMaxSections = 4;
constexpr int kMaxSecondDecimals = 3;
// Stops collecting a fixed denominator once it has more than seven digits, so the parsed value
// stays well inside int.
constexpr int kMaxDenominatorDigits = 7;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(s[i]) != Lower(prefix[i])) return false;
  return true;
}

// Length of the UTF-8 sequence that starts with c (1 for stray bytes).
std::size_t CodePointLength(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 0xF0 && b < 0xF8) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

bool HasCurrencySymbol(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == '$') return true;
    if (b == 0xC2 && i + 1 < text.size()) {  // U+00A2 .. U+00A5: cent, pound, currency, yen
      const auto c = static_cast<unsigned char>(text[i + 1]);
      if (c >= 0xA2 && c <= 0xA5) return true;
    }
    if (b == 0xE2 && i + 2 < text.size()) {  // U+20A0 .. U+20CF: currency symbols block
      const auto c = static_cast<unsigned char>(text[i + 1]);
      const auto d = static_cast<unsigned char>(text[i + 2]);
      if ((c == 0x82 && d >= 0xA0) || (c == 0x83 && d <= 0x8F)) return true;
    }
    i += CodePointLength(text[i]);
  }
  return false;
}

// Relies on the enum order: every kind from Year on, AmPm and the elapsed kinds included, counts
// as date or time.
bool IsDateKind(TokenKind kind) { return kind >= TokenKind::Year; }

// The caller passes a bracket body starting with '<', '>' or '='. Two-character operators are
// tested first so "<=" is not read as "<". Example: "<=-5" gives LessEqual and -5. A leading '+'
// is stripped because from_chars rejects it, text after the number is ignored, and an unparsable
// number yields no condition.
std::optional<Condition> ParseCondition(std::string_view body) {
  Condition c;
  std::size_t opLength = 1;
  if (body.starts_with("<=")) {
    c.op = Condition::Op::LessEqual, opLength = 2;
  } else if (body.starts_with(">=")) {
    c.op = Condition::Op::GreaterEqual, opLength = 2;
  } else if (body.starts_with("<>")) {
    c.op = Condition::Op::NotEqual, opLength = 2;
  } else if (body[0] == '<') {
    c.op = Condition::Op::Less;
  } else if (body[0] == '>') {
    c.op = Condition::Op::Greater;
  } else {
    c.op = Condition::Op::Equal;
  }
  std::string_view number = body.substr(opLength);
  while (!number.empty() && number.front() == ' ') number.remove_prefix(1);
  if (!number.empty() && number.front() == '+') number.remove_prefix(1);
  const auto result = std::from_chars(number.data(), number.data() + number.size(), c.value);
  if (result.ec != std::errc()) return std::nullopt;
  return c;
}

// Splits one section into tokens.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : s_(text) {}

  void Run(FormatSection& section) {
    // Every Step consumes at least one byte, so this loop ends; section_ must be set first because
    // Add and Bracket write through it.
    section_ = &section;
    while (i_ < s_.size()) Step();
  }

 private:
  void Add(TokenKind kind, std::string text = {}, char symbol = 0, int count = 0) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.symbol = symbol;
    t.count = count;
    section_->tokens.push_back(std::move(t));
  }
  std::string NextCodePoint() {
    const std::size_t n = std::min(CodePointLength(s_[i_]), s_.size() - i_);
    std::string cp(s_.substr(i_, n));
    i_ += n;
    return cp;
  }
  void SkipCodePoint() {
    if (i_ < s_.size()) NextCodePoint();
  }

  // Order matters: quotes, brackets and escapes come first, and "general", "am/pm" and "a/p" are
  // matched before single letters so their 'm' is not taken as a month. An 'E' without a following
  // sign falls through to a plain literal.
  void Step() {
    const char c = s_[i_];
    const std::string_view rest = s_.substr(i_);
    if (c == '"') return Quoted();
    if (c == '[') return Bracket();
    if (c == '\\') {
      ++i_;
      if (i_ < s_.size()) Add(TokenKind::Literal, NextCodePoint());
      return;
    }
    if (c == '_') {  // space as wide as the next character
      ++i_;
      SkipCodePoint();
      return Add(TokenKind::Literal, " ");
    }
    if (c == '*') {  // fill character: needs a column width, shows nothing here
      ++i_;
      return SkipCodePoint();
    }
    if (StartsWithNoCase(rest, "general")) {
      i_ += 7;
      return Add(TokenKind::General);
    }
    if (StartsWithNoCase(rest, "am/pm")) {
      i_ += 5;
      return Add(TokenKind::AmPm, std::string(rest.substr(0, 5)));
    }
    if (StartsWithNoCase(rest, "a/p")) {
      i_ += 3;
      return Add(TokenKind::AmPm, std::string(rest.substr(0, 3)));
    }
    if ((c == 'E' || c == 'e') && rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')) {
      i_ += 2;
      return Add(TokenKind::Exponent, std::string(1, c), rest[1]);
    }
    if (DateCode(Lower(c))) return;
    ++i_;
    switch (c) {
      case '@': return Add(TokenKind::TextValue);
      case '0':
      case '#':
      case '?': return Add(TokenKind::Digit, std::string(1, c), c);
      case '.': return Add(TokenKind::DecimalPoint, ".");
      case ',': return Add(TokenKind::Comma, ",");
      case '%': return Add(TokenKind::Percent, "%");
      case '/': return Add(TokenKind::Slash, "/");
      // Step back over the increment so the whole code point, multi-byte characters included,
      // becomes the literal.
      default: --i_; return Add(TokenKind::Literal, NextCodePoint());
    }
  }

  // Collects a run of the same letter in any case: "mmm" gives Month with count 3. Month versus
  // minute is settled later by ResolveMinutes.
  bool DateCode(char lower) {
    TokenKind kind;
    switch (lower) {
      case 'y': kind = TokenKind::Year; break;
      case 'm': kind = TokenKind::Month; break;
      case 'd': kind = TokenKind::Day; break;
      case 'h': kind = TokenKind::Hour; break;
      case 's': kind = TokenKind::Second; break;
      default: return false;
    }
    int count = 0;
    while (i_ < s_.size() && Lower(s_[i_]) == lower) ++i_, ++count;
    Add(kind, {}, 0, count);
    return true;
  }

  void Quoted() {
    // An unclosed quote takes the rest of the section as literal text; an empty pair still adds an
    // empty literal.
    const std::size_t end = s_.find('"', i_ + 1);
    const std::size_t stop = end == std::string_view::npos ? s_.size() : end;
    Add(TokenKind::Literal, std::string(s_.substr(i_ + 1, stop - i_ - 1)));
    i_ = end == std::string_view::npos ? s_.size() : end + 1;
  }

  void Bracket() {
    // An unclosed bracket drops the rest of the section, and "[]" is skipped.
    const std::size_t end = s_.find(']', i_);
    if (end == std::string_view::npos) {
      i_ = s_.size();
      return;
    }
    const std::string_view body = s_.substr(i_ + 1, end - i_ - 1);
    i_ = end + 1;
    if (body.empty()) return;
    if (body[0] == '$') return CurrencyTag(body.substr(1));
    if (body[0] == '<' || body[0] == '>' || body[0] == '=') {
      // Only the first condition in a section is kept.
      if (!section_->condition) section_->condition = ParseCondition(body);
      return;
    }
    ElapsedCode(body);  // anything else is a colour or a locale option
  }

  // Shows the text before the first '-': "[$€-xx]" adds "€" and marks the section as currency;
  // "[$-xx]" adds nothing and leaves currency unset.
  void CurrencyTag(std::string_view tag) {
    const std::string_view symbol = tag.substr(0, tag.find('-'));
    if (symbol.empty()) return;
    section_->currency = true;
    Add(TokenKind::Literal, std::string(symbol));
  }

  // Accepts only bodies made of one repeated letter h, m or s in any case, such as "[h]" or
  // "[mm]", with the count set to the body length; "[Red]" or "[hm]" adds nothing.
  void ElapsedCode(std::string_view body) {
    const char first = Lower(body[0]);
    if (first != 'h' && first != 'm' && first != 's') return;
    if (!std::all_of(body.begin(), body.end(), [&](char c) { return Lower(c) == first; })) return;
    const TokenKind kind = first == 'h'   ? TokenKind::ElapsedHours
                           : first == 'm' ? TokenKind::ElapsedMinutes
                                          : TokenKind::ElapsedSeconds;
    Add(kind, {}, 0, static_cast<int>(body.size()));
  }

  std::string_view s_;
  std::size_t i_ = 0;
  FormatSection* section_ = nullptr;
};

// ---- Analysis: what each token of a tokenized section stands for ----

bool IsHourKind(TokenKind k) { return k == TokenKind::Hour || k == TokenKind::ElapsedHours; }
bool IsSecondKind(TokenKind k) { return k == TokenKind::Second || k == TokenKind::ElapsedSeconds; }

// "m" and "mm" are minutes right after hours or right before seconds
// (literals between them do not count), months otherwise.
void ResolveMinutes(std::vector<Token>& tokens) {
  // The backward pass notes whether the next non-literal token is a second; the forward pass
  // tracks whether the previous one was an hour, elapsed forms included. Only Literal tokens are
  // skipped, so a Slash breaks the link. Example: "h:mm" and "mm:ss" make mm a Minute, while
  // "d-mmm" stays Month because its count is 3.
  const int n = static_cast<int>(tokens.size());
  std::vector<bool> beforeSecond(n, false);
  bool secondAhead = false;
  for (int i = n - 1; i >= 0; --i) {
    beforeSecond[i] = secondAhead;
    if (tokens[i].kind != TokenKind::Literal) secondAhead = IsSecondKind(tokens[i].kind);
  }
  bool hourBehind = false;
  for (int i = 0; i < n; ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::Month && t.count <= 2 && (hourBehind || beforeSecond[i]))
      t.kind = TokenKind::Minute;
    if (t.kind != TokenKind::Literal) hourBehind = IsHourKind(t.kind);
  }
}

// ".000" right after the seconds: fractions of a second.
void ResolveSecondFractions(FormatSection& s) {
  auto& tokens = s.tokens;
  // The point must directly follow a Second token and have a token after it; only the first such
  // point is handled. Example: "ss.000" marks the point and three '0' digits, giving
  // secondDecimals 3.
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::DecimalPoint || tokens[i - 1].kind != TokenKind::Second)
      continue;
    tokens[i].role = Role::Point;
    for (std::size_t j = i + 1; j < tokens.size() && tokens[j].kind == TokenKind::Digit &&
                                tokens[j].symbol == '0' && s.secondDecimals < kMaxSecondDecimals;
         ++j) {
      tokens[j].role = Role::SecondFraction;
      ++s.secondDecimals;
    }
    return;
  }
}

void AnalyseDate(FormatSection& s) {
  s.type = SectionType::Date;
  ResolveMinutes(s.tokens);
  ResolveSecondFractions(s);
  s.twelveHour = std::any_of(s.tokens.begin(), s.tokens.end(),
                             [](const Token& t) { return t.kind == TokenKind::AmPm; });
}

bool IsDigit(const Token& t) { return t.kind == TokenKind::Digit; }

// End of the run of commas (and a decimal point) after the last placeholder.
int EndOfTrailingCommas(const std::vector<Token>& tokens, int lastDigit, int end) {
  // Decimal points are skipped too, so in "0.," the comma after the point still counts as
  // trailing.
  int j = lastDigit + 1;
  while (j < end &&
         (tokens[j].kind == TokenKind::Comma || tokens[j].kind == TokenKind::DecimalPoint))
    ++j;
  return j;
}

// Commas between integer placeholders group thousands; commas right after
// the last placeholder divide by 1000 each; all others are shown.
void ResolveCommas(FormatSection& s, int begin, int end, int point) {
  // Example "#,##0,": the comma at index 1 lies between the first and last integer placeholders
  // and groups; the one at index 5 trails the last digit and scales, so scalings is 1. Commas
  // before the first integer placeholder or among decimals keep Plain and are shown.
  auto& tokens = s.tokens;
  const int integerEnd = point >= 0 ? point : end;
  int firstInteger = -1, lastInteger = -1, lastDigit = -1;
  for (int i = begin; i < end; ++i) {
    if (tokens[i].role == Role::Integer) {
      if (firstInteger < 0) firstInteger = i;
      lastInteger = i;
    }
    if (IsDigit(tokens[i])) lastDigit = i;
  }
  const int trailEnd = lastDigit >= 0 ? EndOfTrailingCommas(tokens, lastDigit, end) : begin;
  for (int i = begin; i < end; ++i) {
    if (tokens[i].kind != TokenKind::Comma) continue;
    if (i < integerEnd && firstInteger >= 0 && firstInteger < i && i < lastInteger) {
      tokens[i].role = Role::Grouping;
      s.grouping = true;
    } else if (i > lastDigit && i < trailEnd) {
      tokens[i].role = Role::Scaling;
      ++s.scalings;
    }
  }
}

// Integer and decimal placeholders of tokens [begin, end).
void AnalyseMantissa(FormatSection& s, int begin, int end) {
  // Only the first decimal point gets Point; a later one stays Plain and shows as text. Example
  // "#,##0.00": integerDigits 4, decimalDigits 2.
  auto& tokens = s.tokens;
  int point = -1;
  for (int i = begin; i < end; ++i) {
    Token& t = tokens[i];
    if (t.kind == TokenKind::DecimalPoint && point < 0) {
      point = i;
      t.role = Role::Point;
    } else if (IsDigit(t)) {
      t.role = point < 0 ? Role::Integer : Role::Decimal;
      ++(point < 0 ? s.integerDigits : s.decimalDigits);
    }
  }
  ResolveCommas(s, begin, end, point);
}

void AnalyseScientific(FormatSection& s, int exponent) {
  // The mantissa is the tokens before the first exponent; every digit after it becomes an exponent
  // digit. Engineering needs more than one integer placeholder with a '#' among them: "##0.0E+0"
  // qualifies, "00.0E+0" does not.
  s.type = SectionType::Scientific;
  AnalyseMantissa(s, 0, exponent);
  auto& tokens = s.tokens;
  for (std::size_t i = exponent + 1; i < tokens.size(); ++i)
    if (IsDigit(tokens[i])) tokens[i].role = Role::ExponentDigit;
  bool anyHash = false;
  for (const Token& t : tokens) anyHash |= t.role == Role::Integer && t.symbol == '#';
  s.engineering = s.integerDigits > 1 && anyHash;
}

bool IsLiteralDigits(const Token& t) {
  return t.kind == TokenKind::Literal && !t.text.empty() &&
         std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Denominator after the bar: placeholders, or a fixed number ("/8", "/16").
void AnalyseDenominator(FormatSection& s, std::size_t from) {
  // A fixed denominator starts with a literal digit and goes on through literal digits and '0'
  // placeholders: "/10" is literal "1" then digit '0', read as 10. One starting with a
  // placeholder, even '0', counts placeholders instead.
  auto& tokens = s.tokens;
  if (from < tokens.size() && IsLiteralDigits(tokens[from])) {
    std::string number;
    for (std::size_t i = from;
         i < tokens.size() &&
         (IsLiteralDigits(tokens[i]) || (IsDigit(tokens[i]) && tokens[i].symbol == '0'));
         ++i) {
      number += tokens[i].kind == TokenKind::Digit ? "0" : tokens[i].text;
      tokens[i].role = Role::FixedDenominator;
      if (number.size() > static_cast<std::size_t>(kMaxDenominatorDigits)) break;
    }
    std::from_chars(number.data(), number.data() + number.size(), s.fixedDenominator);
    return;
  }
  for (std::size_t i = from; i < tokens.size() && IsDigit(tokens[i]); ++i) {
    tokens[i].role = Role::Denominator;
    ++s.denominatorDigits;
  }
}

void AnalyseFraction(FormatSection& s, int bar) {
  s.type = SectionType::Fraction;
  auto& tokens = s.tokens;
  tokens[bar].role = Role::FractionBar;
  AnalyseDenominator(s, bar + 1);
  int i = bar - 1;
  for (; i >= 0 && IsDigit(tokens[i]); --i) tokens[i].role = Role::Numerator;
  for (; i >= 0; --i) {
    if (!IsDigit(tokens[i])) continue;
    tokens[i].role = Role::Whole;
    ++s.integerDigits;
    s.hasWhole = true;
  }
}

int FindFractionBar(const std::vector<Token>& tokens) {
  // The first slash with a digit placeholder before it and a placeholder or literal digits after
  // it; other slashes stay Plain, so "0/x" renders as a number.
  for (std::size_t i = 1; i + 1 < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::Slash || !IsDigit(tokens[i - 1])) continue;
    if (IsDigit(tokens[i + 1]) || IsLiteralDigits(tokens[i + 1])) return static_cast<int>(i);
  }
  return -1;
}

void Analyse(FormatSection& s) {
  auto& tokens = s.tokens;
  auto has = [&](auto pred) { return std::any_of(tokens.begin(), tokens.end(), pred); };
  // Currency is also set by a currency symbol in any literal, quoted or not; each '%' counts, so
  // "0%%" has percents 2.
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::Literal && HasCurrencySymbol(t.text)) s.currency = true;
    if (t.kind == TokenKind::Percent) ++s.percents;
  }
  // Date or time codes win even when digit placeholders are present, as in "ss.00".
  if (has([](const Token& t) { return IsDateKind(t.kind); })) return AnalyseDate(s);
  if (!has(IsDigit)) {
    s.type = has([](const Token& t) { return t.kind == TokenKind::General; }) ? SectionType::General
             : has([](const Token& t) { return t.kind == TokenKind::TextValue; })
                 ? SectionType::Text
                 : SectionType::Literal;
    return;
  }
  const auto exponent = std::find_if(tokens.begin(), tokens.end(),
                                     [](const Token& t) { return t.kind == TokenKind::Exponent; });
  if (exponent != tokens.end())
    return AnalyseScientific(s, static_cast<int>(exponent - tokens.begin()));
  const int bar = FindFractionBar(tokens);
  if (bar >= 0) return AnalyseFraction(s, bar);
  s.type = SectionType::Number;
  AnalyseMantissa(s, 0, static_cast<int>(tokens.size()));
}

std::vector<std::string_view> SplitSections(std::string_view code) {
  // Quoted and bracketed text is jumped over and the character after a backslash, underscore or
  // asterisk is skipped, so semicolons there do not split; an unclosed quote or bracket runs to
  // the end.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == ';') {
      parts.push_back(code.substr(start, i - start));
      start = i + 1;
      if (parts.size() == kMaxSections) return parts;
    }
  }
  // A trailing semicolon yields an empty last section: "0;" gives "0" and "".
  parts.push_back(code.substr(std::min(start, code.size())));
  return parts;
}

}  // namespace

bool Condition::Matches(double x) const {
  switch (op) {
    case Op::Less: return x < value;
    case Op::LessEqual: return x <= value;
    case Op::Greater: return x > value;
    case Op::GreaterEqual: return x >= value;
    case Op::Equal: return x == value;
    case Op::NotEqual: return x != value;
  }
  return false;
}

bool Condition::SelectsNegatives() const {
  // True when every matching value is negative: "[<0]" and "[<=-0.5]" qualify, but "[<=0]" does
  // not because it admits zero.
  return (op == Op::Less && value <= 0) || (op == Op::LessEqual && value < 0);
}

std::vector<FormatSection> ParseFormatCode(std::string_view code) {
  std::vector<FormatSection> sections;
  // An empty code gives no sections, while ";" gives two empty Literal sections.
  if (code.empty()) return sections;
  for (std::string_view part : SplitSections(code)) {
    FormatSection& s = sections.emplace_back();
    Tokenizer(part).Run(s);
    Analyse(s);
  }
  return sections;
}

}  // namespace workbook::format
