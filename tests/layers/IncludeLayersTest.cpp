// Every part includes only the parts below it: the plug-in reads
// host <- shell <- records <- components <- libraries <- frontend <- plugin,
// quorhost (hostapp/, workbook/) none of the plug-in's folders, and both
// sides share common/. Inside hostapp/: formats <- server <- compile <-
// documents <- cli, and documents <- paint <- desktop; inside formats:
// formats/ <- formats/host/ <- formats/kicad/. Any other include is printed
// with its file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// The folders each folder may include from (besides itself).
const std::map<std::string, std::set<std::string>> cMayInclude = {
    {"common", {}},
    {"host", {}},
    {"shell", {"common", "host"}},
    {"records", {"common", "host", "shell"}},
    {"components", {"common", "host", "shell", "records"}},
    {"libraries", {"common", "host", "shell", "records", "components"}},
    {"frontend", {"common", "host", "shell", "records", "components", "libraries"}},
    {"plugin", {"common", "host", "shell", "records", "components", "libraries", "frontend"}},
    {"workbook", {"common", "host"}},
    {"hostapp", {"common", "host", "workbook"}},
};

// quorhost's layers, in hostapp/'s sub-folders: the folders each may include
// from (besides its own). A file belongs to the longest folder listed that
// holds it.
const std::set<std::string> cHostFormats = {"common/", "hostapp/formats/host/", "hostapp/formats/kicad/",
                                            "hostapp/formats/"};
// The set is taken by value, so each layer is built from a copy of the one below without changing
// that constant.
std::set<std::string> With(std::set<std::string> below, std::initializer_list<std::string> more) {
  below.insert(more);
  return below;
}
// The server sees every formats layer, plus host/, workbook/ and itself; compile and documents
// each add one more layer on top.
const std::set<std::string> cHostServer = With(cHostFormats, {"host/", "workbook/", "hostapp/server/"});
const std::set<std::string> cHostCompile = With(cHostServer, {"hostapp/compile/"});
const std::set<std::string> cHostDocuments = With(cHostCompile, {"hostapp/documents/"});
// Keys end in '/', so prefix matching cannot mistake one folder for another whose name begins the
// same way. Desktop may include paint, but paint may not include desktop, and cli may not include
// paint.
const std::map<std::string, std::set<std::string>> cHostLayers = {
    {"hostapp/formats/", {"common/"}},
    {"hostapp/formats/host/", {"common/", "hostapp/formats/"}},
    {"hostapp/formats/kicad/", {"common/", "hostapp/formats/", "hostapp/formats/host/"}},
    {"hostapp/server/", cHostServer},
    {"hostapp/compile/", cHostCompile},
    {"hostapp/documents/", cHostDocuments},
    {"hostapp/fuzz/", cHostDocuments},
    {"hostapp/cli/", With(cHostDocuments, {"hostapp/cli/"})},
    {"hostapp/paint/", With(cHostDocuments, {"hostapp/paint/"})},
    {"hostapp/desktop/", With(cHostDocuments, {"hostapp/paint/", "hostapp/desktop/"})},
};

// One quoted include found in the tree.
struct TInclude {
  std::string File;  // relative to the source tree
  int Line = 0;
  std::string Target;  // the included path as written
};

// The folder an include names ("" for one without a folder, like the
// generated "ui_*.h").
std::string FolderOf(const std::string& included) {
  // The part before the first '/', with no trailing slash, unlike LayerOf. An include with no
  // folder gives "", which Offends always allows.
  const std::size_t slash = included.find('/');
  return slash == std::string::npos ? std::string() : included.substr(0, slash);
}

// A path with no '/' makes find return npos, so the whole string is returned.
std::string TopFolderOf(const std::string& file) { return file.substr(0, file.find('/')); }

