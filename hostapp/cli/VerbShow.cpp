// quorhost show FILE: a short human summary of a library file.
#include <cstdio>

#include "common/Text.h"
#include "hostapp/server/ExitStatus.h"
#include "hostapp/formats/kicad/KicadLibraries.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/documents/ShowDetails.h"
#include "hostapp/documents/ShowPackage.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

namespace {

// The only option show takes beside its FILE; cShowHelp carries it, and ParseShowArgs passes that
// help to ParseVerbArgs.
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

// The summary, and the details when asked for, of a library the document
// reads.
template <class Doc>
std::string Describe(const std::string& path, const std::string& text, bool details) {
  // Doc::Load parses text that ReadLibraryAsHost has already read, so the describer never touches
  // the disk; path is passed along with it.
  const host::Ref<Doc> library = Doc::Load(path, text);
  std::string out = library->Summary();
  // The details follow the summary in one string, so a caller prints both with a single write.
  if (details) out += LibraryDetails(library->Values());
  return out;
}

using TDescriber = std::string (*)(const std::string& path, const std::string& text, bool details);

// Only these two extensions have a describer, compared case-insensitively; any other gives
// nullptr, which ShowLibrary's first check relies on.
TDescriber DescriberFor(const std::string& extension) {
  if (quor::SameText(extension, ".SchLib")) return &Describe<TSchLibDocument>;
  if (quor::SameText(extension, ".PcbLib")) return &Describe<TPcbLibDocument>;
  return nullptr;
}

struct TShowOptions {
  std::string File;
  bool Details = false;
};

TShowOptions ParseShowArgs(const std::vector<std::string>& args) {
  const TVerbArgs given = ParseVerbArgs("show", cShowHelp, args);
  // Too many operands is checked before the empty file, so "a b" gets the one-FILE message rather
  // than a later failure.
  if (given.Operands().size() > 1) throw EUsage{"show takes one FILE"};
  TShowOptions options;
  if (!given.Operands().empty()) options.File = given.Operands()[0];
  options.Details = given.Has("--details");
  // Both usage failures raise EUsage, which the help lists as exit status 2.
  if (options.File.empty()) throw EUsage{"show needs one FILE"};
  return options;
}

int ShowLibrary(const TShowOptions& options) {
  const std::string& path = options.File;
  // The kind is checked by path before anything is read, so an unsupported file ends as wrong
  // usage rather than as an unreadable file.
  if (KicadLibraryKind(path) == EKicadLibrary::None && !DescriberFor(quor::ExtractFileExt(path)))
    throw EUsage{"show reads .SchLib, .PcbLib, .PCB3DLib, .LibPkg, .IntLib and KiCad libraries (.kicad_sym, "
                 ".kicad_mod, .pretty), not " + path};
  THostLibraryText library;
  try {
    library = ReadLibraryAsHost(path);
  } catch (const std::exception& e) {
    // A read failure prints with the program prefix and returns cExitFailure before anything
    // reaches stdout.
    std::fprintf(stderr, "quorhost: %s\n", e.what());
    return cExitFailure;
  }
  try {
    // The describer is picked by library.Extension as read, not by the path's own extension.
    std::fputs(DescriberFor(library.Extension)(path, library.Text, options.Details).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), e.what());
    return cExitFailure;
  }
  return cExitOk;
}

// Library packages and 3D model libraries have summaries of their own, with
// no details; integrated libraries have both of their own.
using TShower = int (*)(const TShowOptions& options);

struct TShownKind {
  const char* Extension;
  TShower Show;
};

// These three kinds bypass ShowLibrary; only .IntLib receives options.Details, so --details is
// accepted but has no effect for the other two.
constexpr TShownKind cShownKinds[] = {
    {".PCB3DLib", [](const TShowOptions& options) { return ShowPcb3dLib(options.File); }},
    {".LibPkg", [](const TShowOptions& options) { return ShowLibPkg(options.File); }},
    {".IntLib", [](const TShowOptions& options) { return ShowIntLib(options.File, options.Details); }},
};

// Extensions match case-insensitively; every other path, KiCad ones included, falls to
// ShowLibrary, which checks the kind itself.
TShower ShowerFor(const std::string& path) {
  for (const TShownKind& kind : cShownKinds)
    if (quor::SameText(quor::ExtractFileExt(path), kind.Extension)) return kind.Show;
  return &ShowLibrary;
}

}  // namespace

// The global options are not used; a usage error from ParseShowArgs leaves as EUsage.
int VerbShow(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TShowOptions options = ParseShowArgs(args);
  return ShowerFor(options.File)(options);
}

}  // namespace qh
