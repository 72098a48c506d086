/*
 * Holds a schematic library as a list of components plus the root keys the reader did not know.
 * Load builds it from the parsed file values, and Values turns it back into values for writing,
 * summaries and saves. A save remembers the values it wrote under a serial, together with the
 * global schematic edit count. A later save with no edit in between can then reuse those values
 * instead of gathering them again. The host adds, removes and iterates components through HResult
 * methods, and TSchServer creates loose child objects, finds open documents and is registered with
 * the "SchLib" kind.
 */
#include "hostapp/documents/SchLibDocument.h"

#include <algorithm>

#include "common/Text.h"
#include "hostapp/server/DesktopModule.h"
#include "hostapp/formats/Ini.h"
#include "hostapp/documents/JsonDocument.h"

namespace qh {

namespace {
// A document is no drawn object; it answers a kind of its own.
constexpr int eSchLibDocument = 0;
}  // namespace

TSchLibDocument::TSchLibDocument(std::string path) : TSchLibDocument(std::move(path), true) {}

TSchLibDocument::TSchLibDocument(std::string path, bool withDefault) : TDocument(std::move(path), "SchLib") {
  // Only the public constructor asks for the default; Load passes false so a library read from a
  // file holds only that file's components.
  if (!withDefault) return;
  components_.emplace_back(new TSchComponent("Component_1"));
  // The owner is set at once, so this component counts as belonging to this library and
  // AddSchComponent refuses to add it anywhere else.
  components_.back()->SetOwner(this);
}

host::Ref<TSchLibDocument> TSchLibDocument::Load(const std::string& path, const std::string& text) {
  TSchLibrary values = ReadSchLib(text);
  host::Ref<TSchLibDocument> doc(new TSchLibDocument(path, false));
  // Each symbol read from the file becomes a component through FromValues, and the document
  // pointer is passed along with them.
  doc->components_ = ChildrenOf<TSchComponent>(values.Components, doc.Get(), [](TSymbol& symbol) {
    return TSchComponent::FromValues(std::move(symbol));
  });
  // Unknown root keys are kept so that Values hands them back for writing.
  doc->extra_ = std::move(values.Extra);
  return doc;
}

TSchLibrary TSchLibDocument::Values() const {
  TSchLibrary values;
  // Every call gathers the values anew from the components; each component's own Values decides
  // whether its pins are rebuilt or shared.
  values.Components = ValuesOf(components_, &TSchComponent::Values);
  values.Extra = extra_;
  return values;
}

void TSchLibDocument::Write(TJsonWriter& out) const { WriteSchLib(out, Values()); }

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  // Puts a comma and space only between items: {"A","B"} gives "A, B", and an empty list gives an
  // empty string.
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// Asking for the pins makes pin objects from the file values if none were made yet. For example, 3
// pins with one having parameters gives "    pins: 3 (1 with parameters, 0 with a description)".
std::string PinLine(const TSchComponent& c) {
  int withParameters = 0;
  int withDescription = 0;
  for (const auto& pin : c.Pins()) {
    withParameters += pin->Parameters().empty() ? 0 : 1;
    withDescription += pin->Description().empty() ? 0 : 1;
  }
  return quor::Format("    pins: %zu (%d with parameters, %d with a description)\n", c.Pins().size(),
                      withParameters, withDescription);
}

std::string ModelLine(const TSchImplementation& impl) {
  std::string line = "    model " + impl.ModelType() + " " + Quoted(impl.ModelName());
  // Each data file link appends " in " and the quoted location, so a model with two links names
  // both locations in order.
  for (const TDataFileLink& link : impl.DataFileLinks()) line += " in " + Quoted(link.Location);
  return line + quor::Format(" (%zu parameters)\n", impl.Parameters().size());
}

std::string ComponentSummary(const TSchComponent& c) {
  // Aliases follow the name on the same line only when there are any; then come the parameter
  // count, the pin line and one line per model.
  std::string out = "  " + c.Name();
  if (!c.Aliases().empty()) out += "  aliases: " + Join(c.Aliases());
  out += quor::Format("\n    parameters: %zu\n", c.Parameters().size());
  out += PinLine(c);
  for (const auto& impl : c.Implementations()) out += ModelLine(*impl);
  return out;
}

}  // namespace

std::string TSchLibDocument::Summary() {
  // The header counts the components, for example "Lib.SchLib: 2 components".
  std::string out = quor::Format("%s: %zu components\n", FileName().c_str(), components_.size());
  for (const auto& c : components_) out += ComponentSummary(*c);
  return out;
}

// Saved again with no edit since, the library writes the values its last
// save left remembered instead of gathering them anew and letting those go.
TSchLibrary TSchLibDocument::ValuesToSave(const std::string& path) {
  // Serial 0 means no save has recorded one. The edit count is a single counter over all schematic
  // objects, so an edit to any of them, even in another library, makes this fall through to a
  // fresh gather. If TakeKeptDocument yields nothing, Values() is used as well.
  if (kept_.Serial != 0 && kept_.Edits == SchEditCount())
    if (std::unique_ptr<TSavedDocument> saved = TakeKeptDocument(path, kept_.Serial))
      return std::move(static_cast<TSavedSchLib&>(*saved).Values);
  return Values();
}

