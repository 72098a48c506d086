/*
 * Builds one component's parameter lines and model links from its record, then holds the
 * diagnostics and the sources that matching attaches later. The constructor runs BuildFromRecord,
 * which fills parameters_ in a fixed order: the Published date, the latest revision, record cells,
 * notes, standard codes, component links, and then each model link the record has. The
 * ParameterRules helpers turn cells into lines and link parameters. The record is held by
 * reference, so every build step reads it directly. Errors and warnings go into separate lists in
 * the order raised, and WriteDiagnosticLines reports all errors before any warning.
 */
#include "components/QuorComponent.h"

#include <algorithm>
#include <stdexcept>

#include "common/Text.h"
#include "shell/Settings.h"

namespace quor {

namespace {

// True when any entry matches name under SameText; an empty list gives false.
bool InNameList(const std::vector<std::string>& list, std::string_view name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& line) { return SameText(line, name); });
}

// Names that the user wants on the component itself rather than on a model link.
bool IsComponentParameterName(std::string_view name) {
  // A name in either settings list puts a sim or SI parameter among the component's lines instead
  // of on its model link.
  const TSettings& settings = Settings();
  return InNameList(settings.AutoViewParameterNames, name) ||
         InNameList(settings.ComponentParameterNames, name);
}

// Maps entry 1..cExtraFootprintCount to array index 0..4, so entry 1 gives 0 and entry 5 gives 4;
// entry 0 or 6 throws out_of_range. Every extra-footprint accessor goes through here.
std::size_t EntryIndex(int entry) {
  if (entry < 1 || entry > cExtraFootprintCount)
    throw std::out_of_range(Format("Extra footprint entry %d does not exist", entry));
  return static_cast<std::size_t>(entry - 1);
}

}  // namespace

TQuorComponent::TQuorComponent(const TRecord& record) : record_(record), name_(record.ComponentName) {
  // Only EConvertError is caught here; any other exception leaves the constructor unchanged.
  try {
    BuildFromRecord();
    // Components live to the end of a run, tens of thousands of them.
    parameters_.ShrinkToFit();
  } catch (const EConvertError& error) {
    // Rethrown as the same type with the component name in front, e.g. "Component X: " followed by
    // the original message, so callers that catch EConvertError still catch it.
    throw EConvertError("Component " + name_ + ": " + error.what());
  }
}

TQuorComponent::~TQuorComponent() = default;

const TComponentImplementation* TQuorComponent::ExtraFootprintLink(int entry) const {
  return links_.ExtraFootprints[EntryIndex(entry)].get();
}

TPcbFootprint* TQuorComponent::ExtraFootprint(int entry) const { return extraFootprints_[EntryIndex(entry)]; }

void TQuorComponent::SetExtraFootprint(int entry, TPcbFootprint* footprint) {
  extraFootprints_[EntryIndex(entry)] = footprint;
}

void TQuorComponent::AddWarning(DiagnosticKind kind, std::string_view subject) {
  // Appended, so the list keeps the order in which diagnostics were raised.
  warnings_.push_back(std::make_unique<TWarning>(*this, kind, subject));
}

void TQuorComponent::AddError(DiagnosticKind kind, std::string_view subject) {
  errors_.push_back(std::make_unique<TError>(*this, kind, subject));
}

TKindSet TQuorComponent::DiagnosticKinds() const {
  TKindSet kinds;
  auto add = [&](const TWarning& diagnostic) {
    // Errors are passed here as TWarning references. A kind at or beyond kinds.size() is left out
    // instead of being set.
    if (diagnostic.Kind() < kinds.size()) kinds.set(diagnostic.Kind());
  };
  for (const auto& error : errors_) add(*error);
  for (const auto& warning : warnings_) add(*warning);
  return kinds;
}

void TQuorComponent::WriteDiagnosticLines(std::vector<std::string>& lines) const {
  if (errors_.empty() && warnings_.empty()) return;
  lines.push_back(name_);
  for (const auto& error : errors_)
    lines.push_back("  ERROR: " + KindName(error->Kind()) + " >> \"" + error->Subject() + "\"");
  for (const auto& warning : warnings_) lines.push_back("  Warning: " + warning->Subject());
}

// Published is added first, so an EConvertError from PublishedValue is raised before any other
// parameter line exists. Lines then follow the order of the calls below, which is the order
// Parameters() returns them in.
void TQuorComponent::BuildFromRecord() {
  description_ = record_.ComponentDescription;
  defaultDesignator_ = CutTo(record_.DefaultDesignator);
  sheetPartFilename_.clear();
  parameters_ = TParameterLines();
  parameters_.AddParameter("Published", PublishedValue(record_.Published));
  AddRevision();
  AddRecordParameters();
  AddNotes();
  AddStandardCodes();
  if (record_.HasLinks()) AddComponentLinks();
  if (record_.HasPcbInterface()) AddFootprintLink();
  AddExtraFootprintLinks();
  if (record_.HasPcb3dModel()) AddPcb3dLink();
  if (record_.HasSimModel()) AddSimLink();
  if (record_.HasSiModel()) AddSiLink();
}

