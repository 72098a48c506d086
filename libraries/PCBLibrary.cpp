/*
 * Reads, copies and writes PCB footprint libraries through the host PCB editor. Collect turns a
 * host iterator into a list of typed references, and LibraryFootprints and FootprintBodies build
 * on it. CopyFootprint places a footprint into a library by way of that library's board. A
 * TPCBLibrary opens its document lazily, and LoadFootprints turns the document's footprints into
 * TPcbFootprint records. Export writes the held footprints into a file in a folder, opening the
 * file if it exists and creating it if not. It replaces footprints of the same name, settles body
 * heights and saves once.
 */
#include "libraries/PCBLibrary.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "common/Text.h"
#include "libraries/PCB3DLibrary.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/RunSteps.h"

namespace quor {

namespace {

// Looked up by name and removed only from files that Export creates.
constexpr const char* cDefaultFootprint = "PCBComponent_1";

// Walks an iterator created on a container and destroys it there, also
// when reading fails.
template <class I, class Create, class Destroy>
std::vector<host::Ref<I>> Collect(host::PcbObjectSet kinds, Create create, Destroy destroy) {
  host::Ref<host::IPCB_Iterator> iterator;
  Check(create(iterator), "Could not iterate a PCB object");
  if (!iterator) throw EHostError("Could not iterate a PCB object");
  // The guard's destructor destroys the iterator even when a later Check or push_back throws.
  // Destroyer refers to the destroy parameter, which lives for the whole call.
  struct Release {
    Destroy& Destroyer;
    host::IPCB_Iterator* Iterator;
    ~Release() { Destroyer(Iterator); }
  } release{destroy, iterator.Get()};
  Check(iterator->AddFilter_ObjectSet(kinds), "Could not set up an iterator");
  std::vector<host::Ref<I>> objects;
  host::Ref<host::IPCB_Primitive> object;
  Check(iterator->FirstPCBObject(object), "Could not iterate a PCB object");
  while (object) {
    if (auto typed = object.As<I>()) objects.push_back(std::move(typed));
    Check(iterator->NextPCBObject(object), "Could not iterate a PCB object");
  }
  return objects;
}

std::string NameOf(host::IPCB_LibComponent& component) {
  std::string name;
  Check(component.GetName(name), "Could not read a footprint name");
  return name;
}

// The footprints a file held, by name (letter case ignored), in file order;
// each is taken once, when a new copy replaces it.
class TReplaceable {
 public:
  // Keys are upper-cased, so "SOT23" and "sot23" share one list, which keeps file order.
  explicit TReplaceable(const TFootprints& footprints) {
    for (const auto& fp : footprints) byName_[UpperCase(fp->Name())].push_back(fp.get());
  }
  TPcbFootprint* Take(const std::string& name) {
    const auto found = byName_.find(UpperCase(name));
    if (found == byName_.end() || found->second.empty()) return nullptr;
    TPcbFootprint* first = found->second.front();
    // The front entry is erased, so a second new copy of one name takes the second old footprint
    // of that name; with none left, Take returns nullptr.
    found->second.erase(found->second.begin());
    return first;
  }

