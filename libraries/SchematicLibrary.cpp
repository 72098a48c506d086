/*
 * Builds schematic symbol copies and writes them into a target library. A TSchematicSymbol gathers
 * texts, parameter lines, pin lines and model links, either from a library component through
 * FillFromComponent and AddParameter or through Clone. AddParameter routes "$pp(" and "$pd(" lines
 * into pin lines, which are checked against the pins of the held component.
 * TSchematicLibrary::Export creates the library under a temporary name and replicates each
 * symbol's component. It adds the copy, points the symbol at it and calls ApplyToComponent, which
 * rewrites parameters, pin data, links, names and designator on that copy. The file is then saved,
 * closed and moved over the target path.
 */
#include "libraries/SchematicLibrary.h"

#include <algorithm>
#include <filesystem>

#include "common/Files.h"
#include "common/Text.h"
#include "components/QuorComponent.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/RunSteps.h"
#include "shell/Settings.h"

namespace quor {

namespace {

// Marks a parameter that carries only a name: ReadValue turns it into an empty value, and
// AddParameter drops a "note" line whose value is exactly this marker.
constexpr const char* cNameOnly = "$$$ParamNameOnly$$$";
// RemoveDefaultComponent deletes the first component whose library reference equals this name,
// letter case ignored.
constexpr const char* cDefaultComponent = "Component_1";

// Linear search with SameText, so "Value" matches "value". It serves both the settings name lists
// and the removal of duplicate aliases.
bool ListHas(const std::vector<std::string>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return SameText(item, name); });
}

// The name is lowered before comparing, so "Integer" and "INTEGER" both give TParameter::Integer;
// an empty or unknown name falls back to Text.
int TypeCodeOf(const std::string& typeName) {
  const std::string type = LowerCase(typeName);
  if (type == "boolean") return TParameter::Boolean;
  if (type == "integer") return TParameter::Integer;
  if (type == "float") return TParameter::Float;
  return TParameter::Text;
}

// The stored value and type of a parameter line's value.
void ReadValue(TParameter& parameter) {
  // This is a reference to parameter.Value, so it follows each write made to the value below.
  const std::string& value = parameter.Value;
  // A blank value splits into no items at all.
  if (TrimmedView(value).empty() || value == cNameOnly) {
    parameter.Value.clear();
    return;
  }
  // Only a value holding "," between quotes is read as a value-and-type pair. Any other value,
  // including one with plain commas, is kept as written with its TypeCode unchanged.
  if (value.find("\",\"") == std::string::npos) return;
  const std::vector<std::string> items = SplitCommaText(value);
  // With items {"5", "Integer"} the value becomes 5 and TypeCode Integer. When the first item is
  // the name-only marker, the value is cleared but the type is still taken; fewer than two items
  // leave the raw text.
  if (items.size() < 2) return;
  parameter.TypeCode = TypeCodeOf(items[1]);
  parameter.Value = items[0] == cNameOnly ? std::string() : items[0];
}

// Visible only for auto-view parameters with a value.
bool HiddenFor(const TParameter& parameter) {
  // A parameter is shown only when its name is in AutoViewParameterNames, absent from
  // ComponentParameterNames, and its value is not empty; an auto-view name with value "" stays
  // hidden.
  const TSettings& settings = Settings();
  const bool autoView = ListHas(settings.AutoViewParameterNames, parameter.Name) &&
                        !ListHas(settings.ComponentParameterNames, parameter.Name);
  return !autoView || parameter.Value.empty();
}

// Throws when there is no schematic server, and Check raises a failing factory result. An empty
// reference from the cast is skipped by every caller.
host::Ref<host::ISch_Parameter> NewParameter() {
  auto server = SchServer();
  if (!server) throw EHostError("The schematic editor is not available");
  host::Ref<host::ISch_GraphicalObject> object;
  Check(server->SchObjectFactory(host::eParameter, 0, object), "Could not create a schematic parameter");
  return object.As<host::ISch_Parameter>();
}

// The flag is written only when it is set, so a text that is already visible is not touched.
void ShowTextObject(host::ISch_Parameter& text) {
  bool hidden = false;
  Check(text.GetIsHidden(hidden), "Could not read a component text");
  if (hidden) Check(text.SetIsHidden(false), "Could not show a component text");
}

