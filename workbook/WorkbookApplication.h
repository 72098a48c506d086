#pragma once
// The spreadsheet application of this platform: a native reader of Excel
// 97-2003 (.xls), Office Open XML (.xlsx) and OpenDocument (.ods)
// workbooks behind the spreadsheet interface, each kind told by content.
//
// What it answers, beyond the interface's own description:
// - The active worksheet is the sheet selected when the file was saved
//   (an .ods file's active table; the first one when it names none).
// - A cell whose text has parts in different font colours reports the
//   colour -1 (kMixedFontColours): not a colour, and not black.
// - Displayed texts use the English (United States) conventions: "." as
//   decimal separator, "," for thousands, English month and day names,
//   "m/d/yyyy" for the system's short date; a column is never too narrow.
// - A workbook's contents stay readable until Close; Quit closes nothing
//   but refuses later opening.
#include "host/Spreadsheet.h"

namespace workbook {

host::Ref<host::ISpreadsheetApplication> CreateWorkbookApplication();

}  // namespace workbook
