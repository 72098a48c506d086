#pragma once
// Spreadsheet cell values as texts, and cell addresses.
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/Spreadsheet.h"

namespace quor {

// A cell value that has no text form (an error value such as #DIV/0!).
class ECellConversion : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text of a cell value; cellRef names the cell in the failure message.
std::string CellValueText(const host::CellValue& value, std::string_view cellRef);

// Shortest form with at most 15 significant digits, "." as decimal
// separator, exponent form for very large or small numbers ("1E20").
std::string NumberText(double number);
// dd/mm/yyyy, with " hh:nn:ss" when the time is not midnight; days count
// from 1899-12-30.
std::string DateTimeText(double days);
// The amount with two decimals.
std::string CurrencyText(double amount);
// "#DIV/0!" and the other spreadsheet error names.
std::string ErrorValueName(int errorCode);

// A record sheet ends at IV65536, whatever kind of workbook holds it: the
// row loop stops at its last row rather than ask for cells beyond it.
constexpr int cMaxColumn = 256;
constexpr int cMaxRow = 65536;
// "A" ... "Z", "AA" ... "IV" for 1 to 256; empty for any other n.
std::string ColumnLetters(int n);
// "B7"; raises ECellConversion when column or row lies outside the sheet.
std::string CellReference(int column, int row);

}  // namespace quor
