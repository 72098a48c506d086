// TLibrariesMerger: loading, registering, matching and exporting a workbook.
#include "libraries/LibrariesMerger.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "common/Files.h"
#include "common/Text.h"
#include "records/models/ComponentImplementation.h"
#include "records/Record.h"
#include "shell/Cancellation.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/RunSteps.h"
#include "shell/Settings.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// Adds name unless the set holds it already; most records repeat a name.
void AddDistinct(TNameSet& set, std::string_view name) {
  // Name may be empty: records without a symbol or library add "" like any other value.
  if (set.find(name) == set.end()) set.emplace(name);
}

// "PCB Library File 1" to "PCB Library File 6" of a record, numbered from 0.
constexpr std::size_t cPcbLibraryFileCount = cPCBModelCount + 1;
std::string_view PcbLibraryFile(const TRecord& record, std::size_t n) {
  if (n == 0) return record.PcbLibraryFile;
  // n = 1 reads PCBModels[0]; n = 0 reads the record's main field.
  return record.PCBModels[n - 1][TPCBModelElement::PcbLibraryFile];
}

std::array<std::string, cPcbLibraryFileCount> PcbLibraryFiles(const TRecord& record) {
  std::array<std::string, cPcbLibraryFileCount> files;
  // Copied into owned strings, so the array can be kept from record to record in TPreparedCopies.
  for (std::size_t n = 0; n < files.size(); ++n) files[n] = PcbLibraryFile(record, n);
  return files;
}

// Compared in place: consecutive records mostly name the same files.
bool NamesPcbLibraryFiles(const TRecord& record, const std::array<std::string, cPcbLibraryFileCount>& files) {
  // Stops at the first difference. A default array of empty strings matches only a record that
  // names no file at all.
  for (std::size_t n = 0; n < files.size(); ++n)
    if (PcbLibraryFile(record, n) != files[n]) return false;
  return true;
}

// The source libraries and model files a refresh opens, one step each, and
// the symbols the records name: distinct values, letter case ignored,
// gathered in one pass over the records.
struct TSourceNames {
  TNameSet Symbols;
  TNameSet SchematicLibraries;
  TNameSet FootprintLibraries;
  TNameSet Pcb3dLibraries;
  TNameSet SimModels;

  // Each entry is a pair; only the record it points to is read.
  explicit TSourceNames(const TRecordList& records) {
    for (const auto& entry : records) Add(*entry.second);
  }
  std::size_t Files() const {
    // Symbols are left out: only files are opened, and each file is one planned step.
    return SchematicLibraries.size() + FootprintLibraries.size() + Pcb3dLibraries.size() + SimModels.size();
  }

 private:
  void Add(const TRecord& r) {
    AddDistinct(Symbols, r.SchematicSymbol);
    AddDistinct(SchematicLibraries, r.SchematicLibrary);
    for (std::size_t n = 0; n < cPcbLibraryFileCount; ++n)
      if (const std::string_view file = PcbLibraryFile(r, n); !file.empty()) AddDistinct(FootprintLibraries, file);
    // A record without a 3D library names none: nothing to say of it.
    if (!r.Pcb3dLibraryFile.empty()) AddDistinct(Pcb3dLibraries, r.Pcb3dLibraryFile);
    // Only records with a simulation model contribute their location.
    if (r.HasSimModel()) AddDistinct(SimModels, r.SimLocation);
  }
};

std::string Processing(int index, std::size_t count, const std::string& name) {
  // For example, Processing(3, 12, "A.SchLib") gives "Processing Source File 3 of 12 (A.SchLib)",
  // which the message panel draws as a bar at 0.25.
  return Format("Processing Source File %d of %d (%s)", index, static_cast<int>(count), name.c_str());
}

// Overloads let FreeGroup free vector elements and map entries alike; a map entry keeps its key
// and loses only its object.
template <class T>
void Free(std::unique_ptr<T>& object) {
  object.reset();
}
template <class K, class T>
void Free(std::pair<const K, std::unique_ptr<T>>& entry) {
  entry.second.reset();
}

// Objects freed between two event rounds: a round each would cost more
// than freeing them.
constexpr std::size_t cFreedPerRound = 1000;