void TQuorComponent::AddRevision() {
  // Only the last Modified entry of the revision history becomes the two lines.
  const TLatestRevision latest = LatestRevision(record_.Revision);
  parameters_.AddParameter("LatestRevisionDate", latest.Date);
  parameters_.AddParameter("LatestRevisionNote", latest.Note);
}

void TQuorComponent::AddRecordParameters() {
  auto add = [this](std::string_view name, std::string_view value) {
    parameters_.AddParameter(name, value);
  };
  add("DatasheetVersion", record_.DocumentRevision);
  add("PackageVersion", record_.PackageRevision);
  add("PackageReference", record_.ManufacturerPackageReference);
  add("Publisher", record_.Publisher);
  add("PackageDescription", record_.PackageDescription);
  // The manufacturer goes out as FPGAVendor for every record kind except PCB.
  if (record_.RecordKind != cRecordKindPCB) add("FPGAVendor", record_.Manufacturer);
}

// Notes may hold "name:value" pairs; an empty note still shows as a name.
void TQuorComponent::AddNotes() {
  // Every note shares the name "Note", so duplicates must be allowed. A note "a:b" becomes "a=b",
  // and an empty note stays as a name-only line. Component notes come before schematic notes.
  const TParameterOptions options{.AllowDuplicates = true, .SplitPairs = true, .KeepNameOnly = true};
  for (const std::string& note : record_.ComponentNotes) parameters_.AddParameter("Note", note, options);
  for (const std::string& note : record_.SchNotes) parameters_.AddParameter("Note", note, options);
}

void TQuorComponent::AddStandardCodes() {
  parameters_.AddParameter("Code_JEITA", record_.JeitaStandard);
  parameters_.AddParameter("Code_IEC", record_.IecStandard);
  parameters_.AddParameter("Code_JEDEC", record_.JedecStandard);
  parameters_.AddParameter("Code_IPC", record_.IpcStandard);
}

// "ComponentLink<n>Description" and "ComponentLink<n>URL" lines, numbered
// from 1 in the order of the link columns.
void TQuorComponent::AddComponentLinks() {
  // Reset so numbering restarts at 1 on each build. AddLink increments before use: a manufacturer
  // URL and a datasheet give ComponentLink1 and ComponentLink2, and without the manufacturer URL
  // the datasheet becomes ComponentLink1.
  linkCount_ = 0;
  // The manufacturer link has no description cell; its fixed label serves as the description.
  if (!record_.ManufacturerLinkUrl.empty()) AddLink("Manufacturer Link", Trim(record_.ManufacturerLinkUrl));
  AddLinkCell(record_.DatasheetUrl, "Datasheet");
  AddSpecificationLink(record_.PinoutSpecificationUrl, "Pinout Specification");
  AddSpecificationLink(record_.PackagingSpecificationUrl, "Packaging Specification");
  AddSpecificationLink(record_.DiscontinuationNoticeUrl, "Discontinuation Notice");
  // Labels follow the cell's position, not the link number: for UrlLinks {"", "x"} the label is
  // "URL Link2", yet the link takes the next free ComponentLink number.
  for (std::size_t j = 0; j < record_.UrlLinks.size(); ++j)
    AddLinkCell(record_.UrlLinks[j], Format("URL Link%zu", j + 1));
}

void TQuorComponent::AddLink(std::string_view description, std::string_view url) {
  ++linkCount_;
  parameters_.AddParameter(Format("ComponentLink%dDescription", linkCount_), description);
  parameters_.AddParameter(Format("ComponentLink%dURL", linkCount_), url);
}

void TQuorComponent::AddLinkCell(std::string_view cell, std::string_view label) {
  // An empty cell adds nothing and raises no error.
  if (cell.empty()) return;
  const TLinkCell link = SplitLinkCell(cell, label);
  if (link.Valid)
    AddLink(link.Description, link.Url);
  else
    AddError(link.Url.empty() ? cUrlLinkMissing : cUrlDescriptionMissing, label);
}

void TQuorComponent::AddSpecificationLink(std::string_view cell, std::string_view label) {
  if (cell.empty()) return;
  // A cell holding only blanks counts as a missing URL. Otherwise the trimmed URL is added with
  // the label as its description.
  const std::string url = Trim(cell);
  if (url.empty())
    AddError(cUrlLinkMissing, label);
  else
    AddLink(label, url);
}

void TQuorComponent::AddFootprintLink() {
  auto link = std::make_shared<TComponentImplementation>("PCBLIB");
  // With package reference codes the manufacturer package code names the footprint; otherwise the
  // PCB name, passed through CutTo.
  link->ModelName = record_.UsePackageRefCodes ? record_.MfrPackageCode : CutTo(record_.PcbName);
  link->Description = record_.PcbDescription;
  if (!record_.FootprintCreated.empty())
    AddLinkParameter(link->Parameters, "Created", record_.FootprintCreated, TParameter::Text, false);
  if (!record_.FootprintRevised.empty())
    AddLinkParameter(link->Parameters, "Revised", record_.FootprintRevised, TParameter::Text, false);
  // The link is filled while mutable, then frozen by moving it into the shared const pointer.
  links_.Footprint = std::move(link);
}

