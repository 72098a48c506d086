#include "components/Diagnostics.h"

#include <algorithm>
#include <array>

#include "shell/Text.h"

namespace quor {

namespace {

// A kind's message is Before + subject + After; kinds without a subject
// have no After. Columns names the workbook columns the kind concerns,
// separated by "|".
struct TKindInfo {
  const char* DisplayName;
  const char* Before;
  const char* After;
  const char* Columns;
};

constexpr const char* cExtraNameColumns = "PCB Name 2|PCB Name 3|PCB Name 4|PCB Name 5|PCB Name 6";
constexpr const char* cExtraLibraryColumns =
    "PCB Library File 2|PCB Library File 3|PCB Library File 4|PCB Library File 5|PCB Library File 6";
constexpr const char* cUrlColumns =
    "Manufacturer Link URL|Datasheet URL|Pinout Specification URL|Packaging Specification URL|"
    "Discontinuation Notice URL|URL Link 1";

constexpr std::array<TKindInfo, cDiagnosticKindCount> cKinds = {{
    {"Component name has spaces at the end of it", "Component name has spaces at the end of it", nullptr, "Component Name"},
    {"Symbol not found in library", "The symbol ", " was not found in the SCH libraries", "Schematic Symbol"},
    {"Symbol not defined in component record sheet", "No symbol defined", nullptr, "Schematic Symbol"},
    {"Symbol Library Name not defined in component record sheet", "No symbol library defined", nullptr, "Schematic Library"},
    {"Symbol Library Missing or in wrong location", "Symbol library ",
     " does not exist or was found in a subdirectory", "Schematic Library"},
    {"Duplicate symbols found in libraries", "Multiple ", " symbols were found in the SCH libraries", "Schematic Symbol"},
    {"Symbol found in different library to that specified",
     "The schematic symbol was found in a different library to that specified in the record sheet (",
     ")", "Schematic Library"},
    {"Extra Footprint not found in library", "The extra footprint ",
     " was not found in the PCB libraries", cExtraNameColumns},
    {"Footprint not found in library", "The footprint ", " was not found in the PCB libraries", "PCB Name 1|MRF PKG Code 1"},
    {"Footprint not defined in record sheet", "No footprint defined", nullptr, "PCB Name 1"},
    {"Footprint Library not defined in record sheet", "No Footprint Library Defined", nullptr, "PCB Library File 1"},
    {"Extra Footprint Library Missing", "Extra Pcb Library ", " not found on HDD", cExtraLibraryColumns},
    {"Footprint Library Missing", "Pcb Library ", " not found on HDD", "PCB Library File 1"},
    {"Duplicate footprints found in libraries", "Multiple ", " footprints were found in the PCB libraries", "PCB Name 1|MRF PKG Code 1"},
    {"Footprint found in a different library to the one specified",
     "Footprint was found in a different library than specified, should be in ", "", "PCB Library File 1"},
    {"Pcb3d Library missing", "Pcb3d Library ", " not found on HDD", "PCB3D Library File"},
    {"Pcb3d Model not defined in record sheet", "No Pcb3d Model defined", nullptr, "PCB3D Name"},
    {"Pcb3d Library not defined in record sheet", "No Pcb3d Library defined", nullptr, "PCB3D Library File"},
    {"Sim spice prefix not defined in component record sheet", "Spice Prefix of sim component not defined", nullptr, "Spice Prefix"},
    {"Sim pins data missing in component record sheet", "Sim pins data not defined", nullptr, "SIM Port Map"},
    {"Sim netlist data missing in component record sheet", "Sim netlist data not defined", nullptr, "Netlist"},
    {"Sim Model not found in \"SIM Model\" directory", "The sim model ", " was not found in the directories", "SIM Location|SIM Name"},
    {"Required Simcode source/binary file not found", "A simcode model required by ",
     " does not exist in the specified directories", "SIM Location"},
    {"Sim Model not defined in Component Record Sheet", "No sim model defined", nullptr, "SIM Name"},
    {"URL replacement description missing", "URL replacement description for ", " is missing", cUrlColumns},
    {"URL Document Version Missmatch", "URL Document Version Missmatch for ", "", "URL Doc Version Mismatch"},
    {"URL Link missing", "URL Link for ", " is missing", cUrlColumns},
}};

TKindSet KindsOf(std::initializer_list<int> kinds) {
  TKindSet set;
  for (int kind : kinds) set.set(static_cast<std::size_t>(kind));
  return set;
}

}  // namespace

TKindSet AllDiagnosticKinds() {
  TKindSet set;
  for (std::size_t kind = 0; kind < cDiagnosticKindCount; ++kind) set.set(kind);
  return set;
}

const TKindSet& ErrorKinds() {
  static const TKindSet kinds =
      KindsOf({0, 1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 26});
  return kinds;
}

const TKindSet& WarningKinds() {
  static const TKindSet kinds = KindsOf({4, 6, 14, 25});
  return kinds;
}

TWarning::TWarning(TQuorComponent& owner, DiagnosticKind kind, std::string_view subject)
    : owner_(owner), kind_(kind), subject_(CutTo(subject)) {}

std::string KindName(DiagnosticKind kind) {
  return kind < cDiagnosticKindCount ? cKinds[kind].DisplayName : "";
}

std::vector<std::string> KindColumns(DiagnosticKind kind) {
  std::vector<std::string> columns;
  if (kind >= cDiagnosticKindCount) return columns;
  const std::string_view text = cKinds[kind].Columns;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    columns.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return columns;
}

std::string DiagnosticText(DiagnosticKind kind, std::string_view subject) {
  if (kind >= cDiagnosticKindCount) return "***No description for this error kind";
  const TKindInfo& info = cKinds[kind];
  if (!info.After) return info.Before;
  return std::string(info.Before) + std::string(subject) + info.After;
}

std::string Describe(const TWarning& diagnostic) {
  const DiagnosticKind kind = diagnostic.Kind();
  std::string text = CutTo(DiagnosticText(kind, diagnostic.Subject()));
  if (kind < 32 && ErrorKinds().test(kind)) text = CutTo("Error: " + text);
  if (kind < 32 && WarningKinds().test(kind)) text = CutTo("Warning: " + text);
  return text;
}

}  // namespace quor
