#include "hostapp/compile/Compile.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/formats/Package.h"
#include "hostapp/formats/host/IntLibWriter.h"
#include "hostapp/formats/host/PcbLibReader.h"
#include "hostapp/formats/host/SavedTexts.h"
#include "hostapp/formats/host/SchLibReader.h"
#include "hostapp/server/LibraryManager.h"

namespace qh {

namespace {

constexpr const char* cMessageClass = "Error";

// Files of these kinds are libraries, never simulation model files.
bool IsLibraryDocument(const std::string& path) {
  static const char* const kinds[] = {".SchLib", ".PcbLib", ".PCB3DLib", ".IntLib", ".LibPkg"};
  const std::string ext = quor::ExtractFileExt(path);
  for (const char* kind : kinds)
    if (quor::SameText(ext, kind)) return true;
  return false;
}

// A library's values and, when this process saved its text, that text
// with where each item went.
template <class Values>
struct TLibrarySource {
  Values Library;
  std::string Text;
  std::vector<TWrittenSpan> Items;

  // Item i's text as saved, or empty when the library was parsed.
  std::string_view Saved(std::size_t i) const {
    return Items.empty() ? std::string_view() : std::string_view(Text).substr(Items[i].Begin, Items[i].End - Items[i].Begin);
  }
};

// Reads the library file at path: the values this process saved there when
// the file still holds their text, else the file parsed by read. Raises
// ELibrarySource or EJsonFormat.
template <class Values, class Saved, class Read>
TLibrarySource<Values> ReadLibrarySource(const std::string& path, Read&& read) {
  std::optional<TSavedFile> saved = TakeSavedFile(path);
  if (auto* values = saved ? dynamic_cast<Saved*>(saved->Document.get()) : nullptr)
    return {std::move(values->Values), std::move(saved->Text), std::move(saved->Layout.Items)};
  return {read(saved ? saved->Text : ReadLibraryText(path)), {}, {}};
}

// A footprint of the search paths, with its object's text when saved.
struct TFootprintSource {
  std::string Library;  // full path of the PCB library
  const TPcbFootprint* Footprint = nullptr;
  std::string_view Saved;
};

// One compile: the package, what its search paths hold, and the integrated
// library being written.
class TCompilation {
 public:
  TCompilation(const TPackageFile& package, host::IMessagesPanel& panel) : package_(package), panel_(panel) {}

  // The integrated library's text; library receives its values.
  std::string Build(TIntLibrary& library) {
    files_ = FindSearchPathFiles(package_.SearchPaths);
    IndexFiles();
    LoadFootprints();
    TJsonWriter out;
    out.Reserve(EstimatedSize());
    library.Package = quor::ExtractFileName(package_.Path);
    TIntLibWriter writer(out, library.Package);
    for (const std::string& document : package_.Documents) AddLibrary(document, writer, library);
    writer.BeginFootprints();
    for (const TFootprintSource* footprint : footprints_) {
      if (footprint->Saved.empty()) writer.AddFootprint(*footprint->Footprint);
      else writer.AddFootprint(footprint->Saved);
      library.Footprints.push_back(*footprint->Footprint);
    }
    library.Files = std::move(modelFiles_);
    writer.Finish(library.Files);
    return out.Finish();
  }

  std::size_t ComponentCount() const { return componentCount_; }
  std::size_t AliasCount() const { return aliasCount_; }

  void Report(const std::string& object, const std::string& text) {
    panel_.AddMessage(cMessageClass, text, object, package_.Path, "", "", 0, false, "", "");
  }

 private:
  // The first file of each name, and of each model name (library
  // documents left out), letters folded.
  void IndexFiles() {
    for (const std::string& file : files_) {
      const std::string name = quor::ExtractFileName(file);
      filesByName_.try_emplace(quor::UpperCase(name), file);
      if (!IsLibraryDocument(file)) modelsByName_.try_emplace(quor::UpperCase(quor::ChangeFileExt(name, "")), file);
    }
  }

  // The integrated library holds the schematic libraries' components with
  // a little more each, and the few footprints they use: a text this long
  // is mostly written in one piece.
  std::size_t EstimatedSize() const {
    std::size_t size = 0;
    std::error_code error;
    for (const std::string& document : package_.Documents)
      if (const std::uintmax_t bytes = std::filesystem::file_size(document, error); !error) size += bytes;
    return size / 4 * 5;
  }

  void LoadFootprints() {
    for (const std::string& file : files_) {
      if (!quor::SameText(quor::ExtractFileExt(file), ".PcbLib")) continue;
      try {
        IndexFootprints(file, pcbLibraries_.emplace_back(ReadLibrarySource<TPcbLibrary, TSavedPcbLib>(file, &ReadPcbLib)));
      } catch (const std::runtime_error& problem) {
        Report(package_.RelativePath(file), problem.what());
      }
    }
  }

  void IndexFootprints(const std::string& file, const TLibrarySource<TPcbLibrary>& source) {
    const std::vector<TPcbFootprint>& footprints = source.Library.Footprints;
    for (std::size_t i = 0; i < footprints.size(); ++i)
      footprintsByName_.try_emplace(quor::UpperCase(footprints[i].Name),
                                    TFootprintSource{file, &footprints[i], source.Saved(i)});
  }

  void AddLibrary(const std::string& document, TIntLibWriter& writer, TIntLibrary& library) {
    library_ = quor::ExtractFileName(document);
    try {
      TLibrarySource<TSchLibrary> source =
          ReadLibrarySource<TSchLibrary, TSavedSchLib>(document, [](const std::string& text) { return ReadSchLib(text); });
      std::vector<TSymbol>& symbols = source.Library.Components;
      for (std::size_t i = 0; i < symbols.size(); ++i)
        AddComponent(std::move(symbols[i]), source.Saved(i), writer, library);
    } catch (const std::runtime_error& problem) {
      Report(library_, problem.what());
    }
  }

