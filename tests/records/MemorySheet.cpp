/*
 * Serves spreadsheet workbooks from memory so the record reader can be tested without a real
 * spreadsheet application. TMemoryApplication maps file names to shared TMemoryBook cell maps.
 * OpenWorkbook wraps the named book in a TMemoryWorkbook that answers range, font-colour and text
 * reads from that map. Every read and close is appended to the book's Calls log, which WasRead and
 * CountCalls search afterwards. Because the book is shared, a test can change cells or inspect
 * Calls after the workbook has been opened.
 */
#include "tests/records/MemorySheet.h"

#include <algorithm>

#include "records/CellText.h"

namespace quortest {

namespace {

class TMemoryWorkbook : public host::Object<host::ISpreadsheetWorkbook> {
 public:
  explicit TMemoryWorkbook(std::shared_ptr<TMemoryBook> book) : book_(std::move(book)) {}

  host::HResult ReadRange(const std::string& fromCell, const std::string& toCell,
                          std::vector<host::CellValue>& values) override {
    // The call is logged before the references are checked, so rejected reads still show in Calls.
    book_->Calls.push_back("range " + fromCell + ":" + toCell);
    int fromColumn = 0, fromRow = 0, toColumn = 0, toRow = 0;
    // Only single-row ranges read left to right are served; anything else fails.
    if (!ParseCellReference(fromCell, fromColumn, fromRow) || !ParseCellReference(toCell, toColumn, toRow) ||
        fromRow != toRow || fromColumn > toColumn)
      return host::E_Fail;
    // The output has one slot per column, and absent cells keep a default CellValue. For example,
    // "A5:C5" gives three values.
    values.assign(static_cast<std::size_t>(toColumn - fromColumn + 1), host::CellValue());
    for (int column = fromColumn; column <= toColumn; ++column)
      if (const TMemoryCell* cell = Find(fromRow, column))
        values[static_cast<std::size_t>(column - fromColumn)] = cell->Value;
    return host::S_Ok;
  }

  host::HResult GetCellFontColor(const std::string& cellRef, std::int32_t& color) override {
    book_->Calls.push_back("font " + cellRef);
    int column = 0, row = 0;
    if (!ParseCellReference(cellRef, column, row)) return host::E_Fail;
    const TMemoryCell* cell = Find(row, column);
    // A cell that was never set reports colour 0.
    color = cell ? cell->FontColor : 0;
    return host::S_Ok;
  }

  host::HResult GetCellText(const std::string& cellRef, std::string& text) override {
    book_->Calls.push_back("text " + cellRef);
    int column = 0, row = 0;
    if (!ParseCellReference(cellRef, column, row)) return host::E_Fail;
    text.clear();
    if (const TMemoryCell* cell = Find(row, column)) text = Displayed(*cell, cellRef);
    return host::S_Ok;
  }

  host::HResult Close(bool, const std::string&, bool) override {
    book_->Calls.push_back("close");
    return host::S_Ok;
  }

 private:
  const TMemoryCell* Find(int row, int column) const {
    const auto it = book_->Cells.find({row, column});
    return it == book_->Cells.end() ? nullptr : &it->second;
  }

  // An explicit Displayed text wins. Otherwise an error cell shows its error name, and any other
  // cell shows the text CellValueText makes of its value.
  static std::string Displayed(const TMemoryCell& cell, const std::string& cellRef) {
    if (!cell.Displayed.empty()) return cell.Displayed;
    if (cell.Value.kind == host::CellKind::Error) return quor::ErrorValueName(cell.Value.errorCode);
    return quor::CellValueText(cell.Value, cellRef);
  }

  std::shared_ptr<TMemoryBook> book_;
};

}  // namespace

// Letters are read as base 26 with A=1, so "IV" is 9*26+22 = 256. At most two letters are allowed,
// and a reference with no digits fails. Lowercase letters end the letter scan and are then
// rejected by the digit loop.
bool ParseCellReference(const std::string& cell, int& column, int& row) {
  std::size_t i = 0;
  column = 0;
  while (i < cell.size() && cell[i] >= 'A' && cell[i] <= 'Z') column = column * 26 + (cell[i++] - 'A' + 1);
  if (i == 0 || i > 2 || column > quor::cMaxColumn || i == cell.size()) return false;
  row = 0;
  for (; i < cell.size(); ++i) {
    // The limit on row before multiplying keeps row*10 within int range for long digit strings.
    if (cell[i] < '0' || cell[i] > '9' || row > 10000000) return false;
    row = row * 10 + (cell[i] - '0');
  }
  return row >= 1 && row <= quor::cMaxRow;
}

void TMemoryBook::SetText(int row, int column, const std::string& text) {
  host::CellValue value;
  // Empty text is stored as an Empty cell rather than an empty Text cell.
  value.kind = text.empty() ? host::CellKind::Empty : host::CellKind::Text;
  value.text = text;
  SetValue(row, column, value);
}

void TMemoryBook::SetNumber(int row, int column, double number, const std::string& displayed) {
  host::CellValue value;
  value.kind = host::CellKind::Number;
  value.number = number;
  SetValue(row, column, value);
  // Set after SetValue. The default "" leaves the reader to format the number itself.
  Cell(row, column).Displayed = displayed;
}

void TMemoryBook::SetValue(int row, int column, host::CellValue value) { Cell(row, column).Value = std::move(value); }

void TMemoryBook::SetError(int row, int column, int errorCode) {
  host::CellValue value;
  value.kind = host::CellKind::Error;
  value.errorCode = errorCode;
  SetValue(row, column, value);
}

void TMemoryBook::SetRow(int row, const std::vector<std::string>& texts) {
  // Index 0 goes to column 1, that is column A.
  for (std::size_t i = 0; i < texts.size(); ++i) SetText(row, static_cast<int>(i) + 1, texts[i]);
}

bool TMemoryBook::WasRead(int row) const {
  const std::string suffix = std::to_string(row);
  return std::any_of(Calls.begin(), Calls.end(), [&](const std::string& call) {
    // The ':' in the range prefix keeps row 5 from matching "range A50:...". The font check is an
    // exact match.
    return call.rfind("range A" + suffix + ":", 0) == 0 || call == "font A" + suffix;
  });
}

int TMemoryBook::CountCalls(const std::string& prefix) const {
  // rfind with position 0 is a prefix test.
  return static_cast<int>(std::count_if(Calls.begin(), Calls.end(),
                                        [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

std::shared_ptr<TMemoryBook> TMemoryApplication::AddBook(const std::string& fileName) {
  auto book = std::make_shared<TMemoryBook>();
  // A second AddBook under the same name replaces the earlier book.
  books_[fileName] = book;
  return book;
}

host::HResult TMemoryApplication::SetVisible(bool, int) { return host::S_Ok; }

host::HResult TMemoryApplication::OpenWorkbook(const std::string& fileName, const host::OpenWorkbookOptions&,
                                               host::Ref<host::ISpreadsheetWorkbook>& workbook,
                                               std::string& message) {
  const auto it = books_.find(fileName);
  if (it == books_.end()) {
    message = "no such file";
    return host::E_Fail;
  }
  // Each open creates a new wrapper over the same shared book, so Calls accumulates across opens.
  workbook = host::MakeRef<TMemoryWorkbook>(it->second);
  return host::S_Ok;
}

host::HResult TMemoryApplication::Quit() {
  // Counted so tests can check how many times the application was shut down.
  ++QuitCount;
  return host::S_Ok;
}

}  // namespace quortest
