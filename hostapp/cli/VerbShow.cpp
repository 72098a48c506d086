// quorhost show FILE: a short human summary of a library file.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/server/ExitStatus.h"
#include "common/Files.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/documents/ShowDetails.h"
#include "hostapp/documents/ShowPackage.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

const TVerbOption cShowOptions[] = {
    {"--details", "", "every parameter with its value, pins, pads and model links"},
};

}  // namespace

const TVerbHelp cShowHelp = {
    "usage: quorhost show FILE [--details]\n"
    "\n"
    "A short summary of a library file: .SchLib, .PcbLib, .PCB3DLib, .LibPkg or .IntLib, or a KiCad\n"
    "library: a .kicad_sym symbol library, a .kicad_mod footprint or a .pretty folder of them.\n",
    cShowOptions,
    "exit status: 0 shown, 2 wrong usage or a kind of file show does not read, 3 the file is\n"
    "missing or cannot be read.\n"
    "\n"
    "example:\n"
    "  quorhost show cs/Footprint/ICs.PcbLib --details\n"};

namespace {

template <class Doc>
std::string Summarize(const std::string& path, const std::string& text) {
  return Doc::Load(path, text)->Summary();
}

using TSummarizer = std::string (*)(const std::string&, const std::string&);

TSummarizer SummarizerFor(const std::string& extension) {
  if (quor::SameText(extension, ".SchLib")) return &Summarize<TSchLibDocument>;
  if (quor::SameText(extension, ".PcbLib")) return &Summarize<TPcbLibDocument>;
  return nullptr;
}

// Library packages and integrated libraries have summaries of their own.
using TPackageShower = int (*)(const std::string&);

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

TShowOptions ParseShowArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("show", cShowHelp, args);
  if (given.Operands().size() > 1) throw EUsage{"show takes one FILE"};
  TShowOptions options;
  if (!given.Operands().empty()) options.File = given.Operands()[0];
  options.Details = given.Has("--details");
  if (options.File.empty()) throw EUsage{"show needs one FILE"};
  return options;
}

bool IsPcb3dLib(const std::string& path) { return quor::SameText(quor::ExtractFileExt(path), ".PCB3DLib"); }

// The details come from the library's JSON, which the summary has already
// found valid.
int ShowLibrary(const std::string& path, bool details) {
  if (KicadLibraryKind(path) == EKicadLibrary::None && !SummarizerFor(quor::ExtractFileExt(path)))
    throw EUsage{"show reads .SchLib, .PcbLib, .PCB3DLib, .LibPkg, .IntLib and KiCad libraries (.kicad_sym, "
                 ".kicad_mod, .pretty), not " + path};
  THostLibraryText library;
  try {
    library = ReadLibraryAsHost(path);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return cExitFailure;
  }
  try {
    std::fputs(SummarizerFor(library.Extension)(path, library.Text).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), e.what());
    return cExitFailure;
  }
  if (details) std::fputs(LibraryDetails(TJson::parse(library.Text)).c_str(), stdout);
  return cExitOk;
}

}  // namespace

int VerbShow(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TShowOptions options = ParseShowArgs(args);
  if (IsPcb3dLib(options.File)) return ShowPcb3dLib(options.File);
  if (const TPackageShower show = PackageShowerFor(options.File)) {
    const int status = show(options.File);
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
