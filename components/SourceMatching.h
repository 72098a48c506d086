#pragma once
// Matching of a library component against the registered sources: its
// symbol, main and extra footprints, 3D library and simulation model file.
// Everything missing, ambiguous or inconsistent becomes a diagnostic on the
// component; the package-side objects come from the component's package.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "components/Registries.h"

namespace quor {

class TQuorComponent;

// Selects the main footprint in a footprint request; 1 to 5 select the
// extra footprints.
constexpr int cMainFootprint = 0;

// The package's symbol for a component, with the path of the source
// library it was copied from.
struct TPackageSymbol {
  TSchematicSymbol* Symbol = nullptr;
  std::string SourceLibraryPath;
};

// The package's footprint for a component, with the path of the working
// copy it was taken from.
struct TPackageFootprint {
  TPcbFootprint* Footprint = nullptr;
  std::string SourceLibraryPath;
};

// What matching asks of a component's library package.
class TMatchingPackage {
 public:
  virtual ~TMatchingPackage() = default;

  // An equal symbol the package already holds in the component's target
  // schematic library, or a new copy of the registered symbol; may be none.
  virtual TPackageSymbol PackageSymbolFor(const TQuorComponent& component, const RegisteredSymbols& symbols) = 0;
  // A footprint of that name the package already placed in the component's
  // target PCB library, or a new copy of the registered one; none when the
  // name is not registered. which: cMainFootprint or 1 to 5.
  virtual TPackageFootprint PackageFootprintFor(const TQuorComponent& component, const RegisteredFootprints& footprints,
                                                int which) = 0;
  // The package's 3D library of that file name (created on first request),
  // to be copied from sourcePath.
  virtual void UsePcb3dLibrary(const std::string& fileName, const std::string& sourcePath) = 0;
  // The package's model file for location: from its own list, else from
  // simModels (then entered into its list); may be none.
  virtual TSimModelFile* SimModelFileFor(const std::string& location, RegisteredSimModels& simModels) = 0;
};

// What matching learns of the source folders while one workbook's components
// are built, asked once per file rather than once per component: whether a
// file named by cells lies in its folder, and the simcode files a model file
// names. Nothing writes the source folders meanwhile.
class TSourceFiles {
 public:
  // The file exists, as a regular file, inside folder.
  bool Exists(const std::string& folder, const std::string& path);
  // The FILE="..." names of the model file's simcode statements, in order;
  // a file that cannot be read raises every time it is asked for.
  const std::vector<std::string>& SimcodeNames(const std::string& modelPath);

 private:
  std::unordered_map<std::string, bool> exists_;
  // The key of the last look-up, kept for its room.
  std::string key_;
  std::unordered_map<std::string, std::vector<std::string>> simcodeNames_;
};

// The five matching passes for one component, run in order by Run. Each
// pass returns at its first error; a pass never stops the ones after it.
class TSourceMatching {
 public:
  TSourceMatching(TQuorComponent& component, TMatchingPackage& package, const RegisteredSymbols& symbols,
                  RegisteredSimModels& simModels, const RegisteredFootprints& footprints,
                  TSourceFiles* sourceFiles = nullptr);

  void Run();
  void MatchSymbol();
  void MatchFootprint();
  void MatchExtraFootprints();
  void MatchPcb3d();
  void MatchSimModel();

 private:
  void CheckSimcodeFiles(const TSimModelFile& file);
  void CheckSimcodeFile(const std::string& name);

  TQuorComponent& component_;
  TMatchingPackage& package_;
  const RegisteredSymbols& symbols_;
  RegisteredSimModels& simModels_;
  const RegisteredFootprints& footprints_;
  TSourceFiles ownSourceFiles_;
  TSourceFiles& sourceFiles_;
};

// The complete statements of a model file's lines: a line beginning with
// "+" continues the statement before it, a line beginning with "*" is a
// comment; a statement followed by a comment line is not complete.
std::vector<std::string> ModelStatements(const std::vector<std::string>& lines);
// The simcode file a ".MODEL ... XSIMCODE" statement names in its FILE="..."
// argument (empty without a quoted name); none for any other statement.
std::optional<std::string> SimcodeFileName(std::string_view statement);

}  // namespace quor
