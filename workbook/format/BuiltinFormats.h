#pragma once
// Number formats that a workbook uses by index without a FORMAT record.
#include <string_view>

namespace workbook {

// The code of built-in format index as an English (United States)
// installation shows it; "General" for indices without a known code.
std::string_view BuiltinFormatCode(int index);

}  // namespace workbook
