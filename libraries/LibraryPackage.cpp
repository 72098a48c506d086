/*
 * Collects, for the components matched to one package, copies of their symbols and footprints in
 * target libraries named from record cells, and exports them into a folder tree under a root
 * folder. MatchComponent records each component and runs the source matching, which calls back
 * into SymbolFor, FootprintFor, SimModelFileFor and UsePcb3dLibrary to fill the copy and library
 * maps. Export then needs its steps in a fixed order: LayOutFolders sets every folder text the
 * later steps read, the library exports add the search paths the package file lists, and the
 * package file is written before the host opens and compiles it. ReleaseCopies clears the
 * component links before it frees the copies they point to.
 */
#include "libraries/LibraryPackage.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

#include "common/Files.h"
#include "common/Text.h"
#include "components/QuorComponent.h"
#include "host/Exports.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/RunSteps.h"
#include "shell/Settings.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// Process and parameter run through the host after a compile, closing every workspace object
// before the package document itself is closed.
constexpr const char* cCloseObjectProcess = "WorkspaceManager:CloseObject";
constexpr const char* cCloseAllObjects = "ObjectKind=All";

// "tmp<pid>" of a process that is not running, or of this one, which
// writes nothing while it clears a folder.
bool IsLeftBehind(const std::string& suffix) {
  // At least one character must follow "tmp", and every character after it must be a digit:
  // "tmp1234" passes, while "tmp" and "tmp12a" do not.
  const bool digits = suffix.size() > 3 && suffix.compare(0, 3, "tmp") == 0 &&
                      std::all_of(suffix.begin() + 3, suffix.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return false;
  const long pid = std::strtol(suffix.c_str() + 3, nullptr, 10);
  // Zero, a value beyond the pid_t range, or this process's own id counts as left behind without
  // probing.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == getpid()) return true;
  // Signal 0 only probes for the process; only ESRCH (no such process) counts as ended, so a
  // process this one may not signal (EPERM) still counts as running.
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The bytes below a space, and DEL.
bool IsControlChar(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// A name made of workbook cells and used as one folder or file name: it can
// neither name a sub-folder nor climb out of its folder, and holds no
// control character (a line break would add keys to the package file).
std::string SafeName(std::string name) {
  // Every path separator and control character becomes an underscore, so a cell holding a
  // separator or a line break yields a single name.
  std::replace_if(name.begin(), name.end(), [](char c) { return IsPathDelim(c) || IsControlChar(c); }, '_');
  // "." and ".." would name the folder itself or its parent, so they become "_".
  return name == "." || name == ".." ? "_" : name;
}

// A target file named by a cell is written under its file-name part only.
std::string SafeFileName(const std::string& cell) { return SafeName(ExtractFileName(cell)); }

// The target symbol library named by the record, made into a single safe file name.
std::string TargetSchLibName(const TQuorComponent& component) { return SafeName(component.Record().SchLibFileName()); }

std::string TargetPcbLibName(const TQuorComponent& component) { return SafeName(component.Record().PcbLibFileName()); }

// Files an interrupted earlier run left in a folder this run writes: a
// library built beside its target (".building"), set aside (".previous") or
// written beside it by a process that has ended (".tmp<pid>"; a running
// publish into the same target still needs its own).
bool IsStaleTemporary(const std::string& name) {
  // The last dot splits off the suffix, so "Res.SchLib.building" gives the suffix "building" and
  // the remainder "Res.SchLib", whose extension ".SCHLIB" makes it stale; "Res.SchLib" alone has
  // the suffix "SchLib" and is kept.
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string suffix = name.substr(dot + 1);
  if (suffix != "building" && suffix != "previous" && !IsLeftBehind(suffix)) return false;
  // The extension is upper-cased, so the library extensions match in any letter case.
  const std::string ext = UpperCase(ExtractFileExt(name.substr(0, dot)));
  return ext == ".SCHLIB" || ext == ".PCBLIB" || ext == ".PCB3DLIB" || ext == ".LIBPKG" || ext == ".INTLIB";
}

void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code error;
  std::vector<fs::path> stale;
  // The error-code overloads end the listing at the first error instead of raising; paths are
  // gathered first so that nothing is removed while the folder is being iterated.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && IsStaleTemporary(it->path().filename().string())) stale.push_back(it->path());
  // Removal failures are ignored, and such files remain.
  for (const fs::path& path : stale) fs::remove(path, error);
}

void CreateFolder(const std::string& folder) {
  // CreateFolders reports failure as an error code; a nonzero code becomes an exception that names
  // the folder.
  if (const std::error_code error = CreateFolders(folder))
    throw std::runtime_error("Could not create the folder " + folder + ": " + error.message());
}

// A folder this run creates holds nothing an earlier run left.
void PrepareFolder(const std::string& folder) {
  // An existing folder only loses its stale temporaries; every other file in it stays.
  if (IsFolder(folder)) return RemoveStaleTemporaries(folder);
  CreateFolder(folder);
}

// Sections and keys in the order written, as the profile-file service of
// the desktop system writes them.
class TIniWriter {
 public:
  // Only the first section lacks a leading blank line: "[Design]\n" first, then "\n[Document1]\n".
  void Section(const std::string& name) { text_ += (text_.empty() ? "[" : "\n[") + name + "]\n"; }
  void Key(const std::string& key, const std::string& value) { text_ += key + "=" + value + "\n"; }
  // An interrupted run leaves the earlier file whole.
  void SaveTo(const std::string& path) const {
    // A failure at the replace step carries a system reason in the message; a failure at any other
    // step gives only the path.
    const TWriteFailure failure = WriteFileAtomically(path, text_);
    if (failure.Step == TWriteFailure::eReplace)
      throw std::runtime_error("Unable to write to " + path + ": " + failure.Reason.message());
    if (failure) throw std::runtime_error("Unable to write to " + path);
  }

 private:
  std::string text_;
};

// path relative to the folder of the package file, through the host's
// relative-path function; the full path when the host has none.
std::string RelativePath(const std::string& packagePath, const std::string& path) {
  // The host export is looked up once, on the first call, and reused by every later call.
  static const auto relative = HostExport<QuorHost_GetRelativePath_Fn>(host::exports::GetRelativePath);
  if (!relative) return path;
  std::string answer;
  Check(relative(ExtractFilePath(packagePath).c_str(), path.c_str(), &answer), "Could not relate " + path);
  return answer;
}

std::string RelativeSearchPath(const std::string& packagePath, const std::string& folder) {
  std::string path = RelativePath(packagePath, folder);
  // The package's own folder comes back as ".", which is emptied so the search path becomes just
  // the trailing separator handling plus "*.*".
  if (path == ".") path.clear();
  return IncludeTrailingPathDelimiter(path) + "*.*";
}

std::vector<std::string> PcbLibFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  // Only the folder itself is listed, not its sub-folders; a listing error ends the list early
  // without raising.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && EndsWithText(it->path().filename().string(), ".PcbLib"))
      files.push_back(it->path().string());
  return files;
}

// What a symbol copy and a component must share for the copy to serve the
// component: the target library (letter case ignored) and the texts that
// MatchesComponent compares exactly.
std::string SymbolCopyKey(std::string_view library, std::string_view description, std::string_view designator,
                          std::string_view sheetPart, std::string_view sourceSymbol) {
  // The source symbol name is the last field, so the record's symbol name and a copy's source
  // symbol name must agree for the copy to be found.
  const std::string_view texts[] = {description, designator, sheetPart, sourceSymbol};
  std::size_t size = library.size();
  // The size is summed first so the key is built with one allocation: the library length plus one
  // separator byte and the length of each of the four texts.
  for (std::string_view text : texts) size += 1 + text.size();
  std::string key;
  key.reserve(size);
  // The library name is upper-cased so that letter case in it is ignored, while the four texts
  // keep their case.
  for (char c : library) key += UpperChar(c);
  // A NUL byte precedes each text, so that "ab" followed by "c" and "a" followed by "bc" give
  // different keys.
  for (std::string_view text : texts) key.append(1, '\0').append(text);
  return key;
}

host::Ref<host::IClient> Client() {
  auto client = HostClient();
  // Every host step of the export needs the client, so its absence raises at once.
  if (!client) throw EHostError("The host client is not available");
  return client;
}

}  // namespace