// The layer of a file or include: its hostapp/ sub-folder, else its top folder.
std::string LayerOf(const std::string& path) {
  // The longest matching key wins: "hostapp/formats/kicad/KicadReader.cpp" matches both
  // "hostapp/formats/" and "hostapp/formats/kicad/" and takes the latter. Otherwise the result is
  // the top folder with its slash, such as "common/".
  std::string layer;
  for (const auto& [folder, allowed] : cHostLayers)
    if (path.starts_with(folder) && folder.size() > layer.size()) layer = folder;
  if (!layer.empty()) return layer;
  const std::size_t slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only files in a listed hostapp sub-folder are checked. "hostapp/Verb.cpp" falls back to
// "hostapp/", which is not a key here, so only the top-level rule judges it.
bool OffendsHostLayers(const TInclude& include) {
  const std::string from = LayerOf(include.File);
  const auto allowed = cHostLayers.find(from);
  if (allowed == cHostLayers.end()) return false;
  const std::string to = LayerOf(include.Target);
  // "hostapp/cli/VerbRender.cpp" including "hostapp/paint/Painters.h" goes from "hostapp/cli/" to
  // "hostapp/paint/", which is not in cli's set, so it offends.
  return !to.empty() && to != from && !allowed->second.count(to);
}

// Both rules apply to a hostapp file. Its "hostapp/..." includes then share its top folder and
// pass the second rule, but "libraries/" still fails it.
bool Offends(const TInclude& include) {
  if (OffendsHostLayers(include)) return true;
  const std::string from = TopFolderOf(include.File);
  const std::string to = FolderOf(include.Target);
  if (to.empty() || to == from) return false;
  const auto allowed = cMayInclude.find(from);
  // A top folder missing from cMayInclude may include nothing from another folder. "host/Host.h"
  // including "common/Text.h" offends because host's set is empty.
  return allowed == cMayInclude.end() || !allowed->second.count(to);
}

std::vector<TInclude> IncludesOf(const std::string& root, const std::string& file) {
  // Only quoted includes are matched, so angle-bracket includes are never checked. Spaces are
  // allowed before and after '#'.
  static const std::regex cIncludeLine(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<TInclude> includes;
  std::ifstream in(root + file);
  std::string line;
  std::smatch match;
  // Line numbers start at 1 to match what an editor shows.
  for (int number = 1; std::getline(in, line); ++number)
    if (std::regex_search(line, match, cIncludeLine)) includes.push_back({file, number, match[1]});
  return includes;
}

std::vector<TInclude> TreeIncludes() {
  const std::string root = quortest::SourceDir();
  std::vector<TInclude> includes;
  // Each folder of cMayInclude is walked recursively and must exist under the source directory; a
  // missing folder makes the directory iterator throw.
  for (const auto& [folder, allowed] : cMayInclude) {
    for (const auto& entry : fs::recursive_directory_iterator(root + folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      // Paths relative to the root with '/' separators let the prefix rules match on any platform.
      const std::string file = entry.path().lexically_relative(root).generic_string();
      for (TInclude& include : IncludesOf(root, file)) includes.push_back(std::move(include));
    }
  }
  return includes;
}

}  // namespace

TEST(IncludeLayers, RulesTellDownwardFromUpward) {
  // Each case pairs an include with the verdict expected, covering both the top-level rule and the
  // hostapp layers.
  const struct {
    TInclude Include;
    bool Offends;
  } cases[] = {
      {{"shell/Commands.cpp", 1, "frontend/LibraryMaker.h"}, true},
      {{"records/Record.cpp", 1, "libraries/LibrariesMerger.h"}, true},
      {{"host/Host.h", 1, "common/Text.h"}, true},
      {{"common/Text.cpp", 1, "shell/Settings.h"}, true},
      {{"hostapp/Verb.cpp", 1, "libraries/LibraryPackage.h"}, true},
      {{"workbook/XlsDocument.cpp", 1, "records/Record.h"}, true},
      {{"hostapp/ComponentJson.cpp", 1, "libraries/LibraryPackage.h"}, true},
      {{"plugin/Commands.cpp", 1, "frontend/LibraryMaker.h"}, false},
      {{"libraries/PCBLibrary.cpp", 1, "components/QuorComponent.h"}, false},
      {{"hostapp/server/Exports.cpp", 1, "common/Text.h"}, false},
      {{"hostapp/server/SpreadsheetExport.cpp", 1, "workbook/WorkbookApplication.h"}, false},
      {{"frontend/LibraryMaker.cpp", 1, "ui_LibraryMaker.h"}, false},
      {{"workbook/biff/SheetParser.cpp", 1, "workbook/biff/RecordStream.h"}, false},
      {{"hostapp/formats/kicad/KicadReader.cpp", 1, "hostapp/formats/Json.h"}, false},
      {{"hostapp/formats/host/SchLibReader.cpp", 1, "hostapp/formats/kicad/KicadValues.h"}, true},
      {{"hostapp/formats/Json.cpp", 1, "hostapp/formats/kicad/SExpr.h"}, true},
      {{"hostapp/formats/kicad/KicadReader.cpp", 1, "host/Sch.h"}, true},
      {{"hostapp/formats/kicad/KicadToHost.cpp", 1, "common/JsonWriter.h"}, false},
      {{"hostapp/formats/kicad/KicadReader.cpp", 1, "hostapp/formats/kicad/SExpr.h"}, false},
      {{"hostapp/formats/kicad/KicadLibraries.cpp", 1, "hostapp/formats/kicad/KicadReader.h"}, false},
      {{"hostapp/formats/kicad/KicadToHost.cpp", 1, "hostapp/formats/host/SchLibWriter.h"}, false},
      {{"hostapp/server/Client.cpp", 1, "hostapp/documents/SchLibDocument.h"}, true},
      {{"hostapp/formats/Package.cpp", 1, "hostapp/server/Client.h"}, true},
      {{"hostapp/compile/Compile.cpp", 1, "hostapp/documents/PcbObjects.h"}, true},
      {{"hostapp/paint/PainterViews.cpp", 1, "hostapp/desktop/MainWindow.h"}, true},
      {{"hostapp/cli/VerbRender.cpp", 1, "hostapp/paint/Painters.h"}, true},
      {{"hostapp/documents/PackageDocument.cpp", 1, "hostapp/compile/Compile.h"}, false},
      {{"hostapp/desktop/PreviewWidget.cpp", 1, "hostapp/paint/Painters.h"}, false},
      {{"hostapp/cli/VerbShow.cpp", 1, "hostapp/documents/ShowDetails.h"}, false},
      {{"hostapp/formats/host/PcbLibReader.h", 1, "hostapp/formats/Json.h"}, false},
      {{"hostapp/formats/host/PcbLibReader.cpp", 1, "hostapp/documents/PcbObjects.h"}, true},
      {{"hostapp/formats/Json.cpp", 1, "hostapp/formats/host/PcbLibValues.h"}, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Offends(c.Include), c.Offends) << c.Include.File << " includes " << c.Include.Target;
}

TEST(IncludeLayers, TreeIncludesOnlyDownward) {
  const std::vector<TInclude> includes = TreeIncludes();
  // More than 100 includes shows the walk found the tree, so an empty walk cannot pass by finding
  // no offenders.
  ASSERT_GT(includes.size(), 100u);
  std::string offenders;
  // All offenders are gathered into one string, so a failure lists every file:line at once.
  for (const TInclude& include : includes)
    if (Offends(include))
      offenders += include.File + ":" + std::to_string(include.Line) + ": includes \"" + include.Target + "\"\n";
  EXPECT_EQ(offenders, "");
}
