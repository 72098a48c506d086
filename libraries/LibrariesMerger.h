#pragma once
// TLibrariesMerger, the run engine of one record workbook: loads the
// workbook, registers the source libraries its records name, builds and
// matches one library component per record, and has every library package
// export itself. It owns everything it creates and releases it, with
// progress messages, before the next workbook and when it is destroyed.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "components/QuorComponent.h"
#include "components/Registries.h"
#include "libraries/LibraryPackage.h"
#include "libraries/PCB3DLibrary.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"
#include "records/RecordSheet.h"

namespace quor {

// Distinct names, letter case ignored.
using TNameSet = std::set<std::string, TNameLess>;

class TLibrariesMerger {
 public:
  // Full path of a source library -> the library opened from it.
  using TSchematicLibraries = std::map<std::string, std::unique_ptr<TSchematicLibrary>, TNameLess>;
  using TWorkingCopies = std::map<std::string, std::unique_ptr<TPCBLibrary>, TNameLess>;
  using TPcb3dLibraries = std::map<std::string, std::unique_ptr<TPCB3DLibrary>, TNameLess>;
  using TComponents = std::vector<std::unique_ptr<TQuorComponent>>;
  using TPackages = std::multimap<std::string, std::unique_ptr<TLibraryPackage>, TNameLess>;
  // Package code -> name of a source footprint copied under that code.
  using TFootprintSources = std::multimap<std::string, std::string, TNameLess>;

  explicit TLibrariesMerger(TSpreadsheetFactory spreadsheet = HostSpreadsheetApplication);
  // Releases everything; failures of the progress messages are swallowed.
  ~TLibrariesMerger();
  TLibrariesMerger(const TLibrariesMerger&) = delete;
  TLibrariesMerger& operator=(const TLibrariesMerger&) = delete;

  // Deletes the intermediate PCB libraries of the scratch folder; files that
  // cannot be deleted are left. Never raises.
  static void CleanWorkingFolder() noexcept;

  // Does nothing when no file exists at path; otherwise releases the
  // previous workbook's objects, reads the workbook and registers its sources.
  void LoadWorkbook(const std::string& path);
  // One component per record, matched by its package; true when no
  // component has any diagnostic.
  bool BuildComponents();
  // Every package exports itself below targetFolder; lines receives the
  // compile messages when given.
  void ExportPackages(const std::string& targetFolder, std::vector<std::string>* lines);
  void ReleaseAll();

  void SetIsFpga(bool isFpga) { isFpga_ = isFpga; }
  void SetUsePackageRefCodes(bool use) { usePackageRefCodes_ = use; }
  void SetOpenPackages(bool open) { openPackages_ = open; }
  void SetCompilePackages(bool compile) { compilePackages_ = compile; }
  // Each package frees its copies once exported: nothing is looked at
  // between the export and the release of the whole run.
  void SetReleaseExportedCopies(bool release) { releaseExportedCopies_ = release; }
  bool IsFpga() const { return isFpga_; }
  bool UsePackageRefCodes() const { return usePackageRefCodes_; }

  TRecordSheet& RecordSheet() { return *recordSheet_; }
  const TSchematicLibraries& SchematicLibraries() const { return schematicLibraries_; }
  const TWorkingCopies& WorkingCopies() const { return workingCopies_; }
  const TPcb3dLibraries& Pcb3dLibraries() const { return pcb3dLibraries_; }
  const RegisteredSymbols& Symbols() const { return registeredSymbols_; }
  const RegisteredFootprints& Footprints() const { return registeredFootprints_; }
  const RegisteredSimModels& SimModels() const { return registeredSimModels_; }
  const TComponents& Components() const { return components_; }
  const TPackages& Packages() const { return packages_; }
  // With package codes: which source footprints each registered code was
  // copied from.
  const TFootprintSources& FootprintSources() const { return footprintSources_; }

 private:
  void RegisterSchematicSources(const TNameSet& names, const TNameSet& needed);
  void RegisterSchematicLibrary(TSchematicLibrary& library, const TNameSet& needed);
  TSchematicSymbol* RegisterSymbol(const std::string& name, host::Ref<host::ISch_Component> component,
                                   TSchematicLibrary& library, const TNameSet& needed);
  void SetFpgaAliases(TSchematicSymbol& symbol) const;
  void RegisterFootprintSources(const TNameSet& names);
  void RegisterWorkingCopy(const std::string& name, const std::string& sourcePath);
  void CopyFootprintsByPackageCode(TPCBLibrary& source, TPCBLibrary& workingCopy);
  void ApplyFootprintData(TPCBLibrary& workingCopy) const;
  void RegisterPcb3dSources(const TNameSet& names);
  void RegisterSimModelSources(const TNameSet& locations);
  // The PCB library files of the record prepared last and the file names of
  // their working copies.
  struct TPreparedCopies {
    std::array<std::string, 6> Files;
    std::vector<std::string> Names;
  };
  void PrepareWorkingCopies(const TRecord& record, TPreparedCopies& prepared);
  void CloseWorkingCopies();
  TLibraryPackage& FindOrCreatePackage(const TRecord& record);

  std::unique_ptr<TRecordSheet> recordSheet_;
  TSchematicLibraries schematicLibraries_;
  TWorkingCopies workingCopies_;
  TPcb3dLibraries pcb3dLibraries_;
  bool isFpga_ = false;
  bool usePackageRefCodes_ = false;
  bool openPackages_ = false;
  bool compilePackages_ = false;
  bool releaseExportedCopies_ = false;
  RegisteredSymbols registeredSymbols_;
  RegisteredFootprints registeredFootprints_;
  RegisteredSimModels registeredSimModels_;
  TComponents components_;
  TPackages packages_;
  TFootprintSources footprintSources_;
};

// The folder root (with a trailing separator) and, depth first, every plain
// sub-folder below it; links and hidden folders are not entered. Empty for
// an empty root.
std::vector<std::string> CollectFolders(const std::string& root);

// Path of the working copy made from the source PCB library name: the
// scratch folder followed by the name, its separators flattened so that
// every working copy lies in the scratch folder itself.
std::string WorkingCopyPath(const std::string& libraryName);

}  // namespace quor