 private:
  std::unordered_map<std::string, std::vector<TPcbFootprint*>> byName_;
};

std::string SourcePathOf(const TPcbFootprint* footprint) {
  // Footprints without a source library all get the empty path, so the stable sort keeps them
  // together.
  return footprint->SourceLibrary() ? footprint->SourceLibrary()->Path() : std::string();
}

}  // namespace

std::vector<host::Ref<host::IPCB_LibComponent>> LibraryFootprints(host::IPCB_Library& library) {
  return Collect<host::IPCB_LibComponent>(
      host::MkPcbSet(host::eComponentObject),
      [&](host::Ref<host::IPCB_Iterator>& it) { return library.LibraryIterator_Create(it); },
      [&](host::IPCB_Iterator* it) { library.LibraryIterator_Destroy(it); });
}

std::vector<host::Ref<host::IPCB_ComponentBody>> FootprintBodies(host::IPCB_LibComponent& footprint) {
  return Collect<host::IPCB_ComponentBody>(
      host::MkPcbSet(host::eComponentBodyObject),
      [&](host::Ref<host::IPCB_Iterator>& it) { return footprint.GroupIterator_Create(it); },
      [&](host::IPCB_Iterator* it) { footprint.GroupIterator_Destroy(it); });
}

host::Ref<host::IPCB_LibComponent> CopyFootprint(host::IPCB_LibComponent* component, host::IPCB_Library* library) {
  // A null footprint or library gives an empty reference and copies nothing.
  if (!component || !library) return {};
  host::Ref<host::IPCB_Board> board;
  Check(library->GetBoard(board), "Could not reach the library's board");
  if (!board) throw EHostError("The PCB library has no board");
  // The board makes the copy; the copy is then found again by the source's name and registered
  // with the library.
  Check(board->CopyComponentToLibrary(component), "Could not copy a footprint");
  const std::string name = NameOf(*component);
  host::Ref<host::IPCB_LibComponent> copy;
  Check(library->GetComponentByName(name, copy), "Could not find footprint " + name);
  if (copy) Check(library->RegisterComponent(copy.Get()), "Could not register footprint " + name);
  return copy;
}

// ---- TPcbFootprint ----

TPcbFootprint::TPcbFootprint(host::Ref<host::IPCB_LibComponent> component, TPCBLibrary* library)
    : component_(std::move(component)), library_(library) {}

void TPcbFootprint::Refetch(bool fromSource) {
  // The handle is reset first, so a missing library or a failed lookup leaves Component empty
  // instead of stale.
  component_.Reset();
  TPCBLibrary* library = fromSource ? sourceLibrary_ : library_;
  if (!library) return;
  // Opens the document only if it is not open yet; lib may still be empty afterwards.
  library->OpenDocument();
  if (library->Lib())
    Check(library->Lib()->GetComponentByName(name_, component_), "Could not find footprint " + name_);
}

// ---- TPCBLibrary ----

TPCBLibrary::~TPCBLibrary() {
  if (document_) document_->Close();
}

void TPCBLibrary::OpenDocument() {
  if (document_) return;
  document_ = HostDocument("PcbLib", path_);
  auto server = PcbServer();
  if (!server) throw EHostError("The PCB editor is not available");
  Check(server->GetPCBLibraryByPath(path_, lib_), "Could not find " + path_);
}

void TPCBLibrary::CloseDocument() {
  if (!document_) return;
  // The status is read before the references are dropped, so the library counts as closed even
  // when Close failed, and the failure is reported last.
  const host::HResult status = document_->Close();
  document_.Reset();
  lib_.Reset();
  Check(status, "Could not close " + path_);
}

bool TPCBLibrary::OpenSource(const std::string& fileName, const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  path_ = path;
  fileName_ = fileName;
  OpenDocument();
  return false;
}

TFootprints TPCBLibrary::LoadFootprints() {
  TFootprints footprints;
  // A library that is not open yields an empty list.
  if (!lib_) return footprints;
  for (const auto& component : LibraryFootprints(*lib_)) {
    // Each record points back to this library; its name, description and height are read once, at
    // load time.
    auto footprint = std::make_unique<TPcbFootprint>(component, this);
    std::string description;
    host::TCoord height = 0;
    Check(component->GetDescription(description), "Could not read a footprint description");
    Check(component->GetHeight(height), "Could not read a footprint height");
    footprint->SetName(NameOf(*component));
    footprint->SetDescription(std::move(description));
    footprint->SetHeight(height);
    footprints.push_back(std::move(footprint));
  }
  return footprints;
}

void TPCBLibrary::CopyFootprintsTo(TPCBLibrary& target) {
  if (!lib_ || !target.lib_) return;
  for (const auto& component : LibraryFootprints(*lib_)) CopyFootprint(component.Get(), target.lib_.Get());
}

void TPCBLibrary::RemoveDefaultFootprint() {
  if (!lib_) return;
  host::Ref<host::IPCB_LibComponent> footprint;
  // When no footprint has that name, the lookup leaves the reference empty and nothing is removed.
  Check(lib_->GetComponentByName(cDefaultFootprint, footprint), "Could not look up the default footprint");
  if (!footprint) return;
  Check(lib_->DeRegisterComponent(footprint), "Could not remove the default footprint");
  Check(lib_->RemoveComponent(footprint.Get()), "Could not remove the default footprint");
}

void TPCBLibrary::Export(const std::string& folder) {
  path_ = IncludeTrailingPathDelimiter(folder) + fileName_;
  std::error_code error;
  // With the error_code overload, a location that cannot be checked counts as absent and takes the
  // create path.
  const bool existed = std::filesystem::exists(path_, error);
  TPCBLibrary target;
  TFootprints existing;
  if (existed) {
    // The footprints the existing file holds are loaded so that new copies of the same name can
    // replace them.
    target.OpenSource(CutTo(fileName_), CutTo(path_));
    existing = target.LoadFootprints();
  } else {
    // The file does not exist yet, so the fields are set directly and the document is opened to
    // create it.
    target.path_ = path_;
    target.fileName_ = ExtractFileName(path_);
    target.OpenDocument();
  }
  // When the target cannot be opened, every footprint is still counted as a done step, so the
  // run's progress stays in step.
  if (target.lib_)
    ExportInto(target, existing);
  else
    TRunSteps::Done(static_cast<int>(footprints_.size()));
  // This runs after the copies, so only a newly created file loses its default footprint.
  if (!existed) target.RemoveDefaultFootprint();
  // Heights settle before the one save, so no file is ever written with
  // bodies that do not fit its footprints.
  if (target.lib_) UpdateBodyHeights(*target.lib_);
  // This is the only save, made after the height pass.
  if (target.document_) Check(target.document_->Save(), "Could not save " + path_);
}

// Footprints are taken working copy by working copy, so that each is opened
// once; a footprint of the same name that the file held is replaced.
void TPCBLibrary::ExportInto(TPCBLibrary& target, const TFootprints& existing) {
  TReplaceable replaceable(existing);
  // The pointers are sorted on a copy, leaving footprints_ in its own order; the sort is stable,
  // so footprints from one source keep their order.
  std::vector<TPcbFootprint*> ordered = footprints_;
  std::stable_sort(ordered.begin(), ordered.end(), [](const TPcbFootprint* a, const TPcbFootprint* b) {
    return CompareText(SourcePathOf(a), SourcePathOf(b)) < 0;
  });
  TPCBLibrary* previous = nullptr;
  const int count = static_cast<int>(ordered.size());
  for (int i = 0; i < count; ++i) {
    TPcbFootprint& footprint = *ordered[i];
    // The step is counted before any skip, so footprints that cannot be found still advance
    // progress.
    TRunSteps::Done();
    LogStatus(Format("Exporting Footprint %d of %d: \"%s\"", i + 1, count, footprint.Name().c_str()));
    // Because the list is sorted by source path, each source document is closed once, when the
    // next source begins.
    if (previous && previous != footprint.SourceLibrary()) previous->CloseDocument();
    previous = footprint.SourceLibrary();
    // The footprint is looked up again in its source library, since a closed and reopened document
    // needs fresh handles.
    footprint.Refetch(true);
    // A footprint not found in its source is skipped, and any old footprint of that name stays in
    // the file.
    if (!footprint.Component()) continue;
    CopyFootprint(footprint.Component(), target.lib_.Get());
    // The old footprint is removed only after the new copy is in place; its handle is the one
    // loaded from the target file.
    if (TPcbFootprint* old = replaceable.Take(footprint.Name()))
      Check(target.lib_->RemoveComponent(old->Component()), "Could not replace footprint " + old->Name());
  }
}

}  // namespace quor
