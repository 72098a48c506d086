#include "components/Diagnostics.h"

#include <array>

#include "common/Text.h"

namespace quor {

namespace {

// A kind's message is Before + subject + After; kinds without a subject
// have no After.
struct TKindInfo {
  const char* DisplayName;
  const char* Before;
  const char* After;
};

constexpr std::array<TKindInfo, cDiagnosticKindCount> cKinds = {{
    {"Component name has spaces at the end of it", "Component name has spaces at the end of it", nullptr},
    {"Symbol not found in library", "The symbol ", " was not found in the SCH libraries"},
    {"Symbol not defined in component record sheet", "No symbol defined", nullptr},
    {"Symbol Library Name not defined in component record sheet", "No symbol library defined", nullptr},
    {"Symbol Library Missing or in wrong location", "Symbol library ",
     " does not exist or was found in a subdirectory"},
    {"Duplicate symbols found in libraries", "Multiple ", " symbols were found in the SCH libraries"},
    {"Symbol found in different library to that specified",
     "The schematic symbol was found in a different library to that specified in the record sheet (",
     ")"},
    {"Extra Footprint not found in library", "The extra footprint ",
     " was not found in the PCB libraries"},
    {"Footprint not found in library", "The footprint ", " was not found in the PCB libraries"},
    {"Footprint not defined in record sheet", "No footprint defined", nullptr},
    {"Footprint Library not defined in record sheet", "No Footprint Library Defined", nullptr},
    {"Extra Footprint Library Missing", "Extra Pcb Library ", " not found on HDD"},
    {"Footprint Library Missing", "Pcb Library ", " not found on HDD"},
    {"Duplicate footprints found in libraries", "Multiple ", " footprints were found in the PCB libraries"},
    {"Footprint found in a different library to the one specified",
     "Footprint was found in a different library than specified, should be in ", ""},
    {"Pcb3d Library missing", "Pcb3d Library ", " not found on HDD"},
    {"Pcb3d Model not defined in record sheet", "No Pcb3d Model defined", nullptr},
    {"Pcb3d Library not defined in record sheet", "No Pcb3d Library defined", nullptr},
    {"Sim spice prefix not defined in component record sheet", "Spice Prefix of sim component not defined", nullptr},
    {"Sim pins data missing in component record sheet", "Sim pins data not defined", nullptr},
    {"Sim netlist data missing in component record sheet", "Sim netlist data not defined", nullptr},
    {"Sim Model not found in \"SIM Model\" directory", "The sim model ", " was not found in the directories"},
    {"Required Simcode source/binary file not found", "A simcode model required by ",
     " does not exist in the specified directories"},
    {"Sim Model not defined in Component Record Sheet", "No sim model defined", nullptr},
    {"URL replacement description missing", "URL replacement description for ", " is missing"},
    {"URL Document Version Missmatch", "URL Document Version Missmatch for ", ""},
    {"URL Link missing", "URL Link for ", " is missing"},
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
