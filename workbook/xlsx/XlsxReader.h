#pragma once
// Reader of Office Open XML workbooks (.xlsx, .xlsm): the active
// worksheet's cells with their shared or inline texts, styles (font
// colours with theme and indexed colours resolved, number formats) and the
// workbook's date system.
#include "workbook/sheet/SheetContents.h"
#include "workbook/zip/ZipArchive.h"

namespace workbook::xlsx {

// Whether the archive is an .xlsx package (its content types and a
// workbook part).
bool IsXlsxPackage(const zip::ZipArchive& archive);

// Throws WorkbookError saying what is wrong with the package.
SheetContents ReadXlsx(zip::ZipArchive& archive);

}  // namespace workbook::xlsx