// A null link is skipped, so an unset entry of TComponentLinks leaves the component as it is.
template <class Link>
void ApplyLink(const std::shared_ptr<const Link>& link, host::ISch_Component& component) {
  if (link) link->ApplyTo(component);
}

// The new library is built under a name beside the target and renamed over
// it once saved: the old file stays whole until the new one is complete.
std::string BuildingPath(const std::string& path) { return path + ".building"; }

}  // namespace

// Case-folded ordering for the symbol, name and alias containers. Two names that differ only in
// letter case compare equal, so a map keeps the first one added.
bool TTextLess::operator()(const std::string& a, const std::string& b) const { return CompareText(a, b) < 0; }

// ---- TSchematicLibrary ----

TSchematicLibrary::~TSchematicLibrary() { CloseDocument(); }

// The result of Close is not checked, and the reference is dropped either way; this keeps the call
// usable from the destructor.
void TSchematicLibrary::CloseDocument() noexcept {
  if (document_) document_->Close();
  document_.Reset();
}

// Path and name are stored only once the file is found as a regular file; a missing file leaves
// the earlier state. An already held document is kept rather than opened again.
bool TSchematicLibrary::OpenSource(const std::string& fileName, const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  path_ = path;
  fileName_ = fileName;
  // Cleared first, so a failed lookup leaves no library from an earlier call.
  lib_.Reset();
  if (!document_) document_ = HostDocument("SchLib", path);
  host::Ref<host::ISch_Document> document;
  // Without a schematic server the lookup is skipped and Lib stays empty.
  if (auto server = SchServer()) Check(server->GetSchDocumentByPath(path, document), "Could not find " + path);
  lib_ = document.As<host::ISch_Lib>();
  return false;
}

void TSchematicLibrary::AddSymbol(const std::string& name, TSchematicSymbol& symbol) {
  symbols_.emplace(name, &symbol);
}

void TSchematicLibrary::Export(const std::string& folder) {
  // Exported before (or, below, without a library to export into): its
  // symbols count as done.
  if (lib_) return TRunSteps::Done(static_cast<int>(symbols_.size()));
  // The target is the folder, with a trailing delimiter, plus FileName; the library is built
  // beside it at BuildingPath.
  path_ = IncludeTrailingPathDelimiter(folder) + fileName_;
  const std::string building = BuildingPath(path_);
  std::error_code error;
  // A building file left from an earlier run is removed first. The error code keeps a missing file
  // from throwing.
  std::filesystem::remove(building, error);
  document_ = HostDocument("SchLib", building);
  host::Ref<host::ISch_Document> document;
  if (auto server = SchServer()) Check(server->GetSchDocumentByPath(building, document), "Could not find " + path_);
  lib_ = document.As<host::ISch_Lib>();
  if (lib_) {
    // number counts from 1 for the progress message, and the symbols are visited in the map's
    // case-folded key order.
    int number = 0;
    for (const auto& [name, symbol] : symbols_) ExportSymbol(*symbol, ++number);
    RemoveDefaultComponent();
  } else {
    // No library was found: the symbols are counted as done so the step count still reaches its
    // total.
    TRunSteps::Done(static_cast<int>(symbols_.size()));
  }
  // The file is saved and closed before PlaceFile moves the building file over path_.
  Check(document_->Save(), "Could not save " + path_);
  CloseDocument();
  // A true result from PlaceFile is handled as failure: the building file is deleted and an
  // exception names path_.
  if (PlaceFile(building, path_)) {
    std::filesystem::remove(building, error);
    throw std::runtime_error("Could not replace " + path_);
  }
}