// Frees the objects of one group with a note and one status line each, the
// lines posted a batch at a time just before their objects go. The group is
// emptied first, so that a failing message leaves nothing behind that a
// later release would meet again.
template <class List, class NameOf>
void FreeGroup(List& list, const char* note, NameOf nameOf) {
  if (list.empty()) return;
  // The moved-from container's contents are unspecified, so clear makes it empty for certain.
  List doomed = std::move(list);
  list.clear();
  LogNote(note);
  const int count = static_cast<int>(doomed.size());
  int index = 0;
  std::vector<std::string> lines;
  for (auto first = doomed.begin(); first != doomed.end();) {
    auto last = first;
    lines.clear();
    // Builds up to cFreedPerRound lines per batch. For example, 2500 objects give rounds of 1000,
    // 1000 and 500 lines.
    for (; last != doomed.end() && lines.size() < cFreedPerRound; ++last)
      lines.push_back(Format("Freeing object %d of %d (%s)", ++index, count, nameOf(*last).c_str()));
    // Each batch's status lines are posted before the objects they name are destroyed.
    LogStatuses(lines);
    for (; first != last; ++first) Free(*first);
  }
}

std::string LibReferenceOf(host::ISch_Component& component) {
  std::string name;
  Check(component.GetLibReference(name), "Could not read a symbol name");
  return name;
}

std::string FootprintNameOf(host::IPCB_LibComponent& footprint) {
  std::string name;
  Check(footprint.GetName(name), "Could not read a footprint name");
  return name;
}

}  // namespace

// Lists folders depth-first: the root first, then each child's subtree in sorted name order. Names
// starting with '.' and symbolic links are skipped, so a link loop cannot recurse. An empty root
// gives an empty list.
std::vector<std::string> CollectFolders(const std::string& root) {
  std::vector<std::string> folders;
  if (root.empty()) return folders;
  // The root is normalised and given a trailing delimiter, so child names can be appended
  // directly.
  folders.push_back(IncludeTrailingPathDelimiter(NormalizePathDelims(root)));
  std::vector<std::string> children;
  std::error_code error;
  // A read error ends the listing of this folder; the children found so far are still descended
  // into.
  for (fs::directory_iterator it(folders.front(), error), end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    const std::string name = it->path().filename().string();
    // When an entry's type cannot be read, is_directory returns false and the entry is skipped.
    if (name.empty() || name[0] == '.' || it->is_symlink(typeError) || !it->is_directory(typeError)) continue;
    children.push_back(name);
  }
  std::sort(children.begin(), children.end());
  for (const std::string& child : children) {
    std::vector<std::string> below = CollectFolders(folders.front() + child);
    folders.insert(folders.end(), below.begin(), below.end());
  }
  return folders;
}

std::string WorkingCopyPath(const std::string& libraryName) {
  std::string flat = NormalizePathDelims(libraryName);
  // Flattens subfolders into one name, e.g. "Sub/X.PcbLib" becomes "Sub_X.PcbLib" inside
  // TempPcbLibFolder.
  std::replace(flat.begin(), flat.end(), PathDelim, '_');
  return Settings().TempPcbLibFolder + flat;
}

TLibrariesMerger::TLibrariesMerger(TSpreadsheetFactory spreadsheet)
    : recordSheet_(std::make_unique<TRecordSheet>(std::move(spreadsheet))) {}

TLibrariesMerger::~TLibrariesMerger() {
  // ReleaseAll logs messages, and logging may throw; a destructor must not let that escape.
  try {
    ReleaseAll();
  } catch (...) {
    // The members free whatever is left; a failed message must not escape.
  }
}

namespace {

// A library path that names something other than a file is said to be so,
// rather than left to read as a library that was not found.
void ReportUnusableSource(const std::string& path) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  // Paths that do not exist, or whose status cannot be read, get no warning here.
  if (error || status.type() == fs::file_type::not_found) return;
  // symlink_status looks at the link itself while exists follows it, so a dangling link is the one
  // found by this test.
  if (fs::is_symlink(status) && !fs::exists(path, error)) {
    LogWarning("The library " + path + " is a link to nothing");
  } else if (fs::is_directory(path, error)) {
    LogWarning("The library " + path + " is a folder, not a file");
  } else if (!fs::is_regular_file(path, error)) {
    LogWarning("The library " + path + " is not a regular file");
  }
}

