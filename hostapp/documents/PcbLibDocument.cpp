/*
 * Keeps a PCB library as a list of footprints in library order and a case-insensitive name index
 * sorted by stamp; each footprint has the document as its owner and rename listener, and a rising
 * stamp. A library is rebuilt from the kept saved values when the file is unchanged, else parsed,
 * else made new with one default footprint. Saving writes the values and keeps them for the next
 * open. The board and the "PCB" server module hand out the document, and iterators walk snapshots
 * of its footprints.
 */
#include "hostapp/documents/PcbLibDocument.h"

#include <algorithm>

#include "common/Text.h"
#include "hostapp/documents/JsonDocument.h"

namespace qh {

TPcbLibDocument::TPcbLibDocument(std::string path) : TPcbLibDocument(std::move(path), true) {}

// Loading passes false so that a library holds just the file's footprints.
TPcbLibDocument::TPcbLibDocument(std::string path, bool withDefault) : TDocument(std::move(path), "PcbLib") {
  if (withDefault) Append(host::MakeRef<TPcbLibComponent>("PCBComponent_1"));
}

TPcbLibDocument::~TPcbLibDocument() {
  // Detaching each footprint keeps one that outlives the document from reporting renames to it.
  for (const auto& footprint : footprints_) footprint->Join(nullptr, 0);
}

void TPcbLibDocument::Append(host::Ref<TPcbLibComponent> footprint) {
  // The owner makes iterators yield the footprint; the stamp must be set before Index, which
  // places the footprint by its stamp.
  footprint->SetOwner(this);
  footprint->Join(this, nextStamp_++);
  Index(*footprint);
  footprints_.push_back(std::move(footprint));
}

void TPcbLibDocument::Index(TPcbLibComponent& footprint) {
  // Names match regardless of case, and duplicates share a list kept in stamp order: with R1 at
  // stamp 0 and r1 at stamp 2, renaming the stamp-1 footprint to R1 gives the list 0, 1, 2.
  auto& list = byName_[quor::UpperCase(footprint.Name())];
  const auto at = std::upper_bound(list.begin(), list.end(), footprint.Stamp(),
                                   [](std::uint64_t stamp, const TPcbLibComponent* fp) { return stamp < fp->Stamp(); });
  list.insert(at, &footprint);
}

void TPcbLibDocument::Unindex(TPcbLibComponent& footprint, const std::string& name) {
  const auto found = byName_.find(quor::UpperCase(name));
  if (found == byName_.end()) return;
  std::erase(found->second, &footprint);
  // No empty list stays in the map, which lets GetComponentByName take front() of any list it
  // finds.
  if (found->second.empty()) byName_.erase(found);
}

void TPcbLibDocument::Renamed(TPcbLibComponent& footprint, const std::string& oldName) {
  // The footprint has already taken its new name, so the old one is needed to find its entry.
  Unindex(footprint, oldName);
  Index(footprint);
}

host::Ref<TPcbLibDocument> TPcbLibDocument::Load(const std::string& path, const std::string& text) {
  return FromValues(path, ReadPcbLib(text));
}

host::Ref<TPcbLibDocument> TPcbLibDocument::FromValues(const std::string& path, TPcbLibrary values) {
  host::Ref<TPcbLibDocument> doc(new TPcbLibDocument(path, false));
  doc->footprints_.reserve(values.Footprints.size());
  for (TPcbFootprint& fp : values.Footprints) doc->Append(TPcbLibComponent::FromValues(std::move(fp)));
  doc->extra_ = std::move(values.Extra);
  return doc;
}

TPcbLibrary TPcbLibDocument::Values() const {
  TPcbLibrary values;
  values.Footprints = ValuesOf(footprints_, &TPcbLibComponent::Values);
  values.Extra = extra_;
  return values;
}

// A file this process saved and nobody changed since is made again from the
// values kept of it: the footprints share their pads, and nothing is parsed.
host::Ref<TPcbLibDocument> TPcbLibDocument::FromSavedFile(const std::string& path) {
  const auto* library = dynamic_cast<const TSavedPcbLib*>(FindSavedDocument(path));
  // Null when nothing was kept for path or what was kept is not a PCB library.
  return library ? FromValues(path, library->Values) : host::Ref<TPcbLibDocument>();
}

std::string TPcbLibDocument::Summary() {
  std::string out = quor::Format("%s: %zu footprints\n", FileName().c_str(), footprints_.size());
  for (const auto& fp : footprints_)
    out += quor::Format("  %s  \"%s\"  height %d (%.4f mm)  pads %zu  bodies %zu\n", fp->Name().c_str(),
                        fp->Description().c_str(), fp->Height(), fp->Height() * 0.0254 / 10000.0, fp->PadCount(),
                        fp->Bodies().size());
  return out;
}

std::string TPcbLibDocument::SaveToFile(const std::string& path) {
  TPcbLibrary values = Values();
  // The writer reads values and the factory moves them out, so the factory must run after the
  // writer; the kept values are what FromSavedFile rebuilds from.
  return SaveLibraryText(
      path, cPcbLibFormat, footprints_.size(),
      [&](TJsonWriter& out, TSavedLayout& layout) {
        WritePcbLib(out, values, &layout.Items);
        return true;
      },
      [&] { return std::make_unique<TSavedPcbLib>(std::move(values)); });
}

host::HResult TPcbLibDocument::GetDocumentPath(std::string& path) {
  path = FileName();
  return host::S_Ok;
}

host::HResult TPcbLibDocument::LibraryIterator_Create(host::Ref<host::IPCB_Iterator>& iterator) {
  // The iterator holds the document alive through its server-document interface; Destroy only
  // checks that an iterator came from this document.
  return TPcbIterator::Create(iterator, static_cast<host::IServerDocument*>(this), *this);
}

host::HResult TPcbLibDocument::LibraryIterator_Destroy(host::IPCB_Iterator* iterator) {
  return TPcbIterator::Destroy(iterator, *this);
}

host::HResult TPcbLibDocument::GetComponentByName(const std::string& name,
                                                  host::Ref<host::IPCB_LibComponent>& component) {
  const auto found = byName_.find(quor::UpperCase(name));
  // A missing name yields an empty reference with success; among same-named footprints the
  // earliest in library order wins.
  component = found == byName_.end() ? host::Ref<host::IPCB_LibComponent>()
                                     : host::Ref<host::IPCB_LibComponent>(found->second.front());
  return host::S_Ok;
}

host::HResult TPcbLibDocument::GetBoard(host::Ref<host::IPCB_Board>& board) {
  board = host::MakeRef<TPcbBoard>(host::Ref<TPcbLibDocument>(this));
  return host::S_Ok;
}

// The editor keeps no per-footprint registry or views beyond the list itself.
host::HResult TPcbLibDocument::RegisterComponent(host::IPCB_LibComponent* component) {
  return component ? host::S_Ok : host::E_Fail;
}

host::HResult TPcbLibDocument::DeRegisterComponent(host::Ref<host::IPCB_LibComponent>& component) {
  return component ? host::S_Ok : host::E_Fail;
}

host::HResult TPcbLibDocument::RemoveComponent(host::IPCB_LibComponent* component) {
  auto* own = dynamic_cast<TPcbLibComponent*>(component);
  if (!own) return host::E_Fail;
  // A scratch footprint that never joined a library has nothing to leave.
  if (!own->Owner()) return host::S_Ok;
  // A footprint of another library has an owner but is not found here, so it fails.
  const auto it = std::find_if(footprints_.begin(), footprints_.end(),
                               [&](const host::Ref<TPcbLibComponent>& fp) { return fp.Get() == own; });
  if (it == footprints_.end()) return host::E_Fail;
  // Clearing the owner makes iterators with an older snapshot skip it, and detaching stops its
  // renames from reaching this index.
  own->SetOwner(nullptr);
  own->Join(nullptr, 0);
  Unindex(*own, own->Name());
  footprints_.erase(it);
  if (current_.Get() == component) current_.Reset();
  return host::S_Ok;
}

host::HResult TPcbLibDocument::CreateScratchComponent(host::Ref<host::IPCB_LibComponent>& component) {
  // The footprint is never in a library; AddCopyOf adds a copy of it.
  component = host::MakeRef<TPcbLibComponent>("");
  return host::S_Ok;
}

host::HResult TPcbLibDocument::GetCurrentComponent(host::Ref<host::IPCB_LibComponent>& component) {
  component = current_;
  // With none set, the first footprint stands in; an empty library gives an empty reference.
  if (!component && !footprints_.empty()) component = footprints_.front();
  return host::S_Ok;
}

host::HResult TPcbLibDocument::SetCurrentComponent(host::IPCB_LibComponent* component) {
  current_ = host::Ref<host::IPCB_LibComponent>(component);
  return host::S_Ok;
}

TPcbEntries TPcbLibDocument::Entries(host::PcbObjectSet kinds) {
  TPcbEntries out;
  // Only footprints are children here; a set without the component kind gives no entries.
  if ((kinds & host::MkPcbSet(host::eComponentObject)) == 0) return out;
  out.reserve(footprints_.size());
  for (const auto& fp : footprints_) out.push_back({host::Ref<host::IPCB_Primitive>(fp.Get()), fp.Get()});
  return out;
}

host::HResult TPcbLibDocument::AddCopyOf(host::IPCB_LibComponent* component) {
  auto* own = dynamic_cast<TPcbLibComponent*>(component);
  if (!own) return host::E_Fail;
  // The copy has its own child objects and no owner, so Append places it last with a new stamp.
  Append(own->Copy());
  return host::S_Ok;
}

host::HResult TPcbBoard::CopyComponentToLibrary(host::IPCB_LibComponent* component) {
  return library_->AddCopyOf(component);
}

host::HResult TPcbBoard::GetChangedState(bool& state) {
  state = library_->ChangedState();
  return host::S_Ok;
}

host::HResult TPcbBoard::SetChangedState(bool state) {
  library_->SetChangedState(state);
  return host::S_Ok;
}

// No views are kept, so there is nothing to release or redraw.
host::HResult TPcbBoard::ReleaseComponentView(host::IPCB_LibComponent*) { return host::S_Ok; }
host::HResult TPcbBoard::GraphicallyInvalidate() { return host::S_Ok; }

host::HResult OpenPcbLibDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                 std::string& error) {
  // Unchanged saved files skip parsing; otherwise a missing file gives a new library with its
  // default footprint.
  if (host::Ref<TPcbLibDocument> saved = TPcbLibDocument::FromSavedFile(path)) {
    document = saved;
    return host::S_Ok;
  }
  return OpenJsonDocument<TPcbLibDocument>(path, document, error);
}

