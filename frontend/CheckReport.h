#pragma once
// Checking record workbooks without publishing them: each workbook is
// loaded, its sources registered and its components built and matched as a
// publish would, and every finding is located by its sheet row. The report
// is a JSON document that the host prints for the librarian.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "records/RecordSheet.h"

namespace quor {

class TJsonWriter;
class TParameterList;

struct TCheckOptions {
  std::vector<std::string> Workbooks;  // full paths, in the order reported
  bool IsFpgaRecord = false;
  bool UseMfrPkgCodes = true;
  TSpreadsheetFactory Spreadsheet = HostSpreadsheetApplication;
};

// One finding, located by its sheet row (0: none) and, where it concerns
// cells, by their addresses ("AL12"). Type: "header", "skipped", "stop",
// "trailing", "duplicate", "diagnostic", "exception", "message" (an error
// or warning the engine printed); severity: "note",
// "warning", "error". A diagnostic also has its component, kind, name,
// subject, columns and, when one clears it, a suggestion or a fix; a duplicate
// its component; duplicates and trailing rows their rows.
struct TFinding {
  int Row = 0;
  const char* Type = "";
  const char* Severity = "";
  std::string Text;
  std::optional<std::string> Component;
  bool Diagnostic = false;
  unsigned Kind = 0;
  std::string Name;
  std::string Subject;
  std::vector<std::string> Columns;
  std::string Suggestion;  // a cell text that clears the finding
  std::string Fix;         // the change on disk that clears it, where no text does
  std::vector<int> Rows;
  std::vector<std::string> Cells;
};

// A workbook with its findings by sheet row, or the error that kept it
// from being read.
struct TCheckedWorkbook {
  std::string File;
  std::string Path;
  std::optional<std::string> Error;
  std::size_t RowsRead = 0;
  std::vector<TFinding> Findings;
};

struct TCheckTotal {
  std::size_t Workbooks = 0;
  int Unreadable = 0;
  int RowsRead = 0;
  int ComponentsWithDiagnostics = 0;
  int Errors = 0;
  int Warnings = 0;
  int Notes = 0;
};

struct TCheckReport {
  std::vector<TCheckedWorkbook> Workbooks;
  TCheckTotal Total;
};

TCheckReport CheckWorkbooks(const TCheckOptions& options);

// {"workbooks": [WORKBOOK, ...], "total": {...}}. A WORKBOOK holds "file",
// "path", "rowsRead" and "findings", or "error"; a finding holds "row",
// "type", "severity", "text" and what else it has, under its name in
// lower camel case.
void WriteCheckJson(const TCheckReport& report, TJsonWriter& writer);

// The driver of the command "RunCheckReport": the workbooks, folders and
// sheet options as test mode takes them, and "ReportFile", the file that
// receives the report.
void RunCheckReport(const TParameterList& parameters);

// The name of candidates closest to name (letter case ignored), or "" when
// none is near enough to be a likely misspelling.
std::string ClosestName(const std::string& name, const std::vector<std::string>& candidates);

}  // namespace quor
