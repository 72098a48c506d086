#pragma once
// One section of a number format code ("#,##0.00", "d-mmm-yy",
// "[Red]-0.0", "\"pre\"@"): its tokens, what each placeholder stands
// for, and the section's condition.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace workbook::format {

enum class TokenKind : std::uint8_t {
  Literal,
  General,
  TextValue,     // @
  Digit,         // 0 # ?
  DecimalPoint,  // .
  Comma,         // ,
  Percent,       // %
  Exponent,      // E+ E- e+ e-
  Slash,         // /
  Year,
  Month,
  Day,
  Hour,
  Minute,
  Second,
  AmPm,  // AM/PM or A/P in any letter case
  ElapsedHours,
  ElapsedMinutes,
  ElapsedSeconds,
};

// What a token stands for in its section; Plain tokens show their text.
enum class Role : std::uint8_t {
  Plain,
  Integer,
  Decimal,
  ExponentDigit,
  Whole,
  Numerator,
  Denominator,
  FixedDenominator,
  Grouping,
  Scaling,
  Point,
  FractionBar,
  SecondFraction,
};

struct Token {
  TokenKind kind = TokenKind::Literal;
  Role role = Role::Plain;
  char symbol = 0;   // Digit: '0', '#' or '?'; Exponent: '+' or '-'
  int count = 0;     // letters of a date or time code ("mmm" is 3)
  std::string text;  // what a Plain token shows; AmPm and Exponent as written
};

enum class SectionType : std::uint8_t {
  Literal,
  General,
  Text,
  Number,
  Scientific,
  Fraction,
  Date
};

struct Condition {
  enum class Op : std::uint8_t { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
  Op op = Op::Equal;
  double value = 0;
  bool Matches(double x) const;
  // "[<0]" and the like: the section is for negative numbers only.
  bool SelectsNegatives() const;
};

struct FormatSection {
  std::vector<Token> tokens;
  SectionType type = SectionType::Literal;
  std::optional<Condition> condition;
  bool currency = false;
  bool grouping = false;
  bool engineering = false;  // "##0.0E+0": exponent a multiple of the integer digits
  bool twelveHour = false;
  int percents = 0;
  int scalings = 0;  // trailing commas: divide by 1000 each
  int integerDigits = 0;
  int decimalDigits = 0;
  int secondDecimals = 0;
  int fixedDenominator = 0;
  int denominatorDigits = 0;
  bool hasWhole = false;
};

// The sections of a format code, split at ";" outside quotes and
// brackets; at most four are kept. An empty code gives no section.
std::vector<FormatSection> ParseFormatCode(std::string_view code);

}  // namespace workbook::format
