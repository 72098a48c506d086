#pragma once
// Showing one value through one format section.
#include <string>
#include <string_view>

#include "workbook/format/FormatSection.h"

namespace workbook::format {

// A non-negative number through a section that is not a date section.
std::string RenderNumber(const FormatSection& section, double magnitude);
// A date serial; empty when the serial lies outside the calendar.
std::string RenderDate(const FormatSection& section, double serial, bool date1904);
// A text through a section with "@".
std::string RenderText(const FormatSection& section, std::string_view text);

}  // namespace workbook::format