void TSchematicLibrary::ExportSymbol(TSchematicSymbol& symbol, int number) {
  // The step is counted before any early return, so a skipped symbol still advances the progress.
  TRunSteps::Done();
  const host::Ref<host::ISch_Component> source = host::QueryAs<host::ISch_Component>(symbol.Component());
  if (!source) return;
  std::string name;
  Check(source->GetLibReference(name), "Could not read a symbol name");
  LogStatus(Format("Exporting Symbol %d of %d: \"%s\"", number, static_cast<int>(symbols_.size()), name.c_str()));
  host::ISch_Lib* sourceLib = symbol.SourceLibrary() ? symbol.SourceLibrary()->Lib() : nullptr;
  // When the symbol has a source library, Replicate runs between that library's PreProcess and
  // PostProcess.
  if (sourceLib) Check(sourceLib->PreProcess(), [&] { return "Could not prepare " + symbol.SourceLibrary()->Path(); });
  host::Ref<host::ISch_Component> copy;
  Check(source->Replicate(copy), [&] { return "Could not copy symbol " + name; });
  if (!copy) return;
  if (sourceLib) Check(sourceLib->PostProcess(), [&] { return "Could not finish " + symbol.SourceLibrary()->Path(); });
  Check(lib_->AddSchComponent(copy.Get()), [&] { return "Could not add symbol " + name + " to " + path_; });
  // The symbol is pointed at the copy before ApplyToComponent, so every write lands on the target
  // library's component rather than on the source.
  symbol.SetComponent(copy);
  symbol.ApplyToComponent();
}

// Does nothing without a library; it stops at the first match, so at most one component is
// removed.
void TSchematicLibrary::RemoveDefaultComponent() {
  if (!lib_) return;
  for (const auto& component : SchChildren<host::ISch_Component>(*lib_, host::eSchComponent)) {
    std::string name;
    Check(component->GetLibReference(name), "Could not read a component name");
    if (SameText(name, cDefaultComponent)) {
      Check(lib_->RemoveSchComponent(component.Get()), "Could not remove " + name);
      return;
    }
  }
}

// ---- TSchematicSymbol ----

TSchematicSymbol::TSchematicSymbol(host::Ref<host::ISch_Component> component, TSchematicLibrary* library,
                                   std::string name)
    : component_(std::move(component)), library_(library), name_(std::move(name)) {}

TSchematicSymbol::~TSchematicSymbol() = default;

// The links and component_ are copied as shared references, not duplicated. sourceLibrary_ and the
// component pointers in componentNames_ are copied as pointers.
std::unique_ptr<TSchematicSymbol> TSchematicSymbol::Clone() const {
  auto copy = std::make_unique<TSchematicSymbol>(component_, library_, name_);
  copy->parameters_ = parameters_;
  copy->pinLines_ = pinLines_;
  copy->sourceSymbolName_ = sourceSymbolName_;
  copy->sourceLibrary_ = sourceLibrary_;
  copy->componentNames_ = componentNames_;
  copy->aliases_ = aliases_;
  copy->description_ = description_;
  copy->defaultDesignator_ = defaultDesignator_;
  copy->sheetPartFilename_ = sheetPartFilename_;
  copy->links_ = links_;
  return copy;
}

// Each line is split and passed through AddParameter, so pin lines are checked against the held
// component's pins now. The lines are appended after any parameters already held.
void TSchematicSymbol::FillFromComponent(const TQuorComponent& component) {
  sourceSymbolName_ = component.Record().SchematicSymbol;
  description_ = component.Description();
  defaultDesignator_ = component.DefaultDesignator();
  sheetPartFilename_ = component.SheetPartFilename();
  for (std::string_view line : component.Parameters()) {
    const auto [name, value] = SplitNameValue(line);
    AddParameter(name, value);
  }
  links_ = component.Links();
}

// The texts are compared exactly, with letter case. Parameter names and values are compared with
// SameText and in order, so the same lines in another order do not match.
bool TSchematicSymbol::MatchesComponent(const TQuorComponent& component) const {
  if (description_ != component.Description() || defaultDesignator_ != component.DefaultDesignator() ||
      sheetPartFilename_ != component.SheetPartFilename() ||
      sourceSymbolName_ != component.Record().SchematicSymbol)
    return false;
  const TParameterLines& lines = component.Parameters();
  // parameters_ holds only the lines that AddParameter kept as plain parameters, after ReadValue.
  if (lines.size() != parameters_.size()) return false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto [name, value] = SplitNameValue(lines[i]);
    if (!SameText(parameters_[i].Name, name) || !SameText(parameters_[i].Value, value)) return false;
  }
  return SameImplementation(FootprintLink(), component.FootprintLink()) &&
         SameImplementation(SimLink(), component.SimLink()) && SameImplementation(SiLink(), component.SiLink());
}

