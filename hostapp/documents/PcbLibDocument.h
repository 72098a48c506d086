#pragma once
// "PcbLib" documents: a PCB library in memory, made from and saved as the
// values of its file, its board, and the "PCB" server module that hands
// them out.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/Pcb.h"
#include "hostapp/server/Client.h"
#include "hostapp/documents/Document.h"
#include "hostapp/documents/PcbObjects.h"
#include "hostapp/formats/host/SavedTexts.h"

namespace qh {

class TPcbLibDocument final : public TDocument<host::IPCB_Library>,
                              public TPcbChildSource,
                              public TPcbNameListener {
 public:
  // A new library holding the one default footprint "PCBComponent_1".
  explicit TPcbLibDocument(std::string path);
  // Footprints that outlive the document no longer report to it.
  ~TPcbLibDocument() override;
  // Reads a library file's text; raises EJsonFormat naming the line of a problem.
  static host::Ref<TPcbLibDocument> Load(const std::string& path, const std::string& text);
  // The file at path as this process saved it, when it still holds what
  // was saved; else null.
  static host::Ref<TPcbLibDocument> FromSavedFile(const std::string& path);

  host::HResult GetDocumentPath(std::string& path) override;
  host::HResult LibraryIterator_Create(host::Ref<host::IPCB_Iterator>& iterator) override;
  host::HResult LibraryIterator_Destroy(host::IPCB_Iterator* iterator) override;
  host::HResult GetComponentByName(const std::string& name, host::Ref<host::IPCB_LibComponent>& component) override;
  host::HResult GetBoard(host::Ref<host::IPCB_Board>& board) override;
  host::HResult RegisterComponent(host::IPCB_LibComponent* component) override;
  host::HResult DeRegisterComponent(host::Ref<host::IPCB_LibComponent>& component) override;
  host::HResult RemoveComponent(host::IPCB_LibComponent* component) override;
  host::HResult CreateScratchComponent(host::Ref<host::IPCB_LibComponent>& component) override;
  host::HResult GetCurrentComponent(host::Ref<host::IPCB_LibComponent>& component) override;
  host::HResult SetCurrentComponent(host::IPCB_LibComponent* component) override;

  TPcbEntries Entries(host::PcbObjectSet kinds) override;
  const void* Identity() const override { return this; }

  // Appends an independent copy of a footprint of any library.
  host::HResult AddCopyOf(host::IPCB_LibComponent* component);
  const std::vector<host::Ref<TPcbLibComponent>>& Footprints() const { return footprints_; }
  bool ChangedState() const { return changedState_; }
  void SetChangedState(bool state) { changedState_ = state; }
  // What the library holds now; pads and drawn primitives are shared.
  TPcbLibrary Values() const;
  void Write(TJsonWriter& out) const { WritePcbLib(out, Values()); }
  TJson ToJson() const { return JsonOf(*this); }
  void Renamed(TPcbLibComponent& footprint, const std::string& oldName) override;
  // A short human summary: footprints with description, height, pads, bodies.
  std::string Summary();

 protected:
  std::string SaveToFile(const std::string& path) override;

 private:
  TPcbLibDocument(std::string path, bool withDefault);
  static host::Ref<TPcbLibDocument> FromValues(const std::string& path, TPcbLibrary values);
  void Append(host::Ref<TPcbLibComponent> footprint);
  void Index(TPcbLibComponent& footprint);
  void Unindex(TPcbLibComponent& footprint, const std::string& name);

  std::vector<host::Ref<TPcbLibComponent>> footprints_;
  // Upper-case name -> the footprints of that name in library order, so
  // that look-ups by name stay cheap in large libraries.
  std::unordered_map<std::string, std::vector<TPcbLibComponent*>> byName_;
  std::uint64_t nextStamp_ = 0;
  host::Ref<host::IPCB_LibComponent> current_;
  bool changedState_ = false;
  TJson extra_;  // unknown root keys; null when none
};

// The board behind a library document; it keeps the document alive.
class TPcbBoard final : public host::Object<host::IPCB_Board> {
 public:
  explicit TPcbBoard(host::Ref<TPcbLibDocument> library) : library_(std::move(library)) {}
  host::HResult CopyComponentToLibrary(host::IPCB_LibComponent* component) override;
  host::HResult GetChangedState(bool& state) override;
  host::HResult SetChangedState(bool state) override;
  host::HResult ReleaseComponentView(host::IPCB_LibComponent* component) override;
  host::HResult GraphicallyInvalidate() override;

 private:
  host::Ref<TPcbLibDocument> library_;
};

host::HResult OpenPcbLibDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                 std::string& error);

class TPcbServer final : public host::Object<host::IPCB_ServerInterface> {
 public:
  explicit TPcbServer(THostClient& client) : client_(client) {}
  host::HResult GetPCBLibraryByPath(const std::string& path, host::Ref<host::IPCB_Library>& library) override;
  host::HResult GetCurrentPCBLibrary(host::Ref<host::IPCB_Library>& library) override;
  host::HResult DestroyPCBLibComp(host::Ref<host::IPCB_LibComponent>& component) override;
  // A library that was just opened is the one the editor shows.
  void SetCurrentLibrary(const std::string& path) { currentPath_ = path; }

 private:
  THostClient& client_;
  std::string currentPath_;
};

// Registers the "PcbLib" document kind and the "PCB" server module.
void RegisterPcbEditor(THostClient& client);

}  // namespace qh
