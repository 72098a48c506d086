#pragma once
// A number format code as the spreadsheet applies it to a cell: up to four
// sections (positive; negative; zero; text), conditions and colours read
// but not shown.
#include <string>
#include <string_view>
#include <vector>

#include "workbook/format/FormatSection.h"

namespace workbook {

class NumberFormat {
 public:
  explicit NumberFormat(std::string_view code);

  // The displayed text of a number; date1904 says how date serials count.
  std::string Format(double value, bool date1904) const;
  // The displayed text of a text cell.
  std::string FormatText(std::string_view text) const;
  // A number in this format is a date or time.
  bool IsDate() const;
  // A number in this format is an amount of money.
  bool IsCurrency() const;

 private:
  struct Choice {
    const format::FormatSection* section = nullptr;
    bool showSign = false;
  };
  Choice SectionFor(double value) const;
  Choice ChooseByCondition(double value) const;

  std::vector<format::FormatSection> sections_;
};

// The displayed text of value in formatCode (the table-driven entry of the
// number formatting).
std::string FormatNumber(double value, std::string_view formatCode, bool date1904);

}  // namespace workbook
