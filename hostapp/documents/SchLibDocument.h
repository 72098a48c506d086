#pragma once
// "SchLib" documents: a schematic library in memory, made from and saved as
// the values of its file, and the "SCH" server module that hands them out.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Sch.h"
#include "hostapp/server/Client.h"
#include "hostapp/documents/Document.h"
#include "hostapp/formats/host/SavedTexts.h"
#include "hostapp/documents/SchObjects.h"

namespace qh {

class TSchLibDocument final : public TDocument<host::ISch_Lib>, public TSchChildSource {
 public:
  // A new library holding the one default component "Component_1".
  explicit TSchLibDocument(std::string path);
  // Reads the file at path; raises EJsonFormat naming the line of a problem.
  static host::Ref<TSchLibDocument> Load(const std::string& path, const std::string& text);

  host::HResult GetObjectId(int& kind) override;
  host::HResult SchIterator_Create(host::Ref<host::ISch_Iterator>& iterator) override;
  host::HResult SchIterator_Destroy(host::ISch_Iterator* iterator) override;
  host::HResult AddSchObject(host::ISch_GraphicalObject* object) override;
  host::HResult RemoveSchObject(host::ISch_GraphicalObject* object) override;
  host::HResult GetDocumentPath(std::string& path) override;
  host::HResult AddSchComponent(host::ISch_Component* component) override;
  host::HResult RemoveSchComponent(host::ISch_Component* component) override;
  host::HResult PreProcess() override;
  host::HResult PostProcess() override;

  TSchEntries Entries(host::SchObjectSet kinds) override;
  const void* Identity() const override { return this; }
  const std::vector<host::Ref<TSchComponent>>& Components() const { return components_; }
  // With layout: where each component's members went, for the compile.
  // What the library holds now; unchanged pins and the graphics are shared.
  TSchLibrary Values() const;
  void Write(TJsonWriter& out) const;
  TJson ToJson() const { return JsonOf(*this); }
  // A short human summary: components, aliases, parameter counts, pins, models.
  std::string Summary();

 protected:
  std::string SaveToFile(const std::string& path) override;

 private:
  TSchLibDocument(std::string path, bool withDefault);
  TSchLibrary ValuesToSave(const std::string& path);

  std::vector<host::Ref<TSchComponent>> components_;
  TJson extra_;  // unknown root keys; null when none
  // The values the last save left remembered (serial 0: none), and the
  // count of schematic edits then.
  struct TKeptSave {
    std::uint64_t Serial = 0;
    std::uint64_t Edits = 0;
  };
  TKeptSave kept_;
};

// Opens a "SchLib" document: the file's library, or a new one when there is
// no file; on failure error names the file, the line and the problem.
host::HResult OpenSchLibDocument(const std::string& path, host::Ref<host::IServerDocument>& document,
                                 std::string& error);

class TSchServer final : public host::Object<host::ISch_ServerInterface> {
 public:
  explicit TSchServer(THostClient& client) : client_(client) {}
  host::HResult SchObjectFactory(int kind, int creationMode, host::Ref<host::ISch_GraphicalObject>& object) override;
  host::HResult GetSchDocumentByPath(const std::string& path, host::Ref<host::ISch_Document>& document) override;
  host::HResult CreateComponentPainterView(host::Ref<host::IComponentPainterView>& view) override;

 private:
  THostClient& client_;
};

// Registers the "SchLib" document kind and the "SCH" server module.
void RegisterSchematicEditor(THostClient& client);

}  // namespace qh
