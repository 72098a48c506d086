#pragma once
// An opened .xls workbook: its active worksheet parsed once into a compact
// store, with the styles and texts its cells refer to. Reading a row, a
// font colour or a displayed text costs no more than the row's width.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Spreadsheet.h"
#include "workbook/biff/CompoundFile.h"
#include "workbook/biff/RecordStream.h"
#include "workbook/sheet/CellStore.h"
#include "workbook/sheet/RichTexts.h"
#include "workbook/sheet/SheetContents.h"
#include "workbook/sheet/StringPool.h"
#include "workbook/sheet/Styles.h"

namespace workbook {

// The font colour of a cell whose text has parts in different colours:
// not a colour, and not black.
constexpr std::int32_t kMixedFontColours = -1;

class XlsDocument {
 public:
  // Both throw WorkbookError saying what is wrong with the file; a file that is
  // no workbook at all is named as not the kind expected.
  static std::unique_ptr<XlsDocument> Open(const std::string& path, const biff::ExpectedKind& expected = {});
  // A workbook stream as the compound file holds it; versionHint is the
  // BIFF version (5 or 8) its stream name suggests.
  static std::unique_ptr<XlsDocument> FromStream(biff::Bytes stream, int versionHint = 8);
  // A sheet that a reader of another workbook kind filled in.
  static std::unique_ptr<XlsDocument> FromContents(SheetContents contents);

  // Rows and columns count from 0. values gets one entry per column of
  // firstColumn..lastColumn.
  void ReadRow(int row, int firstColumn, int lastColumn,
               std::vector<host::CellValue>& values) const;
  host::CellValue Value(int row, int column) const;
  // 0x00BBGGRR; 0 for black or automatic; kMixedFontColours.
  std::int32_t FontColour(int row, int column) const;
  std::string DisplayedText(int row, int column) const;

  const std::string& SheetName() const { return sheetName_; }

 private:
  XlsDocument() = default;
  void Parse(biff::Bytes stream, int versionHint);
  void SetValue(const Cell& cell, host::CellValue& value) const;
  void SetNumber(double number, std::uint16_t xf, host::CellValue& value) const;
  std::int32_t TextColour(const Cell& cell, std::int32_t cellColour) const;

  StringPool strings_;
  RichTexts richTexts_;
  Styles styles_;
  CellStore cells_;
  bool date1904_ = false;
  std::string sheetName_;
};

}  // namespace workbook
