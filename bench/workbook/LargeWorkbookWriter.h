#pragma once
// A minimal BIFF8 writer for a large record workbook: shared strings,
// numbers, RK runs, dates, red rows, in an OLE2 compound file.
#include <cstdint>
#include <string>

namespace xlsbench {

struct LargeWorkbookShape {
  int rows = 20000;         // data rows below a header row
  int columns = 100;        // filled columns per row
  int redEveryNthRow = 10;  // these rows get a red column A
};

// Writes the workbook to path; returns its size in bytes.
std::uint64_t WriteLargeWorkbook(const std::string& path, const LargeWorkbookShape& shape);

}  // namespace xlsbench
