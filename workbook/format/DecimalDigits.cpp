/*
 * Keeps a positive double as a string of significant decimal digits and the position of its
 * decimal point, so rounding and digit extraction work on decimal text rather than on binary
 * fractions. FromDouble builds the value from the 15-significant-digit scientific form printf
 * produces; RoundToDecimals rounds that digit string, and IntegerDigits and FractionDigits read
 * out the parts to show.
 */
#include "workbook/format/DecimalDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace workbook::format {

namespace {

void TrimTrailingZeros(DecimalDigits& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.point = 0;
}

}  // namespace

DecimalDigits DecimalDigits::FromDouble(double value) {
  DecimalDigits d;
  // Zero, negatives, NaN and infinities all give the empty value, which reads as zero.
  if (!(value > 0) || !std::isfinite(value)) return d;
  char text[40];
  // Example: 2.675 prints as 2.67500000000000e+00; digits become 267500000000000, point 0 + 1 = 1,
  // and trimming leaves 2675.
  std::snprintf(text, sizeof text, "%.14e", value);  // d.dddddddddddddde[+-]xx
  d.digits.push_back(text[0]);
  d.digits.append(text + 2, 14);
  d.point = std::atoi(text + 17) + 1;
  TrimTrailingZeros(d);
  return d;
}

void DecimalDigits::RoundToDecimals(int decimals) {
  if (IsZero()) return;
  const long keep = static_cast<long>(point) + decimals;
  if (keep >= static_cast<long>(digits.size())) return;
  // A negative keep puts even the first digit two or more places past the cut, so the value rounds
  // to zero: 0.001 rounded to 1 decimal.
  if (keep < 0) {
    *this = {};
    return;
  }
  // The first dropped digit decides. 2675 with point 1 and 2 decimals keeps 267 and rounds up to
  // 268. A carry through nines: 995 with point 0 keeps 99, which turns into 00 and then 100 with
  // point 1, the value 1.
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    long i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  TrimTrailingZeros(*this);
}

std::string DecimalDigits::IntegerDigits() const {
  if (IsZero() || point <= 0) return {};
  std::string out = digits.substr(0, point);
  // Pads with zeros when the point lies past the digits: 15 with point 4 gives 1500.
  out.append(point > static_cast<int>(digits.size()) ? point - digits.size() : 0, '0');
  return out;
}

std::string DecimalDigits::FractionDigits(int count) const {
  std::string out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    const long index = static_cast<long>(point) + i;
    // Positions before the first digit or after the last read as 0: 15 with point -1 and count 4
    // gives 0150.
    out.push_back(index >= 0 && index < static_cast<long>(digits.size()) ? digits[index] : '0');
  }
  return out;
}

}  // namespace workbook::format
