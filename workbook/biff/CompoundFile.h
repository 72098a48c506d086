#pragma once
// The container of an .xls file: an OLE2 compound file whose "Workbook"
// (BIFF8) or "Book" (BIFF5/7) stream holds the BIFF records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace workbook::biff {

struct WorkbookStream {
  std::vector<std::uint8_t> bytes;
  int versionHint = 8;  // 8 for "Workbook", 5 for "Book"
};

// The kind of workbook the file was taken for (by its extension), as a
// failure names it when the file is none the reader knows.
struct ExpectedKind {
  std::string_view name = "an Excel 97-2003 workbook";
  std::string_view container = "an OLE2 compound file";
};

// The workbook stream of the file at path; an WorkbookError says what is wrong
// with the file.
WorkbookStream ReadWorkbookStream(const std::string& path, const ExpectedKind& expected = {});

}  // namespace workbook::biff
