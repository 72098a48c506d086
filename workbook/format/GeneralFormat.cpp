/*
 * Renders a number as the General format does: zero as "0", magnitudes from 1e11 up or below 1e-5
 * in scientific form, and others in fixed form rounded to fit eleven characters before the sign.
 * It falls back to scientific form when the fixed text still overflows.
 */
#include "workbook/format/GeneralFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "workbook/format/DecimalDigits.h"

namespace workbook::format {

namespace {

constexpr int kWidth = 11;

std::string Fixed(DecimalDigits d) {
  const int integerDigits = std::max(d.point, 1);
  // Leaves room for the integer digits and the point; 123.4 keeps up to seven decimals.
  d.RoundToDecimals(std::max(kWidth - 1 - integerDigits, 0));
  std::string text = d.IntegerDigits();
  if (text.empty()) text = "0";
  const int decimals = std::max(static_cast<int>(d.digits.size()) - d.point, 0);
  if (decimals > 0) text += "." + d.FractionDigits(decimals);
  return text;
}

std::string Scientific(DecimalDigits d) {
  int exponent = d.LeadingExponent();
  const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
  // "d." plus the decimals plus "E+xx" fill the width.
  const int decimals = kWidth - 2 - 2 - exponentDigits;
  d.Shift(-exponent);
  d.RoundToDecimals(decimals);
  if (d.point > 1) {  // 9.999995 rounded up to 10
    d.Shift(-1);
    ++exponent;
  }
  std::string text(1, d.digits.empty() ? '0' : d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  std::string power = std::to_string(std::abs(exponent));
  if (power.size() < 2) power.insert(0, "0");
  return text + (exponent < 0 ? "E-" : "E+") + power;
}

}  // namespace

std::string FormatGeneral(double value) {
  const std::string sign = value < 0 ? "-" : "";
  const DecimalDigits d = DecimalDigits::FromDouble(std::fabs(value));
  if (d.IsZero()) return "0";
  const double magnitude = std::fabs(value);
  if (magnitude >= 1e11 || magnitude < 1e-5) return sign + Scientific(d);
  std::string fixed = Fixed(d);
  if (fixed.size() > kWidth) return sign + Scientific(d);
  return sign + fixed;
}

}  // namespace workbook::format
