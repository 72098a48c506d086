// quorhost records: prints, as JSON, what the plug-in's record sheet reader
// read from a workbook, so that a librarian can see why a row was or was
// not read.
#include <cstdio>
#include <string>
#include <vector>

#include "hostapp/cli/ComponentSystem.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/cli/PluginReport.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

// Flags only; none takes a value, so the verb reads them with Has alone.
const TVerbOption cRecordsOptions[] = {
    {"--fpga", "", "read the workbook as an FPGA record sheet"},
    {"--footprint-names", "", "keep the PCB names instead of manufacturer package codes"},
    {"--components", "", "add each record's library component with its diagnostics"},
};

}  // namespace

const TVerbHelp cRecordsHelp = {
    "usage: quorhost records WORKBOOK [--fpga] [--footprint-names] [--components]\n"
    "\n"
    "Prints as JSON what the record sheet reader read from WORKBOOK: how reading went,\n"
    "the header columns, every record with its sheet row (\"row\") and every field under\n"
    "its name, and the package-code and footprint-information tables.\n",
    cRecordsOptions,
    "exit status: 0 printed, 2 wrong usage, 3 the workbook is missing or cannot be read.\n"
    "\n"
    "example:\n"
    "  quorhost records \"cs/Component Record/Diodes Component Record.xls\" --components\n"};

namespace {

// What the command line gives; all three flags default to off.
struct TRecordsOptions {
  std::string Workbook;
  bool Fpga = false;
  bool FootprintNames = false;
  bool Components = false;
};

// Unknown or repeated options are refused first, by ParseVerbArgs, then a second operand, then a
// missing one.
TRecordsOptions ParseRecordsArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("records", cRecordsHelp, args);
  if (given.Operands().size() > 1) throw EUsage{"records takes one WORKBOOK"};
  TRecordsOptions options;
  // Workbook stays empty when no operand is given, which the check below turns into a usage error.
  if (!given.Operands().empty()) options.Workbook = given.Operands()[0];
  options.Fpga = given.Has("--fpga");
  options.FootprintNames = given.Has("--footprint-names");
  options.Components = given.Has("--components");
  if (options.Workbook.empty()) throw EUsage{"records needs a WORKBOOK"};
  RejectSeparator(options.Workbook);
  return options;
}

// Builds the plug-in's parameters as Name=Value pairs joined by "|"; --footprint-names inverts
// into UseMfrPkgCodes. E.g. "records a.xls --fpga" gives FileName=<a.xls made
// absolute>|IsFPGARecord=True|UseMfrPkgCodes=True|WithComponents=False.
std::string ParameterText(const TRecordsOptions& options) {
  return "FileName=" + AbsolutePath(options.Workbook) + "|IsFPGARecord=" + (options.Fpga ? "True" : "False") +
         "|UseMfrPkgCodes=" + (options.FootprintNames ? "False" : "True") +
         "|WithComponents=" + (options.Components ? "True" : "False");
}

}  // namespace

int VerbRecords(const TGlobalOptions& global, const std::vector<std::string>& args) {
  const TRecordsOptions options = ParseRecordsArgs(args);
  // A folder is refused here, with the failure status rather than the usage one, before the report
  // command is started.
  if (IsFolder(options.Workbook)) {
    std::fprintf(stderr, "quorhost: %s is a folder, not a workbook\n", options.Workbook.c_str());
    return cExitFailure;
  }
  // The report command's status becomes the verb's exit status unchanged.
  return PrintReportCommand(global, "RunRecordsReport", ParameterText(options));
}

}  // namespace qh
