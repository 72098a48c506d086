#include "hostapp/compile/Compile.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "common/Files.h"
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/formats/JsonWriter.h"
#include "hostapp/formats/Package.h"
#include "hostapp/formats/host/SavedTexts.h"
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

// A footprint as parsed, or as a library text this process saved holds it.
struct TFootprintSource {
  std::string Library;  // full path of the PCB library
  const TDomValue* Footprint = nullptr;
  std::string_view Saved;
};

struct TModel {
  std::string Type;
  std::string Name;
  std::string Resolved;  // full path, or "" when it does not resolve
};

// One compile: the package, what its search paths hold, and the integrated
// library being written.
class TCompilation {
 public:
  TCompilation(const TPackageFile& package, host::IMessagesPanel& panel) : package_(package), panel_(panel) {}

  std::string Build() {
    files_ = FindSearchPathFiles(package_.SearchPaths);
    IndexFiles();
    LoadFootprints();
    TJsonWriter out;
    out.Reserve(EstimatedSize());
    out.BeginObject();
    out.Field("format", "quorhost.IntLib");
    out.Field("version", 1);
    out.Field("package", quor::ExtractFileName(package_.Path));
    out.PlainKey("components");
    out.BeginArray();
    for (const std::string& document : package_.Documents) AddLibrary(document, out);
    out.EndArray();
    out.PlainKey("footprints");
    out.BeginArray();
    for (const TFootprintSource* footprint : footprints_) {
      if (footprint->Footprint) WriteDom(out, *footprint->Footprint);
      else out.RawValue(footprint->Saved);
    }
    out.EndArray();
    WriteModelFiles(out);
    out.EndObject();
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
        LoadPcbLibrary(file);
      } catch (const ELibrarySource& problem) {
        Report(package_.RelativePath(file), problem.what());
      }
    }
  }

  void LoadPcbLibrary(const std::string& file) {
    std::optional<TSavedFile> saved = TakeSavedFile(file);
    if (saved && saved->Layout.Format == cPcbLibFormat)
      return IndexSavedFootprints(file, pcbTexts_.emplace_back(std::move(saved->Text)), saved->Layout);
    const std::string text = saved ? std::move(saved->Text) : ReadLibraryText(file);
    TDom root;
    ParseLibraryDom(text, cPcbLibFormat, "footprints", root);
    const TDomValue& footprints = ObjectsOf(root, "footprints", {});
    std::vector<std::string> names;
    names.reserve(footprints.Size());
    for (rapidjson::SizeType i = 0; i < footprints.Size(); ++i)
      names.push_back(TextOf(footprints[i], "name", "/footprints/" + std::to_string(i)));
    const TDomValue& kept = ObjectsOf(pcbLibraries_.emplace_back(std::move(root)), "footprints", {});
    for (std::size_t i = 0; i < names.size(); ++i)
      footprintsByName_.try_emplace(quor::UpperCase(names[i]), TFootprintSource{file, &kept[i], {}});
  }

  void IndexSavedFootprints(const std::string& file, std::string_view text, const TSavedLayout& layout) {
    for (const TSavedItem& item : layout.Items)
      footprintsByName_.try_emplace(quor::UpperCase(item.Name),
                                    TFootprintSource{file, nullptr, text.substr(item.Begin, item.End - item.Begin)});
  }

  void AddLibrary(const std::string& document, TJsonWriter& out) {
    library_ = quor::ExtractFileName(document);
    try {
      std::optional<TSavedFile> saved = TakeSavedFile(document);
      if (saved && saved->Layout.Format == cSchLibFormat) {
        for (const TSavedItem& component : saved->Layout.Items) WriteSavedComponent(saved->Text, component, out);
        return;
      }
      const std::string text = saved ? std::move(saved->Text) : ReadLibraryText(document);
      TDom root;
      ParseLibraryDom(text, cSchLibFormat, "components", root);
      const TDomValue& list = ObjectsOf(root, "components", {});
      for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
        WriteComponent(list[i], "/components/" + std::to_string(i), out);
    } catch (const ELibrarySource& problem) {
      Report(library_, problem.what());
    }
  }

  void WriteComponent(const TDomValue& component, const std::string& pointer, TJsonWriter& out) {
    const std::string object = library_ + " / " + TextOf(component, "name", pointer);
    std::vector<TModel> models;
    const TDomValue& links = ObjectsOf(component, "implementations", pointer);
    for (rapidjson::SizeType i = 0; i < links.Size(); ++i) {
      const std::string linkPointer = pointer + "/implementations/" + std::to_string(i);
      TModel model{TextOf(links[i], "modelType", linkPointer), TextOf(links[i], "modelName", linkPointer), {}};
      model.Resolved = Resolve(model, [&] { return DataFileLocation(links[i], linkPointer); }, object);
      models.push_back(std::move(model));
    }
    WriteComponent(models, out, [&] { WriteDomMembers(out, component, {"library", "models"}); });
    const auto aliases = component.FindMember("aliases");
    if (aliases != component.MemberEnd() && aliases->value.IsArray()) aliasCount_ += aliases->value.Size();
  }

  // The members as the saved text holds them: no "library" or "models"
  // among them, every field read well.
  void WriteSavedComponent(std::string_view text, const TSavedItem& component, TJsonWriter& out) {
    const std::string object = library_ + " / " + component.Name;
    std::vector<TModel> models;
    models.reserve(component.Links.size());
    for (const TSavedLink& link : component.Links) {
      TModel model{link.Type, link.Name, {}};
      model.Resolved = Resolve(model, [&] { return link.Location; }, object);
      models.push_back(std::move(model));
    }
    WriteComponent(models, out,
                   [&] { out.RawMembers(text.substr(component.Begin, component.End - component.Begin)); });
    aliasCount_ += component.Aliases;
  }

  // "library" first, the component's members, then its resolved "models";
  // written only once every link has been read.
  template <class WriteMembers>
  void WriteComponent(const std::vector<TModel>& models, TJsonWriter& out, WriteMembers&& writeMembers) {
    out.BeginObject();
    out.Field("library", library_);
    writeMembers();
    out.PlainKey("models");
    out.BeginArray();
    for (const TModel& model : models) {
      out.BeginObject();
      out.Field("modelType", model.Type);
      out.Field("modelName", model.Name);
      out.PlainKey("resolved");
      if (model.Resolved.empty()) out.Null();
      else out.String(RelativePath(model.Resolved));
      out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    ++componentCount_;
  }

  // Full path of the file the link resolves to, or "" (reported for the
  // kinds that must resolve); location() gives its data-file location.
  template <class Location>
  std::string Resolve(const TModel& model, Location&& location, const std::string& object) {
    if (quor::SameText(model.Type, "PCBLIB")) return ResolveFootprint(model.Name, object);
    if (quor::SameText(model.Type, "PCB3DLib")) return ResolvePcb3d(location(), model, object);
    if (quor::SameText(model.Type, "SIM")) return ResolveSimModel(model.Name, object);
    return {};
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

  std::string ResolvePcb3d(const std::string& location, const TModel& model, const std::string& object) {
    if (const std::string fileName = quor::ExtractFileName(location); !fileName.empty())
      if (const auto it = filesByName_.find(quor::UpperCase(fileName)); it != filesByName_.end())
        return TakeFile(it->second, "PCB3DLib");
    Report(object, "3D model library " + (location.empty() ? model.Name : location) + " not found in the search paths");
    return {};
  }

  std::string ResolveSimModel(const std::string& name, const std::string& object) {
    if (const auto it = modelsByName_.find(quor::UpperCase(name)); it != modelsByName_.end())
      return TakeFile(it->second, "SIM");
    Report(object, "Simulation model " + name + " not found in the search paths");
    return {};
  }

  // The first data-file link with a location.
  static std::string DataFileLocation(const TDomValue& link, const std::string& pointer) {
    const TDomValue& files = ObjectsOf(link, "dataFileLinks", pointer);
    for (rapidjson::SizeType i = 0; i < files.Size(); ++i)
      if (std::string location =
              quor::Trim(TextOf(files[i], "location", pointer + "/dataFileLinks/" + std::to_string(i)));
          !location.empty())
        return location;
    return {};
  }

  // Many links resolve to the same few files.
  const std::string& RelativePath(const std::string& file) {
    auto [it, added] = relativePaths_.try_emplace(file);
    if (added) it->second = package_.RelativePath(file);
    return it->second;
  }

  std::string TakeFile(const std::string& file, const char* kind) {
    if (filesTaken_.insert(file).second) modelFiles_.emplace_back(RelativePath(file), kind);
    return file;
  }

  void WriteModelFiles(TJsonWriter& out) const {
    out.PlainKey("files");
    out.BeginArray();
    for (const auto& [path, kind] : modelFiles_) {
      out.BeginObject();
      out.Field("path", path);
      out.Field("kind", kind);
      out.EndObject();
    }
    out.EndArray();
  }

  const TPackageFile& package_;
  host::IMessagesPanel& panel_;
  std::vector<std::string> files_;
  std::unordered_map<std::string, std::string> filesByName_;   // upper-case file name, first found wins
  std::unordered_map<std::string, std::string> modelsByName_;  // upper-case name without extension
  std::deque<TDom> pcbLibraries_;                              // stays in place: the index points into it
  std::deque<std::string> pcbTexts_;                           // the same for saved texts
  std::unordered_map<std::string, TFootprintSource> footprintsByName_;  // upper-case name, first found wins
  std::string library_;
  std::size_t componentCount_ = 0;
  std::size_t aliasCount_ = 0;
  std::vector<const TFootprintSource*> footprints_;
  std::unordered_set<std::string> footprintsTaken_;
  std::vector<std::pair<std::string, const char*>> modelFiles_;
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
  if (const std::string error = quor::WriteFileAtomically(target, compilation.Build()).Text(); !error.empty()) {
    compilation.Report(targetName, error);
    return false;
  }
  libraries_.TakeHold(target);
  componentCount_ = compilation.ComponentCount();
  aliasCount_ = compilation.AliasCount();
  return true;
}

}  // namespace qh
