/*
 * Compiles a library package into an integrated library written as JSON: the components of each
 * schematic library document, with their model links resolved against the files found on the
 * package's search paths. A TCompilation first indexes the footprints of every PCB library on
 * those paths by name and then walks the package documents. Each resolved footprint and model file
 * is copied into the output once. An unresolved link or an unreadable library is posted to the
 * message panel as an error, and the build goes on. TPackageCompiler reads the package, refuses to
 * replace a target that the library manager holds, writes the result, and then has the manager
 * take hold of it.
 */
#include "hostapp/Compile.h"

#include <deque>
#include <map>
#include <set>
#include <vector>

#include "common/Text.h"
#include "hostapp/Ini.h"
#include "hostapp/IntLibSources.h"
#include "hostapp/Package.h"
#include "hostapp/Workspace.h"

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

// Footprint points into a JSON tree held in TCompilation::pcbLibraries_, so it is valid only while
// that compilation lives.
struct TFootprintSource {
  std::string Library;  // full path of the PCB library
  const TOrderedJson* Footprint = nullptr;
};

// One compile: the package, what its search paths hold, and the integrated
// library being built.
class TCompilation {
 public:
  TCompilation(const TPackageFile& package, host::IMessagesPanel& panel) : package_(package), panel_(panel) {}

  // The steps must run in this order: files_ and the footprint index have to exist before
  // AddLibrary resolves links. footprints_ and modelFiles_ are moved into the result, so Build
  // runs once per TCompilation.
  TOrderedJson Build() {
    files_ = FindSearchPathFiles(package_.SearchPaths);
    LoadFootprints();
    TOrderedJson root;
    root["format"] = "quorhost.IntLib";
    root["version"] = 1;
    root["package"] = quor::ExtractFileName(package_.Path);
    root["components"] = TOrderedJson::array();
    for (const std::string& document : package_.Documents) AddLibrary(document, root["components"]);
    root["footprints"] = std::move(footprints_);
    root["files"] = std::move(modelFiles_);
    return root;
  }

  void Report(const std::string& object, const std::string& text) {
    // The object concerned goes in the source argument, and the package path goes in the document
    // argument.
    panel_.AddMessage(cMessageClass, text, object, package_.Path, "", "", 0, false, "", "");
  }

 private:
  void LoadFootprints() {
    for (const std::string& file : files_) {
      if (!quor::SameText(quor::ExtractFileExt(file), ".PcbLib")) continue;
      try {
        LoadPcbLibrary(file);
      } catch (const ELibrarySource& problem) {
        // A PCB library that cannot be read is reported by its path relative to the package and
        // skipped; the other libraries still load.
        Report(package_.RelativePath(file), problem.what());
      }
    }
  }

  void LoadPcbLibrary(const std::string& file) {
    TOrderedJson root = ReadLibraryJson(file, "quorhost.PcbLib", "footprints");
    std::vector<std::string> names;
    // The names are read from the local root. The root is then moved into the deque, and the
    // pointers are taken from its place there. emplace_back on a deque never moves existing
    // elements, so pointers into earlier libraries stay valid.
    for (const TOrderedJson& footprint : ObjectsOf(root, "footprints", {}))
      names.push_back(TextOf(footprint, "name", "/footprints/" + std::to_string(names.size())));
    const TOrderedJson& footprints = ObjectsOf(pcbLibraries_.emplace_back(std::move(root)), "footprints", {});
    for (std::size_t i = 0; i < names.size(); ++i)
      footprintsByName_.try_emplace(quor::UpperCase(names[i]), TFootprintSource{file, &footprints[i]});
  }

  void AddLibrary(const std::string& document, TOrderedJson& components) {
    // library_ is set for each document and names the document in the component entries and in the
    // report subjects.
    library_ = quor::ExtractFileName(document);
    try {
      const TOrderedJson root = ReadLibraryJson(document, "quorhost.SchLib", "components");
      const TOrderedJson& list = ObjectsOf(root, "components", {});
      for (std::size_t i = 0; i < list.size(); ++i)
        components.push_back(ComponentEntry(list[i], "/components/" + std::to_string(i)));
    } catch (const ELibrarySource& problem) {
      Report(library_, problem.what());
    }
  }

  // "library" first, the component as it is, then its resolved "models".
  TOrderedJson ComponentEntry(const TOrderedJson& component, const std::string& pointer) {
    // Forms the panel's object text, for example "X.SchLib / LM358"; the JSON pointer stands in
    // when the component has no name.
    const std::string object = library_ + " / " + TextOf(component, "name", pointer);
    TOrderedJson entry;
    entry["library"] = library_;
    for (const auto& [key, value] : component.items())
      if (key != "library" && key != "models") entry[key] = value;
    TOrderedJson models = TOrderedJson::array();
    const TOrderedJson& links = ObjectsOf(component, "implementations", pointer);
    for (std::size_t i = 0; i < links.size(); ++i)
      models.push_back(ModelEntry(links[i], pointer + "/implementations/" + std::to_string(i), object));
    entry["models"] = std::move(models);
    return entry;
  }

