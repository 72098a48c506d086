#pragma once
// PCB libraries and footprints: working copies the footprints are taken
// from, and target libraries into which footprint copies are exported.
#include <memory>
#include <string>
#include <vector>

#include "host/Host.h"

namespace quor {

class TPCBLibrary;

class TPcbFootprint {
 public:
  TPcbFootprint(host::Ref<host::IPCB_LibComponent> component, TPCBLibrary* library);

  // Takes the footprint named Name out of its working copy (fromSource) or
  // its library, opening that library when needed; empty when it is gone.
  void Refetch(bool fromSource);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  host::TCoord Height() const { return height_; }
  void SetHeight(host::TCoord height) { height_ = height; }
  const std::string& Description() const { return description_; }
  void SetDescription(std::string description) { description_ = std::move(description); }
  host::IPCB_LibComponent* Component() const { return component_.Get(); }
  TPCBLibrary* SourceLibrary() const { return sourceLibrary_; }
  void SetSourceLibrary(TPCBLibrary* library) { sourceLibrary_ = library; }
  TPCBLibrary* Library() const { return library_; }
  void SetLibrary(TPCBLibrary* library) { library_ = library; }

 private:
  std::string name_;
  host::TCoord height_ = 0;
  std::string description_;
  host::Ref<host::IPCB_LibComponent> component_;
  TPCBLibrary* sourceLibrary_ = nullptr;
  TPCBLibrary* library_ = nullptr;
};

using TFootprints = std::vector<std::unique_ptr<TPcbFootprint>>;

class TPCBLibrary {
 public:
  TPCBLibrary() = default;
  // Closes the document; the footprints of Footprints are not freed.
  ~TPCBLibrary();
  TPCBLibrary(const TPCBLibrary&) = delete;
  TPCBLibrary& operator=(const TPCBLibrary&) = delete;

  // Opens the library at Path in the host unless a document is held.
  void OpenDocument();
  // Closes the document; Document and Lib are cleared even when that fails.
  void CloseDocument();
  // Opens the library at path when the file exists; always false.
  bool OpenSource(const std::string& fileName, const std::string& path);
  // Every footprint of the open library, in the host's order, read with its
  // name, description and height; empty when no library is open.
  TFootprints LoadFootprints();
  // Copies every footprint into target when both are open.
  void CopyFootprintsTo(TPCBLibrary& target);
  void RemoveDefaultFootprint();
  // Writes the footprints of Footprints into the library file of that name
  // in folder, replacing footprints of the same name and keeping others.
  void Export(const std::string& folder);

  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string fileName) { fileName_ = std::move(fileName); }
  const std::string& Path() const { return path_; }
  void SetPath(std::string path) { path_ = std::move(path); }
  // The footprints to export (not owned), in the order added.
  const std::vector<TPcbFootprint*>& Footprints() const { return footprints_; }
  void AddFootprint(TPcbFootprint& footprint) { footprints_.push_back(&footprint); }
  host::IPCB_Library* Lib() const { return lib_.Get(); }
  host::IServerDocument* Document() const { return document_.Get(); }

 private:
  void ExportInto(TPCBLibrary& target, const TFootprints& existing);

  std::string fileName_;
  std::string path_;
  std::vector<TPcbFootprint*> footprints_;
  host::Ref<host::IPCB_Library> lib_;
  host::Ref<host::IServerDocument> document_;
};

// Copies component into library through the library's board and returns
// the copy found there under the component's name (empty when either is
// missing or no copy is found).
host::Ref<host::IPCB_LibComponent> CopyFootprint(host::IPCB_LibComponent* component, host::IPCB_Library* library);

// The footprints of a library (kind set 512) and the 3D bodies of a
// footprint (kind set 4096), in the host's order; the iterator is destroyed
// on its container also when reading fails.
std::vector<host::Ref<host::IPCB_LibComponent>> LibraryFootprints(host::IPCB_Library& library);
std::vector<host::Ref<host::IPCB_ComponentBody>> FootprintBodies(host::IPCB_LibComponent& footprint);

}  // namespace quor