bool IsIntermediateLibrary(const fs::path& path) {
  const std::string ext = UpperCase(path.extension().string());
  // Uppercased first, so ".PcbLib" and ".pcblib" both match.
  return ext == ".PCBLIB" || ext == ".PCBLIB_VIEWSTATE";
}

// Deletes the intermediate libraries of folder and then the folder when it
// is left empty; links are removed as links, never followed.
void CleanFolder(const fs::path& folder) noexcept {
  std::error_code error;
  // symlink_status does not follow links, so a link to a folder is left alone.
  if (!fs::is_directory(fs::symlink_status(folder, error))) return;
  std::vector<fs::path> doomed;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (!fs::is_directory(it->symlink_status(error)) && IsIntermediateLibrary(it->path())) doomed.push_back(it->path());
  // Removal errors are ignored, and the remaining paths are still tried.
  for (const fs::path& path : doomed) fs::remove(path, error);
  // Removing a folder that is not empty fails, and that error is ignored.
  fs::remove(folder, error);  // only when empty
}

// A run folder ("run-<pid>-...") of a process that has ended.
bool IsAbandonedRunFolder(const fs::directory_entry& entry) {
  const std::string name = entry.path().filename().string();
  // rfind with position 0 tests only for the "run-" prefix.
  if (name.rfind("run-", 0) != 0) return false;
  // strtol reads the digits after "run-", e.g. "run-4242-a" gives 4242. A name with no digits
  // gives 0, which the next line rejects.
  const long pid = std::strtol(name.c_str() + 4, nullptr, 10);
  // kill with signal 0 only probes the process. Only ESRCH (no such process) marks the folder
  // abandoned, so EPERM (another user's live process) leaves it alone, as does this process's own
  // pid.
  return pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

void TLibrariesMerger::CleanWorkingFolder() noexcept {
  const std::string folder = Settings().TempPcbLibFolder;
  // With no working folder set, nothing is cleaned, abandoned run folders included.
  if (folder.empty()) return;
  CleanFolder(folder);
  // Runs that were killed leave their folders behind; the next run clears them.
  std::error_code error;
  const fs::path root = ScratchFolderRoot();
  if (!fs::is_directory(fs::symlink_status(root, error))) return;
  std::vector<fs::path> abandoned;
  for (fs::directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    if (fs::is_directory(it->symlink_status(error)) && IsAbandonedRunFolder(*it)) abandoned.push_back(it->path());
  // Collected first and removed afterwards, so the folder being iterated is not changed mid-walk.
  for (const fs::path& path : abandoned) CleanFolder(path);
}

// ---- loading ----

void TLibrariesMerger::LoadWorkbook(const std::string& path) {
  // A path that is not a regular file returns quietly, and the previous workbook's objects stay.
  if (!IsRegularFile(path)) return;
  // Frees the previous workbook's objects before anything new is registered.
  ReleaseAll();
  // Kind and package-code mode must be set before Load, which reads the records with them.
  recordSheet_->RecordKind = isFpga_ ? cRecordKindFPGA : cRecordKindPCB;
  recordSheet_->UsePackageRefCodes = usePackageRefCodes_;
  SetLogFile(Settings().PublishedFolder + WorkbookLogName(path));
  ClearMessages();
  LogNote("Importing data from " + Quoted(ExtractFileName(path)));
  recordSheet_->Load(path);
  const TSourceNames sources(recordSheet_->Records());
  // Plans one step per source file plus one per record. Each register loop below calls Done once
  // per name, skipped names included, and BuildComponents calls it once per record. For example,
  // 10 records naming 2 SchLibs, 3 PcbLibs and 1 sim model plan 16 steps.
  TRunSteps::Plan(static_cast<int>(sources.Files() + recordSheet_->Records().size()));
  LogNote("Registering SCH libraries");
  RegisterSchematicSources(sources.SchematicLibraries, sources.Symbols);
  LogNote("Registering PCB libraries");
  RegisterFootprintSources(sources.FootprintLibraries);
  LogNote("Registering PCB3D libraries");
  RegisterPcb3dSources(sources.Pcb3dLibraries);
  LogNote("Registering Sim Model libraries");
  RegisterSimModelSources(sources.SimModels);
}

void TLibrariesMerger::RegisterSchematicSources(const TNameSet& names, const TNameSet& needed) {
  // Collected once per workbook and shared by every library name.
  const std::vector<std::string> folders = CollectFolders(Settings().SchematicSourceFolder);
  int index = 0;
  for (const std::string& name : names) {
    TCancellation::StopHere();
    TRunSteps::Done();
    ++index;
    const std::string file = NormalizePathDelims(name);
    // The first folder in depth-first, sorted order that holds the file wins; IsInsideFolder keeps
    // names like "../x" from leaving the source folder.
    const auto folder = std::find_if(folders.begin(), folders.end(), [&](const std::string& f) {
      return IsInsideFolder(Settings().SchematicSourceFolder, f + file) && IsRegularFile(f + file);
    });
    if (folder == folders.end()) {
      // Reported against the source root's path, since no folder held the file.
      ReportUnusableSource(Settings().SchematicSourceFolder + file);
      continue;
    }
    // Two spellings of one library ("Sub\\X", "Sub/X") open it once: symbols
    // registered from the first must keep their library.
    if (schematicLibraries_.count(*folder + file)) continue;
    LogStatus(Processing(index, names.size(), name));
    const std::string path = *folder + file;
    auto library = std::make_unique<TSchematicLibrary>();
    library->OpenSource(name, path);
    // The reference is taken before the move; the object's address stays the same once the map
    // owns it.
    TSchematicLibrary& opened = *library;
    schematicLibraries_.emplace(path, std::move(library));
    RegisterSchematicLibrary(opened, needed);
  }
}

void TLibrariesMerger::RegisterSchematicLibrary(TSchematicLibrary& library, const TNameSet& needed) {
  // A library that opened without a Lib registers no symbols.
  if (!library.Lib()) return;
  for (const auto& component : SchChildren<host::ISch_Component>(*library.Lib(), host::eSchComponent)) {
    // Registers the component under its library reference first, then under each alias. A newly
    // registered primary symbol gets its aliases reset, plus the FPGA aliases in FPGA mode.
    if (TSchematicSymbol* symbol = RegisterSymbol(LibReferenceOf(*component), component, library, needed)) {
      symbol->SetAliases({});
      if (isFpga_) SetFpgaAliases(*symbol);
    }
    int count = 0;
    Check(component->GetAliasCount(count), "Could not read the aliases of a symbol");
    for (int i = 0; i < count; ++i) {
      std::string alias;
      Check(component->GetAlias(i, alias), "Could not read an alias of a symbol");
      RegisterSymbol(alias, component, library, needed);
    }
  }
}

TSchematicSymbol* TLibrariesMerger::RegisterSymbol(const std::string& name, host::Ref<host::ISch_Component> component,
                                                   TSchematicLibrary& library, const TNameSet& needed) {
  // Only names some record needs are registered. The first registration of a name wins, so a later
  // library's or alias's copy returns nullptr.
  if (!needed.count(name) || registeredSymbols_.count(name)) return nullptr;
  auto symbol = std::make_unique<TSchematicSymbol>(std::move(component), &library, name);
  TSchematicSymbol& registered = *symbol;
  registeredSymbols_.emplace(name, std::move(symbol));
  return &registered;
}

// An FPGA row lists further names of its symbol in column P, after an "=".
void TLibrariesMerger::SetFpgaAliases(TSchematicSymbol& symbol) const {
  const TRecordList& records = recordSheet_->Records();
  // Takes the first record whose component name equals the symbol's name, ignoring letter case.
  const auto record = std::find_if(records.begin(), records.end(), [&](const auto& entry) {
    return SameText(entry.second->ComponentName, symbol.Name());
  });
  if (record == records.end()) return;
  std::string list(record->second->FpgaSymbolList);
  // Drops everything up to and including the first '=', e.g. "X=A,B" gives "A,B"; text without '='
  // is kept whole.
  if (const std::size_t eq = list.find('='); eq != std::string::npos) list.erase(0, eq + 1);
  // An empty list keeps the aliases cleared by RegisterSchematicLibrary.
  if (!list.empty()) symbol.SetAliases(SplitCommaText(list));
}

void TLibrariesMerger::RegisterFootprintSources(const TNameSet& names) {
  int index = 0;
  for (const std::string& name : names) {
    TCancellation::StopHere();
    TRunSteps::Done();
    ++index;
    const std::string sourcePath = Settings().FootprintSourceFolder + NormalizePathDelims(name);
    // A path already registered reaches ReportUnusableSource too, which says nothing for a regular
    // file, so duplicates are skipped quietly.
    if (!IsInsideFolder(Settings().FootprintSourceFolder, sourcePath) || !IsRegularFile(sourcePath) ||
        workingCopies_.count(sourcePath)) {
      ReportUnusableSource(sourcePath);
      continue;
    }
    LogStatus(Processing(index, names.size(), name));
    RegisterWorkingCopy(name, sourcePath);
  }
}

void TLibrariesMerger::RegisterWorkingCopy(const std::string& name, const std::string& sourcePath) {
  EnsureScratchFolder();
  auto source = std::make_unique<TPCBLibrary>();
  source->OpenSource(name, sourcePath);
  auto copy = std::make_unique<TPCBLibrary>();
  copy->SetPath(WorkingCopyPath(name));
  copy->SetFileName(ExtractFileName(copy->Path()));
  // A working copy left behind by an interrupted run must not lend its
  // footprints to this one.
  std::error_code error;
  // The error is ignored: usually there is no leftover file to remove.
  fs::remove(copy->Path(), error);
  copy->OpenDocument();
  // Package-code mode copies each source footprint once per code, under the code's name. Otherwise
  // every footprint is copied under its own name, and only its description and height are updated.
  if (usePackageRefCodes_) {
    CopyFootprintsByPackageCode(*source, *copy);
  } else {
    source->CopyFootprintsTo(*copy);
    ApplyFootprintData(*copy);
  }
  copy->RemoveDefaultFootprint();
  // The source library is closed before the working copy is saved.
  source.reset();
  Check(copy->Document()->Save(), "Could not save " + copy->Path());
  TPCBLibrary& registered = *copy;
  workingCopies_.emplace(sourcePath, std::move(copy));
  // emplace keeps the first footprint of a name, so a same-named footprint from a later library is
  // not registered.
  for (auto& footprint : registered.LoadFootprints()) {
    const std::string footprintName = footprint->Name();
    registeredFootprints_.emplace(footprintName, std::move(footprint));
  }
  // Closed once its footprints are registered; PrepareWorkingCopies reopens it when a record names
  // it.
  registered.CloseDocument();
}

void TLibrariesMerger::CopyFootprintsByPackageCode(TPCBLibrary& source, TPCBLibrary& workingCopy) {
  if (!source.Lib() || !workingCopy.Lib()) return;
  for (const auto& footprint : LibraryFootprints(*source.Lib())) {
    const std::string sourceName = FootprintNameOf(*footprint);
    const TNameValueList::TLine* codes = recordSheet_->PackageCodes().Find(sourceName);
    // A footprint with no package-code line is not copied into the working copy at all.
    if (!codes) continue;
    // For example, the codes "SOT23-3,TO236" give two copies, each named by its code and each
    // recording the source footprint's name in footprintSources_.
    for (const std::string& code : SplitCommaText(codes->Value)) {
      const host::Ref<host::IPCB_LibComponent> copy = CopyFootprint(footprint.Get(), workingCopy.Lib());
      if (!copy) continue;
      Check(copy->SetName(code), "Could not rename a footprint to " + code);
      footprintSources_.emplace(code, sourceName);
      std::string description;
      host::TCoord height = 0;
      // Without footprint info for the code, the copy keeps the source's description and height.
      if (!recordSheet_->FindFootprintInfo(code, description, height)) continue;
      Check(copy->SetDescription(description), "Could not set the description of " + code);
      Check(copy->SetHeight(height), "Could not set the height of " + code);
    }
  }
}

void TLibrariesMerger::ApplyFootprintData(TPCBLibrary& workingCopy) const {
  if (!workingCopy.Lib()) return;
  for (const auto& footprint : LibraryFootprints(*workingCopy.Lib())) {
    const std::string name = FootprintNameOf(*footprint);
    std::string description;
    host::TCoord height = 0;
    if (!recordSheet_->FindFootprintInfo(name, description, height)) continue;
    Check(footprint->SetDescription(description), "Could not set the description of " + name);
    Check(footprint->SetHeight(height), "Could not set the height of " + name);
  }
}

void TLibrariesMerger::RegisterPcb3dSources(const TNameSet& names) {
  int index = 0;
  for (const std::string& name : names) {
    TCancellation::StopHere();
    TRunSteps::Done();
    ++index;
    const std::string path = Settings().Pcb3dSourceFolder + NormalizePathDelims(name);
    // As for footprints, an already registered path is passed over without a warning.
    if (!IsInsideFolder(Settings().Pcb3dSourceFolder, path) || !IsRegularFile(path) || pcb3dLibraries_.count(path)) {
      ReportUnusableSource(path);
      continue;
    }
    LogStatus(Processing(index, names.size(), name));
    auto library = std::make_unique<TPCB3DLibrary>();
    library->OpenSource(name, path);
    pcb3dLibraries_.emplace(path, std::move(library));
  }
}

void TLibrariesMerger::RegisterSimModelSources(const TNameSet& locations) {
  int index = 0;
  for (const std::string& location : locations) {
    TCancellation::StopHere();
    TRunSteps::Done();
    // Every location is registered, whether or not its file exists.
    LogStatus(Processing(++index, locations.size(), location));
    auto file = std::make_unique<TSimModelFile>(location);
    // The path is built from the settings folder, the model's relative folder and its file name;
    // it is not checked here.
    file->SetSourcePath(Settings().SimModelSourceFolder + file->RelativeFolder() + file->FileName());
    registeredSimModels_.emplace(location, std::move(file));
  }
}

// ---- building ----

bool TLibrariesMerger::BuildComponents() {
  LogNote("Merging libraries");
  TRecordList& records = recordSheet_->Records();
  // stable_sort keeps the workbook order among records that share a first PCB library file.
  std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
    return CompareText(a.second->PcbLibraryFile, b.second->PcbLibraryFile) < 0;
  });
  bool clean = true;
  TSourceFiles sourceFiles;
  TPreparedCopies prepared;
  const int count = static_cast<int>(records.size());
  for (int i = 0; i < count; ++i) {
    TCancellation::StopHere();
    TRunSteps::Done();
    const TRecord& record = *records[i].second;
    // Runs before matching, so the working copies this record names are open when MatchComponent
    // reads them.
    PrepareWorkingCopies(record, prepared);
    LogStatus(Format("Merging Libraries: Component %d of %d (%s)", i + 1, count, record.ComponentName.c_str()));
    components_.push_back(std::make_unique<TQuorComponent>(record));
    TQuorComponent& component = *components_.back();
    FindOrCreatePackage(record).MatchComponent(component, registeredSymbols_, registeredSimModels_,
                                               registeredFootprints_, &sourceFiles);
    // Any error or warning on a component makes the result false, but the remaining records are
    // still built.
    if (!component.Errors().empty() || !component.Warnings().empty()) clean = false;
  }
  // Leaves every working copy closed once matching ends.
  CloseWorkingCopies();
  return clean;
}