void TQuorComponent::AddExtraFootprintLinks() {
  using E = TPCBModelElement;
  for (int entry = 1; entry <= cExtraFootprintCount; ++entry) {
    if (!record_.HasPcbModel(entry)) continue;
    // The same index serves PCBModels and ExtraFootprints, so entry 1 pairs PCBModels[0] with
    // ExtraFootprints[0].
    const TPCBModel& model = record_.PCBModels[EntryIndex(entry)];
    auto link = std::make_shared<TComponentImplementation>("PCBLIB");
    link->ModelName = record_.UsePackageRefCodes ? model[E::MfrPackageCode] : model[E::PcbName];
    link->Description = model[E::PcbDescription];
    links_.ExtraFootprints[EntryIndex(entry)] = std::move(link);
  }
}

void TQuorComponent::AddPcb3dLink() {
  auto link = std::make_shared<TPcb3dImplementation>("PCB3DLib");
  // "PCB3D Model" stands in when the record gives no 3D description.
  link->Description = record_.Pcb3dDescription.empty() ? "PCB3D Model" : record_.Pcb3dDescription;
  link->ModelName = record_.Pcb3dName;
  link->ModelKind = record_.Pcb3dType;
  link->DataFile = record_.Pcb3dLibraryFile;
  links_.Pcb3d = std::move(link);
}

void TQuorComponent::AddSimLink() {
  auto link = std::make_shared<TComponentImplementation>("SIM");
  link->Description = record_.SimDescription;
  link->ModelName = record_.SimName;
  link->MapText = record_.SimPortMap;
  // MatchSimModel later looks up Spice Prefix and Netlist by these names on this link.
  AddLinkParameter(link->Parameters, "Spice Prefix", record_.SpicePrefix, TParameter::Text, false);
  AddLinkParameter(link->Parameters, "Netlist", record_.SimNetlist, TParameter::Text, false);
  AddLinkParameter(link->Parameters, "Kind", record_.SimKind, TParameter::Text, false);
  AddLinkParameter(link->Parameters, "SubKind", record_.SimSubKind, TParameter::Text, false);
  AddSimNotes(*link);
  AddSimParameters(*link);
  links_.Sim = std::move(link);
}

// Notes of models edited generically belong to the link; others to the component.
void TQuorComponent::AddSimNotes(TComponentImplementation& link) {
  // Lowercasing makes "Generic Editor" count as generic, as does an empty sub-kind.
  const std::string subKind = LowerCase(record_.SimSubKind);
  const bool generic = subKind.empty() || subKind == "generic editor";
  for (const std::string& note : record_.SimNotes) {
    // Empty sim notes are skipped on both paths.
    if (note.empty()) continue;
    if (generic)
      AddLinkParameter(link.Parameters, "Sim Note", note, TParameter::Text, true);
    else
      parameters_.AddParameter("Sim Note", note, {.AllowDuplicates = true, .SplitPairs = true});
  }
}

// j starts at 1 because defaults are keyed "fj:value": the second name, SimParams[1], takes the
// value after "f2:". A component-side parameter with no default still shows as a name-only line.
void TQuorComponent::AddSimParameters(TComponentImplementation& link) {
  for (std::size_t j = 1; j <= record_.SimParams.size(); ++j) {
    const std::string& name = record_.SimParams[j - 1];
    const std::string value = SimParameterDefault(record_.SimDefaults, static_cast<int>(j));
    if (IsComponentParameterName(name))
      parameters_.AddParameter(name, value, {.KeepNameOnly = true});
    else
      AddLinkParameter(link.Parameters, name, value, TParameter::Text, false);
  }
}

void TQuorComponent::AddSiLink() {
  auto link = std::make_shared<TComponentImplementation>("SI");
  link->Description = record_.SiDescription;
  link->ModelName = record_.SiName;
  AddLinkParameter(link->Parameters, "Type", record_.SiType, TParameter::Text, false);
  AddLinkParameter(link->Parameters, "Tech", record_.SiTechnology, TParameter::Text, false);
  parameters_.AddParameter("Value", record_.SiValue);
  // Names follow the cell position, Param1, Param2 and so on; an empty cell is skipped but its
  // number is not reused. The routing test looks at the cell value, not the name.
  for (std::size_t j = 1; j <= record_.SiParams.size(); ++j) {
    const std::string& value = record_.SiParams[j - 1];
    if (value.empty()) continue;
    const std::string name = Format("Param%zu", j);
    if (IsComponentParameterName(value))
      parameters_.AddParameter(name, value, {.SplitPairs = true, .KeepNameOnly = true});
    else
      AddLinkParameter(link->Parameters, name, value, TParameter::Text, true);
  }
  // Stored only after every parameter is added, because links_ holds the link as const.
  links_.Si = std::move(link);
}

}  // namespace quor
