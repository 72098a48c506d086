/*
 * Finds, for one component, the source symbol, footprints, 3D library and simulation model its
 * record names, and attaches each to the component or records a diagnostic. Run calls the matchers
 * in a fixed order. Most stop at the first error they record, and most skip a source already
 * attached, so a later run fills in only what is still missing. The package picks the concrete
 * object out of the engine's registries. TSourceFiles caches file-existence answers and the
 * simcode names read from model files, and can be shared between matchings. ModelStatements and
 * SimcodeFileName parse model text for simcode references.
 */
#include "components/SourceMatching.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/Files.h"
#include "common/Text.h"
#include "components/QuorComponent.h"
#include "shell/Settings.h"

namespace quor {

namespace {

// A file named by cells ("\" or "/" separate) is looked for only inside its
// source folder.
bool SourceFileExists(const std::string& folder, const std::string& path) {
  // The && stops at IsInsideFolder, so a path outside the folder gives false before the file
  // system is asked.
  return IsInsideFolder(folder, path) && IsRegularFile(NormalizePathDelims(path));
}

// Throws runtime_error when the path is not a regular file, cannot be opened, or a read fails;
// reaching end of file is not an error. Binary mode splits only at '\n', so a CRLF line keeps its
// '\r' here.
std::vector<std::string> ReadLines(const std::string& path) {
  if (!IsRegularFile(NormalizePathDelims(path))) throw std::runtime_error("Cannot open file " + Quoted(path) + ": not a regular file");
  std::ifstream in(NormalizePathDelims(path), std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file " + Quoted(path));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (in.bad()) throw std::runtime_error("Cannot read file " + Quoted(path));
  return lines;
}

// How many sources hold the name, counted no further than two: one look-up
// where finding and counting would take two.
template <class Sources>
std::size_t HoldersOf(const Sources& sources, const std::string& name) {
  // One equal_range look-up: no entries gives 0, one gives 1, and two or more all give 2.
  const auto [first, last] = sources.equal_range(name);
  if (first == last) return 0;
  return std::next(first) == last ? 1 : 2;
}

// A working copy lies in the scratch folder; an empty scratch folder text
// identifies none.
bool IsWorkingCopy(const std::string& path) {
  // The path counts as a working copy when the scratch-folder text appears anywhere in it, not
  // only at its start.
  const std::string temp = NormalizePathDelims(Settings().TempPcbLibFolder);
  return !temp.empty() && FindText(NormalizePathDelims(path), temp) != std::string::npos;
}

bool SamePath(const std::string& a, const std::string& b) {
  return SameText(NormalizePathDelims(a), NormalizePathDelims(b));
}

bool BeginsWith(std::string_view s, char c) { return !s.empty() && s.front() == c; }

}  // namespace

bool TSourceFiles::Exists(const std::string& folder, const std::string& path) {
  // A '\0' between the parts keeps ("a","bc") and ("ab","c") apart. Reusing key_ avoids building a
  // fresh key on each call.
  key_.assign(folder).append(1, '\0').append(path);
  if (const auto known = exists_.find(key_); known != exists_.end()) return known->second;
  // The first answer is kept for the cache's lifetime, so a file created later is not seen.
  return exists_.emplace(key_, SourceFileExists(folder, path)).first->second;
}

const std::vector<std::string>& TSourceFiles::SimcodeNames(const std::string& modelPath) {
  if (const auto known = simcodeNames_.find(modelPath); known != simcodeNames_.end()) return known->second;
  std::vector<std::string> names;
  // If ReadLines throws, nothing is cached and the exception reaches the caller.
  for (const std::string& statement : ModelStatements(ReadLines(modelPath)))
    if (auto name = SimcodeFileName(statement)) names.push_back(std::move(*name));
  return simcodeNames_.emplace(modelPath, std::move(names)).first->second;
}

TSourceMatching::TSourceMatching(TQuorComponent& component, TMatchingPackage& package, const RegisteredSymbols& symbols,
                                 RegisteredSimModels& simModels, const RegisteredFootprints& footprints,
                                 TSourceFiles* sourceFiles)
    : component_(component),
      package_(package),
      symbols_(symbols),
      simModels_(simModels),
      footprints_(footprints),
      sourceFiles_(sourceFiles ? *sourceFiles : ownSourceFiles_) {}

void TSourceMatching::Run() {
  MatchSymbol();
  MatchFootprint();
  MatchExtraFootprints();
  MatchPcb3d();
  // Sim matching runs last because it can add simcode files to simModels_.
  MatchSimModel();
}

void TSourceMatching::MatchSymbol() {
  if (component_.Symbol()) return;
  const TRecord& record = component_.Record();
  const std::string symbol = record.GetSchematicSymbol();
  if (symbol.empty()) return component_.AddError(cSymbolNotDefined, "");
  const std::string library = record.GetSchematicLibrary();
  // A missing library cell is an error, but a missing library file below is only a warning, since
  // symbols are matched by name in the registry.
  if (library.empty()) return component_.AddError(cSymbolLibraryNotDefined, "");
  // The library may still have been found in a sub-folder.
  if (!sourceFiles_.Exists(Settings().SchematicSourceFolder, Settings().SchematicSourceFolder + library))
    component_.AddWarning(cSymbolLibraryMissing, library);
  // Counted before asking the package: no holder means not found, and two or more means duplicate.
  const std::size_t holders = HoldersOf(symbols_, symbol);
  if (holders == 0) return component_.AddError(cSymbolNotFound, symbol);
  if (holders > 1) return component_.AddError(cDuplicateSymbols, symbol);
  const TPackageSymbol found = package_.PackageSymbolFor(component_, symbols_);
  if (!found.Symbol) return component_.AddError(cSymbolNotFound, symbol);
  // This check runs only after a symbol is found, and it reports the library as its subject.
  if (!component_.Name().empty() && component_.Name().back() == ' ')
    return component_.AddError(cComponentNameTrailingSpaces, library);
  if (!SameText(ExtractFileName(found.SourceLibraryPath), library))
    component_.AddWarning(cSymbolInOtherLibrary, library);
  component_.SetSymbol(found.Symbol);
}

void TSourceMatching::MatchFootprint() {
  if (component_.Footprint() || !component_.FootprintLink()) return;
  const std::string footprint = CutTo(component_.FootprintLink()->ModelName);
  if (footprint.empty()) return component_.AddError(cFootprintNotDefined, "");
  const std::string library = component_.Record().GetPcbLibraryFile();
  if (library.empty()) return component_.AddError(cFootprintLibraryNotDefined, "");
  const std::string sourcePath = Settings().FootprintSourceFolder + library;
  // Unlike a symbol library, a missing footprint library is an error and stops matching.
  if (!sourceFiles_.Exists(Settings().FootprintSourceFolder, sourcePath))
    return component_.AddError(cFootprintLibraryMissing, sourcePath);
  const std::size_t holders = HoldersOf(footprints_, footprint);
  if (holders == 0) return component_.AddError(cFootprintNotFound, footprint);
  // Several working copies holding the name make the footprint ambiguous.
  if (holders > 1) return component_.AddError(cDuplicateFootprints, footprint);
  const TPackageFootprint found = package_.PackageFootprintFor(component_, footprints_, cMainFootprint);
  if (!found.Footprint) return component_.AddError(cFootprintNotFound, footprint);
  // No warning when the footprint came from a working copy or from the expected library path;
  // paths are compared after delimiter normalization.
  if (!IsWorkingCopy(found.SourceLibraryPath) && !SamePath(found.SourceLibraryPath, sourcePath))
    component_.AddWarning(cFootprintInOtherLibrary, library);
  component_.SetFootprint(found.Footprint);
}

// Extra footprints that are not found stay empty without a diagnostic.
void TSourceMatching::MatchExtraFootprints() {
  for (int i = 1; i <= cExtraFootprintCount; ++i)
    if (!component_.ExtraFootprint(i) && component_.ExtraFootprintLink(i))
      component_.SetExtraFootprint(i, package_.PackageFootprintFor(component_, footprints_, i).Footprint);
}

// Whether the model exists inside the library is not tested.
void TSourceMatching::MatchPcb3d() {
  // No already-found check here: each run repeats the checks and tells the package the library
  // again.
  if (!component_.Pcb3dLink()) return;
  const TRecord& record = component_.Record();
  if (record.Pcb3dName.empty()) return component_.AddError(cPcb3dModelNotDefined, "");
  const std::string library = record.GetPcb3dLibraryFile();
  if (library.empty()) return component_.AddError(cPcb3dLibraryNotDefined, "");
  const std::string path = Settings().Pcb3dSourceFolder + library;
  if (!sourceFiles_.Exists(Settings().Pcb3dSourceFolder, path)) return component_.AddError(cPcb3dLibraryMissing, path);
  package_.UsePcb3dLibrary(library, NormalizePathDelims(path));
  component_.SetPcb3dFound(true);
}

void TSourceMatching::MatchSimModel() {
  const TRecord& record = component_.Record();
  if (component_.SimModelFile() || !record.HasSimModel()) return;
  const TComponentImplementation* link = component_.SimLink();
  // Only the presence of Spice Prefix is checked, not its value.
  if (!link || !link->FindParameter("Spice Prefix")) return component_.AddError(cSimSpicePrefixNotDefined, "");
  const TParameter* netlist = link->FindParameter("Netlist");
  if (!netlist || netlist->Value.empty()) return component_.AddError(cSimNetlistMissing, "");
  // A netlist that names no model needs no model file.
  if (UpperCase(netlist->Value).find("@MODEL") == std::string::npos) return;
  if (record.SimName.empty()) return component_.AddError(cSimModelNotDefined, "");
  const std::string location = record.GetSimLocation();
  TSimModelFile* file = package_.SimModelFileFor(location, simModels_);
  if (!file || !sourceFiles_.Exists(Settings().SimModelSourceFolder, file->SourcePath()))
    return component_.AddError(cSimModelNotFound, location);
  // Simcode files are checked before the model is attached; if reading the model file throws, the
  // model is not set.
  CheckSimcodeFiles(*file);
  component_.SetSimModelFile(file);
}

void TSourceMatching::CheckSimcodeFiles(const TSimModelFile& file) {
  for (const std::string& name : sourceFiles_.SimcodeNames(file.SourcePath())) CheckSimcodeFile(name);
}

// A simcode file not yet registered is registered for later components, and
// the package takes it too, so that it is published with the model.
void TSourceMatching::CheckSimcodeFile(const std::string& name) {
  // An empty name comes from a FILE= with no quoted name (see SimcodeFileName).
  if (name.empty()) return component_.AddError(cSimcodeFileNotFound, name);
  TSimModelFile* simcode = package_.SimModelFileFor(name, simModels_);
  if (!simcode) {
    auto created = std::make_unique<TSimModelFile>(name);
    created->SetSourcePath(Settings().SimModelSourceFolder + created->RelativeFolder() + created->FileName());
    const std::string key = created->ModelPath();
    // simModels_ is a map, so if the key already exists, emplace keeps the old entry and drops
    // created.
    simModels_.emplace(key, std::move(created));
    simcode = package_.SimModelFileFor(name, simModels_);
  }
  // The package is asked again after registering; if it still returns null, or the file is absent,
  // an error is recorded.
  if (!simcode || !sourceFiles_.Exists(Settings().SimModelSourceFolder, simcode->SourcePath()))
    component_.AddError(cSimcodeFileNotFound, name);
}

std::vector<std::string> ModelStatements(const std::vector<std::string>& lines) {
  std::vector<std::string> statements;
  std::string pending;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = CutTo(Trim(lines[i]));
    if (BeginsWith(line, '*')) continue;
    // A '+' line joins the pending statement with one space; any other line starts a new one. E.g.
    // ".MODEL A", "* c", "+ X=1", "B" give two statements, the first joining ".MODEL A" and "X=1".
    pending = BeginsWith(line, '+') ? CutTo(pending + " " + Trim(std::string_view(line).substr(1))) : line;
    const bool last = i + 1 == lines.size();
    // A statement is emitted at the last line, or when the next raw line starts with neither '+'
    // nor '*'; a blank line never produces one.
    if (!pending.empty() && (last || (!BeginsWith(lines[i + 1], '+') && !BeginsWith(lines[i + 1], '*')))) {
      statements.push_back(pending);
      pending.clear();
    }
  }
  return statements;
}

std::optional<std::string> SimcodeFileName(std::string_view statement) {
  const std::string upper = UpperCase(statement);
  // Only .MODEL statements that mention XSIMCODE count, letter case ignored; the rest give
  // nullopt, as does a statement without FILE=.
  if (!upper.starts_with(".MODEL") || upper.find("XSIMCODE") == std::string::npos) return std::nullopt;
  const std::size_t file = upper.find("FILE=");
  if (file == std::string::npos) return std::nullopt;
  const std::string_view fromFile = statement.substr(file);
  const std::size_t open = fromFile.find('"');
  if (open == std::string_view::npos) return std::string();
  const std::string_view rest = fromFile.substr(open + 1);
  const std::size_t close = rest.find('"');
  // The name is cut from the original statement, so its case is kept: FILE="Ab.scb" gives
  // "Ab.scb". A missing opening or closing quote gives an empty string.
  return std::string(close == std::string_view::npos ? std::string_view() : rest.substr(0, close));
}

}  // namespace quor