TLibraryPackage::TLibraryPackage(std::string manufacturer, std::string classAbbrev, std::string subClass,
                                 std::string subClass2)
    : keyParts_{std::move(manufacturer), std::move(classAbbrev), std::move(subClass), std::move(subClass2)} {
  // The name joins the non-empty key parts with single spaces: ("M", "RES", "", "0402") gives "M
  // RES 0402".
  for (const std::string& part : keyParts_)
    if (!part.empty()) name_ += (name_.empty() ? "" : " ") + part;
}

// The package frees its copies and libraries when destroyed.
TLibraryPackage::~TLibraryPackage() { ReleaseAll(); }

void TLibraryPackage::MatchComponent(TQuorComponent& component, const RegisteredSymbols& symbols,
                                     RegisteredSimModels& simModels, const RegisteredFootprints& footprints,
                                     TSourceFiles* sourceFiles) {
  // The component is listed before matching, without being owned, so that ReleaseCopies can later
  // clear its links to the copies made here.
  components_.push_back(&component);
  TSourceMatching(component, *this, symbols, simModels, footprints, sourceFiles).Run();
}

// ---- Symbols ----

TSchematicSymbol* TLibraryPackage::SymbolFor(const TQuorComponent& component, const RegisteredSymbols& symbols) {
  const std::string target = TargetSchLibName(component);
  // An existing copy that serves this component is shared, and the component's name is added to
  // it.
  if (TSchematicSymbol* copy = ExistingSymbolCopy(component, target)) {
    copy->AddComponentName(component.Name(), &component);
    return copy;
  }
  const auto registered = symbols.find(component.Record().GetSchematicSymbol());
  // A symbol that is not registered, or is registered as null, yields no copy.
  if (registered == symbols.end() || !registered->second) return nullptr;
  return NewSymbolCopy(component, *registered->second, target);
}

