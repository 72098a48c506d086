// The spreadsheet automation server of this host: the native .xls reader.
#include "host/Exports.h"
#include "host/Spreadsheet.h"
#include "workbook/WorkbookApplication.h"

extern "C" __attribute__((visibility("default"), used)) host::HResult
QuorHost_CreateSpreadsheetApplication(host::ISpreadsheetApplication** application) {
  if (!application) return host::E_Fail;
  *application = workbook::CreateWorkbookApplication().Detach();
  return *application ? host::S_Ok : host::E_Fail;
}
