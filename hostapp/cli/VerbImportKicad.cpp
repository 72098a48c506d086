// quorhost import-kicad SOURCE... --component-system DIR: KiCad libraries
// become a component system's schematic and PCB libraries.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Files.h"
#include "common/Text.h"
#include "hostapp/cli/ComponentSystem.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

const TVerbOption cImportKicadOptions[] = {
    {"--component-system", "DIR", "the component system to write into (folders made when missing)"},
    {"--installed", "", "import the installed KiCad libraries (besides any SOURCE)"},
};

}  // namespace

const TVerbHelp cImportKicadHelp = {
    "usage: quorhost import-kicad [SOURCE...] --component-system DIR [--installed]\n"
    "\n"
    "Turns KiCad libraries into the sources of a component system: each X.kicad_sym\n"
    "symbol library becomes DIR/Schematic/X.SchLib, each Y.pretty footprint folder\n"
    "DIR/Footprint/Y.PcbLib (replacing libraries of the same name). A SOURCE is a\n"
    ".kicad_sym file, a .pretty folder or a folder holding them (searched below it).\n"
    "Without SOURCE, or with --installed, the installed KiCad libraries are imported:\n"
    "$KICAD6_SYMBOL_DIR and $KICAD6_FOOTPRINT_DIR, else /usr/share/kicad/symbols and\n"
    "/usr/share/kicad/footprints. Ends with a summary on standard output; each item left\n"
    "out is named with its file and line on standard error.\n",
    cImportKicadOptions,
    "exit status: 0 imported, 1 some items were left out, 2 wrong usage, 3 a SOURCE is\n"
    "missing, nothing was found to import, or a library could not be written.\n"
    "\n"
    "example:\n"
    "  quorhost import-kicad /usr/share/kicad/symbols/Device.kicad_sym \\\n"
    "      /usr/share/kicad/footprints/Resistor_SMD.pretty --component-system cs/\n"};

namespace {

namespace fs = std::filesystem;

struct TImportOptions {
  std::vector<std::string> Sources;
  std::string ComponentSystem;
  bool Installed = false;
};

// Only the component system is required. With no SOURCE operands, Installed is switched on, so
// "import-kicad --component-system cs/" imports just the installed libraries.
TImportOptions ParseImportArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("import-kicad", cImportKicadHelp, args);
  TImportOptions options;
  options.Sources = given.Operands();
  options.ComponentSystem = given.Value("--component-system");
  options.Installed = given.Has("--installed");
  if (options.ComponentSystem.empty()) throw EUsage{"import-kicad needs --component-system DIR"};
  RejectSeparator(options.ComponentSystem);
  options.Installed = options.Installed || options.Sources.empty();
  return options;
}

// An empty variable counts as unset: KICAD6_SYMBOL_DIR="" falls back to the default folder.
std::string InstalledFolder(const char* variable, const char* fallback) {
  const char* set = std::getenv(variable);
  return set && *set ? set : fallback;
}

// The libraries found below the sources, each kind in path order.
struct TLibraries {
  std::vector<std::string> Symbols;
  std::vector<std::string> Footprints;
};

// Only symbol libraries and footprint folders are collected. Single footprint files and unrelated
// files are ignored here.
void AddLibrary(const fs::path& path, TLibraries& found) {
  const EKicadLibrary kind = KicadLibraryKind(path.string());
  if (kind == EKicadLibrary::Symbols) found.Symbols.push_back(path.string());
  if (kind == EKicadLibrary::FootprintFolder) found.Footprints.push_back(path.string());
}

void Search(const fs::path& folder, TLibraries& found) {
  std::error_code error;
  // An error ends the walk without a message, and the libraries found before it are kept.
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    AddLibrary(it->path(), found);
    // A footprint folder is a library, not a place to look further.
    if (KicadLibraryKind(it->path().string()) == EKicadLibrary::FootprintFolder) it.disable_recursion_pending();
  }
}

// Raises EUsage for a source that is no KiCad library; false when missing.
bool AddSource(const std::string& source, TLibraries& found) {
  std::error_code error;
  // A missing source is reported and the caller carries on, so every missing source is named
  // before the command gives up.
  if (!fs::exists(source, error)) {
    std::fprintf(stderr, "quorhost: %s: no such file or folder\n", source.c_str());
    return false;
  }
  const EKicadLibrary kind = KicadLibraryKind(source);
  if (kind == EKicadLibrary::Footprint)
    throw EUsage{"import-kicad takes footprint libraries as .pretty folders, not single files: " + source};
  if (kind != EKicadLibrary::None) {
    // The trailing separator is removed so that "X.pretty/" gives the same path string as a search
    // would. The later sort and unique step can then merge the two.
    AddLibrary(fs::path(quor::ExcludeTrailingPathDelimiter(source)), found);
    return true;
  }
  // Anything that is neither a KiCad library nor a folder is a usage error, not a missing source.
  if (!fs::is_directory(source, error))
    throw EUsage{"import-kicad reads .kicad_sym files, .pretty folders and folders holding them, not " + source};
  Search(source, found);
  return true;
}

struct TImportCounts {
  std::size_t Symbols = 0, SymbolLibraries = 0, Footprints = 0, FootprintLibraries = 0;
  std::vector<std::string> Skipped;
  bool WriteFailed = false;
};

