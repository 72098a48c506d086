#pragma once
// An in-memory spreadsheet application for the record reader's tests:
// workbooks are cell maps registered under a file name.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/Spreadsheet.h"

namespace quortest {

struct TMemoryCell {
  host::CellValue Value;
  std::int32_t FontColor = 0;
  std::string Displayed;  // displayed text; the value's text when empty
};

struct TMemoryBook {
  std::map<std::pair<int, int>, TMemoryCell> Cells;  // (row, column), both 1-based
  // What the reader did, in order: "range A5:IV5", "font A5", "text Q5", "close", ...
  std::vector<std::string> Calls;

  TMemoryCell& Cell(int row, int column) { return Cells[{row, column}]; }
  void SetText(int row, int column, const std::string& text);
  void SetNumber(int row, int column, double number, const std::string& displayed = "");
  void SetValue(int row, int column, host::CellValue value);
  void SetError(int row, int column, int errorCode);
  void SetFontColor(int row, int column, std::int32_t color) { Cell(row, column).FontColor = color; }
  // Texts of a whole row starting at column A.
  void SetRow(int row, const std::vector<std::string>& texts);
  bool WasRead(int row) const;
  int CountCalls(const std::string& prefix) const;
};

class TMemoryApplication : public host::Object<host::ISpreadsheetApplication> {
 public:
  std::shared_ptr<TMemoryBook> AddBook(const std::string& fileName);

  host::HResult SetVisible(bool visible, int localeId) override;
  host::HResult OpenWorkbook(const std::string& fileName, const host::OpenWorkbookOptions& options,
                             host::Ref<host::ISpreadsheetWorkbook>& workbook, std::string& message) override;
  host::HResult Quit() override;

  int QuitCount = 0;

 private:
  std::map<std::string, std::shared_ptr<TMemoryBook>> books_;
};

// Parses "IV65536" into column and row; false for anything else.
bool ParseCellReference(const std::string& cell, int& column, int& row);

}  // namespace quortest
