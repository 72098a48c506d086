#pragma once
// Reader of OpenDocument spreadsheets (.ods): the active table's cells
// (repeated rows and columns expanded only within the cells that can be
// asked for), texts with their spans' colours, cell styles with their font
// colours and data styles.
#include "workbook/sheet/SheetContents.h"
#include "workbook/zip/ZipArchive.h"

namespace workbook::ods {

// Throws WorkbookError saying what is wrong with the file.
SheetContents ReadOds(zip::ZipArchive& archive);

}  // namespace workbook::ods
