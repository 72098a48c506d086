#pragma once
// The container of an .xls file: an OLE2 compound file whose "Workbook"
// (BIFF8) or "Book" (BIFF5/7) stream holds the BIFF records.
#include <cstdint>
#include <string>
#include <vector>

namespace workbook::biff {

struct WorkbookStream {
  std::vector<std::uint8_t> bytes;
  int versionHint = 8;  // 8 for "Workbook", 5 for "Book"
};

// The workbook stream of the file at path; an XlsError says what is wrong
// with the file.
WorkbookStream ReadWorkbookStream(const std::string& path);

}  // namespace workbook::biff