// Records are sorted by their first PCB library, so the working copies a
// record names are mostly open already; all others are closed. The copies
// named by the record before stay open while matching, so a record naming
// the same files only closes what matching opened besides.
void TLibrariesMerger::PrepareWorkingCopies(const TRecord& record, TPreparedCopies& prepared) {
  // A record naming the same six files as the previous one skips the reopening.
  if (!NamesPcbLibraryFiles(record, prepared.Files)) {
    prepared.Files = PcbLibraryFiles(record);
    prepared.Names.clear();
    for (const std::string& file : prepared.Files) {
      if (file.empty()) continue;
      const auto copy = workingCopies_.find(Settings().FootprintSourceFolder + NormalizePathDelims(file));
      // Opens only registered copies that are closed; a file with no working copy still adds its
      // name, which then matches nothing.
      if (copy != workingCopies_.end() && !copy->second->Document()) copy->second->OpenDocument();
      prepared.Names.push_back(ExtractFileName(WorkingCopyPath(file)));
    }
  }
  // Every call closes each copy whose file name, ignoring letter case, is not among the prepared
  // names.
  for (auto& [path, copy] : workingCopies_) {
    const bool named = std::any_of(prepared.Names.begin(), prepared.Names.end(),
                                   [&](const std::string& name) { return SameText(copy->FileName(), name); });
    if (!named) copy->CloseDocument();
  }
}

