#include "components/Diagnostics.h"

#include <array>

#include "common/Text.h"

namespace quor {

namespace {

// A kind's message is Before + subject + After; kinds without a subject
// have no After. Severity gives the message its prefix.
struct TKindInfo {
  EDiagnosticSeverity Severity;
  const char* DisplayName;
  const char* Before;
  const char* After;
};

using E = EDiagnosticSeverity;

constexpr std::array<TKindInfo, cDiagnosticKindCount> cKinds = {{
    {E::Error, "Component name has spaces at the end of it", "Component name has spaces at the end of it",
     nullptr},
    {E::Error, "Symbol not found in library", "The symbol ", " was not found in the SCH libraries"},
    {E::Error, "Symbol not defined in component record sheet", "No symbol defined", nullptr},
    {E::Error, "Symbol Library Name not defined in component record sheet", "No symbol library defined", nullptr},
    {E::Warning, "Symbol Library Missing or in wrong location", "Symbol library ",
     " does not exist or was found in a subdirectory"},
    {E::Error, "Duplicate symbols found in libraries", "Multiple ", " symbols were found in the SCH libraries"},
    {E::Warning, "Symbol found in different library to that specified",
     "The schematic symbol was found in a different library to that specified in the record sheet (",
     ")"},
    {E::None, "Extra Footprint not found in library", "The extra footprint ",
     " was not found in the PCB libraries"},
    {E::Error, "Footprint not found in library", "The footprint ", " was not found in the PCB libraries"},
    {E::Error, "Footprint not defined in record sheet", "No footprint defined", nullptr},
    {E::Error, "Footprint Library not defined in record sheet", "No Footprint Library Defined", nullptr},
    {E::Error, "Extra Footprint Library Missing", "Extra Pcb Library ", " not found on HDD"},
    {E::Error, "Footprint Library Missing", "Pcb Library ", " not found on HDD"},
    {E::Error, "Duplicate footprints found in libraries", "Multiple ", " footprints were found in the PCB libraries"},
    {E::Warning, "Footprint found in a different library to the one specified",
     "Footprint was found in a different library than specified, should be in ", ""},
    {E::Error, "Pcb3d Library missing", "Pcb3d Library ", " not found on HDD"},
    {E::Error, "Pcb3d Model not defined in record sheet", "No Pcb3d Model defined", nullptr},
    {E::Error, "Pcb3d Library not defined in record sheet", "No Pcb3d Library defined", nullptr},
    {E::Error, "Sim spice prefix not defined in component record sheet",
     "Spice Prefix of sim component not defined", nullptr},
    {E::Error, "Sim pins data missing in component record sheet", "Sim pins data not defined", nullptr},
    {E::Error, "Sim netlist data missing in component record sheet", "Sim netlist data not defined", nullptr},
    {E::Error, "Sim Model not found in \"SIM Model\" directory", "The sim model ",
     " was not found in the directories"},
    {E::Error, "Required Simcode source/binary file not found", "A simcode model required by ",
     " does not exist in the specified directories"},
    {E::Error, "Sim Model not defined in Component Record Sheet", "No sim model defined", nullptr},
    {E::Error, "URL replacement description missing", "URL replacement description for ", " is missing"},
    {E::Warning, "URL Document Version Missmatch", "URL Document Version Missmatch for ", ""},
    {E::Error, "URL Link missing", "URL Link for ", " is missing"},
}};

}  // namespace

TKindSet AllDiagnosticKinds() {
  TKindSet set;
  for (std::size_t kind = 0; kind < cDiagnosticKindCount; ++kind) set.set(kind);
  return set;
}

TWarning::TWarning(TQuorComponent& owner, DiagnosticKind kind, std::string_view subject)
    : owner_(owner), kind_(kind), subject_(CutTo(subject)) {}

EDiagnosticSeverity KindSeverity(DiagnosticKind kind) {
  return kind < cDiagnosticKindCount ? cKinds[kind].Severity : EDiagnosticSeverity::None;
}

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
  const std::string text = CutTo(DiagnosticText(kind, diagnostic.Subject()));
  switch (KindSeverity(kind)) {
    case EDiagnosticSeverity::Error: return CutTo("Error: " + text);
    case EDiagnosticSeverity::Warning: return CutTo("Warning: " + text);
    case EDiagnosticSeverity::None: break;
  }
  return text;
}

}  // namespace quor
