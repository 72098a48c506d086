#pragma once
// The large record workbook of LargeWorkbookWriter as .xlsx and as .ods:
// the same texts, numbers, dates and red rows.
#include <cstdint>
#include <string>

#include "LargeWorkbookWriter.h"

namespace xlsbench {

std::uint64_t WriteLargeXlsx(const std::string& path, const LargeWorkbookShape& shape);
std::uint64_t WriteLargeOds(const std::string& path, const LargeWorkbookShape& shape);

}  // namespace xlsbench
