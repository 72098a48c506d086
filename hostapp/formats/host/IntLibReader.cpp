/*
 * Parses an integrated library document. ReadIntLib hands the text and the expected format to
 * ReadLibraryDocument, and ReadLibrary then fills the package, components, footprints and files,
 * reading each list through ReadList. Components reuse the symbol reader and footprints reuse
 * ReadPcbFootprint. Each level keeps the keys it does not recognise in its Extra.
 */
#include "hostapp/formats/host/IntLibReader.h"

#include "hostapp/formats/host/HostFields.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SchLibReader.h"

namespace qh {

namespace {

// "resolved" is the package-relative path, or null when the link did not resolve.
std::optional<std::string> ReadResolved(const TJsonReader& in) {
  // The type is checked first, so an explicit null becomes nullopt instead of being read as text.
  if (in.Type("resolved") == TJson::value_t::null) return std::nullopt;
  return in.Text("resolved");
}

TResolvedModel ReadModel(const TJsonReader& in) {
  return {in.Text("modelType"), in.Text("modelName"), ReadResolved(in),
          in.UnknownKeys({"modelType", "modelName", "resolved"})};
}

TIntLibComponent ReadComponent(const TJsonReader& in) {
  TIntLibComponent component;
  component.Library = in.Text("library");
  // Leaving out "library" and "models" keeps them from landing among the symbol's kept keys, where
  // they would be written a second time.
  component.Symbol = ReadSymbol(in, {"library", "models"});
  component.Models = ReadList(in, "models", &ReadModel);
  return component;
}

TIntLibFile ReadFile(const TJsonReader& in) {
  return {in.Text("path"), in.Text("kind"), in.UnknownKeys({"path", "kind"})};
}

TIntLibrary ReadLibrary(const TJsonReader& root) {
  TIntLibrary library;
  library.Package = root.Text("package");
  library.Components = ReadList(root, "components", &ReadComponent);
  library.Footprints = ReadList(root, "footprints", &ReadPcbFootprint);
  library.Files = ReadList(root, "files", &ReadFile);
  // "format" and "version" are listed so they are not kept as unknown keys, which the writer would
  // otherwise repeat after its own.
  library.Extra = root.UnknownKeys({"format", "version", "package", "components", "footprints", "files"});
  return library;
}

}  // namespace

TIntLibrary ReadIntLib(const std::string& text) { return ReadLibraryDocument(text, cIntLibFormat, &ReadLibrary); }

}  // namespace qh
