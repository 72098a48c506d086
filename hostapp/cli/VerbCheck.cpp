// quorhost check: everything a publish would find, located by workbook
// file and sheet row, without exporting anything.
#include <cstdio>
#include <string>
#include <vector>

#include "hostapp/cli/ComponentSystem.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/cli/PluginReport.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

// The help text below lists these, and ParseVerbArgs receives that help with the arguments.
const TVerbOption cCheckOptions[] = {
    {"--component-system", "DIR", "the folder holding Schematic/, Footprint/, SIM Model/, PCB3D/"},
    {"--fpga", "", "read the workbooks as FPGA record sheets"},
    {"--footprint-names", "", "keep the PCB names instead of manufacturer package codes"},
    {"--json", "", "one JSON document on standard output instead of lines"},
};

}  // namespace

const TVerbHelp cCheckHelp = {
    "usage: quorhost check RECORDS --component-system DIR [--fpga] [--footprint-names] [--json]\n"
    "\n"
    "Loads each workbook (RECORDS is a .xls, .xlsx or .ods workbook or a folder of them),\n"
    "registers the sources of the component system DIR and builds and matches every\n"
    "component as a publish would, exporting nothing. Each finding is one line\n"
    "\"FILE:ROW: CELL: ...\" (CELL, such as AL12, where it concerns cells): rows skipped\n"
    "for their coloured name cell, where and why reading stopped, non-empty rows after\n"
    "that, component names on several rows, and every diagnostic with its component, the\n"
    "workbook columns it concerns and, for a name not found, the fix: a name that clears\n"
    "it, or the library to move. A note says which footprint name a row uses when its\n"
    "package code and \"PCB Name 1\" disagree.\n",
    cCheckOptions,
    "exit status: 0 nothing found, 1 a diagnostic (or another error) was found,\n"
    "2 wrong usage or a folder missing from the component system, 3 a workbook cannot be read.\n"
    "\n"
    "example:\n"
    "  quorhost check \"cs/Component Record/\" --component-system cs/\n"};

namespace {

struct TCheckArgs {
  TSourceOptions Sources;
  bool Json = false;
};

// A second operand is refused before the missing-value checks. Both paths are tested for "|"
// because they end up in the parameter text.
TCheckArgs ParseCheckArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("check", cCheckHelp, args);
  if (given.Operands().size() > 1) throw EUsage{"check takes one RECORDS workbook or folder"};
  TCheckArgs check;
  if (!given.Operands().empty()) check.Sources.Records = given.Operands()[0];
  check.Sources.ComponentSystem = given.Value("--component-system");
  check.Sources.Fpga = given.Has("--fpga");
  check.Sources.FootprintNames = given.Has("--footprint-names");
  check.Json = given.Has("--json");
  if (check.Sources.Records.empty()) throw EUsage{"check needs RECORDS"};
  if (check.Sources.ComponentSystem.empty()) throw EUsage{"check needs --component-system DIR"};
  RejectSeparator(check.Sources.Records);
  RejectSeparator(check.Sources.ComponentSystem);
  return check;
}

std::string Capitalized(std::string text) {
  // Only an ASCII lower-case first letter changes, so "error" becomes "Error" and other text is
  // returned as it is.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::string Joined(const TJson& texts, const char* separator) {
  std::string joined;
  // The separator goes only between items: ["A","B"] with ", " gives "A, B", and an empty array
  // gives "".
  for (const TJson& text : texts) joined += (joined.empty() ? "" : separator) + text.get<std::string>();
  return joined;
}

// The diagnostic's own text, which names its class for most kinds.
std::string DiagnosticLine(const TJson& finding) {
  const std::string severity = Capitalized(finding["severity"].get<std::string>()) + ": ";
  std::string text = finding["text"];
  // The severity is prefixed only when the text does not start with it already. With severity
  // "warning", "Warning: x" stays as it is, while "x" becomes "Warning: x".
  if (text.rfind(severity, 0) != 0) text = severity + text;
  std::string line = finding["component"].get<std::string>() + ": " + text;
  // For example, columns ["PCB Name 1"] append " [PCB Name 1]".
  if (!finding["columns"].empty()) line += " [" + Joined(finding["columns"], ", ") + "]";
  if (finding.contains("suggestion")) line += "; did you mean \"" + finding["suggestion"].get<std::string>() + "\"?";
  if (finding.contains("fix")) line += "; fix: " + finding["fix"].get<std::string>();
  return line;
}