TSchematicSymbol* TLibraryPackage::ExistingSymbolCopy(const TQuorComponent& component, const std::string& libraryName) {
  // The lookup key uses the component's own texts plus the record's symbol name, which must match
  // what IndexSymbolCopy stored for the copy.
  const auto found = symbolCopyIndex_.find(SymbolCopyKey(libraryName, component.Description(),
                                                         component.DefaultDesignator(), component.SheetPartFilename(),
                                                         component.Record().SchematicSymbol));
  if (found == symbolCopyIndex_.end()) return nullptr;
  // Copies are sorted by name, equal names in the order made.
  const TIndexedCopy* first = nullptr;
  for (const TIndexedCopy& entry : found->second) {
    if (!entry.Copy->MatchesComponent(component)) continue;
    // With no match yet, order is -1, so the first matching entry is taken; later ones replace it
    // only when their name sorts before it or, on an equal name, they were made earlier.
    const int order = first ? CompareText(entry.Copy->Name(), first->Copy->Name()) : -1;
    if (order < 0 || (order == 0 && entry.Number < first->Number)) first = &entry;
  }
  return first ? first->Copy : nullptr;
}

void TLibraryPackage::IndexSymbolCopy(TSchematicSymbol& copy) {
  // A copy with no target library is never indexed, so ExistingSymbolCopy never finds it.
  if (!copy.Library()) return;
  std::vector<TIndexedCopy>& entries =
      symbolCopyIndex_[SymbolCopyKey(copy.Library()->FileName(), copy.Description(), copy.DefaultDesignator(),
                                     copy.SheetPartFilename(), copy.SourceSymbolName())];
  // The number is the count of copies made before this one: NewSymbolCopy indexes before storing
  // the copy, so the first copy gets 0 and the order of making is kept.
  entries.push_back({&copy, symbolCopies_.size()});
}

TSchematicSymbol* TLibraryPackage::NewSymbolCopy(const TQuorComponent& component, const TSchematicSymbol& source,
                                                 const std::string& libraryName) {
  // Order matters: the library and name are set before the symbol is added to the library and
  // indexed, because both read them.
  std::unique_ptr<TSchematicSymbol> copy = source.Clone();
  copy->FillFromComponent(component);
  copy->SetSourceLibrary(source.Library());
  TSchematicLibrary& library = SchematicLibraryNamed(libraryName);
  copy->SetLibrary(&library);
  copy->SetName(component.Name());
  library.AddSymbol(copy->Name(), *copy);
  copy->AddComponentName(component.Name(), &component);
  IndexSymbolCopy(*copy);
  // The emplace result is used as a single iterator, so copies with the same name are kept side by
  // side.
  const auto added = symbolCopies_.emplace(copy->Name(), std::move(copy));
  return added->second.get();
}

// ---- Footprints ----