  TOrderedJson ModelEntry(const TOrderedJson& link, const std::string& pointer, const std::string& object) {
    TOrderedJson model;
    model["modelType"] = TextOf(link, "modelType", pointer);
    model["modelName"] = TextOf(link, "modelName", pointer);
    const std::string resolved = Resolve(link, pointer, object);
    // An unresolved link gets null for "resolved" rather than an empty string; a resolved one gets
    // a path relative to the package.
    model["resolved"] = resolved.empty() ? TOrderedJson() : TOrderedJson(package_.RelativePath(resolved));
    return model;
  }

  // Full path of the file the link resolves to, or "" (reported for the
  // kinds that must resolve).
  std::string Resolve(const TOrderedJson& link, const std::string& pointer, const std::string& object) {
    const std::string type = TextOf(link, "modelType", pointer);
    const std::string name = TextOf(link, "modelName", pointer);
    // Model types are compared case-insensitively. Any other type, such as a signal-integrity
    // link, resolves to "" without a report.
    if (quor::SameText(type, "PCBLIB")) return ResolveFootprint(name, object);
    if (quor::SameText(type, "PCB3DLib")) return ResolvePcb3d(link, pointer, object);
    if (quor::SameText(type, "SIM")) return ResolveSimModel(name, object);
    return {};
  }

  std::string ResolveFootprint(const std::string& name, const std::string& object) {
    const auto it = footprintsByName_.find(quor::UpperCase(name));
    if (it == footprintsByName_.end()) {
      Report(object, "Footprint " + name + " not found in the search paths");
      return {};
    }
    // A footprint is copied only the first time any component resolves it, keyed by its upper-case
    // name.
    if (footprintsTaken_.insert(it->first).second) footprints_.push_back(*it->second.Footprint);
    return it->second.Library;
  }

  std::string ResolvePcb3d(const TOrderedJson& link, const std::string& pointer, const std::string& object) {
    const std::string location = DataFileLocation(link, pointer);
    // Only the file name of the location is matched; its folder is ignored. A location
    // "models/Conn.PCB3DLib" matches the first search-path file named Conn.PCB3DLib in files_
    // order.
    if (const std::string fileName = quor::ExtractFileName(location); !fileName.empty())
      for (const std::string& file : files_)
        if (quor::SameText(quor::ExtractFileName(file), fileName)) return TakeFile(file, "PCB3DLib");
    // The report names the location, or the model name when no data-file link had a location.
    Report(object, "3D model library " + (location.empty() ? TextOf(link, "modelName", pointer) : location) +
                       " not found in the search paths");
    return {};
  }

  std::string ResolveSimModel(const std::string& name, const std::string& object) {
    for (const std::string& file : files_)
      if (!IsLibraryDocument(file) && quor::SameText(quor::ChangeFileExt(quor::ExtractFileName(file), ""), name))
        return TakeFile(file, "SIM");
    Report(object, "Simulation model " + name + " not found in the search paths");
    return {};
  }

  // The first data-file link with a location.
  static std::string DataFileLocation(const TOrderedJson& link, const std::string& pointer) {
    // Locations are trimmed, so a location of only whitespace counts as none.
    const TOrderedJson& files = ObjectsOf(link, "dataFileLinks", pointer);
    for (std::size_t i = 0; i < files.size(); ++i)
      if (std::string location =
              quor::Trim(TextOf(files[i], "location", pointer + "/dataFileLinks/" + std::to_string(i)));
          !location.empty())
        return location;
    return {};
  }

  std::string TakeFile(const std::string& file, const char* kind) {
    // Keyed by full path, so a file reached through several links is listed once, with the kind of
    // its first taker.
    if (filesTaken_.insert(file).second)
      modelFiles_.push_back(TOrderedJson{{"path", package_.RelativePath(file)}, {"kind", kind}});
    return file;
  }

  const TPackageFile& package_;
  host::IMessagesPanel& panel_;
  std::vector<std::string> files_;
  std::deque<TOrderedJson> pcbLibraries_;                     // stays in place: the index points into it
  std::map<std::string, TFootprintSource> footprintsByName_;  // upper-case name, first found wins
  std::string library_;
  TOrderedJson footprints_ = TOrderedJson::array();
  std::set<std::string> footprintsTaken_;
  TOrderedJson modelFiles_ = TOrderedJson::array();
  std::set<std::string> filesTaken_;
};

}  // namespace

TPackageCompiler::TPackageCompiler(host::IMessagesPanel& panel, TLibraryManager& libraries)
    : panel_(panel), libraries_(libraries) {}

// A package that cannot be read is reported with its file name as the source, and nothing is
// built.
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
  // Checked before building, so nothing is compiled when the target could not be replaced.
  if (libraries_.HoldsLibrary(target)) {
    compilation.Report(targetName, "The integrated library is in use by the library manager and was not replaced");
    return false;
  }
  const TOrderedJson built = compilation.Build();
  // A write error is reported against the target's file name, and the manager does not take hold
  // of the target.
  if (const std::string error = WriteFileAtomically(target, DumpOrderedJson(built)); !error.empty()) {
    compilation.Report(targetName, error);
    return false;
  }
  // The manager takes hold of the target only after the write has succeeded.
  libraries_.TakeHold(target);
  // Counts the components of all documents. Only a successful compile updates it; a failed one
  // leaves the previous value.
  componentCount_ = built["components"].size();
  return true;
}

}  // namespace qh
