// quorhost show FILE: a short human summary of a library file.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/ExitStatus.h"
#include "common/Files.h"
#include "hostapp/PcbLibDocument.h"
#include "hostapp/SchLibDocument.h"
#include "hostapp/ShowDetails.h"
#include "hostapp/ShowPackage.h"
#include "hostapp/Verbs.h"

namespace qh {

const char* const cShowHelp =
    "usage: quorhost show FILE [--details]\n"
    "\n"
    "A short summary of a library file: .SchLib, .PcbLib, .PCB3DLib, .LibPkg or .IntLib.\n"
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
  return Doc::Load(path, text)->Summary();
}

using TSummarizer = std::string (*)(const std::string&, const std::string&);

TSummarizer SummarizerFor(const std::string& path) {
  const std::string ext = quor::ExtractFileExt(path);
  if (quor::SameText(ext, ".SchLib")) return &Summarize<TSchLibDocument>;
  if (quor::SameText(ext, ".PcbLib")) return &Summarize<TPcbLibDocument>;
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

// The details come from the file's JSON, which the summary has already
// found valid.
int ShowDetails(const std::string& path) {
  std::string text;
  if (!quor::ReadFileText(path, text)) return cExitFailure;
  std::fputs(LibraryDetails(TJson::parse(text)).c_str(), stdout);
  return cExitOk;
}

int ShowSummary(const std::string& path) {
  if (const TPackageShower show = PackageShowerFor(path)) return show(path);
  const TSummarizer summarize = SummarizerFor(path);
  if (!summarize) throw EUsage{"show reads .SchLib, .PcbLib, .PCB3DLib, .LibPkg and .IntLib files, not " + path};
  std::string text;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || !quor::ReadFileText(path, text)) {
    std::fprintf(stderr, "quorhost: %s: cannot be read\n", path.c_str());
    return cExitFailure;
  }
  try {
    std::fputs(summarize(path, text).c_str(), stdout);
    return cExitOk;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), e.what());
    return cExitFailure;
  }
}

}  // namespace

int VerbShow(const TGlobalOptions&, const std::vector<std::string>& args) {
  const TShowOptions options = ParseShowArgs(args);
  if (IsPcb3dLib(options.File)) return ShowPcb3dLib(options.File);
  const int status = ShowSummary(options.File);
  const bool parsed = !quor::SameText(quor::ExtractFileExt(options.File), ".LibPkg");
  if (status != cExitOk || !options.Details || !parsed) return status;
  return ShowDetails(options.File);
}

}  // namespace qh