TPcbFootprint* TLibraryPackage::FootprintFor(const TQuorComponent& component, const RegisteredFootprints& footprints,
                                             int which) {
  // A footprint slot outside the main one and the extra ones gives no footprint.
  if (which < cMainFootprint || which > cExtraFootprintCount) return nullptr;
  const TComponentImplementation* link =
      which == cMainFootprint ? component.FootprintLink() : component.ExtraFootprintLink(which);
  if (!link) return nullptr;
  const std::string name = CutTo(link->ModelName);
  const std::string target = TargetPcbLibName(component);
  // A footprint already copied into this target library is reused, so one target library holds one
  // copy of each footprint name.
  if (TPcbFootprint* copy = ExistingFootprintCopy(name, target)) return copy;
  const auto registered = footprints.find(name);
  if (registered == footprints.end() || !registered->second) return nullptr;
  // Opens the working copy in the host when it is closed.
  registered->second->Refetch(false);
  return NewFootprintCopy(*registered->second, target);
}

// The target library name is compared with letter case.
TPcbFootprint* TLibraryPackage::ExistingFootprintCopy(const std::string& name, const std::string& libraryName) {
  // Copies are keyed by footprint name; one name can have copies in several target libraries.
  const auto [first, last] = footprintCopies_.equal_range(name);
  for (auto it = first; it != last; ++it)
    if (it->second->Library() && it->second->Library()->FileName() == libraryName) return it->second.get();
  return nullptr;
}

TPcbFootprint* TLibraryPackage::NewFootprintCopy(TPcbFootprint& source, const std::string& libraryName) {
  // The copy is built around the host component of the source footprint, and keeps the source
  // library as its source.
  auto copy = std::make_unique<TPcbFootprint>(host::Ref<host::IPCB_LibComponent>(source.Component()), nullptr);
  copy->SetSourceLibrary(source.Library());
  copy->SetName(source.Name());
  TPCBLibrary& library = PcbLibraryNamed(libraryName);
  copy->SetLibrary(&library);
  library.AddFootprint(*copy);
  const auto added = footprintCopies_.emplace(copy->Name(), std::move(copy));
  return added->second.get();
}

// ---- Target libraries and model files ----

TSchematicLibrary& TLibraryPackage::SchematicLibraryNamed(const std::string& fileName) {
  // The safe name is both the map key and the file name, so a raw cell and its safe form reach the
  // same library.
  const std::string name = SafeName(fileName);
  auto& library = schematicLibraries_[name];
  if (!library) {
    library = std::make_unique<TSchematicLibrary>();
    library->SetFileName(name);
  }
  return *library;
}

TPCBLibrary& TLibraryPackage::PcbLibraryNamed(const std::string& fileName) {
  const std::string name = SafeName(fileName);
  auto& library = pcbLibraries_[name];
  if (!library) {
    library = std::make_unique<TPCBLibrary>();
    library->SetFileName(name);
    // A scratch path until Export places the library.
    library->SetPath(Settings().TempPcbLibFolder + name);
  }
  return *library;
}

TPCB3DLibrary& TLibraryPackage::Pcb3dLibraryNamed(const std::string& fileName) {
  // Only the file-name part of the cell is kept, so a 3D library name with folders is written in
  // the 3D folder itself.
  const std::string name = SafeFileName(fileName);
  auto& library = pcb3dLibraries_[name];
  if (!library) {
    library = std::make_unique<TPCB3DLibrary>();
    library->SetFileName(name);
  }
  return *library;
}

TSimModelFile* TLibraryPackage::SimModelFileFor(const std::string& location, RegisteredSimModels& simModels) {
  const std::string key = CutTo(location);
  // The package keeps pointers to model files owned by the registry, caching each on its first
  // lookup; an unregistered location gives null.
  if (const auto own = simModelFiles_.find(key); own != simModelFiles_.end()) return own->second;
  const auto registered = simModels.find(key);
  if (registered == simModels.end() || !registered->second) return nullptr;
  simModelFiles_.emplace(key, registered->second.get());
  return registered->second.get();
}

TPackageSymbol TLibraryPackage::PackageSymbolFor(const TQuorComponent& component, const RegisteredSymbols& symbols) {
  TSchematicSymbol* symbol = SymbolFor(component, symbols);
  if (!symbol) return {};
  // The source path is empty when the copy has no source library.
  return {symbol, symbol->SourceLibrary() ? symbol->SourceLibrary()->Path() : std::string()};
}

