/*
 * Prints the summaries of library packages and integrated libraries to standard output. ShowLibPkg
 * goes through LibPkgSummary, which lists the package's schematic documents and search paths,
 * numbered from 1 and relative to the package. ShowIntLib reads and parses the integrated library,
 * then lists its package, its components with their resolved models, its footprints and its files.
 * It adds LibraryDetails when details are asked for. On failure, both print nothing to standard
 * output and report the path and reason through CannotShow.
 */
#include "hostapp/documents/ShowPackage.h"

#include <cstdio>

#include "common/Text.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/documents/ShowDetails.h"
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/formats/Package.h"
#include "hostapp/formats/host/IntLibReader.h"

namespace qh {

namespace {

// This is the shared failure path: the message goes to standard error, and the caller returns the
// failure status at once.
int CannotShow(const std::string& path, const std::string& problem) {
  std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), problem.c_str());
  return cExitFailure;
}

std::string PackageSummary(const TPackageFile& package) {
  std::string out = "Library package: " + package.Path + "\n";
  out += "Integrated library: " + package.IntLibPath() + "\n";
  out += quor::Format("Schematic libraries: %zu\n", package.Documents.size());
  // Numbering starts at 1, so the first document prints as "  1. " followed by its path relative
  // to the package.
  for (std::size_t i = 0; i < package.Documents.size(); ++i)
    out += quor::Format("  %zu. %s\n", i + 1, package.RelativePath(package.Documents[i]).c_str());
  out += quor::Format("Search paths: %zu\n", package.SearchPaths.size());
  for (std::size_t i = 0; i < package.SearchPaths.size(); ++i) {
    const TSearchPath& path = package.SearchPaths[i];
    // The mask follows the folder text directly, and the sub-folder note appears only when the
    // search path includes them.
    out += quor::Format("  %zu. %s%s%s\n", i + 1, package.RelativePath(path.Folder).c_str(), path.Mask.c_str(),
                        path.IncludeSubFolders ? " (with sub-folders)" : "");
  }
  return out;
}

std::string ModelLine(const TResolvedModel& model) {
  // A model the package could not resolve still gets a line, with "(not resolved)" where the file
  // would be.
  return "    " + model.ModelType + " " + model.ModelName + " -> " + model.Resolved.value_or("(not resolved)") + "\n";
}

// "  aliases: A, B" for a component published under further names.
std::string AliasesText(const TSymbol& symbol) {
  std::string out;
  // The first alias opens the text with "  aliases: " and each later one is joined by ", ". With
  // no aliases the text is empty, so the component line ends at the symbol name.
  for (const std::string& alias : symbol.Aliases) out += (out.empty() ? "  aliases: " : ", ") + alias;
  return out;
}

std::size_t AliasCount(const std::vector<TIntLibComponent>& components) {
  std::size_t count = 0;
  for (const TIntLibComponent& component : components) count += component.Symbol.Aliases.size();
  return count;
}

std::string ComponentsSummary(const std::vector<TIntLibComponent>& components) {
  const std::size_t aliases = AliasCount(components);
  std::string out = quor::Format("Components: %zu", components.size());
  // The alias count appears only when it is non-zero: two components with three aliases in all
  // print "Components: 2, aliases: 3".
  if (aliases) out += quor::Format(", aliases: %zu", aliases);
  out += "\n";
  for (const TIntLibComponent& component : components) {
    out += "  " + component.Library + " / " + component.Symbol.Name + AliasesText(component.Symbol) + "\n";
    for (const TResolvedModel& model : component.Models) out += ModelLine(model);
  }
  return out;
}

std::string FootprintsSummary(const std::vector<TPcbFootprint>& footprints) {
  std::string out = quor::Format("Footprints: %zu\n", footprints.size());
  for (const TPcbFootprint& footprint : footprints) out += "  " + footprint.Name + "\n";
  return out;
}

std::string FilesSummary(const std::vector<TIntLibFile>& files) {
  std::string out = quor::Format("Files: %zu\n", files.size());
  for (const TIntLibFile& file : files) out += "  " + file.Path + " (" + file.Kind + ")\n";
  return out;
}

std::string IntLibSummary(const std::string& path, const TIntLibrary& library) {
  return "Integrated library: " + path + "\n" + "Package: " + library.Package + "\n" +
         ComponentsSummary(library.Components) + FootprintsSummary(library.Footprints) + FilesSummary(library.Files);
}

}  // namespace

std::string LibPkgSummary(const std::string& path, std::string& problem) {
  TPackageFile package;
  problem = ReadPackageFile(path, package);
  // The summary is built only when ReadPackageFile returned an empty problem text.
  return problem.empty() ? PackageSummary(package) : std::string();
}

int ShowLibPkg(const std::string& path) {
  std::string problem;
  const std::string summary = LibPkgSummary(path, problem);
  if (!problem.empty()) return CannotShow(path, problem);
  std::fputs(summary.c_str(), stdout);
  return cExitOk;
}

int ShowIntLib(const std::string& path, bool details) {
  std::string out;
  try {
    // ReadLibraryText raises ELibrarySource, a runtime_error, when the file cannot be read. Any
    // runtime_error from reading, parsing or building the text is caught below. Nothing is printed
    // until the whole text is built.
    const TIntLibrary library = ReadIntLib(ReadLibraryText(path));
    out = IntLibSummary(path, library);
    if (details) out += LibraryDetails(library);
  } catch (const std::runtime_error& problem) {  // unreadable or invalid
    return CannotShow(path, problem.what());
  }
  std::fputs(out.c_str(), stdout);
  return cExitOk;
}

}  // namespace qh
