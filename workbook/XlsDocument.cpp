/*
 * Holds one worksheet of a workbook in memory and answers cell queries about it: values, font
 * colours and displayed texts. A document is built in one of two ways. It can come from a BIFF
 * stream, parsed here into shared strings, rich texts, styles and cells. Or it can come from
 * contents that another reader already produced. Both paths call Finish on styles, cells and rich
 * texts before any query. Each query finds the cell in the cell store and reads it through its XF
 * index, which selects the number format and the font colour.
 */
#include "workbook/XlsDocument.h"

#include <algorithm>
#include <cmath>

#include "workbook/WorkbookError.h"
#include "workbook/biff/CompoundFile.h"
#include "workbook/biff/GlobalsParser.h"
#include "workbook/biff/RecordTypes.h"
#include "workbook/biff/SheetParser.h"
#include "workbook/format/DateParts.h"

namespace workbook {

namespace {

// Amounts beyond this do not fit the automation currency type and stay
// plain numbers.
constexpr double kMaxCurrency = 922337203685477.0;

// Resets every field, not just the kind, because ReadRow reuses the caller's vector and a stale
// text or number would otherwise survive into an empty cell.
void Clear(host::CellValue& value) {
  value.kind = host::CellKind::Empty;
  value.text.clear();
  value.number = 0;
  value.boolean = false;
  value.errorCode = 0;
}

std::string ErrorText(std::uint32_t code) {
  const std::string name = host::SpreadsheetErrorName(static_cast<int>(code));
  // An error code with no known name is shown as #N/A.
  return name.empty() ? "#N/A" : name;
}

bool IsWorksheet(biff::Bytes stream, const biff::SheetEntry& sheet) {
  // Only a sheet entry of kind 0 whose substream begins with a worksheet BOF counts as a
  // worksheet.
  return sheet.kind == 0 && biff::SubstreamKind(stream, sheet.offset) == biff::kBofWorksheet;
}

// The sheet that was selected when the file was saved (WINDOW1), else the
// one whose window was on display (WINDOW2), else the first worksheet.
const biff::SheetEntry& ActiveSheet(biff::Bytes stream, const biff::Globals& g) {
  const auto& sheets = g.sheets;
  // The selected index is used only when it lies within the sheet list and names a worksheet.
  if (g.selectedSheet >= 0 && g.selectedSheet < static_cast<int>(sheets.size()) &&
      IsWorksheet(stream, sheets[g.selectedSheet]))
    return sheets[g.selectedSheet];
  // One budget, sized from a quarter of the stream length, is handed to the display check of each
  // sheet in turn.
  std::size_t budget = stream.size() / 4 + 1;
  const biff::SheetEntry* first = nullptr;
  for (const biff::SheetEntry& sheet : sheets) {
    if (!IsWorksheet(stream, sheet)) continue;
    if (!first) first = &sheet;
    if (biff::SheetShownOnSaving(stream, sheet.offset, budget)) return sheet;
  }
  // When no worksheet was flagged as shown, the first one met is used; a workbook without any
  // worksheet is refused.
  if (!first) throw WorkbookError("the workbook holds no worksheet");
  return *first;
}

}  // namespace

std::unique_ptr<XlsDocument> XlsDocument::Open(const std::string& path, const biff::ExpectedKind& expected) {
  const biff::WorkbookStream stream = biff::ReadWorkbookStream(path, expected);
  return FromStream(stream.bytes, stream.versionHint);
}

std::unique_ptr<XlsDocument> XlsDocument::FromContents(SheetContents contents) {
  std::unique_ptr<XlsDocument> document(new XlsDocument());
  document->strings_ = std::move(contents.strings);
  document->richTexts_ = std::move(contents.richTexts);
  document->styles_ = std::move(contents.styles);
  document->cells_ = std::move(contents.cells);
  document->date1904_ = contents.date1904;
  document->sheetName_ = std::move(contents.sheetName);
  document->styles_.Finish();
  document->cells_.Finish();
  document->richTexts_.Finish();
  // The readers reserve room for the texts ahead; what they never wrote
  // costs nothing, and a copy would.
  return document;
}

std::unique_ptr<XlsDocument> XlsDocument::FromStream(biff::Bytes stream, int versionHint) {
  std::unique_ptr<XlsDocument> document(new XlsDocument());
  document->Parse(stream, versionHint);
  return document;
}

void XlsDocument::Parse(biff::Bytes stream, int versionHint) {
  // Globals come first: they fill the shared strings, rich texts and styles that the sheet's cells
  // refer to, and they list the sheets from which the active one is chosen.
  const biff::Globals globals =
      biff::ParseGlobals(stream, versionHint, biff::GlobalsTarget{strings_, richTexts_, styles_});
  const biff::SheetEntry& sheet = ActiveSheet(stream, globals);
  // The cell store and the sheet parse share one budget, sized from the stream length.
  ExpansionBudget budget(stream.size());
  cells_.CountAgainst(budget);
  biff::ParseSheet(stream, globals, sheet, biff::SheetTarget{strings_, richTexts_, cells_, budget});
  date1904_ = globals.date1904;
  sheetName_ = sheet.name;
  styles_.Finish();
  cells_.Finish();
  richTexts_.Finish();
  strings_.ShrinkToFit();
}

void XlsDocument::SetNumber(double number, std::uint16_t xf, host::CellValue& value) const {
  value.number = number;
  value.kind = host::CellKind::Number;
  switch (styles_.XfNumberKind(xf)) {
    case host::CellKind::Date:
      // A date-formatted number outside the representable serial range stays a plain number with
      // its raw value.
      if (format::IsDateSerialInRange(number, date1904_)) {
        value.kind = host::CellKind::Date;
        value.number = format::SerialToAutomationDate(number, date1904_);
      }
      break;
    case host::CellKind::Currency:
      if (std::fabs(number) < kMaxCurrency) {
        value.kind = host::CellKind::Currency;
        // For example, 1.23456 becomes 12345.6, rounds to 12346 and ends as 1.2346.
        value.number = std::round(number * 10000) / 10000;  // the currency type keeps 4 decimals
      }
      break;
    default: break;
  }
}

void XlsDocument::SetValue(const Cell& cell, host::CellValue& value) const {
  Clear(value);
  switch (cell.type) {
    case CellType::Blank: break;
    case CellType::String:
      value.kind = host::CellKind::Text;
      value.text = strings_.Get(cell.payload);
      break;
    case CellType::Boolean:
      value.kind = host::CellKind::Boolean;
      value.boolean = cell.payload != 0;
      break;
    case CellType::Error:
      value.kind = host::CellKind::Error;
      value.errorCode = static_cast<int>(cell.payload);
      break;
    case CellType::Rk:
    // Both RK and full numbers are decoded by the cell store and then typed by their XF's number
    // format.
    case CellType::Number: SetNumber(cells_.NumberOf(cell), cell.xf, value); break;
  }
}

void XlsDocument::ReadRow(int row, int firstColumn, int lastColumn,
                          std::vector<host::CellValue>& values) const {
  // There is one value per requested column, and none when the last column comes before the first.
  // The row's cells are taken as ordered by column, so lower_bound finds the first one at or after
  // firstColumn.
  values.resize(static_cast<std::size_t>(std::max(lastColumn - firstColumn + 1, 0)));
  const auto cells = cells_.Row(row);
  auto it = std::lower_bound(cells.begin(), cells.end(), firstColumn,
                             [](const Cell& c, int column) { return c.column < column; });
  for (int column = firstColumn; column <= lastColumn; ++column) {
    host::CellValue& value = values[column - firstColumn];
    // The iterator moves only on a match. For columns 3 to 5 over cells at 2 and 4, it starts at
    // 4, so column 3 is cleared, 4 is set and 5 is cleared.
    if (it != cells.end() && it->column == column) {
      SetValue(*it++, value);
    } else {
      Clear(value);
    }
  }
}

host::CellValue XlsDocument::Value(int row, int column) const {
  host::CellValue value;
  if (const Cell* cell = cells_.Find(row, column)) SetValue(*cell, value);
  return value;
}

// A text with formatting runs has the colours of its runs' fonts, and the
// cell's own where no run covers its start.
std::int32_t XlsDocument::TextColour(const Cell& cell, std::int32_t cellColour) const {
  const RichTexts::Entry* rich = richTexts_.Find(cell.payload);
  if (!rich) return cellColour;
  const auto fonts = richTexts_.Fonts(*rich);
  auto colourOf = [&](std::uint16_t font) {
    return font == RichTexts::kCellFont ? cellColour : styles_.FontColour(font);
  };
  // The reference colour is the cell's own when the text starts outside any run, else the first
  // run's colour; any run that differs from it makes the result mixed.
  const std::int32_t colour = rich->startsInCellFont ? cellColour : colourOf(fonts[0]);
  for (std::uint16_t font : fonts)
    if (colourOf(font) != colour) return kMixedFontColours;
  return colour;
}

std::int32_t XlsDocument::FontColour(int row, int column) const {
  const Cell* cell = cells_.Find(row, column);
  if (!cell) {
    // An empty cell can still have an XF recorded for its position; kNoXf means none, and the
    // default XF then decides.
    const std::uint16_t xf = cells_.EmptyCellXf(row, column);
    return styles_.XfFontColour(xf == CellStore::kNoXf ? styles_.DefaultXf() : xf);
  }
  const std::int32_t colour = styles_.XfFontColour(cell->xf);
  // Only text cells can have runs, so only they can report mixed colours.
  return cell->type == CellType::String ? TextColour(*cell, colour) : colour;
}

std::string XlsDocument::DisplayedText(int row, int column) const {
  const Cell* cell = cells_.Find(row, column);
  if (!cell) return {};
  const NumberFormat& format = styles_.XfFormat(cell->xf);
  switch (cell->type) {
    case CellType::Blank: return {};
    case CellType::String: return format.FormatText(strings_.Get(cell->payload));
    case CellType::Boolean: return cell->payload ? "TRUE" : "FALSE";
    case CellType::Error: return ErrorText(cell->payload);
    case CellType::Rk:
    case CellType::Number: return format.Format(cells_.NumberOf(*cell), date1904_);
  }
  return {};
}

}  // namespace workbook