TPackageFootprint TLibraryPackage::PackageFootprintFor(const TQuorComponent& component,
                                                       const RegisteredFootprints& footprints, int which) {
  TPcbFootprint* footprint = FootprintFor(component, footprints, which);
  if (!footprint) return {};
  return {footprint, footprint->SourceLibrary() ? footprint->SourceLibrary()->Path() : std::string()};
}

void TLibraryPackage::UsePcb3dLibrary(const std::string& fileName, const std::string& sourcePath) {
  // The first call creates the 3D library; a later call with the same name replaces its source
  // path.
  Pcb3dLibraryNamed(fileName).SetSourcePath(sourcePath);
}

// ---- Export ----

std::string TLibraryPackage::PackagePath() const {
  // The package folder is empty until LayOutFolders has run, so the path is only meaningful during
  // or after Export.
  return IncludeTrailingPathDelimiter(packageFolder_) + SafeName(name_) + ".LibPkg";
}

void TLibraryPackage::Export(const std::string& rootFolder, TPackageExportOptions options,
                             std::vector<std::string>* messages) {
  // Every later step reads the folders set here, so this must come first.
  LayOutFolders(rootFolder);
  ExportSchematicLibraries();
  ExportPcbLibraries();
  ExportPcb3dLibraries();
  ExportSimModelFiles();
  // Written after the library exports, because it lists their paths and the search paths those
  // exports add.
  WritePackageFile();
  UpdatePcbLibraryHeights();
  if (options.OpenPackage) OpenAndCompile(options.Compile, messages);
  // Components lose their links to the copies before the copies are freed.
  if (options.ReleaseCopies) ReleaseCopies();
  ProcessPendingMessages();
}

// An FPGA package has no PCB, 3D or model folders: such files go to its
// source folder rather than anywhere relative to the current folder.
const std::string& TLibraryPackage::FilesFolder(const std::string& folder) const {
  return folder.empty() ? sourceFolder_ : folder;
}

// Folders are texts with a trailing separator; an empty manufacturer or
// name adds no level.
void TLibraryPackage::LayOutFolders(const std::string& rootFolder) {
  rootFolder_ = rootFolder;
  // A blank or whitespace-only root is rejected before any folder is made.
  if (Trim(rootFolder).empty()) throw std::runtime_error("No target folder for the library package " + name_);
  const std::string manufacturer = SafeName(keyParts_[0]);
  const std::string name = SafeName(name_);
  outputFolder_ =
      IncludeTrailingPathDelimiter(NormalizePathDelims(rootFolder)) + IncludeTrailingPathDelimiter(manufacturer);
  // With root "/out", manufacturer "M" and name "M RES", the output folder is "/out/M/" and the
  // source folder is "/out/M/PCB/Source/M RES/".
  sourceFolder_ = outputFolder_ + (isFpga_ ? "FPGA/Source/" : "PCB/Source/") + IncludeTrailingPathDelimiter(name);
  packageFolder_ = sourceFolder_;
  // The search paths are cleared, so a second export does not keep the folders of an earlier one;
  // being a set, they stay sorted and hold each folder once.
  searchPaths_.clear();
  if (isFpga_) {
    edifFolder_ = sourceFolder_ + cEdifFolder;
    vhdlFolder_ = sourceFolder_ + cVhdlFolder;
    // Each folder is created when absent, or cleared of stale temporaries when present.
    for (const std::string* folder : {&sourceFolder_, &edifFolder_, &vhdlFolder_, &outputFolder_}) {
      PrepareFolder(*folder);
    }
    // The PCB, 3D and model folders stay unset for FPGA, so FilesFolder sends those files to the
    // source folder.
    searchPaths_.insert({vhdlFolder_, edifFolder_});
  } else {
    pcbFolder_ = sourceFolder_ + cPcbFolder;
    pcb3dFolder_ = sourceFolder_ + cPcb3dFolder;
    simFolder_ = sourceFolder_ + cSimFolder;
    for (const std::string* folder : {&sourceFolder_, &pcbFolder_, &pcb3dFolder_, &simFolder_, &outputFolder_}) {
      PrepareFolder(*folder);
    }
    searchPaths_.insert({pcbFolder_, pcb3dFolder_, simFolder_});
  }
}

int TLibraryPackage::ExportSteps() const {
  // One progress step for each model file, each symbol in a target symbol library and each
  // footprint in a target PCB library.
  std::size_t steps = simModelFiles_.size();
  for (const auto& [name, library] : schematicLibraries_) steps += library->Symbols().size();
  for (const auto& [name, library] : pcbLibraries_) steps += library->Footprints().size();
  return static_cast<int>(steps);
}

