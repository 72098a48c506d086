#pragma once
// What the record sheet reader read from a workbook, as JSON, so that a
// librarian can see why a row was or was not read.
#include "records/RecordSheet.h"

namespace quor {

class TParameterList;

// The driver of the command "RunRecordsReport": reads "FileName" with the
// sheet options "IsFPGARecord" and "UseMfrPkgCodes" (true when not given)
// and writes the report, with components when "WithComponents" is true, to
// "ReportFile": the workbook's name and path, how reading went, the header
// columns, every record with its sheet row ("row") and every field under
// its name, and the package-code and footprint-information tables; with
// "WithComponents" each record also carries "component": the library
// component built from it (description, designator, parameter lines, model
// links, diagnostics). A workbook that cannot be read fails the command.
void RunRecordsReport(const TParameterList& parameters);

}  // namespace quor
