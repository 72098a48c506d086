/*
 * Holds the catalogue of diagnostic kinds, one entry per kind value, and answers every per-kind
 * question from it: severity, display name, concerned columns and message text. Describe joins a
 * diagnostic's kind and subject into the prefixed, length-capped line the user sees. A kind
 * outside the catalogue is not looked up; each function returns its fallback instead.
 */
#include "components/Diagnostics.h"

#include <algorithm>
#include <array>

#include "common/Text.h"

namespace quor {

namespace {

// A kind's message is Before + subject + After; kinds without a subject
// have no After. Severity gives the message its prefix; Columns names the
// workbook columns the kind concerns, separated by "|".
struct TKindInfo {
  EDiagnosticSeverity Severity;
  const char* DisplayName;
  const char* Before;
  const char* After;
  const char* Columns;
};

// Shared by the kinds that concern several numbered columns; KindColumns splits them at each "|".
constexpr const char* cExtraNameColumns = "PCB Name 2|PCB Name 3|PCB Name 4|PCB Name 5|PCB Name 6";
constexpr const char* cExtraLibraryColumns =
    "PCB Library File 2|PCB Library File 3|PCB Library File 4|PCB Library File 5|PCB Library File 6";
// The trailing "|" of the first literal separates the two halves once the adjacent literals join.
constexpr const char* cUrlColumns =
    "Manufacturer Link URL|Datasheet URL|Pinout Specification URL|Packaging Specification URL|"
    "Discontinuation Notice URL|URL Link 1";

using E = EDiagnosticSeverity;

// Indexed by the kind value, so the entries must stay in the order of the kind constants in the
// header; a kind with severity None, such as the extra footprint entry, gets no prefix. An After
// of "" still appends the subject, while nullptr leaves the message as Before alone.
constexpr std::array<TKindInfo, cDiagnosticKindCount> cKinds = {{
    {E::Error, "Component name has spaces at the end of it", "Component name has spaces at the end of it", nullptr, "Component Name"},
    {E::Error, "Symbol not found in library", "The symbol ", " was not found in the SCH libraries", "Schematic Symbol"},
    {E::Error, "Symbol not defined in component record sheet", "No symbol defined", nullptr, "Schematic Symbol"},
    {E::Error, "Symbol Library Name not defined in component record sheet", "No symbol library defined", nullptr, "Schematic Library"},
    {E::Warning, "Symbol Library Missing or in wrong location", "Symbol library ", " does not exist or was found in a subdirectory", "Schematic Library"},
    {E::Error, "Duplicate symbols found in libraries", "Multiple ", " symbols were found in the SCH libraries", "Schematic Symbol"},
    {E::Warning, "Symbol found in different library to that specified", "The schematic symbol was found in a different library to that specified in the record sheet (", ")", "Schematic Library"},
    {E::None, "Extra Footprint not found in library", "The extra footprint ", " was not found in the PCB libraries", cExtraNameColumns},
    {E::Error, "Footprint not found in library", "The footprint ", " was not found in the PCB libraries", "PCB Name 1|MRF PKG Code 1"},
    {E::Error, "Footprint not defined in record sheet", "No footprint defined", nullptr, "PCB Name 1"},
    {E::Error, "Footprint Library not defined in record sheet", "No Footprint Library Defined", nullptr, "PCB Library File 1"},
    {E::Error, "Extra Footprint Library Missing", "Extra Pcb Library ", " not found on HDD", cExtraLibraryColumns},
    {E::Error, "Footprint Library Missing", "Pcb Library ", " not found on HDD", "PCB Library File 1"},
    {E::Error, "Duplicate footprints found in libraries", "Multiple ", " footprints were found in the PCB libraries", "PCB Name 1|MRF PKG Code 1"},
    {E::Warning, "Footprint found in a different library to the one specified", "Footprint was found in a different library than specified, should be in ", "", "PCB Library File 1"},
    {E::Error, "Pcb3d Library missing", "Pcb3d Library ", " not found on HDD", "PCB3D Library File"},
    {E::Error, "Pcb3d Model not defined in record sheet", "No Pcb3d Model defined", nullptr, "PCB3D Name"},
    {E::Error, "Pcb3d Library not defined in record sheet", "No Pcb3d Library defined", nullptr, "PCB3D Library File"},
    {E::Error, "Sim spice prefix not defined in component record sheet", "Spice Prefix of sim component not defined", nullptr, "Spice Prefix"},
    {E::Error, "Sim pins data missing in component record sheet", "Sim pins data not defined", nullptr, "SIM Port Map"},
    {E::Error, "Sim netlist data missing in component record sheet", "Sim netlist data not defined", nullptr, "Netlist"},
    {E::Error, "Sim Model not found in \"SIM Model\" directory", "The sim model ", " was not found in the directories", "SIM Location|SIM Name"},
    {E::Error, "Required Simcode source/binary file not found", "A simcode model required by ", " does not exist in the specified directories", "SIM Location"},
    {E::Error, "Sim Model not defined in Component Record Sheet", "No sim model defined", nullptr, "SIM Name"},
    {E::Error, "URL replacement description missing", "URL replacement description for ", " is missing", cUrlColumns},
    {E::Warning, "URL Document Version Missmatch", "URL Document Version Missmatch for ", "", "URL Doc Version Mismatch"},
    {E::Error, "URL Link missing", "URL Link for ", " is missing", cUrlColumns},
}};

}  // namespace

// Sets bits 0 to 26 only; bits 27 to 31 of the 32-bit set stay clear, so ShowAll's set holds no
// kind outside the catalogue.
TKindSet AllDiagnosticKinds() {
  TKindSet set;
  for (std::size_t kind = 0; kind < cDiagnosticKindCount; ++kind) set.set(kind);
  return set;
}

// CutTo keeps at most 255 code points and never splits a UTF-8 sequence.
TWarning::TWarning(TQuorComponent& owner, DiagnosticKind kind, std::string_view subject)
    : owner_(owner), kind_(kind), subject_(CutTo(subject)) {}

EDiagnosticSeverity KindSeverity(DiagnosticKind kind) {
  return kind < cDiagnosticKindCount ? cKinds[kind].Severity : EDiagnosticSeverity::None;
}

std::string KindName(DiagnosticKind kind) {
  return kind < cDiagnosticKindCount ? cKinds[kind].DisplayName : "";
}

std::vector<std::string> KindColumns(DiagnosticKind kind) {
  std::vector<std::string> columns;
  if (kind >= cDiagnosticKindCount) return columns;
  const std::string_view text = cKinds[kind].Columns;
  // The condition admits start == size so the last piece, after the final "|" or the whole text
  // when there is none, is still pushed; start then passes size and ends the loop. "PCB Name 1|MRF
  // PKG Code 1" yields "PCB Name 1" and "MRF PKG Code 1"; a trailing "|" would add an empty name.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('|', start), text.size());
    columns.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return columns;
}

std::string DiagnosticText(DiagnosticKind kind, std::string_view subject) {
  // KindSeverity gives this kind None, so Describe shows the placeholder without a prefix.
  if (kind >= cDiagnosticKindCount) return "***No description for this error kind";
  const TKindInfo& info = cKinds[kind];
  if (!info.After) return info.Before;
  return std::string(info.Before) + std::string(subject) + info.After;
}

std::string Describe(const TWarning& diagnostic) {
  const DiagnosticKind kind = diagnostic.Kind();
  // Cut before and after prefixing: the final CutTo drops the last characters of a full-length
  // message so the prefixed line stays within 255 code points; a 255-character text loses its last
  // 7 after "Error: ".
  const std::string text = CutTo(DiagnosticText(kind, diagnostic.Subject()));
  switch (KindSeverity(kind)) {
    case EDiagnosticSeverity::Error: return CutTo("Error: " + text);
    case EDiagnosticSeverity::Warning: return CutTo("Warning: " + text);
    case EDiagnosticSeverity::None: break;
  }
  return text;
}

}  // namespace quor
