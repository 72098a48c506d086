#include <algorithm>
#include <cmath>
#include <cstdint>

#include "workbook/format/DecimalDigits.h"
#include "workbook/format/GeneralFormat.h"
#include "workbook/format/SectionRendering.h"

namespace workbook::format {

namespace {

constexpr int kMaxDenominatorDigits = 7;

std::string Padding(char symbol) {
  switch (symbol) {
    case '0': return "0";
    case '?': return " ";
    default: return {};
  }
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Digits of a whole number spread over the placeholders of one role, right
// aligned: the leftmost placeholder takes every digit that is left over,
// missing digits are padded as the placeholder says. With grouping, a comma
// follows every digit that has a multiple of three digits after it.
class IntegerPlaceholders {
 public:
  IntegerPlaceholders(const FormatSection& section, Role role, const std::string& digits,
                      bool grouping)
      : grouping_(grouping) {
    std::vector<char> symbols;
    for (const Token& t : section.tokens)
      if (t.role == role) symbols.push_back(t.symbol);
    const long n = static_cast<long>(digits.size());
    const long k = static_cast<long>(symbols.size());
    for (long j = 0; j < k; ++j) {
      const long first = j == 0 ? 0 : n - (k - j);
      const long last = n - (k - j);  // index of the digit this placeholder shows
      if (last < 0) {
        pieces_.push_back(Padding(symbols[j]));
      } else {
        pieces_.push_back(digits.substr(std::max(first, 0L), last - std::max(first, 0L) + 1));
      }
    }
    for (const std::string& p : pieces_)
      for (char c : p) total_ += IsAsciiDigit(c) ? 1 : 0;
  }

  std::string Next() {
    if (next_ >= pieces_.size()) return {};
    const std::string& piece = pieces_[next_++];
    if (!grouping_) return piece;
    std::string out;
    for (char c : piece) {
      out.push_back(c);
      if (!IsAsciiDigit(c)) continue;
      const long after = total_ - ++emitted_;
      if (after > 0 && after % 3 == 0) out.push_back(',');
    }
    return out;
  }
  // No placeholder of the role: ".00" shows 1.5 as "1.50", the digits
  // standing before the point.
  bool Empty() const { return pieces_.empty(); }

 private:
  std::vector<std::string> pieces_;
  std::size_t next_ = 0;
  long total_ = 0;
  long emitted_ = 0;
  bool grouping_;
};

// Decimal placeholder j of the rounded fraction digits: "#" drops and "?"
// blanks trailing zeros (those from significantEnd on).
std::string DecimalChar(const std::string& fraction, std::size_t j, std::size_t significantEnd,
                        char symbol) {
  if (j < significantEnd || symbol == '0') return std::string(1, fraction[j]);
  return symbol == '?' ? " " : "";
}

std::size_t SignificantEnd(const std::string& fraction) {
  const std::size_t last = fraction.find_last_not_of('0');
  return last == std::string::npos ? 0 : last + 1;
}

struct Mantissa {
  DecimalDigits digits;  // already rounded to the section's decimals
  int exponent = 0;
  std::string exponentDigits;  // padded to the section's placeholders
};

// Walks the tokens of a number or scientific section.
std::string RenderPositional(const FormatSection& s, const Mantissa& m, double magnitude) {
  const std::string integer = m.digits.IntegerDigits();
  IntegerPlaceholders integers(s, Role::Integer, integer, s.grouping);
  const std::string fraction = m.digits.FractionDigits(s.decimalDigits);
  const std::size_t significantEnd = SignificantEnd(fraction);
  std::size_t decimal = 0;
  bool exponentShown = false;
  std::string out;
  for (const Token& t : s.tokens) {
    switch (t.role) {
      case Role::Integer: out += integers.Next(); continue;
      case Role::Decimal:
        out += DecimalChar(fraction, decimal++, significantEnd, t.symbol);
        continue;
      case Role::Point:
        if (integers.Empty()) out += integer;
        out += '.';
        continue;
      case Role::ExponentDigit:
        if (!exponentShown) out += m.exponentDigits;
        exponentShown = true;
        continue;
      case Role::Grouping:
      case Role::Scaling: continue;
      default: break;
    }
    switch (t.kind) {
      case TokenKind::General: out += FormatGeneral(magnitude); break;
      case TokenKind::TextValue: break;
      case TokenKind::Exponent:
        out += t.text + (m.exponent < 0 ? "-" : t.symbol == '+' ? "+" : "");
        break;
      default: out += t.text;
    }
  }
  return out;
}

int MinimumExponentDigits(const FormatSection& s) {
  int n = 0;
  for (const Token& t : s.tokens) n += t.role == Role::ExponentDigit && t.symbol == '0';
  return n;
}

DecimalDigits Scaled(const FormatSection& s, double magnitude) {
  DecimalDigits d = DecimalDigits::FromDouble(magnitude);
  d.Shift(2 * s.percents - 3 * s.scalings);
  return d;
}

std::string RenderFixed(const FormatSection& s, double magnitude) {
  Mantissa m{Scaled(s, magnitude), 0, {}};
  m.digits.RoundToDecimals(s.decimalDigits);
  return RenderPositional(s, m, magnitude);
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

std::string PadExponent(std::string digits, int width) {
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string RenderScientific(const FormatSection& s, double magnitude) {
  const DecimalDigits d = Scaled(s, magnitude);
  const int k = s.integerDigits;
  // Exponent that leaves the mantissa with the integer digits the section
  // wants: k of them, a multiple of k for engineering notation, none for
  // ".00E+00".
  auto exponentFor = [&](int leading) {
    if (s.engineering) return FloorDiv(leading, k) * k;
    return leading - (k - 1);
  };
  Mantissa m{d, 0, {}};
  if (!d.IsZero()) {
    int leading = d.LeadingExponent();
    for (int attempt = 0; attempt < 2; ++attempt, ++leading) {
      m.exponent = exponentFor(leading);
      m.digits = d;
      m.digits.Shift(-m.exponent);
      m.digits.RoundToDecimals(s.decimalDigits);
      if (static_cast<int>(m.digits.IntegerDigits().size()) <= k) break;  // else 9.99 became 10.0
    }
  }
  m.exponentDigits = PadExponent(std::to_string(std::abs(m.exponent)), MinimumExponentDigits(s));
  return RenderPositional(s, m, magnitude);
}

// Best fraction with a denominator up to maxDenominator (continued
// fractions with the last semiconvergent). x stays below 1e8 and the
// denominator below 1e7, so no product leaves 64 bits.
void BestFraction(double x, std::int64_t maxDenominator, std::int64_t& num, std::int64_t& den) {
  std::int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
  double rest = x;
  for (int step = 0; step < 64; ++step) {
    const double a = std::floor(rest);
    if (k1 > 0 && a > static_cast<double>((maxDenominator - k0) / k1)) {
      const std::int64_t t = (maxDenominator - k0) / k1;
      const std::int64_t hs = t * h1 + h0, ks = t * k1 + k0;
      if (ks > 0 && std::fabs(x - double(hs) / double(ks)) < std::fabs(x - double(h1) / double(k1)))
        h1 = hs, k1 = ks;
      break;
    }
    const auto ai = static_cast<std::int64_t>(a);
    const std::int64_t h2 = ai * h1 + h0, k2 = ai * k1 + k0;
    h0 = h1, h1 = h2, k0 = k1, k1 = k2;
    if (rest - a < 1e-12) break;
    rest = 1.0 / (rest - a);
  }
  num = h1;
  den = k1 == 0 ? 1 : k1;
}

std::int64_t Pow10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Denominator digits left aligned, padded as the placeholders say.
std::string DenominatorText(const FormatSection& s, const std::string& digits) {
  std::string out;
  int j = 0;
  const int n = static_cast<int>(digits.size());
  for (const Token& t : s.tokens) {
    if (t.role != Role::Denominator) continue;
    const bool last = ++j == s.denominatorDigits;
    if (j <= n)
      out += last ? digits.substr(j - 1) : digits.substr(j - 1, 1);
    else
      out += Padding(t.symbol);
  }
  return out;
}

std::string RenderFraction(const FormatSection& s, double magnitude) {
  const double x = magnitude * std::pow(100.0, s.percents);
  // Beyond these a fraction has no digits left to show.
  if (!(x < 1e15) || (!s.hasWhole && !(x < 1e8))) return FormatGeneral(x);
  double whole = s.hasWhole ? std::floor(x) : 0;
  const double part = x - whole;
  std::int64_t num = 0, den = 1;
  if (s.fixedDenominator > 0) {
    den = s.fixedDenominator;
    num = std::llround(part * static_cast<double>(den));
  } else {
    BestFraction(part, Pow10(std::clamp(s.denominatorDigits, 1, kMaxDenominatorDigits)) - 1, num,
                 den);
  }
  if (s.hasWhole && num >= den) whole += 1, num = 0;
  const bool noFraction = s.hasWhole && num == 0;
  const std::string wholeDigits = whole >= 1   ? DecimalDigits::FromDouble(whole).IntegerDigits()
                                  : noFraction ? "0"
                                               : "";
  IntegerPlaceholders wholes(s, Role::Whole, wholeDigits, s.grouping);
  IntegerPlaceholders numerator(s, Role::Numerator, std::to_string(num), false);
  const std::string denominator = std::to_string(den);
  std::string out;
  bool denominatorShown = false;
  for (const Token& t : s.tokens) {
    std::string piece;
    switch (t.role) {
      case Role::Whole: out += wholes.Next(); continue;
      case Role::Numerator: piece = numerator.Next(); break;
      case Role::FractionBar: piece = "/"; break;
      case Role::Denominator:
      case Role::FixedDenominator:
        if (!denominatorShown)
          piece = t.role == Role::Denominator ? DenominatorText(s, denominator) : denominator;
        denominatorShown = true;
        break;
      default:
        if (t.kind != TokenKind::TextValue && t.kind != TokenKind::General) out += t.text;
        continue;
    }
    // A whole number shows blanks where its fraction would stand.
    out += noFraction ? std::string(piece.size(), ' ') : piece;
  }
  return out;
}

}  // namespace

std::string RenderNumber(const FormatSection& section, double magnitude) {
  switch (section.type) {
    case SectionType::Fraction: return RenderFraction(section, magnitude);
    case SectionType::Scientific: return RenderScientific(section, magnitude);
    default: return RenderFixed(section, magnitude);
  }
}

std::string RenderText(const FormatSection& section, std::string_view text) {
  std::string out;
  for (const Token& t : section.tokens) {
    if (t.kind == TokenKind::TextValue)
      out += text;
    else if (t.kind == TokenKind::Literal)
      out += t.text;
  }
  return out;
}

}  // namespace workbook::format