class TImporter {
 public:
  // total is the number of libraries to import, which gives the "N of total" progress count.
  TImporter(std::string componentSystem, std::size_t total)
      : system_(quor::IncludeTrailingPathDelimiter(componentSystem)), total_(total) {}

  void Symbols(const std::string& path) {
    Progress(path);
    Import(path, "Schematic/", ".SchLib", ImportSymbolLibrary, counts_.Symbols, counts_.SymbolLibraries);
  }
  void Footprints(const std::string& path) {
    Progress(path);
    Import(path, "Footprint/", ".PcbLib", ImportFootprintFolder, counts_.Footprints, counts_.FootprintLibraries);
  }
  const TImportCounts& Counts() const { return counts_; }

 private:
  void Progress(const std::string& path) {
    // done_ is incremented before it is shown, so the first library reads "1 of N".
    TheHost().Workspace().Messages().AddMessage(
        "Status", quor::Format("Importing %s (%zu of %zu)", quor::ExtractFileName(path).c_str(), ++done_, total_), "",
        "", "", "", 0, true, "", "");
  }

  void Skip(const std::string& reason) {
    TheHost().Workspace().Messages().AddMessage("Warning", "skipped " + reason, "", "", "", "", 0, false, "", "");
    counts_.Skipped.push_back(reason);
  }

  void Import(const std::string& path, const char* folder, const char* extension,
              TImportedLibrary (*import)(const std::string&), std::size_t& items, std::size_t& libraries) {
    TImportedLibrary library;
    try {
      // If the importer throws, the whole library is skipped with the exception text as its
      // reason, and no file is written.
      library = import(path);
    } catch (const std::exception& e) {
      return Skip(e.what());
    }
    // Items the importer left out are recorded as skipped, but the rest of the library is still
    // written.
    for (const std::string& reason : library.Skipped) Skip(reason);
    const std::string target = system_ + folder + KicadLibraryName(path) + extension;
    // A failed write is reported and flagged, and the library adds nothing to the counts.
    if (const quor::TWriteFailure failure = quor::WriteFileAtomically(target, library.Text)) {
      TheHost().Workspace().Messages().AddMessage("Error", failure.Text(), "", "", "", "", 0, false, "", "");
      counts_.WriteFailed = true;
      return;
    }
    // Items and libraries are counted only after their library has been written.
    items += library.Items;
    ++libraries;
  }

  std::string system_;
  std::size_t total_;
  std::size_t done_ = 0;
  TImportCounts counts_;
};

// "12 symbols from 2 libraries, ...; 1 item skipped: FILE:LINE: why, ..."
std::string Summary(const TImportCounts& counts) {
  // At most three reasons are named. With 5 skipped, the first three appear, followed by "; and 2
  // more".
  constexpr std::size_t cNamed = 3;
  std::string out = quor::Format("%zu symbols from %zu libraries, %zu footprints from %zu libraries; ",
                                 counts.Symbols, counts.SymbolLibraries, counts.Footprints, counts.FootprintLibraries);
  if (counts.Skipped.empty()) return out + "no items skipped";
  // The plural is chosen from the count: "1 item skipped", "2 items skipped".
  out += quor::Format("%zu item%s skipped: ", counts.Skipped.size(), counts.Skipped.size() == 1 ? "" : "s");
  for (std::size_t i = 0; i < std::min(cNamed, counts.Skipped.size()); ++i)
    out += (i > 0 ? "; " : "") + counts.Skipped[i];
  if (counts.Skipped.size() > cNamed) out += quor::Format("; and %zu more", counts.Skipped.size() - cNamed);
  return out;
}

}  // namespace

int VerbImportKicad(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TImportOptions options = ParseImportArgs(args);
  TLibraries found;
  bool missing = false;
  // AddSource is called before "missing" is read, so the || never skips it. Every source is
  // therefore searched and any missing one is reported.
  for (const std::string& source : options.Sources) missing = !AddSource(source, found) || missing;
  if (options.Installed) {
    for (const std::string& folder : {InstalledFolder("KICAD6_SYMBOL_DIR", "/usr/share/kicad/symbols"),
                                      InstalledFolder("KICAD6_FOOTPRINT_DIR", "/usr/share/kicad/footprints")})
      missing = !AddSource(folder, found) || missing;
  }
  // A missing source stops the command before any library is written.
  if (missing) return cExitFailure;
  // Sorting and removing duplicates merges a library reached twice, for example named directly and
  // found again below a folder.
  for (std::vector<std::string>* list : {&found.Symbols, &found.Footprints}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  if (found.Symbols.empty() && found.Footprints.empty()) {
    std::fputs("quorhost: no KiCad libraries (.kicad_sym, .pretty) were found to import\n", stderr);
    return cExitFailure;
  }
  // The total counts libraries after duplicates are removed, so the progress ends at "N of N".
  TImporter importer(options.ComponentSystem, found.Symbols.size() + found.Footprints.size());
  for (const std::string& path : found.Symbols) importer.Symbols(path);
  for (const std::string& path : found.Footprints) importer.Footprints(path);
  // Ends the status progress line before the summary goes to standard output.
  TheHost().Workspace().Messages().FinishProgressLine();
  std::printf("%s\n", Summary(importer.Counts()).c_str());
  // A failed write takes precedence over skipped items when choosing the exit status.
  if (importer.Counts().WriteFailed) return cExitFailure;
  return importer.Counts().Skipped.empty() ? cExitOk : cExitFindings;
}

}  // namespace qh
