#pragma once
// Opens a record workbook of any kind the reader knows, told apart by its
// content: an OLE2 compound file (.xls), or a zip package that is an .xlsx
// or an .ods workbook. The file's extension does not matter.
#include <memory>
#include <string>

#include "workbook/XlsDocument.h"
#include "workbook/zip/ZipArchive.h"

namespace workbook {

// Throws WorkbookError saying what is wrong with the file.
std::unique_ptr<XlsDocument> OpenWorkbookFile(const std::string& path);
// A zip package in memory, an .xlsx or an .ods workbook.
std::unique_ptr<XlsDocument> OpenZipWorkbook(zip::Bytes bytes);

}  // namespace workbook