void TSchematicSymbol::AddParameter(std::string_view name, std::string_view value) {
  if (SameText(name, "note") && value == cNameOnly) return;
  TParameter parameter{std::string(name), std::string(value)};
  ReadValue(parameter);
  // "$pd(" may begin the name or, as a description line, the value; in that case the whole value
  // text is parsed.
  if (StartsWithText(name, "$pp(")) {
    AddPinLine(parameter.Name, parameter.Value, parameter.TypeCode, false);
  } else if (StartsWithText(name, "$pd(")) {
    AddPinLine(parameter.Name, {}, parameter.TypeCode, true);
  } else if (StartsWithText(parameter.Value, "$pd(")) {
    AddPinLine(parameter.Value, {}, parameter.TypeCode, true);
  } else {
    parameters_.push_back(std::move(parameter));
  }
}

std::string TSchematicSymbol::ComponentName() const {
  std::string name;
  if (component_) Check(component_->GetLibReference(name), "Could not read a symbol name");
  return name;
}

// A pin line is checked against the pins of Component when it is added (the
// warnings name that symbol) and kept with this copy; it is written onto the
// copy's own pins at export, so that components sharing a source symbol
// never see each other's pin data.
void TSchematicSymbol::AddPinLine(const std::string& line, const std::string& value, int typeCode,
                                  bool isDescription) {
  // For example "$pd(3)Clock input|x" is cut to "$pd(3)Clock input", giving designator "3" and
  // text "Clock input". "$pp(3)Voltage" with value 5 gives designator "3", name "Voltage" and text
  // 5.
  const std::string text = isDescription ? line.substr(0, line.find('|')) : line;
  const std::size_t close = text.find(')');
  if (close == std::string::npos) {
    LogWarning(Format("Component \"%s\"'s %s \"%s\" is missing \")\" after \"%s<PinDesignator>\"",
                      ComponentName().c_str(), isDescription ? "pin description" : "pin parameter", text.c_str(),
                      isDescription ? "$pd(" : "$pp("));
    return;
  }
  // The designator starts after the four-character prefix. For a description, the part after ")"
  // moves from Name to Text.
  TPinLine pin{isDescription, text.substr(4, close - 4), text.substr(close + 1), value, typeCode};
  if (isDescription) pin.Text = std::exchange(pin.Name, {});
  // Without a component no pins exist, so every pin line is rejected with a warning.
  const auto pins = component_ ? SchChildren<host::ISch_Pin>(*component_, host::ePin)
                               : std::vector<host::Ref<host::ISch_Pin>>();
  if (!FindPin(pins, pin.Designator)) {
    LogWarning(Format("Pin \"%s\" not found in component \"%s\"", pin.Designator.c_str(), ComponentName().c_str()));
    return;
  }
  pinLines_.push_back(std::move(pin));
}

host::Ref<host::ISch_Pin> TSchematicSymbol::FindPin(const std::vector<host::Ref<host::ISch_Pin>>& pins,
                                                    const std::string& designator) {
  for (const auto& pin : pins) {
    std::string text;
    Check(pin->GetDesignator(text), "Could not read a pin designator");
    // The designator is cut at "[" before comparing, so pin "A1[0]" matches "a1".
    if (SameText(text.substr(0, text.find('[')), designator)) return pin;
  }
  return {};
}

void TSchematicSymbol::ClearParameters(host::ISch_Component& component) {
  for (const auto& parameter : SchChildren<host::ISch_Parameter>(component, host::eParameter))
    Check(component.RemoveSchObject(parameter.Get()), "Could not remove a component parameter");
}

// The old parameters are removed before new ones are written, so applying a symbol twice does not
// collect duplicates.
void TSchematicSymbol::ApplyToComponent() {
  if (!component_) return;
  ClearParameters(*component_);
  WriteParameters();
  WritePinLines();
  host::Ref<host::ISch_Parameter> comment;
  Check(component_->GetComment(comment), "Could not read the component comment");
  if (comment) {
    Check(comment->SetText(""), "Could not clear the component comment");
    ShowTextObject(*comment);
  }
  Check(component_->SetState(0), "Could not set up the component");
  Check(component_->SetComponentDescription(description_), "Could not set the component description");
  Check(component_->SetSheetPartFileName(sheetPartFilename_), "Could not set the sheet part file name");
  WriteLinks();
  WriteNames();
  host::Ref<host::ISch_Parameter> designator;
  Check(component_->GetDesignator(designator), "Could not read the component designator");
  if (designator) {
    Check(designator->SetText(defaultDesignator_), "Could not set the component designator");
    ShowTextObject(*designator);
  }
}

