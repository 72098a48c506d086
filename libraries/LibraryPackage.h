#pragma once
// One library package: the target schematic, PCB and 3D libraries and the
// simulation model files of one group of records, the ".LibPkg" project
// file that binds them, and its compile into an integrated library.
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "components/Registries.h"
#include "components/SourceMatching.h"
#include "libraries/PCB3DLibrary.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"

namespace quor {

class TQuorComponent;

struct TPackageExportOptions {
  bool OpenPackage = false;
  bool Compile = false;  // only with OpenPackage
  // Frees the libraries and copies once written (see ReleaseCopies): for a
  // run that only publishes, so that one package's copies are held at a time.
  bool ReleaseCopies = false;
};

class TLibraryPackage : public TMatchingPackage {
 public:
  // Manufacturer, class, sub-class and second sub-class abbreviations; the
  // name is the non-empty ones joined with single blanks.
  TLibraryPackage(std::string manufacturer, std::string classAbbrev, std::string subClass, std::string subClass2);
  ~TLibraryPackage() override;
  TLibraryPackage(const TLibraryPackage&) = delete;
  TLibraryPackage& operator=(const TLibraryPackage&) = delete;

  // The five matching passes for component; sourceFiles, when given, keeps
  // what is learnt of the source folders for the next components.
  void MatchComponent(TQuorComponent& component, const RegisteredSymbols& symbols, RegisteredSimModels& simModels,
                      const RegisteredFootprints& footprints, TSourceFiles* sourceFiles = nullptr);

  // The package's symbol copy for component, or none.
  TSchematicSymbol* SymbolFor(const TQuorComponent& component, const RegisteredSymbols& symbols);
  // The package's copy of the component's main footprint (cMainFootprint)
  // or extra footprint 1 to 5, or none.
  TPcbFootprint* FootprintFor(const TQuorComponent& component, const RegisteredFootprints& footprints, int which);
  // The 3D library of that file name, created on first request.
  TPCB3DLibrary& Pcb3dLibraryNamed(const std::string& fileName);
  TSimModelFile* SimModelFileFor(const std::string& location, RegisteredSimModels& simModels) override;

  // Lays out the folders below rootFolder, writes the libraries, model files
  // and the package file, lets 3D body heights follow the footprints and,
  // when asked, opens and compiles the package. Compile messages are
  // appended to messages when given.
  void Export(const std::string& rootFolder, TPackageExportOptions options = {},
              std::vector<std::string>* messages = nullptr);
  // Frees the libraries and copies; the model files belong to the registry.
  void ReleaseAll();
  // ReleaseAll, and the components matched by this package forget the
  // symbol and footprint copies they were given.
  void ReleaseCopies();