// "FILE:ROW: " and the cells the finding concerns ("AL12: ").
std::string Where(const std::string& file, const TJson& finding) {
  const int row = finding["row"];
  // A row of 0 or less leaves out the row number: "a.xls: " instead of "a.xls:12: ".
  std::string where = file + (row > 0 ? ":" + std::to_string(row) : std::string()) + ": ";
  if (finding.contains("cells")) where += Joined(finding["cells"], ", ") + ": ";
  return where;
}

std::string FindingLine(const std::string& file, const TJson& finding) {
  std::string where = Where(file, finding);
  if (finding["type"] == "diagnostic") return where + DiagnosticLine(finding);
  // A duplicate's text names its component already.
  if (finding["type"] == "footprint") where += finding["component"].get<std::string>() + ": ";
  // Unlike DiagnosticLine, this adds the severity without checking whether the text already has
  // it.
  return where + Capitalized(finding["severity"].get<std::string>()) + ": " + finding["text"].get<std::string>();
}

std::string Counted(long long count, const char* one, const char* many) {
  // Only a count of exactly 1 is singular, so zero reads "0 rows".
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string TotalLine(const TJson& total) {
  std::string line = "Checked " + Counted(total["workbooks"], "workbook", "workbooks") + ", " +
                     Counted(total["rowsRead"], "row", "rows") + " read: " +
                     Counted(total["componentsWithDiagnostics"], "component", "components") +
                     " with diagnostics; " + Counted(total["errors"], "error", "errors") + ", " +
                     Counted(total["warnings"], "warning", "warnings");
  // Unreadable workbooks are mentioned only when there are any.
  if (total["unreadable"] > 0) line += "; " + Counted(total["unreadable"], "workbook", "workbooks") + " unreadable";
  return line + "\n";
}

std::string ReportText(const TJson& report) {
  std::string text;
  for (const TJson& workbook : report["workbooks"]) {
    const std::string file = workbook["file"];
    // A workbook's error line comes before its findings. A workbook without "findings" adds
    // nothing more, because value() falls back to an empty array.
    if (workbook.contains("error")) text += file + ": Error: " + workbook["error"].get<std::string>() + "\n";
    for (const TJson& finding : workbook.value("findings", TJson::array())) text += FindingLine(file, finding) + "\n";
  }
  return text + TotalLine(report["total"]);
}

// Diagnostics, and whatever else keeps a workbook from being published.
bool HasFindings(const TJson& report) {
  for (const TJson& workbook : report["workbooks"])
    for (const TJson& finding : workbook.value("findings", TJson::array()))
      if (finding["type"] == "diagnostic" || finding["severity"] == "error") return true;
  return false;
}

int ExitStatusOf(const TJson& report) {
  // Unreadable workbooks take precedence over findings when choosing the exit status.
  if (report["total"]["unreadable"] > 0) return cExitFailure;
  return HasFindings(report) ? cExitFindings : cExitOk;
}

}  // namespace

int VerbCheck(const TGlobalOptions& options, const std::vector<std::string>& args) {
  const TCheckArgs check = ParseCheckArgs(args);
  // Records are checked before the component system. So a missing workbook gives cExitFailure,
  // while missing source folders give cExitUsage.
  if (const std::string problem = RecordsProblem(check.Sources.Records); !problem.empty()) {
    std::fprintf(stderr, "quorhost: %s\n", problem.c_str());
    return cExitFailure;
  }
  if (!CheckComponentSystem(FolderPath(check.Sources.ComponentSystem))) return cExitUsage;
  std::string json;
  if (const int status = LaunchReportCommandText(options, "RunCheckReport", SourceParameterText(check.Sources), json);
      status != cExitOk)
    return status;
  // LaunchReportCommandText checks only the outer braces, so a full parse can still fail. Parsing
  // without exceptions turns bad JSON into a discarded value instead of throwing.
  const TJson report = TJson::parse(json, nullptr, false);
  if (report.is_discarded()) {
    std::fputs("quorhost: the plug-in's report of RunCheckReport is unusable: it is no JSON document\n", stderr);
    return cExitFailure;
  }
  // With --json the plug-in's text is printed unchanged. The exit status still comes from the
  // parsed report.
  const std::string text = check.Json ? json : ReportText(report);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return ExitStatusOf(report);
}

}  // namespace qh