void TLibraryPackage::ExportSchematicLibraries() {
  const int count = static_cast<int>(schematicLibraries_.size());
  int number = 0;
  for (const auto& [name, library] : schematicLibraries_) {
    LogNote(Format("Exporting SchLib %d of %d: \"%s\"", ++number, count, library->FileName().c_str()));
    // Symbol libraries go in the source folder itself.
    library->Export(sourceFolder_);
  }
}

void TLibraryPackage::ExportPcbLibraries() {
  const int count = static_cast<int>(pcbLibraries_.size());
  int number = 0;
  for (const auto& [name, library] : pcbLibraries_) {
    LogNote(Format("Exporting PcbLib %d of %d: \"%s\"", ++number, count, library->FileName().c_str()));
    library->Export(FilesFolder(pcbFolder_));
  }
  // The PCB folder becomes a search path only when at least one PCB library was exported.
  if (count > 0) searchPaths_.insert(FilesFolder(pcbFolder_));
}

void TLibraryPackage::ExportPcb3dLibraries() {
  const int count = static_cast<int>(pcb3dLibraries_.size());
  int number = 0;
  for (const auto& [name, library] : pcb3dLibraries_) {
    LogNote(Format("Exporting Pcb3DLib %d of %d: \"%s\"", ++number, count, library->FileName().c_str()));
    library->Export(FilesFolder(pcb3dFolder_));
  }
  if (count > 0) searchPaths_.insert(FilesFolder(pcb3dFolder_));
}

void TLibraryPackage::ExportSimModelFiles() {
  const int count = static_cast<int>(simModelFiles_.size());
  int number = 0;
  for (const auto& [location, file] : simModelFiles_) {
    // Each model file counts as one progress step.
    TRunSteps::Done();
    LogStatus(Format("Exporting Sim Model %d of %d: \"%s\"", ++number, count, file->FileName().c_str()));
    file->CopyTo(FilesFolder(simFolder_));
    // Repeated inserts of the same folder leave one search path.
    searchPaths_.insert(FilesFolder(simFolder_));
  }
}

void TLibraryPackage::WritePackageFile() const {
  const std::string path = PackagePath();
  TIniWriter ini;
  ini.Section("Design");
  ini.Key("Version", "1.0");
  ini.Key("HierarchyMode", "0");
  ini.Key("OutputPath", RelativePath(path, outputFolder_));
  for (const char* key : {"OpenOutputs", "ArchiveProject", "TimestampOutput", "SeparateFolders"}) ini.Key(key, "0");
  int number = 0;
  // Only the symbol libraries are listed as documents, numbered from 1 in name order; PCB, 3D and
  // model files are reached through the search paths.
  for (const auto& [name, library] : schematicLibraries_) {
    ini.Section("Document" + std::to_string(++number));
    ini.Key("DocumentPath", RelativePath(path, library->Path()));
    for (const char* key : {"Enabled", "FromValue", "ToValue"}) ini.Key(key, "0");
    ini.Key("Suffix", "");
  }
  number = 0;
  for (const std::string& folder : searchPaths_) {
    ini.Section("SearchPath" + std::to_string(++number));
    ini.Key("Path", RelativeSearchPath(path, folder));
    // Sub-folders of each search path are searched too.
    ini.Key("IncludeSubFolders", "1");
  }
  ini.SaveTo(path);
}

// The 3D bodies of every exported footprint follow the footprint's height.
void TLibraryPackage::UpdatePcbLibraryHeights() const {
  auto client = Client();
  // Every .PcbLib file in the folder is processed, including any that this run did not export.
  for (const std::string& path : PcbLibFilesIn(FilesFolder(pcbFolder_))) {
    host::Ref<host::IServerDocument> document;
    Check(client->OpenDocument("PCBLIB", path, document), "Could not open " + path);
    // A document that the host does not open is skipped.
    if (!document) continue;
    Check(client->ShowDocument(document.Get()), "Could not show " + path);
    host::Ref<host::IPCB_Library> library;
    if (auto server = PcbServer()) Check(server->GetCurrentPCBLibrary(library), "Could not reach " + path);
    // The library is saved only when UpdateBodyHeights reports a change; it is closed either way.
    if (library && UpdateBodyHeights(*library)) Check(document->Save(), "Could not save " + path);
    Check(document->Close(), "Could not close " + path);
  }
}

