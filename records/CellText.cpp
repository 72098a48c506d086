/*
 * Turns spreadsheet cell values into the texts records use, and builds A1-style cell addresses.
 * CellValueText picks a formatter by the value's kind. For numbers, SplitDecimal prints 15
 * significant digits and keeps the mantissa digits and the exponent, then FixedText or
 * ScientificText lays them out. For dates, the serial is rounded to seconds and split into whole
 * days and a second of the day, and the days become a civil date. Error values, and references
 * outside IV65536, raise ECellConversion.
 */
#include "records/CellText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Text.h"

namespace quor {

namespace {

constexpr int cSignificantDigits = 15;
constexpr long long cSecondsPerDay = 86400;
// Days from 1899-12-30 to 1970-01-01, and the span of years 1 to 9999.
constexpr long long cUnixEpochDays = 25569;
constexpr double cFirstDay = -693593.0;
constexpr double cLastDay = 2958466.0;

// Mantissa digits (trailing zeros removed) and decimal exponent of x != 0.
void SplitDecimal(double x, std::string& digits, int& exponent) {
  char buffer[48];
  // %.14e prints one digit before the point and fourteen after it, 15 in all. For example, 1234.5
  // prints as 1.23450000000000e+03, which gives digits 12345 after trimming and exponent 3.
  std::snprintf(buffer, sizeof buffer, "%.*e", cSignificantDigits - 1, std::fabs(x));
  const std::string text = buffer;
  const std::size_t e = text.find('e');
  digits = text.substr(0, 1) + text.substr(2, e - 2);
  exponent = std::atoi(text.c_str() + e + 1);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

std::string ScientificText(const std::string& digits, int exponent) {
  std::string out = digits.substr(0, 1);
  if (digits.size() > 1) out += "." + digits.substr(1);
  return out + "E" + std::to_string(exponent);
}

std::string FixedText(const std::string& digits, int exponent) {
  // Digits 12 with exponent -4 give 0.00012. Digits 5 with exponent 2 are padded to 500, and 12345
  // with exponent 3 gives 1234.5.
  if (exponent < 0) return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return digits + std::string(whole - digits.size(), '0');
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

// Civil date of a day count from 1970-01-01 (proleptic Gregorian calendar).
void CivilFromDays(long long z, int& year, int& month, int& day) {
  // Works in 400-year eras of 146097 days, and negative counts fall to the earlier era. Years
  // inside the arithmetic start in March, so month <= 2 belongs to the next civil year.
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Rounds toward minus infinity: FloorDiv(-21600, 86400) is -1, where plain division gives 0.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::string NumberText(double number) {
  if (std::isnan(number)) return "NAN";
  if (std::isinf(number)) return number > 0 ? "INF" : "-INF";
  if (number == 0.0) return "0";
  std::string digits;
  int exponent = 0;
  SplitDecimal(number, digits, exponent);
  // 1E20 and 1E-6 take the exponent form, while 0.00001 (exponent -5) and 123456789012345
  // (exponent 14) stay fixed.
  const bool scientific = exponent < -5 || exponent >= cSignificantDigits;
  const std::string text = scientific ? ScientificText(digits, exponent) : FixedText(digits, exponent);
  return number < 0 ? "-" + text : text;
}

std::string DateTimeText(double days) {
  // Serial numbers outside the years 1 to 9999 are no dates: show the number.
  if (!(days >= cFirstDay && days < cLastDay)) return NumberText(days);
  // Rounding to whole seconds can carry into the next day. For example, 0.9999999 days becomes
  // 86400 seconds and prints as the next date with no time.
  const long long seconds = std::llround(days * static_cast<double>(cSecondsPerDay));
  // Floor division keeps the second of the day non-negative before the base date. For example,
  // -0.25 gives day -1 and second 64800, which prints as 29/12/1899 18:00:00.
  const long long wholeDays = FloorDiv(seconds, cSecondsPerDay);
  const long long secondOfDay = seconds - wholeDays * cSecondsPerDay;
  int year = 0, month = 0, day = 0;
  // Moves the count to the 1970 base; for example, 1.5 prints as 31/12/1899 12:00:00.
  CivilFromDays(wholeDays - cUnixEpochDays, year, month, day);
  std::string text = Format("%02d/%02d/%04d", day, month, year);
  if (secondOfDay != 0)
    text += Format(" %02lld:%02lld:%02lld", secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
  return text;
}

std::string CurrencyText(double amount) {
  std::string text = Format("%.2f", amount);
  // Tiny negative amounts such as -0.001 print as -0.00, and that sign is dropped.
  return text == "-0.00" ? "0.00" : text;
}

std::string ErrorValueName(int errorCode) {
  const std::string name = host::SpreadsheetErrorName(errorCode);
  // A code the host names with an empty text shows its number instead, such as #ERROR7.
  return name.empty() ? Format("#ERROR%d", errorCode) : name;
}

std::string CellValueText(const host::CellValue& value, std::string_view cellRef) {
  // Error, and any kind value not listed here, leaves the switch and reaches the throw.
  switch (value.kind) {
    case host::CellKind::Empty: return {};
    case host::CellKind::Text: return value.text;
    case host::CellKind::Number: return NumberText(value.number);
    case host::CellKind::Date: return DateTimeText(value.number);
    case host::CellKind::Currency: return CurrencyText(value.number);
    case host::CellKind::Boolean: return value.boolean ? "True" : "False";
    case host::CellKind::Error: break;
  }
  throw ECellConversion("Cell " + std::string(cellRef) + " holds the error value " +
                        ErrorValueName(value.errorCode) + ", which cannot be read as text");
}

std::string ColumnLetters(int n) {
  if (n < 1 || n > cMaxColumn) return {};
  std::string letters;
  // Two letters cover 1 to 256. For example, 27 gives AA, and for 256 the first letter is 255/26 -
  // 1 = 8 (I) and the second is 255 % 26 = 21 (V), giving IV.
  if (n > 26) letters += static_cast<char>('A' + (n - 1) / 26 - 1);
  letters += static_cast<char>('A' + (n - 1) % 26);
  return letters;
}

std::string CellReference(int column, int row) {
  if (column < 1 || column > cMaxColumn || row < 1 || row > cMaxRow)
    throw ECellConversion(Format("Invalid cell reference: column %d of row %d", column, row));
  // For example, column 2 of row 7 gives B7.
  return ColumnLetters(column) + std::to_string(row);
}

}  // namespace quor
