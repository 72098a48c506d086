#pragma once
// The one writer of integrated libraries: values to text. The compile
// writes one piece at a time, components first, as it resolves them, and
// may copy an item as a text saved this run already holds it.
#include <string>
#include <string_view>
#include <vector>

#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/host/IntLibValues.h"

namespace qh {

class TIntLibWriter {
 public:
  // Starts the document of the package (its file name) with its components.
  TIntLibWriter(TJsonWriter& out, const std::string& package);

  void AddComponent(const TIntLibComponent& component);
  // A component whose symbol members are members (as WriteSymbolMembers
  // wrote them, with no "library" or "models" among them).
  void AddComponent(const std::string& library, std::string_view members, const std::vector<TResolvedModel>& models);

  // Ends the components; the footprints follow.
  void BeginFootprints();
  void AddFootprint(const TPcbFootprint& footprint);
  // A footprint object as WritePcbFootprint wrote it.
  void AddFootprint(std::string_view object);

  // Ends the footprints and the document.
  void Finish(const std::vector<TIntLibFile>& files, const TJson& extra = {});

 private:
  template <class WriteMembers>
  void WriteComponent(const std::string& library, WriteMembers&& members, const std::vector<TResolvedModel>& models);

  TJsonWriter& out_;
};

// The whole document.
void WriteIntLib(TJsonWriter& out, const TIntLibrary& library);

}  // namespace qh