  // Written only once every link has been resolved; saved: the symbol's
  // members as a text saved this run holds them.
  void AddComponent(TSymbol symbol, std::string_view saved, TIntLibWriter& writer, TIntLibrary& library) {
    const std::string object = library_ + " / " + symbol.Name;
    TIntLibComponent& component = library.Components.emplace_back(TIntLibComponent{library_, std::move(symbol), {}});
    component.Models.reserve(component.Symbol.Implementations.size());
    for (const TSymbolImplementation& link : component.Symbol.Implementations)
      component.Models.push_back(Resolve(link, object));
    if (saved.empty()) writer.AddComponent(component);
    else writer.AddComponent(library_, saved, component.Models);
    ++componentCount_;
    aliasCount_ += component.Symbol.Aliases.size();
  }

  // The file the link resolves to, relative to the package, or none
  // (reported for the kinds that must resolve).
  TResolvedModel Resolve(const TSymbolImplementation& link, const std::string& object) {
    TResolvedModel model{link.ModelType, link.ModelName, std::nullopt, {}};
    std::string file;
    if (quor::SameText(link.ModelType, "PCBLIB")) file = ResolveFootprint(link.ModelName, object);
    else if (quor::SameText(link.ModelType, "PCB3DLib")) file = ResolvePcb3d(link, object);
    else if (quor::SameText(link.ModelType, "SIM")) file = ResolveSimModel(link.ModelName, object);
    if (!file.empty()) model.Resolved = RelativePath(file);
    return model;
  }

  std::string ResolveFootprint(const std::string& name, const std::string& object) {
    const auto it = footprintsByName_.find(quor::UpperCase(name));
    if (it == footprintsByName_.end()) {
      Report(object, "Footprint " + name + " not found in the search paths");
      return {};
    }
    if (footprintsTaken_.insert(it->first).second) footprints_.push_back(&it->second);
    return it->second.Library;
  }

  std::string ResolvePcb3d(const TSymbolImplementation& link, const std::string& object) {
    const std::string location = DataFileLocation(link);
    if (const std::string fileName = quor::ExtractFileName(location); !fileName.empty())
      if (const auto it = filesByName_.find(quor::UpperCase(fileName)); it != filesByName_.end())
        return TakeFile(it->second, "PCB3DLib");
    Report(object, "3D model library " + (location.empty() ? link.ModelName : location) +
                       " not found in the search paths");
    return {};
  }

  std::string ResolveSimModel(const std::string& name, const std::string& object) {
    if (const auto it = modelsByName_.find(quor::UpperCase(name)); it != modelsByName_.end())
      return TakeFile(it->second, "SIM");
    Report(object, "Simulation model " + name + " not found in the search paths");
    return {};
  }

  // The first data-file link with a location.
  static std::string DataFileLocation(const TSymbolImplementation& link) {
    for (const TDataFileLink& file : link.DataFileLinks)
      if (std::string location = quor::Trim(file.Location); !location.empty()) return location;
    return {};
  }

  // Many links resolve to the same few files.
  const std::string& RelativePath(const std::string& file) {
    auto [it, added] = relativePaths_.try_emplace(file);
    if (added) it->second = package_.RelativePath(file);
    return it->second;
  }

  std::string TakeFile(const std::string& file, const char* kind) {
    if (filesTaken_.insert(file).second) modelFiles_.push_back({RelativePath(file), kind, {}});
    return file;
  }

  const TPackageFile& package_;
  host::IMessagesPanel& panel_;
  std::vector<std::string> files_;
  std::unordered_map<std::string, std::string> filesByName_;   // upper-case file name, first found wins
  std::unordered_map<std::string, std::string> modelsByName_;  // upper-case name without extension
  std::deque<TLibrarySource<TPcbLibrary>> pcbLibraries_;       // stays in place: the index points into it
  std::unordered_map<std::string, TFootprintSource> footprintsByName_;  // upper-case name, first found wins
  std::string library_;
  std::size_t componentCount_ = 0;
  std::size_t aliasCount_ = 0;
  std::vector<const TFootprintSource*> footprints_;
  std::unordered_set<std::string> footprintsTaken_;
  std::vector<TIntLibFile> modelFiles_;
  std::unordered_set<std::string> filesTaken_;
  std::unordered_map<std::string, std::string> relativePaths_;  // full path to package-relative
};

}  // namespace

TPackageCompiler::TPackageCompiler(host::IMessagesPanel& panel, TLibraryManager& libraries)
    : panel_(panel), libraries_(libraries) {}

bool TPackageCompiler::Compile(const std::string& packagePath) {
  TPackageFile package;
  if (const std::string problem = ReadPackageFile(packagePath, package); !problem.empty()) {
    panel_.AddMessage(cMessageClass, problem, quor::ExtractFileName(packagePath), packagePath, "", "", 0, false, "",
                      "");
    return false;
  }
  TCompilation compilation(package, panel_);
  const std::string target = package.IntLibPath();
  const std::string targetName = quor::ExtractFileName(target);
  if (libraries_.HoldsLibrary(target)) {
    compilation.Report(targetName, "The integrated library is in use by the library manager and was not replaced");
    return false;
  }
  TIntLibrary library;
  if (const std::string error = quor::WriteFileAtomically(target, compilation.Build(library)).Text(); !error.empty()) {
    compilation.Report(targetName, error);
    return false;
  }
  libraries_.TakeHold(target);
  componentCount_ = compilation.ComponentCount();
  aliasCount_ = compilation.AliasCount();
  compiled_ = std::move(library);
  return true;
}

}  // namespace qh
