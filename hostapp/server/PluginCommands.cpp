/*
 * Holds a fixed table of the plug-in's commands, each with a summary and its parameter-text key
 * lines, and builds the command list, each command's help and the nearest-name suggestion from
 * that table. Names are matched ignoring letter case throughout. Help for RunTestMode and
 * RunCheckReport also gets the four source-folder keys that both commands share.
 */
#include "hostapp/server/PluginCommands.h"

#include <cctype>

#include "common/Text.h"

namespace qh {

namespace {

struct TPluginCommand {
  const char* Name;
  const char* Summary;
  // An empty Keys text makes the help say the command takes no parameter text, with no Key=Value
  // placeholder in its usage line.
  const char* Keys;  // the parameter text's keys, one line each; "" for none
};

// Kept apart from the table and appended by PluginCommandHelp only for the commands
// TakesSourceFolders accepts.
constexpr const char* cSourceKeys =
    "  SchLibSourcePath=DIR/  schematic libraries (the four source folders must exist)\n"
    "  PcbLibSourcePath=DIR/  PCB libraries\n"
    "  SimSourcePath=DIR/     simulation models\n"
    "  Pcb3dSourcePath=DIR/   3D model libraries\n";

const TPluginCommand cCommands[] = {
    {"RunQuorLibMaker", "the library builder dialog: review one workbook's components and build them (needs a display)",
     ""},
    {"RunBatchMode", "batch mode: publish workbooks chosen in a settings dialog (needs a display)", ""},
    {"RunTestMode", "publish workbooks without a dialog, folders and options from the parameter text",
     "  FileName=PATH          a workbook, a folder ending in \"/\" or a pattern such as DIR/*.xls\n"
     "  TargetDirectory=DIR/   where the libraries and \"Error Log.txt\" / \"Success Log.txt\" go\n"
     "  IsFPGARecord=True      FPGA record sheets (True unless given as False)\n"
     "  UseMfrPkgCodes=True    footprints named by manufacturer package codes (True unless False)\n"},
    {"RunCheckReport", "check workbooks as a publish would and write the findings as JSON (quorhost check)",
     "  FileName=PATH          a workbook, a folder ending in \"/\" or a pattern such as DIR/*.xls\n"
     "  ReportFile=FILE        receives the JSON report\n"
     "  IsFPGARecord=False     FPGA record sheets (False unless given as True)\n"
     "  UseMfrPkgCodes=True    footprints named by manufacturer package codes (True unless False)\n"},
    {"RunRecordsReport", "write one workbook's records as JSON (quorhost records)",
     "  FileName=PATH          the workbook\n"
     "  ReportFile=FILE        receives the JSON report\n"
     "  IsFPGARecord=False     an FPGA record sheet (False unless given as True)\n"
     "  UseMfrPkgCodes=True    footprints named by manufacturer package codes (True unless False)\n"
     "  WithComponents=False   add each record's component (True to add)\n"},
};

// The commands that read source folders take all four.
bool TakesSourceFolders(const TPluginCommand& command) {
  // Only these two names get cSourceKeys appended to their help.
  return quor::SameText(command.Name, "RunTestMode") || quor::SameText(command.Name, "RunCheckReport");
}

// Linear search that returns the first entry equal ignoring case, or nullptr when no entry
// matches.
const TPluginCommand* Find(const std::string& name) {
  for (const TPluginCommand& command : cCommands)
    if (quor::SameText(command.Name, name)) return &command;
  return nullptr;
}

}  // namespace

std::string PluginCommandList() {
  std::string out = "The plug-in's commands (quorhost run COMMAND --help for one's parameter text):\n";
  // %-17s pads each name to 17 columns so the summaries line up; the longest name,
  // RunRecordsReport, has 16 characters.
  for (const TPluginCommand& command : cCommands) out += quor::Format("  %-17s %s\n", command.Name, command.Summary);
  return out;
}

std::string PluginCommandHelp(const std::string& name) {
  const TPluginCommand* command = Find(name);
  if (!command) return {};
  std::string summary = command->Summary;
  // Capitalises the summary's first letter so it reads as a sentence; every summary in the table
  // is non-empty, so summary[0] exists.
  summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
  std::string out = quor::Format("usage: quorhost run %s%s\n\n%s.\n", command->Name,
                                 *command->Keys ? " \"Key=Value|Key=Value...\"" : "", summary.c_str());
  if (!*command->Keys) return out + "\nIt takes no parameter text.\n";
  out += "\nkeys of the parameter text (letter case ignored, values trimmed; \"\\\" or \"/\" in paths):\n";
  out += command->Keys;
  if (TakesSourceFolders(*command)) out += cSourceKeys;
  return out;
}

std::string ClosestPluginCommand(const std::string& name) {
  const TPluginCommand* closest = nullptr;
  // Starting at 4 accepts only distances of 0 to 3. The strict < below keeps the earlier command
  // on a tie. For example, "runtestmod" is 1 away from RunTestMode and is suggested.
  std::size_t best = 4;  // at most three slips
  for (const TPluginCommand& command : cCommands) {
    // Both sides are uppercased, so letter case costs no edits.
    const std::size_t distance = quor::EditDistance(quor::UpperCase(name), quor::UpperCase(command.Name));
    if (distance < best) {
      best = distance;
      closest = &command;
    }
  }
  return closest ? closest->Name : std::string();
}

}  // namespace qh
