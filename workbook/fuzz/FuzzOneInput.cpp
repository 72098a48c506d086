/*
 * Parses one in-memory input as a BIFF workbook or as a zip package, then puts the opened document
 * through the same per-cell queries the record reader makes. A WorkbookError means the input did
 * not parse, and the function reports false; any other exception passes through.
 */
#include "workbook/fuzz/FuzzOneInput.h"

#include <string>
#include <vector>

#include "workbook/WorkbookFile.h"
#include "workbook/XlsDocument.h"
#include "workbook/WorkbookError.h"

namespace workbook {

namespace {

constexpr int kRowsRead = 64;

// Each of the first 64 rows is read over columns 0 through 255, and the font colour of its first
// cell is looked up. The displayed text is formatted only for cells whose kind is not Empty.
void ReadLikeTheRecordReader(const XlsDocument& document) {
  std::vector<host::CellValue> values;
  for (int row = 0; row < kRowsRead; ++row) {
    document.ReadRow(row, 0, 255, values);
    document.FontColour(row, 0);
    for (int column = 0; column < 256; ++column)
      if (values[column].kind != host::CellKind::Empty) document.DisplayedText(row, column);
  }
}

}  // namespace

bool FuzzOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto document = XlsDocument::FromStream(biff::Bytes(data, size));
    ReadLikeTheRecordReader(*document);
    return true;
  } catch (const WorkbookError&) {
    return false;
  }
}

bool FuzzOneZipInput(const std::uint8_t* data, std::size_t size) {
  try {
    const auto document = OpenZipWorkbook(zip::Bytes(data, size));
    ReadLikeTheRecordReader(*document);
    return true;
  } catch (const WorkbookError&) {
    return false;
  }
}

}  // namespace workbook