host::HResult TPcbServer::GetPCBLibraryByPath(const std::string& path, host::Ref<host::IPCB_Library>& library) {
  // Empty when the path is not open or is open as another kind of document.
  library = FindOpenDocument(client_, path).As<host::IPCB_Library>();
  return host::S_Ok;
}

host::HResult TPcbServer::GetCurrentPCBLibrary(host::Ref<host::IPCB_Library>& library) {
  // Only a successful PcbLib open through the registered kind sets this path.
  library = currentPath_.empty() ? host::Ref<host::IPCB_Library>()
                                 : FindOpenDocument(client_, currentPath_).As<host::IPCB_Library>();
  return host::S_Ok;
}

host::HResult TPcbServer::DestroyPCBLibComp(host::Ref<host::IPCB_LibComponent>& component) {
  component.Reset();
  return host::S_Ok;
}

void RegisterPcbEditor(THostClient& client) {
  auto server = host::MakeRef<TPcbServer>(client);
  // The open handler and the module share one server, so an open made through the handler becomes
  // the module's current library.
  client.RegisterDocumentKind("PcbLib", [server](const std::string& path, host::Ref<host::IServerDocument>& document,
                                                 std::string& error) {
    const host::HResult status = OpenPcbLibDocument(path, document, error);
    if (host::Succeeded(status)) server->SetCurrentLibrary(path);
    return status;
  });
  client.RegisterServerModule("PCB", server);
}

}  // namespace qh