  const std::array<std::string, 4>& KeyParts() const { return keyParts_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsFpga() const { return isFpga_; }
  void SetIsFpga(bool isFpga) { isFpga_ = isFpga; }
  bool UsePackageRefCodes() const { return usePackageRefCodes_; }
  void SetUsePackageRefCodes(bool use) { usePackageRefCodes_ = use; }

  // Set by Export.
  const std::string& RootFolder() const { return rootFolder_; }
  const std::string& SourceFolder() const { return sourceFolder_; }
  const std::string& PcbFolder() const { return pcbFolder_; }
  const std::string& Pcb3dFolder() const { return pcb3dFolder_; }
  const std::string& SimFolder() const { return simFolder_; }
  const std::string& EdifFolder() const { return edifFolder_; }
  const std::string& VhdlFolder() const { return vhdlFolder_; }
  const std::string& OutputFolder() const { return outputFolder_; }
  const std::string& PackageFolder() const { return packageFolder_; }
  // PackageFolder + Name + ".LibPkg".
  std::string PackagePath() const;

  using TSchematicLibraries = std::map<std::string, std::unique_ptr<TSchematicLibrary>, TNameLess>;
  using TSymbolCopies = std::multimap<std::string, std::unique_ptr<TSchematicSymbol>, TNameLess>;
  using TPcbLibraries = std::map<std::string, std::unique_ptr<TPCBLibrary>, TNameLess>;
  using TPcb3dLibraries = std::map<std::string, std::unique_ptr<TPCB3DLibrary>, TNameLess>;
  using TFootprintCopies = std::multimap<std::string, std::unique_ptr<TPcbFootprint>, TNameLess>;
  using TSimModelFiles = std::map<std::string, TSimModelFile*, TNameLess>;
  using TSearchPaths = std::set<std::string, TNameLess>;

  // The symbols, footprints and model files an export writes, one step each.
  int ExportSteps() const;
  const TSchematicLibraries& SchematicLibraries() const { return schematicLibraries_; }
  const TSymbolCopies& SymbolCopies() const { return symbolCopies_; }
  const TPcbLibraries& PcbLibraries() const { return pcbLibraries_; }
  const TPcb3dLibraries& Pcb3dLibraries() const { return pcb3dLibraries_; }
  const TFootprintCopies& FootprintCopies() const { return footprintCopies_; }
  const TSimModelFiles& SimModelFiles() const { return simModelFiles_; }
  const TSearchPaths& SearchPaths() const { return searchPaths_; }

 private:
  // TMatchingPackage
  TPackageSymbol PackageSymbolFor(const TQuorComponent& component, const RegisteredSymbols& symbols) override;
  TPackageFootprint PackageFootprintFor(const TQuorComponent& component, const RegisteredFootprints& footprints,
                                        int which) override;
  void UsePcb3dLibrary(const std::string& fileName, const std::string& sourcePath) override;

  TSchematicLibrary& SchematicLibraryNamed(const std::string& fileName);
  TPCBLibrary& PcbLibraryNamed(const std::string& fileName);
  TSchematicSymbol* ExistingSymbolCopy(const TQuorComponent& component, const std::string& libraryName);
  void IndexSymbolCopy(TSchematicSymbol& copy);
  TSchematicSymbol* NewSymbolCopy(const TQuorComponent& component, const TSchematicSymbol& source,
                                  const std::string& libraryName);
  TPcbFootprint* ExistingFootprintCopy(const std::string& name, const std::string& libraryName);
  TPcbFootprint* NewFootprintCopy(TPcbFootprint& source, const std::string& libraryName);

  void LayOutFolders(const std::string& rootFolder);
  void ExportSchematicLibraries();
  void ExportPcbLibraries();
  void ExportPcb3dLibraries();
  void ExportSimModelFiles();
  void WritePackageFile() const;
  void UpdatePcbLibraryHeights() const;
  void OpenAndCompile(bool compile, std::vector<std::string>* messages) const;
  void Compile(std::vector<std::string>* messages) const;
  void ReleaseIntegratedLibrary() const;
  void AppendCompileMessages(host::IMessagesPanel& panel, std::vector<std::string>& messages) const;
  // The folder PCB, 3D and model files are written to.
  const std::string& FilesFolder(const std::string& folder) const;

  std::array<std::string, 4> keyParts_;
  // Matched by this package, in the order matched; owned by the run engine.
  std::vector<TQuorComponent*> components_;
  std::string rootFolder_;
  std::string sourceFolder_;
  std::string pcbFolder_;
  std::string pcb3dFolder_;
  std::string simFolder_;
  std::string edifFolder_;
  std::string vhdlFolder_;
  std::string outputFolder_;
  std::string packageFolder_;
  bool isFpga_ = false;
  bool usePackageRefCodes_ = false;
  std::string name_;
  TSchematicLibraries schematicLibraries_;
  TSymbolCopies symbolCopies_;
  // A copy made for a component in a target library, by the texts both must
  // share to match (library name upper-cased); each copy with its number in
  // the order made, so that the first of symbolCopies_ wins as before.
  struct TIndexedCopy {
    TSchematicSymbol* Copy;
    std::size_t Number;
  };
  std::unordered_map<std::string, std::vector<TIndexedCopy>> symbolCopyIndex_;
  TPcbLibraries pcbLibraries_;
  TPcb3dLibraries pcb3dLibraries_;
  TFootprintCopies footprintCopies_;
  TSimModelFiles simModelFiles_;
  TSearchPaths searchPaths_;
};

}  // namespace quor
