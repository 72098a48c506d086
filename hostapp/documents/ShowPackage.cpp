#include "hostapp/documents/ShowPackage.h"

#include <cstdio>

#include "common/Text.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/formats/Package.h"

namespace qh {

namespace {

int CannotShow(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), problem.c_str());
  return cExitFailure;
}

std::string PackageSummary(const TPackageFile& package) {
  std::string out = "Library package: " + package.Path + "\n";
  out += "Integrated library: " + package.IntLibPath() + "\n";
  out += quor::Format("Schematic libraries: %zu\n", package.Documents.size());
  for (std::size_t i = 0; i < package.Documents.size(); ++i)
    out += quor::Format("  %zu. %s\n", i + 1, package.RelativePath(package.Documents[i]).c_str());
  out += quor::Format("Search paths: %zu\n", package.SearchPaths.size());
  for (std::size_t i = 0; i < package.SearchPaths.size(); ++i) {
    const TSearchPath& path = package.SearchPaths[i];
    out += quor::Format("  %zu. %s%s%s\n", i + 1, package.RelativePath(path.Folder).c_str(), path.Mask.c_str(),
                        path.IncludeSubFolders ? " (with sub-folders)" : "");
  }
  return out;
}

std::string ModelLine(const TOrderedJson& model, const std::string& pointer) {
  const auto resolved = model.find("resolved");
  const bool found = resolved != model.end() && resolved->is_string();
  return "    " + TextOf(model, "modelType", pointer) + " " + TextOf(model, "modelName", pointer) + " -> " +
         (found ? resolved->get<std::string>() : std::string("(not resolved)")) + "\n";
}

// "  aliases: A, B" for a component published under further names.
std::string AliasesText(const TOrderedJson& component) {
  const auto aliases = component.find("aliases");
  if (aliases == component.end() || !aliases->is_array() || aliases->empty()) return {};
  std::string out;
  for (const TOrderedJson& alias : *aliases)
    if (alias.is_string()) out += (out.empty() ? "  aliases: " : ", ") + alias.get<std::string>();
  return out;
}

std::size_t AliasCount(const TOrderedJson& components) {
  std::size_t count = 0;
  for (const TOrderedJson& component : components) {
    const auto aliases = component.find("aliases");
    if (aliases != component.end() && aliases->is_array()) count += aliases->size();
  }
  return count;
}

std::string ComponentsSummary(const TOrderedJson& components) {
  const std::size_t aliases = AliasCount(components);
  std::string out = quor::Format("Components: %zu", components.size());
  if (aliases) out += quor::Format(", aliases: %zu", aliases);
  out += "\n";
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string pointer = "/components/" + std::to_string(i);
    out += "  " + TextOf(components[i], "library", pointer) + " / " + TextOf(components[i], "name", pointer) +
           AliasesText(components[i]) + "\n";
    const TOrderedJson& models = ObjectsOf(components[i], "models", pointer);
    for (std::size_t m = 0; m < models.size(); ++m)
      out += ModelLine(models[m], pointer + "/models/" + std::to_string(m));
  }
  return out;
}

std::string FootprintsSummary(const TOrderedJson& footprints) {
  std::string out = quor::Format("Footprints: %zu\n", footprints.size());
  for (std::size_t i = 0; i < footprints.size(); ++i)
    out += "  " + TextOf(footprints[i], "name", "/footprints/" + std::to_string(i)) + "\n";
  return out;
}

std::string FilesSummary(const TOrderedJson& files) {
  std::string out = quor::Format("Files: %zu\n", files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string pointer = "/files/" + std::to_string(i);
    out += "  " + TextOf(files[i], "path", pointer) + " (" + TextOf(files[i], "kind", pointer) + ")\n";
  }
  return out;
}

std::string IntLibSummary(const std::string& path, const TOrderedJson& root) {
  return "Integrated library: " + path + "\n" + "Package: " + TextOf(root, "package", {}) + "\n" +
         ComponentsSummary(ObjectsOf(root, "components", {})) + FootprintsSummary(ObjectsOf(root, "footprints", {})) +
         FilesSummary(ObjectsOf(root, "files", {}));
}

}  // namespace

std::string LibPkgSummary(const std::string& path, std::string& problem) {
  TPackageFile package;
  problem = ReadPackageFile(path, package);
  return problem.empty() ? PackageSummary(package) : std::string();
}

int ShowLibPkg(const std::string& path) {
  std::string problem;
  const std::string summary = LibPkgSummary(path, problem);
  if (!problem.empty()) return CannotShow(path, problem);
  std::fputs(summary.c_str(), stdout);
  return cExitOk;
}

int ShowIntLib(const std::string& path) {
  std::string summary;
  try {
    summary = IntLibSummary(path, ReadLibraryJson(path, "quorhost.IntLib", "components"));
  } catch (const ELibrarySource& problem) {
    return CannotShow(path, problem.what());
  }
  std::fputs(summary.c_str(), stdout);
  return cExitOk;
}

}  // namespace qh
