// quorhost show FILE: a short human summary of a library file.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/ExitStatus.h"
#include "common/Files.h"
#include "hostapp/KicadLibraries.h"
#include "hostapp/PcbLibDocument.h"
#include "hostapp/SchLibDocument.h"
#include "hostapp/ShowDetails.h"
#include "hostapp/ShowPackage.h"
#include "hostapp/Verbs.h"

namespace qh {

// Printed for -h or --help. Its exit statuses match the cExitFailure returns and the EUsage throws
// below.
const char* const cShowHelp =
    "usage: quorhost show FILE [--details]\n"
    "\n"
    "A short summary of a library file: .SchLib, .PcbLib, .PCB3DLib, .LibPkg or .IntLib, or a KiCad\n"
    "library: a .kicad_sym symbol library, a .kicad_mod footprint or a .pretty folder of them.\n"
    "\n"
    "options:\n"
    "  --details    every parameter with its value, pins, pads and model links\n"
    "  -h, --help   this text\n"
    "\n"
    "exit status: 0 shown, 2 wrong usage or a kind of file show does not read, 3 the file is\n"
    "missing or cannot be read.\n"
    "\n"
    "example:\n"
    "  quorhost show cs/Footprint/ICs.PcbLib --details\n";

namespace {

template <class Doc>
std::string Summarize(const std::string& path, const std::string& text) {
  // Loads the document of type Doc from its text and returns its Summary. Load errors come up as
  // exceptions to ShowLibrary.
  return Doc::Load(path, text)->Summary();
}

using TSummarizer = std::string (*)(const std::string&, const std::string&);

// Only .SchLib and .PcbLib have summarizers. The null result for any other extension is how
// ReadLibrary rejects a file.
TSummarizer SummarizerFor(const std::string& extension) {
  if (quor::SameText(extension, ".SchLib")) return &Summarize<TSchLibDocument>;
  if (quor::SameText(extension, ".PcbLib")) return &Summarize<TPcbLibDocument>;
  return nullptr;
}

// Library packages and integrated libraries have summaries of their own.
using TPackageShower = int (*)(const std::string&);

// Extensions are compared without regard to case. A null result sends the file on to ShowLibrary.
TPackageShower PackageShowerFor(const std::string& path) {
  const std::string ext = quor::ExtractFileExt(path);
  if (quor::SameText(ext, ".LibPkg")) return &ShowLibPkg;
  if (quor::SameText(ext, ".IntLib")) return &ShowIntLib;
  return nullptr;
}

struct TShowOptions {
  std::string File;
  bool Details = false;
};

// Same scheme as the other verbs: one FILE, --details anywhere, and any other dash argument
// rejected.
TShowOptions ParseShowArgs(const std::vector<std::string>& args) {
  TShowOptions options;
  for (const std::string& arg : args) {
    if (arg == "--details")
      options.Details = true;
    else if (!arg.empty() && arg[0] == '-')
      throw EUsage{"unknown option " + arg + " for show"};
    else if (options.File.empty())
      options.File = arg;
    else
      throw EUsage{"show takes one FILE"};
  }
  if (options.File.empty()) throw EUsage{"show needs one FILE"};
  return options;
}

bool IsPcb3dLib(const std::string& path) { return quor::SameText(quor::ExtractFileExt(path), ".PCB3DLib"); }

// A library's JSON text and the host extension it reads as: KiCad
// libraries are converted on the way. Prints the problem when it fails.
bool ReadLibrary(const std::string& path, THostLibraryText& library) {
  // The try covers only the KiCad branch. The EUsage thrown below escapes to the caller and
  // becomes a usage error.
  try {
    if (KicadLibraryKind(path) != EKicadLibrary::None) {
      library = ReadKicadAsHost(path);
      return true;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return false;
  }
  library.Extension = quor::ExtractFileExt(path);
  // A path reaching this check is neither KiCad nor .PCB3DLib, .LibPkg or .IntLib, because
  // VerbShow routes those earlier, so only .SchLib and .PcbLib pass.
  if (!SummarizerFor(library.Extension))
    throw EUsage{"show reads .SchLib, .PcbLib, .PCB3DLib, .LibPkg, .IntLib and KiCad libraries (.kicad_sym, "
                 ".kicad_mod, .pretty), not " + path};
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error) && quor::ReadFileText(path, library.Text)) return true;
  std::fprintf(stderr, "quorhost: %s: cannot be read\n", path.c_str());
  return false;
}

// The details come from the library's JSON, which the summary has already
// found valid.
int ShowLibrary(const std::string& path, bool details) {
  THostLibraryText library;
  if (!ReadLibrary(path, library)) return cExitFailure;
  try {
    // Summary errors are printed with the path and give cExitFailure. Details are then never
    // printed.
    std::fputs(SummarizerFor(library.Extension)(path, library.Text).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), e.what());
    return cExitFailure;
  }
  // The details parse the same text again, and only after the summary has succeeded.
  if (details) std::fputs(LibraryDetails(TJson::parse(library.Text)).c_str(), stdout);
  return cExitOk;
}

}  // namespace

int VerbShow(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TShowOptions options = ParseShowArgs(args);
  // Checks run in a fixed order: PCB3DLib first, then package and integrated libraries, then
  // everything else. --details has no effect on a .PCB3DLib.
  if (IsPcb3dLib(options.File)) return ShowPcb3dLib(options.File);
  if (const TPackageShower show = PackageShowerFor(options.File)) {
    const int status = show(options.File);
    // A .LibPkg summary is printed but its text is not parsed for details. An .IntLib with
    // --details is read again and shown through LibraryDetails.
    const bool parsed = !quor::SameText(quor::ExtractFileExt(options.File), ".LibPkg");
    if (status != cExitOk || !options.Details || !parsed) return status;
    std::string text;
    if (!quor::ReadFileText(options.File, text)) return cExitFailure;
    std::fputs(LibraryDetails(TJson::parse(text)).c_str(), stdout);
    return cExitOk;
  }
  return ShowLibrary(options.File, options.Details);
}

}  // namespace qh
