#pragma once
// The "General" number format: as many digits as fit in eleven characters
// (the width of a standard column), scientific notation for numbers from
// 1E+11 on and below 1E-05.
#include <string>

namespace workbook::format {

std::string FormatGeneral(double value);

}  // namespace workbook::format
