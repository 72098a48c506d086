#pragma once
// Checking record workbooks without publishing them: each workbook is
// loaded, its sources registered and its components built and matched as a
// publish would, and every finding is located by its sheet row. The report
// is a JSON document that the host prints for the librarian.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/RecordSheet.h"

namespace quor {

class TParameterList;

struct TCheckOptions {
  std::vector<std::string> Workbooks;  // full paths, in the order reported
  bool IsFpgaRecord = false;
  bool UseMfrPkgCodes = true;
  TSpreadsheetFactory Spreadsheet = HostSpreadsheetApplication;
};

// {"workbooks": [WORKBOOK, ...], "total": {...}}. A WORKBOOK holds "file",
// "path", "rowsRead" and "findings" (by sheet row), or "error" when it could
// not be read. A finding has "row", "type" ("header", "skipped", "stop",
// "trailing", "duplicate", "diagnostic", "exception"), "severity" ("note",
// "warning", "error") and "text"; a diagnostic also "component", "kind",
// "name", "subject", "columns" and, when a near name exists, "suggestion".
nlohmann::ordered_json CheckWorkbooks(const TCheckOptions& options);

// The driver of the command "RunCheckReport": the workbooks, folders and
// sheet options as test mode takes them, and "ReportFile", the file that
// receives the report.
void RunCheckReport(const TParameterList& parameters);

// The name of candidates closest to name (letter case ignored), or "" when
// none is near enough to be a likely misspelling.
std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates);

// Writes text to path whole, or raises with the file's name.
void WriteReportFile(const std::string& path, const std::string& text);

}  // namespace quor