// An opened package that is not to be compiled stays open in the host.
void TLibraryPackage::OpenAndCompile(bool compile, std::vector<std::string>* messages) const {
  auto client = Client();
  const std::string path = PackagePath();
  host::Ref<host::IServerDocument> document;
  Check(client->OpenDocument("IntegratedLibrary", path, document), "Could not open " + path);
  if (!document) return;
  Check(client->ShowDocument(document.Get()), "Could not show " + path);
  // A document that cannot be activated is only shown.
  if (auto activatable = document.As<host::IActivatable>())
    Check(activatable->Activate(), "Could not activate " + path);
  if (!compile) return;
  Compile(messages);
  // After the compile, every workspace object is closed before the package document itself.
  Check(client->RunProcess(cCloseObjectProcess, cCloseAllObjects), "Could not close the workspace objects");
  Check(document->Close(), "Could not close " + path);
}

void TLibraryPackage::Compile(std::vector<std::string>* messages) const {
  const std::string path = PackagePath();
  host::Ref<host::IProject> project;
  // Without a workspace, or with no project at the package path, there is no compile.
  if (auto workspace = HostWorkspace()) Check(workspace->GetProjectByPath(path, project), "Could not find " + path);
  if (!project) return;
  auto panel = HostMessages();
  // The panel is cleared first so that only this compile's messages are collected afterwards.
  if (panel) Check(panel->ClearMessages(), "The message panel could not be cleared");
  ReleaseIntegratedLibrary();
  // Problems of the compile reach the message panel; its status adds nothing.
  project->Compile();
  if (messages && panel) AppendCompileMessages(*panel, *messages);
}

// An installed integrated library would keep the compile from replacing it.
void TLibraryPackage::ReleaseIntegratedLibrary() const {
  auto manager = LibraryManager();
  if (!manager) return;
  // The compiled library is expected in the output folder under the package file's name with the
  // extension ".IntLib".
  const std::string intLib =
      IncludeTrailingPathDelimiter(outputFolder_) + ChangeFileExt(ExtractFileName(PackagePath()), ".IntLib");
  int count = 0;
  Check(manager->GetInstalledLibraryCount(count), "Could not list the installed libraries");
  for (int i = 0; i < count; ++i) {
    std::string installed;
    Check(manager->GetInstalledLibraryPath(i, installed), "Could not list the installed libraries");
    // Installed paths are compared without letter case after their separators are normalized; only
    // the first match is released.
    if (SameText(NormalizePathDelims(installed), intLib)) {
      Check(manager->ReleaseInstalledLibrary(installed), "Could not release " + installed);
      return;
    }
  }
}

void TLibraryPackage::AppendCompileMessages(host::IMessagesPanel& panel, std::vector<std::string>& messages) const {
  int count = 0;
  Check(panel.GetMessageCount(count), "Could not read the message panel");
  // An empty panel adds nothing, not even the heading line.
  if (count <= 0) return;
  messages.push_back("Messages were generated during compile of " + PackagePath());
  for (int i = 0; i < count; ++i) {
    std::string messageClass, object, problem;
    Check(panel.GetMessage(i, messageClass, object, problem), "Could not read the message panel");
    // Each message becomes one "object>>problem" line; its class is not kept.
    messages.push_back(object + ">>" + problem);
  }
}

void TLibraryPackage::ReleaseAll() {
  // Only the list of pointers is cleared; the components themselves are not owned here.
  components_.clear();
  // The index holds pointers into the copies, so it is cleared before them.
  symbolCopyIndex_.clear();
  symbolCopies_.clear();
  footprintCopies_.clear();
  schematicLibraries_.clear();
  pcbLibraries_.clear();
  pcb3dLibraries_.clear();
  // The model files belong to the registry.
  simModelFiles_.clear();
}

void TLibraryPackage::ReleaseCopies() {
  // Every component's symbol, main footprint and each extra footprint slot are unset, so that none
  // points to a freed copy.
  for (TQuorComponent* component : components_) {
    component->SetSymbol(nullptr);
    component->SetFootprint(nullptr);
    for (int entry = 1; entry <= cExtraFootprintCount; ++entry) component->SetExtraFootprint(entry, nullptr);
  }
  ReleaseAll();
}

}  // namespace quor
