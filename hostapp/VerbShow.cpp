// quorhost show FILE: a short human summary of a library file.
#include <cstdio>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/Ini.h"
#include "hostapp/PcbLibDocument.h"
#include "hostapp/SchLibDocument.h"
#include "hostapp/ShowPackage.h"
#include "hostapp/Verbs.h"

namespace qh {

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

}  // namespace

int VerbShow(const TGlobalOptions&, const std::vector<std::string>& args) {
  if (args.size() != 1) throw EUsage{"show needs one FILE"};
  const std::string& path = args[0];
  if (const TPackageShower show = PackageShowerFor(path)) return show(path);
  const TSummarizer summarize = SummarizerFor(path);
  if (!summarize) throw EUsage{"show reads .SchLib, .PcbLib, .LibPkg and .IntLib files, not " + path};
  std::string text;
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || !ReadFileText(path, text)) {
    std::fprintf(stderr, "quorhost: %s: cannot be read\n", path.c_str());
    return 1;
  }
  try {
    std::fputs(summarize(path, text).c_str(), stdout);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
}

}  // namespace qh