// Components that keep an unknown "library" or "models" are not copied as
// they are: the compile writes those keys itself.
std::string TSchLibDocument::SaveToFile(const std::string& path) {
  // The values are taken before kept_ is cleared, since ValuesToSave reads it; the old serial is
  // then never offered again unless this save records a new one.
  TSchLibrary values = ValuesToSave(path);
  kept_ = {};
  // SaveLibraryText fills kept_.Serial through its last argument. The write lambda records where
  // each component's members went in layout.Items. The keep lambda moves values into the
  // remembered document, so values must not be read after it has run.
  std::string problem = SaveLibraryText(
      path, cSchLibFormat, components_.size(),
      [&](TJsonWriter& out, TSavedLayout& layout) {
        WriteSchLib(out, values, &layout.Items);
        return std::none_of(components_.begin(), components_.end(),
                            [](const auto& c) { return c->KeepsKey("library") || c->KeepsKey("models"); });
      },
      [&] { return std::make_unique<TSavedSchLib>(std::move(values)); }, &kept_.Serial);
  // The edit count at the end of this save is what ValuesToSave later compares against.
  kept_.Edits = SchEditCount();
  return problem;
}

host::HResult TSchLibDocument::GetObjectId(int& kind) {
  kind = eSchLibDocument;
  return host::S_Ok;
}

host::HResult TSchLibDocument::SchIterator_Create(host::Ref<host::ISch_Iterator>& iterator) {
  return TSchIterator::Create(iterator, static_cast<host::IServerDocument*>(this), *this);
}

host::HResult TSchLibDocument::SchIterator_Destroy(host::ISch_Iterator* iterator) {
  return TSchIterator::Destroy(iterator, *this);
}

host::HResult TSchLibDocument::AddSchObject(host::ISch_GraphicalObject* object) {
  // A non-component object casts to null, which AddSchComponent rejects with E_Fail.
  return AddSchComponent(dynamic_cast<TSchComponent*>(object));
}

host::HResult TSchLibDocument::RemoveSchObject(host::ISch_GraphicalObject* object) {
  return RemoveSchComponent(dynamic_cast<TSchComponent*>(object));
}

host::HResult TSchLibDocument::GetDocumentPath(std::string& path) {
  path = FileName();
  return host::S_Ok;
}

host::HResult TSchLibDocument::AddSchComponent(host::ISch_Component* component) {
  auto* own = dynamic_cast<TSchComponent*>(component);
  // Refuses null and components that already have an owner, so a component sits in at most one
  // container; the edit is counted only once the add will succeed.
  if (!own || own->Owner()) return host::E_Fail;
  NoteSchEdit();
  own->SetOwner(this);
  components_.emplace_back(own);
  return host::S_Ok;
}

host::HResult TSchLibDocument::RemoveSchComponent(host::ISch_Component* component) {
  const auto it = std::find_if(components_.begin(), components_.end(),
                               [&](const host::Ref<TSchComponent>& c) { return c.Get() == component; });
  // A null or unknown component fails before any edit is counted. The owner is cleared before the
  // erase so the removed component can be added to a library again.
  if (!component || it == components_.end()) return host::E_Fail;
  NoteSchEdit();
  (*it)->SetOwner(nullptr);
  components_.erase(it);
  return host::S_Ok;
}

// The editor keeps no undo history here, so there is nothing to bracket.
host::HResult TSchLibDocument::PreProcess() { return host::S_Ok; }
host::HResult TSchLibDocument::PostProcess() { return host::S_Ok; }

TSchEntries TSchLibDocument::Entries(host::SchObjectSet kinds) {
  TSchEntries out;
  // Only components are listed, not their parameters, pins or implementations, so a set without
  // the component kind yields an empty list.
  if ((kinds & host::MkSchSet(host::eSchComponent)) == 0) return out;
  out.reserve(components_.size());
  for (const auto& c : components_) out.push_back({host::Ref<host::ISch_GraphicalObject>(c.Get()), c.Get()});
  return out;
}

host::HResult OpenSchLibDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                 std::string& error) {
  return OpenJsonDocument<TSchLibDocument>(path, document, error);
}

host::HResult TSchServer::SchObjectFactory(int kind, int, host::Ref<host::ISch_GraphicalObject>& object) {
  // object is reset first, so an unknown kind leaves it empty and returns E_Fail; the creation
  // mode is not used.
  object.Reset();
  if (kind == host::eParameter) object = host::MakeRef<TSchParameter>("", false);
  if (kind == host::ePin) object = host::MakeRef<TSchPin>();
  if (kind == host::eImplementation) object = host::MakeRef<TSchImplementation>();
  return object ? host::S_Ok : host::E_Fail;
}

host::HResult TSchServer::GetSchDocumentByPath(const std::string& path, host::Ref<host::ISch_Document>& document) {
  // Returns S_Ok whether or not an open document was found at path, so callers must check document
  // itself.
  document = FindOpenDocument(client_, path).As<host::ISch_Document>();
  return host::S_Ok;
}

host::HResult TSchServer::CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) {
  // view is cleared first, so when no windows module exists the caller gets E_Fail with a null
  // view.
  view = nullptr;
  IDesktopModule* desktop = WindowsModule();
  return desktop ? desktop->CreateComponentPainterView(view) : host::E_Fail;
}

void RegisterSchematicEditor(THostClient& client) {
  client.RegisterDocumentKind("SchLib", OpenSchLibDocument);
  client.RegisterServerModule("SCH", host::MakeRef<TSchServer>(client));
}

}  // namespace qh
