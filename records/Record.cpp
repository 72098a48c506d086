/*
 * Derives a record's library file names from its abbreviation fields and answers whether optional
 * parts were filled. Every method only reads stored texts, so the answers stay fixed once the
 * record sheet has filled the record. The Get accessors pass each field through CutTo.
 */
#include "records/Record.h"

#include "common/Text.h"

namespace quor {

namespace {
bool IsNamePart(std::string_view abbrev) { return !abbrev.empty() && abbrev != "-"; }
}  // namespace

std::string TRecord::SchLibFileName() const {
  std::string name;
  // IsNamePart skips empty and "-" parts, and each kept part is followed by a space. For example,
  // TI and IC with both sub-classes "-" build "TI IC " before Trim.
  for (const TRecordText* part : {&ManufacturerAbbrev, &ClassAbbrev, &SubClassAbbrev, &SubClassAbbrev2})
    if (IsNamePart(*part)) name += *part + " ";
  name = Trim(name);
  // A record with no usable abbreviation gets Unspecified.SchLib.
  if (name.empty()) name = "Unspecified";
  return CutTo(name + ".SchLib");
}

std::string TRecord::PcbLibFileName() const {
  // Built from SchLibFileName's result, so both names come from the same abbreviations.
  return CutTo(ReplaceAll(SchLibFileName(), ".SchLib", ".PcbLib", true));
}

std::string TRecord::GetSchematicSymbol() const { return CutTo(SchematicSymbol); }
std::string TRecord::GetSchematicLibrary() const { return CutTo(SchematicLibrary); }
std::string TRecord::GetPcbName() const { return CutTo(PcbName); }
std::string TRecord::GetPcbLibraryFile() const { return CutTo(PcbLibraryFile); }
std::string TRecord::GetPcb3dLibraryFile() const { return CutTo(Pcb3dLibraryFile); }
std::string TRecord::GetSimName() const { return CutTo(SimName); }
std::string TRecord::GetSimLocation() const { return CutTo(SimLocation); }

// All three conditions must hold: the two text fields must differ from their exclusion texts, and
// RecordKind must match PCB.
bool TRecord::HasPcbInterface() const {
  return !SameText(ManufacturerPackageReference, "not applicable") &&
         !SameText(PcbLibraryFile, "no pcb interface") && RecordKind == cRecordKindPCB;
}

bool TRecord::HasPcbModel(int n) const {
  // Out-of-range n returns before indexing, so n - 1 always lies within the five models.
  if (n < 1 || n > cPCBModelCount) return false;
  const TPCBModel& model = PCBModels[static_cast<std::size_t>(n - 1)];
  // The IPC standard is optional; every other element must be there.
  for (std::size_t e = 0; e < model.size(); ++e)
    if (e != TPCBModelElement::IpcStandard && model[e].empty()) return false;
  return true;
}

bool TRecord::HasSimModel() const {
  return !SimCheck3.empty() && !SimCheck1.empty() && !SimCheck2.empty();
}

bool TRecord::HasSiModel() const { return !SiCheck2.empty() && !SiCheck1.empty(); }

bool TRecord::HasPcb3dModel() const { return !Pcb3dCheck1.empty() && !Pcb3dCheck2.empty(); }

}  // namespace quor