// Each plain parameter becomes a new host parameter whose visibility comes from HiddenFor.
void TSchematicSymbol::WriteParameters() {
  for (const TParameter& parameter : parameters_) {
    const auto object = NewParameter();
    if (!object) continue;
    Check(object->SetName(parameter.Name), "Could not name a parameter");
    Check(object->SetText(parameter.Value), "Could not set a parameter");
    Check(object->SetIsHidden(HiddenFor(parameter)), "Could not set a parameter");
    Check(object->SetParamType(parameter.TypeCode), "Could not set a parameter");
    Check(object->SetState(0), "Could not set a parameter");
    Check(component_->AddSchObject(object.Get()), [&] { return "Could not add parameter " + parameter.Name; });
  }
}

// The pins are listed once for all lines. A line whose pin is not found on the copy is skipped
// without a warning, and pin parameters are always hidden.
void TSchematicSymbol::WritePinLines() {
  if (pinLines_.empty()) return;
  const auto pins = SchChildren<host::ISch_Pin>(*component_, host::ePin);
  for (const TPinLine& line : pinLines_) {
    const auto pin = FindPin(pins, line.Designator);
    if (!pin) continue;
    if (line.IsDescription) {
      Check(pin->SetDescription(line.Text), [&] { return "Could not set the description of pin " + line.Designator; });
      continue;
    }
    const auto object = NewParameter();
    if (!object) continue;
    Check(object->SetName(line.Name), "Could not name a pin parameter");
    Check(object->SetText(line.Text), "Could not set a pin parameter");
    Check(object->SetIsHidden(true), "Could not set a pin parameter");
    Check(object->SetParamType(line.TypeCode), "Could not set a pin parameter");
    Check(pin->AddSchObject(object.Get()), [&] { return "Could not add a parameter to pin " + line.Designator; });
  }
}

void TSchematicSymbol::WriteLinks() {
  ApplyLink(links_.Footprint, *component_);
  for (const auto& link : links_.ExtraFootprints) ApplyLink(link, *component_);
  ApplyLink(links_.Pcb3d, *component_);
  ApplyLink(links_.Sim, *component_);
  ApplyLink(links_.Si, *component_);
}

// The first component name in case-folded order becomes the library reference, and the rest become
// aliases followed by aliases_. With names {"B", "a"}, the reference is "a" and the alias is "B".
void TSchematicSymbol::WriteNames() {
  if (!componentNames_.empty())
    Check(component_->SetLibReference(componentNames_.begin()->first), "Could not name a symbol");
  int count = 0;
  Check(component_->GetAliasCount(count), "Could not read the symbol's aliases");
  // All existing aliases are read by index before any is removed.
  std::vector<std::string> old(count);
  for (int i = 0; i < count; ++i) Check(component_->GetAlias(i, old[i]), "Could not read an alias");
  for (const std::string& alias : old)
    Check(component_->RemoveAlias(alias), [&] { return "Could not remove alias " + alias; });
  std::vector<std::string> aliases;
  for (auto it = componentNames_.begin(); it != componentNames_.end(); ++it)
    if (it != componentNames_.begin()) aliases.push_back(it->first);
  aliases.insert(aliases.end(), aliases_.begin(), aliases_.end());
  for (const std::string& alias : aliases)
    Check(component_->AddAlias(CutTo(alias, 255)), [&] { return "Could not add alias " + alias; });
}

void TSchematicSymbol::AddComponentName(const std::string& name, const TQuorComponent* component) {
  componentNames_.emplace(name, component);
}

// Names that differ only in letter case keep the first spelling; the result is sorted with
// TTextLess.
void TSchematicSymbol::SetAliases(const std::vector<std::string>& aliases) {
  aliases_.clear();
  for (const std::string& alias : aliases)
    if (!ListHas(aliases_, alias)) aliases_.push_back(alias);
  std::sort(aliases_.begin(), aliases_.end(), TTextLess());
}

const TComponentImplementation* TSchematicSymbol::ExtraFootprintLink(int entry) const {
  // An entry outside 1 to cExtraFootprintCount gives null; entry 1 maps to index 0.
  return entry >= 1 && entry <= cExtraFootprintCount ? links_.ExtraFootprints[entry - 1].get() : nullptr;
}

}  // namespace quor