void TLibrariesMerger::CloseWorkingCopies() {
  for (auto& [path, copy] : workingCopies_) copy->CloseDocument();
}

TLibraryPackage& TLibrariesMerger::FindOrCreatePackage(const TRecord& record) {
  const std::array<std::string, 4> parts{std::string(record.ManufacturerAbbrev), std::string(record.ClassAbbrev),
                                         std::string(record.SubClassAbbrev), std::string(record.SubClassAbbrev2)};
  std::string key;
  if (isFpga_) {
    key = recordSheet_->WorkbookName();
  } else {
    // Joins the non-empty abbreviations with single spaces, e.g. "AB", "", "CAP", "X" gives "AB
    // CAP X".
    for (const std::string& part : parts)
      if (!part.empty()) key += (key.empty() ? "" : " ") + part;
  }
  // In FPGA mode the key is the workbook name, so every record shares one package.
  if (const auto found = packages_.find(key); found != packages_.end()) return *found->second;
  auto package = std::make_unique<TLibraryPackage>(parts[0], parts[1], parts[2], parts[3]);
  package->SetIsFpga(isFpga_);
  package->SetUsePackageRefCodes(usePackageRefCodes_);
  if (isFpga_) package->SetName(key);
  TLibraryPackage& created = *package;
  // Stored under the package's own name, which in FPGA mode was set to key just above.
  packages_.emplace(created.Name(), std::move(package));
  return created;
}

