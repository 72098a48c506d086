#pragma once
// A non-negative number as the decimal digits a spreadsheet shows: 15
// significant digits, rounded half away from zero on the decimal form, so
// that 2.675 shows as 2.68 with two decimals.
#include <string>

namespace workbook::format {

struct DecimalDigits {
  // Significant digits without leading or trailing zeros; empty for zero.
  std::string digits;
  // The value is 0.<digits> times ten to the power of point.
  int point = 0;

  static DecimalDigits FromDouble(double nonNegative);

  bool IsZero() const { return digits.empty(); }
  // Multiplies by ten to the power of exponent.
  void Shift(int exponent) {
    if (!IsZero()) point += exponent;
  }
  // Rounds to the given number of digits after the decimal point.
  void RoundToDecimals(int decimals);
  // Digits before the decimal point; empty when the value is below 1.
  std::string IntegerDigits() const;
  // Exactly count digits after the decimal point (after rounding).
  std::string FractionDigits(int count) const;
  // Exponent of the first significant digit (1.5 gives 0, 0.01 gives -2).
  int LeadingExponent() const { return point - 1; }
};

}  // namespace workbook::format
