/*
 * Tests compiling a library package into an integrated library, a JSON file. Each model link is
 * resolved through the search paths, and every unresolved or unreadable thing becomes one message
 * in the panel while the rest still compiles. The fixture writes schematic libraries, model files
 * and the package, and a fresh compiler runs on the host's panel and library manager. Other tests
 * cover the folder walk over symbolic links, libraries saved in this process, the
 * installed-libraries list and its reads, and the show commands.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <functional>
#include <thread>

#include "common/Text.h"
#include "hostapp/compile/Compile.h"
#include "hostapp/formats/IntLibSources.h"
#include "hostapp/server/Places.h"
#include "hostapp/documents/SchLibDocument.h"
#include "hostapp/documents/ShowPackage.h"
#include "tests/hostapp/compile/PackageFixture.h"
#include "tests/support/TestSupport.h"

namespace {

// One panel message as compared in tests: the source it names and its text, without its message
// class.
struct TPanelMessage {
  std::string Object;
  std::string Text;
  bool operator==(const TPanelMessage&) const = default;
};

// Lets googletest print a message as "object: text" when a comparison fails.
void PrintTo(const TPanelMessage& m, std::ostream* out) { *out << m.Object << ": " << m.Text; }

class CompileTest : public PackageFixture {
 protected:
  // A new compiler for each call, so nothing carries over from one compile to the next except what
  // the host holds.
  bool Compile() {
    qh::TPackageCompiler compiler(Panel(), qh::TheHost().LibraryManager());
    return compiler.Compile(package_);
  }
  // Reads every message now in the panel, in order; the class is read but dropped.
  std::vector<TPanelMessage> PanelMessages() {
    int count = 0;
    Panel().GetMessageCount(count);
    std::vector<TPanelMessage> out;
    for (int i = 0; i < count; ++i) {
      std::string messageClass, source, text;
      EXPECT_EQ(Panel().GetMessage(i, messageClass, source, text), host::S_Ok);
      out.push_back({source, text});
    }
    return out;
  }
  // LM358 in A links a footprint, a 3D library and a simulation model. D1 in B links "sot23" in
  // lower case, SOIC8, and an SI model that resolves to nothing.
  void WriteResolvablePackage() {
    WriteModelFiles();
    WriteSchLib("A.SchLib", {Component("LM358", {Link("PCBLIB", "SOT23"), Link("PCB3DLib", "LM358", "LM358.PCB3DLib"),
                                                 Link("SIM", "D1N4148", "D1N4148.mdl")})});
    WriteSchLib("B.SchLib", {Component("D1", {Link("PCBLIB", "sot23"), Link("PCBLIB", "SOIC8"), Link("SI", "IBIS1")})});
    WritePackage({"A.SchLib", "B.SchLib"});
  }
};

// Keys in the order the JSON object holds them, so key order can be checked.
std::vector<std::string> Keys(const Json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  return keys;
}

TEST_F(CompileTest, ResolvesEveryLinkWithoutMessage) {
  WriteResolvablePackage();
  ASSERT_TRUE(Compile());
  EXPECT_TRUE(PanelMessages().empty());
  const Json lib = IntLib();
  // Top-level keys must come in exactly this order.
  EXPECT_EQ(Keys(lib), (std::vector<std::string>{"format", "version", "package", "components", "footprints", "files"}));
  EXPECT_EQ(lib["format"], "quorhost.IntLib");
  EXPECT_EQ(lib["package"], "Pkg.LibPkg");
  ASSERT_EQ(lib["components"].size(), 2u);

  const Json& lm358 = lib["components"][0];
  // "library" comes first and "models" last, with the component's other keys, such as vendorNote,
  // kept between.
  EXPECT_EQ(Keys(lm358).front(), "library");
  EXPECT_EQ(Keys(lm358).back(), "models");
  EXPECT_EQ(lm358["library"], "A.SchLib");
  EXPECT_EQ(lm358["vendorNote"], "kept as it is");
  EXPECT_EQ(lm358["graphics"][0]["kind"], "rectangle");
  ASSERT_EQ(lm358["models"].size(), 3u);
  EXPECT_EQ(lm358["models"][0], Json({{"modelType", "PCBLIB"}, {"modelName", "SOT23"}, {"resolved", "Pcb/X.PcbLib"}}));
  EXPECT_EQ(lm358["models"][1]["resolved"], "Pcb3D/Deep/LM358.PCB3DLib");
  EXPECT_EQ(lm358["models"][2]["resolved"], "Sim/D1N4148.mdl");

  const Json& d1 = lib["components"][1];
  EXPECT_EQ(d1["library"], "B.SchLib");
  // "sot23" resolves to the same X.PcbLib as "SOT23", so the footprint name is matched without
  // regard to case.
  EXPECT_EQ(d1["models"][0]["resolved"], "Pcb/X.PcbLib") << "the first library in search order wins";
  EXPECT_EQ(d1["models"][1]["resolved"], "Pcb/X.PcbLib");
  EXPECT_EQ(d1["models"][2], Json({{"modelType", "SI"}, {"modelName", "IBIS1"}, {"resolved", nullptr}}));
  // The SI link still sits in implementations[2] of the component, though it resolved to nothing.
  EXPECT_EQ(d1["implementations"][2]["modelType"], "SI") << "other model types are carried as they are";

  // SOT23 is linked by both components and SOIC8 by one, giving two footprints.
  ASSERT_EQ(lib["footprints"].size(), 2u) << "every resolved footprint once";
  // Written in the library's own form: what the file left out reads as its default.
  const Json sot23 = Footprint("SOT23");
  // Every key of SOT23 as the library reads it, defaults included, must match the written
  // footprint; pads are compared key by key next.
  for (const auto& [key, value] : sot23.items()) {
    if (key == "pads") continue;
    EXPECT_EQ(lib["footprints"][0][key], value) << key;
  }
  for (const auto& [key, value] : sot23["pads"][0].items()) {
    EXPECT_EQ(lib["footprints"][0]["pads"][0][key], value) << key;
  }
  EXPECT_EQ(lib["footprints"][0]["pads"][0]["layer"], "top");
  EXPECT_EQ(lib["footprints"][1]["name"], "SOIC8");
  // Only resolved models that are not footprints are listed as files, each with its kind.
  EXPECT_EQ(lib["files"], Json::parse(R"([{"path": "Pcb3D/Deep/LM358.PCB3DLib", "kind": "PCB3DLib"},
                                          {"path": "Sim/D1N4148.mdl", "kind": "SIM"}])"));
  const std::string text = quortest::ReadFile(IntLibPath());
  // The text starts with a two-space indented "format" key and ends with a newline.
  EXPECT_EQ(text.substr(0, 13), "{\n  \"format\":");
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(CompileTest, PostsOneMessagePerUnresolvedLinkAndStillWrites) {
  WriteModelFiles();
  // "X" names a PCB library, never a simulation model.
  WriteSchLib("A.SchLib",
              {Component("LM358", {Link("PCBLIB", "SOT99"), Link("PCB3DLib", "LM358", "Gone\\Missing.PCB3DLib"),
                                   Link("SIM", "X"), Link("SI", "IBIS1"), Link("PCBLIB", "SOT23")})});
  // SOT99, the missing 3D library and the simulation model X each give one message in link order.
  // The SI link gives none, and the resolvable SOT23 gives none either.
  WritePackage({"A.SchLib"});
  ASSERT_TRUE(Compile());
  EXPECT_EQ(PanelMessages(),
            (std::vector<TPanelMessage>{
                {"A.SchLib / LM358", "Footprint SOT99 not found in the search paths"},
                {"A.SchLib / LM358", "3D model library Gone\\Missing.PCB3DLib not found in the search paths"},
                {"A.SchLib / LM358", "Simulation model X not found in the search paths"}}));
  const Json models = IntLib()["components"][0]["models"];
  // The four unresolved links are written with a null, and the file is still written.
  for (int i : {0, 1, 2, 3}) EXPECT_TRUE(models[i]["resolved"].is_null()) << i;
  EXPECT_EQ(models[4]["resolved"], "Pcb/X.PcbLib");
  EXPECT_EQ(IntLib()["files"], Json::array());
}

TEST_F(CompileTest, SearchesFoldersLinkedIntoThemselvesOnce) {
  WriteResolvablePackage();
  // Two links back make the walk grow exponentially unless folders are visited once.
  std::filesystem::create_directory_symlink(folder_ + "Pcb", folder_ + "Pcb/Later/Loop1");
  std::filesystem::create_directory_symlink(folder_ + "Pcb", folder_ + "Pcb/Later/Loop2");
  ASSERT_TRUE(Compile());
  EXPECT_TRUE(PanelMessages().empty());
  EXPECT_EQ(IntLib()["components"][0]["models"][0]["resolved"], "Pcb/X.PcbLib");
}

// Links lead out of the tree and are followed; every real folder is searched
// once, however many links reach it and whether its parent was reached
// through a link.
TEST(SearchPathFiles, FollowLinksAndVisitEachRealFolderOnce) {
  namespace fs = std::filesystem;
  // Traced: rootlink reaches root, so "a" gives X.PcbLib and "c", another way to root/a, is
  // skipped. "b" reaches outside and its Y.PcbLib, and b/deep gives Z.PcbLib, so "d" is skipped.
  // "up" leads back to root, which was already visited. skip.txt does not match the pattern.
  const std::string base = quortest::MakeTempFolder("search");
  for (const char* file : {"root/a/X.PcbLib", "outside/Y.PcbLib", "outside/deep/Z.PcbLib", "root/a/skip.txt"})
    quortest::WriteFile(base + file, "{}");
  fs::create_directory_symlink(base + "root", base + "rootlink");
  fs::create_directory_symlink(base + "outside", base + "root/b");
  fs::create_directory_symlink(base + "root/a", base + "root/c");
  fs::create_directory_symlink(base + "outside/deep", base + "root/d");
  fs::create_directory_symlink(base + "root", base + "outside/deep/up");
  const auto found = qh::FindSearchPathFiles({{base + "rootlink/", "*.PcbLib", true}});
  EXPECT_EQ(found, (std::vector<std::string>{base + "rootlink/a/X.PcbLib", base + "rootlink/b/Y.PcbLib",
                                             base + "rootlink/b/deep/Z.PcbLib"}));
}

TEST_F(CompileTest, ReportsBrokenLibrariesAndCompilesTheRest) {
  WriteModelFiles();
  quortest::WriteFile(folder_ + "Pcb/Broken.PcbLib", "{\"format\": \"quorhost.PcbLib\", \"version\": 1,\n \"footprints\": [1]}");
  quortest::WriteFile(folder_ + "Bad.SchLib", "{\n  \"format\": \"quorhost.SchLib\",\n  oops\n}");
  WriteSchLib("A.SchLib", {Component("LM358", {Link("PCBLIB", "SOT23")})});
  WritePackage({"Bad.SchLib", "Missing.SchLib", "A.SchLib"});
  ASSERT_TRUE(Compile());
  const auto messages = PanelMessages();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], (TPanelMessage{"Pcb/Broken.PcbLib", "line 1: entry 1 of \"footprints\" must be an object"}));
  EXPECT_EQ(messages[1].Object, "Bad.SchLib");
  EXPECT_NE(messages[1].Text.find("line 3"), std::string::npos) << messages[1].Text;
  EXPECT_EQ(messages[2], (TPanelMessage{"Missing.SchLib", "file not found"}));
  // Only A.SchLib's one component reaches the integrated library.
  EXPECT_EQ(IntLib()["components"].size(), 1u);
}

// Libraries this process saved are copied out of their text without a
// parse; the integrated library must read the same as one compiled from
// parsed files (the second compile parses: a saved text is used once).
TEST_F(CompileTest, SavedLibrariesCompileAsTheirParsedFiles) {
  WriteModelFiles();
  // A name with a quote, a backslash, a tab, a control byte and a two-byte UTF-8 letter, along
  // with a fraction, the largest unsigned 64-bit number and nested values. Together they test that
  // a copied text matches a parsed one.
  Json odd = Component("Odd \"q\" \\ \t\x01 \xc3\xa9", {Link("PCBLIB", "SOT23"), Link("PCB3DLib", "X", " LM358.PCB3DLib ")});
  odd["weight"] = 1.5;
  odd["big"] = 18446744073709551615ULL;
  odd["nested"] = Json::parse(R"({"a": [1, -2, 0.1, 1e300, null, {}, []], "b": {"c": true}})");
  Json keeper = Component("Keeper", {Link("SIM", "D1N4148")});
  // Keeper's own "models" key is replaced by the models the compile writes.
  keeper["models"] = "a kept key the compile writes itself";
  WriteSchLib("A.SchLib", {odd, Component("Plain", {Link("SI", "IBIS1"), Link("PCBLIB", "DIP8"), Link("SIM", "NOPE")})});
  WriteSchLib("B.SchLib", {keeper});
  WriteSchLib("C.SchLib", {Component("Broken", {Link("PCBLIB", "NOPE")})});
  WritePackage({"A.SchLib", "B.SchLib", "C.SchLib"});
  // Each library is opened and saved through the host, so the first compile can use the saved
  // texts.
  for (const char* file : {"A.SchLib", "B.SchLib", "C.SchLib", "Pcb/X.PcbLib", "Pcb/Later/Y.PcbLib"}) {
    host::Ref<host::IServerDocument> document;
    const char* kind = quor::EndsWithText(file, "PcbLib") ? "PcbLib" : "SchLib";
    ASSERT_EQ(qh::TheHost().Client().OpenDocument(kind, folder_ + file, document), host::S_Ok) << file;
    // A name of ill-formed UTF-8, saved replaced.
    if (auto* library = dynamic_cast<qh::TSchLibDocument*>(document.Get()); library && file[0] == 'C')
      library->Components()[0]->SetLibReference("Broken \xff text");
    ASSERT_EQ(document->Save(), host::S_Ok) << file;
    document->Close();
  }
  ASSERT_TRUE(Compile());
  const std::string copied = quortest::ReadFile(IntLibPath());
  const auto copiedMessages = PanelMessages();
  Panel().ClearMessages();
  ASSERT_TRUE(Compile());
  EXPECT_EQ(copied, quortest::ReadFile(IntLibPath()));
  EXPECT_EQ(copiedMessages, PanelMessages());
  // Plain's SIM NOPE and Broken's PCBLIB NOPE give the two messages; IBIS1 gives none.
  ASSERT_EQ(copiedMessages.size(), 2u);
  EXPECT_EQ(copiedMessages[1].Object, "C.SchLib / Broken \xef\xbf\xbd text");
  // " LM358.PCB3DLib ", with its spaces, still resolves to the file in Pcb3D/Deep.
  EXPECT_EQ(IntLib()["components"][0]["models"][1]["resolved"], "Pcb3D/Deep/LM358.PCB3DLib");
  EXPECT_EQ(IntLib()["components"][2]["models"][0]["resolved"], "Sim/D1N4148.mdl");
}

// A component's aliases are components of the library too: the publish
// summary counts them, whether the library text was saved by this process
// or is parsed.
TEST_F(CompileTest, CountsComponentsAndTheirAliases) {
  WriteModelFiles();
  Json shared = Component("LM358DR", {Link("PCBLIB", "SOT23")});
  shared["aliases"] = {"LM358D", "LM358DT"};
  WriteSchLib("A.SchLib", {shared, Component("NE555", {Link("PCBLIB", "SOIC8")})});
  WritePackage({"A.SchLib"});
  // The parsed case runs first; the saved case then saves A.SchLib through the host. LM358DR and
  // NE555 make two components, and LM358D and LM358DT two aliases.
  for (const bool saved : {false, true}) {
    SCOPED_TRACE(saved ? "saved" : "parsed");
    if (saved) {
      host::Ref<host::IServerDocument> document;
      ASSERT_EQ(qh::TheHost().Client().OpenDocument("SchLib", folder_ + "A.SchLib", document), host::S_Ok);
      ASSERT_EQ(document->Save(), host::S_Ok);
      document->Close();
    }
    qh::TPackageCompiler compiler(Panel(), qh::TheHost().LibraryManager());
    ASSERT_TRUE(compiler.Compile(package_));
    EXPECT_EQ(compiler.ComponentCount(), 2u);
    EXPECT_EQ(compiler.AliasCount(), 2u);
  }
}

TEST_F(CompileTest, SavedLibraryChangedSinceIsParsed) {
  WriteModelFiles();
  WriteSchLib("A.SchLib", {Component("LM358", {Link("PCBLIB", "SOT23")})});
  WritePackage({"A.SchLib"});
  host::Ref<host::IServerDocument> document;
  ASSERT_EQ(qh::TheHost().Client().OpenDocument("SchLib", folder_ + "A.SchLib", document), host::S_Ok);
  ASSERT_EQ(document->Save(), host::S_Ok);
  document->Close();
  std::string text = quortest::ReadFile(folder_ + "A.SchLib");
  // The replacement keeps the file's size, so the compile must notice the changed text with the
  // same length and parse the file.
  text.replace(text.find("LM358"), 5, "LM359");  // the same length
  quortest::WriteFile(folder_ + "A.SchLib", text);
  ASSERT_TRUE(Compile());
  EXPECT_EQ(IntLib()["components"][0]["name"], "LM359");
}

TEST_F(CompileTest, UnreadablePackageWritesNothing) {
  // A package with no section cannot be read; the compile fails with one message and writes no
  // integrated library.
  quortest::WriteFile(package_, "no section here\n");
  EXPECT_FALSE(Compile());
  EXPECT_EQ(PanelMessages(), (std::vector<TPanelMessage>{{"Pkg.LibPkg", "line 1: expected [Section] or Key=Value"}}));
  EXPECT_FALSE(quortest::FileExists(IntLibPath()));
}

TEST_F(CompileTest, InstalledLibraryIsReplacedOnlyAfterItsRelease) {
  WriteResolvablePackage();
  qh::TLibraryManager& manager = qh::TheHost().LibraryManager();
  // The library is installed by its path before the file exists; releasing a path that is not
  // installed fails.
  ASSERT_EQ(manager.InstallLibrary(IntLibPath()), host::S_Ok);
  EXPECT_EQ(manager.ReleaseInstalledLibrary(root_ + "Out/Other.IntLib"), host::E_Fail);

  // While installed and not released, the compile refuses to write the file and says why.
  EXPECT_FALSE(Compile());
  EXPECT_EQ(PanelMessages(),
            (std::vector<TPanelMessage>{
                {"Pkg.IntLib", "The integrated library is in use by the library manager and was not replaced"}}));
  EXPECT_FALSE(quortest::FileExists(IntLibPath()));

  // The plug-in compares installed paths without regard to case.
  ASSERT_EQ(manager.ReleaseInstalledLibrary(root_ + "Out/PKG.INTLIB"), host::S_Ok);
  int count = 0;
  manager.GetInstalledLibraryCount(count);
  EXPECT_EQ(count, 1) << "a released library stays installed";
  Panel().ClearMessages();
  EXPECT_TRUE(Compile());
  EXPECT_TRUE(PanelMessages().empty());
  EXPECT_TRUE(quortest::FileExists(IntLibPath()));
  // The uninstall at the end leaves the host's manager as the test found it.
  EXPECT_TRUE(manager.HoldsLibrary(IntLibPath())) << "the manager takes the new file up again";
  manager.UninstallLibrary(IntLibPath());
}

// Opens of the installed-libraries list, seen by the kernel.
class TListOpens {
 public:
  TListOpens() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    inotify_add_watch(fd_, qh::ConfigFolder().c_str(), IN_OPEN);
  }
  ~TListOpens() { close(fd_); }
  int Take() {
    // Events are walked by their fixed header plus the length of the name after it. Take drains
    // the queue, so each call counts only opens since the last one.
    alignas(inotify_event) char events[1 << 16];
    int opens = 0;
    for (ssize_t n; (n = read(fd_, events, sizeof events)) > 0;)
      for (char* p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        if (std::string(reinterpret_cast<inotify_event*>(p)->name) == "installed-libraries.txt") ++opens;
    return opens;
  }

 private:
  int fd_;
};

// What a publish does per package: count the installed libraries, ask for
// each, and look one up.
std::string WalkInstalledList(qh::TLibraryManager& manager) {
  int count = 0;
  manager.GetInstalledLibraryCount(count);
  std::string last;
  for (int i = 0; i < count; ++i) manager.GetInstalledLibraryPath(i, last);
  manager.HoldsLibrary("/libs/L0.IntLib");
  return std::to_string(count) + " " + last;
}

// The list is read once however often it is walked, and again as soon as
// it changed: by this host, or by another process, replacing or rewriting it.
TEST(InstalledLibraries, TheListIsReadOnceUntilItChanges) {
  qh::ResetHost();
  qh::TLibraryManager& manager = qh::TheHost().LibraryManager();
  const std::string list = qh::ConfigFolder() + "installed-libraries.txt";
  std::string lines;
  // 2000 entries, so reading the list once per entry would show up as thousands of opens.
  for (int i = 0; i < 2000; ++i) lines += "/libs/L" + std::to_string(i) + ".IntLib\n";
  quortest::WriteFile(list, lines);
  TListOpens opens;
  struct Step {
    const char* name;
    std::function<void()> change;
    std::string walked;
  } steps[] = {
      {"first walk", [] {}, "2000 /libs/L1999.IntLib"},
      {"walked again", [] {}, "2000 /libs/L1999.IntLib"},
      {"installed here", [&] { manager.InstallLibrary("/libs/New.IntLib"); }, "2001 /libs/New.IntLib"},
      {"replaced elsewhere", [&] { quortest::WriteFile(list + ".new", "/libs/A.IntLib\n");
                                   // Written beside the list and renamed over it, so the list
                                   // becomes a new file as another process would make it.
                                   std::filesystem::rename(list + ".new", list); }, "1 /libs/A.IntLib"},
      {"rewritten in place", [&] { quortest::WriteFile(list, "/libs/B.IntLib\n"); }, "1 /libs/B.IntLib"},
      {"settled", [] { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }, "1 /libs/B.IntLib"},
      {"removed elsewhere", [&] { std::filesystem::remove(list); }, "0 "}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    // Drops the opens made by the change itself, so only the two walks are counted.
    opens.Take();
    EXPECT_EQ(WalkInstalledList(manager), step.walked);
    EXPECT_EQ(WalkInstalledList(manager), step.walked);
    // A list changed just now is read again by each count and look-up (its
    // times may not show the next change yet); never once per entry, and
    // once only when it has settled.
    EXPECT_LE(opens.Take(), std::string(step.name) == "settled" ? 1 : 4);
  }
}

TEST_F(CompileTest, ShowSummarizesPackageAndIntegratedLibrary) {
  WriteResolvablePackage();
  ASSERT_TRUE(Compile());
  testing::internal::CaptureStdout();
  EXPECT_EQ(qh::ShowLibPkg(package_), 0);
  const std::string package = testing::internal::GetCapturedStdout();
  EXPECT_NE(package.find("Integrated library: " + IntLibPath()), std::string::npos) << package;
  EXPECT_NE(package.find("  2. B.SchLib\n"), std::string::npos) << package;
  // The package summary names the integrated library, numbers the source libraries, and lists each
  // search path with its sub-folder setting.
  EXPECT_NE(package.find("  1. Pcb/*.* (with sub-folders)\n"), std::string::npos) << package;

  testing::internal::CaptureStdout();
  EXPECT_EQ(qh::ShowIntLib(IntLibPath()), 0);
  const std::string lib = testing::internal::GetCapturedStdout();
  EXPECT_NE(lib.find("  A.SchLib / LM358\n    PCBLIB SOT23 -> Pcb/X.PcbLib\n"), std::string::npos) << lib;
  EXPECT_NE(lib.find("    SI IBIS1 -> (not resolved)\n"), std::string::npos) << lib;
  EXPECT_NE(lib.find("Footprints: 2\n"), std::string::npos) << lib;

  testing::internal::CaptureStderr();
  // Showing a PcbLib as an integrated library exits 3 and says it is not of that format.
  EXPECT_EQ(qh::ShowIntLib(folder_ + "Pcb/X.PcbLib"), 3);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not a \"quorhost.IntLib\" document"), std::string::npos);
}

}  // namespace