// ---- exporting and releasing ----

void TLibrariesMerger::ExportPackages(const std::string& targetFolder, std::vector<std::string>* lines) {
  const int count = static_cast<int>(packages_.size());
  // Plans the steps of all packages before the first is exported.
  for (const auto& [name, package] : packages_) TRunSteps::Plan(package->ExportSteps());
  int index = 0;
  for (auto& [name, package] : packages_) {
    // A package is written whole or not at all: the stop comes between two.
    if (TCancellation::Requested())
      throw ECancelled(index ? Format("Cancelled after %d of %d packages; nothing more was written", index, count)
                             : std::string(cCancelledText));
    LogNote(Format("Exporting files for LibPkg %d of %d \"%s.LibPkg\"", ++index, count, package->Name().c_str()));
    const TPackageExportOptions options{
        .OpenPackage = openPackages_, .Compile = compilePackages_, .ReleaseCopies = releaseExportedCopies_};
    package->Export(targetFolder, options, lines);
  }
}

void TLibrariesMerger::ReleaseAll() {
  // Components go first, then the libraries, symbols, packages and simulation models, each group
  // with its own note. Footprints and footprint sources are cleared afterwards without messages.
  FreeGroup(components_, "Freeing Component objects", [](const auto& c) { return c->Name(); });
  FreeGroup(schematicLibraries_, "Freeing SchLib objects", [](const auto& e) { return e.second->FileName(); });
  FreeGroup(workingCopies_, "Freeing PcbLib objects", [](const auto& e) { return e.second->FileName(); });
  FreeGroup(pcb3dLibraries_, "Freeing Pcb3DLib objects", [](const auto& e) { return e.second->FileName(); });
  FreeGroup(registeredSymbols_, "Freeing SchLib Symbol objects", [](const auto& e) { return e.second->Name(); });
  FreeGroup(packages_, "Freeing LibPkg objects", [](const auto& e) { return e.second->Name(); });
  FreeGroup(registeredSimModels_, "Freeing Sim Model objects", [](const auto& e) { return e.second->FileName(); });
  registeredFootprints_.clear();
  footprintSources_.clear();
  LogNote("Finished freeing Component objects");
}

}  // namespace quor
