// End to end: `quorhost publish` on component systems, the published tree
// compared with the expected files in tests/e2e/expected/. Run with
// QUOR_UPDATE_EXPECTED=1 to rewrite them after a deliberate change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/Text.h"
#include "hostapp/formats/Json.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

using TRun = quortest::TQuorhostRun;

// Runs the quorhost binary with --quiet and the publish verb in front of the given arguments. The
// arguments are pasted into one command line, so every path in them must already be quoted, as
// Quoted and PublishArgs do. The returned run carries the exit Status and the captured Out and Err
// text that the tests inspect.
TRun Publish(const std::string& args) { return quortest::RunQuorhost("--quiet publish " + args); }

// The test-mode command launched as the environment would.
int RunTestMode(const std::string& parameters) {
  // The whole pipe-separated parameter list is wrapped in single quotes so that its spaces, as in
  // "Component Record", reach the command as one argument. Only the exit status is kept, so
  // callers judge the run by the files it writes.
  return quortest::RunQuorhost("--quiet run RunTestMode '" + parameters + "'").Status;
}

// Single quotes keep a path with spaces, such as ".../Component Record/", as one word on the
// command line.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A private copy of the example component system, free to be changed.
std::string CopyOfExample() {
  // Each call gets a fresh temporary folder, so a test may delete, enlarge or add files in the
  // copy without touching the examples in the source tree. The returned path ends in a separator,
  // and every caller relies on that when it appends names like "Footprint/ICs.PcbLib".
  const std::string copy = quortest::MakeTempFolder("cs");
  fs::copy(quortest::SourceDir() + "/examples/component-system", copy, fs::copy_options::recursive);
  return copy;
}

// Publishes the whole "Component Record/" folder of the system, so system must end in a separator.
// Extra is appended as it is and must therefore begin with a space, as in " --footprint-names".
std::string PublishArgs(const std::string& system, const std::string& target, const std::string& extra = "") {
  return Quoted(system + "Component Record/") + " --component-system " + Quoted(system) + " --target " +
         Quoted(target) + extra;
}

// Every line, the last included, ends in "\n": {"a", "b"} gives "a\nb\n" and an empty list gives
// "". The scratch-folder checks compare against that empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Every file below folder, relative, sorted.
std::string Tree(const std::string& folder) {
  // Only regular files are listed, so empty folders leave no trace. Sorting the relative paths
  // makes the text independent of the order the directory iterator yields, so it can be compared
  // with a stored tree file.
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return Lines(files);
}

// What a published integrated library holds: its components with their
// model links and where they resolved, its footprints and its files.
std::string IntLibSummary(const std::string& path) {
  // Reduces the library's JSON to stable, readable lines. value() supplies "" or 0 for an absent
  // key instead of throwing, and a null "resolved" prints as "unresolved". A component reads like
  // "ACME / U1 (3 parameters)", followed by one indented line per model link.
  const qh::TJson lib = qh::TJson::parse(quortest::ReadFile(path));
  std::vector<std::string> lines;
  for (const qh::TJson& c : lib["components"]) {
    lines.push_back(c.value("library", "") + " / " + c.value("name", "") + " (" +
                    std::to_string(c["parameters"].size()) + " parameters)");
    for (const qh::TJson& m : c["models"])
      lines.push_back("  " + m.value("modelType", "") + " " + m.value("modelName", "") + " -> " +
                      (m["resolved"].is_null() ? "unresolved" : m["resolved"].get<std::string>()));
  }
  // The height is read as a whole number, with 0LL as its default, and printed in decimal.
  for (const qh::TJson& f : lib["footprints"])
    lines.push_back("footprint " + f.value("name", "") + " height " + std::to_string(f.value("height", 0LL)) +
                    ": " + f.value("description", ""));
  for (const qh::TJson& f : lib["files"]) lines.push_back("file " + f.value("path", ""));
  return Lines(lines);
}

// The "Note" lines of a workbook's message log.
std::string LogNotes(const std::string& path) {
  // The log is split on "\n" and a trailing "\r" is cut off, because workbook logs end their lines
  // in "\r\n". rfind at position 0 is a starts-with test, so only lines whose first field is the
  // quoted "Note" are kept.
  std::istringstream log(quortest::ReadFile(path));
  std::vector<std::string> notes;
  for (std::string line; std::getline(log, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("\"Note\"", 0) == 0) notes.push_back(line);
  }
  return Lines(notes);
}

std::string ScratchLibraries() {
  // Rebuilds the scratch folder's path under TMPDIR, or under /tmp when TMPDIR is unset. An empty
  // result means publishing left nothing there.
  const std::string scratch = quor::IncludeTrailingPathDelimiter(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                              "TempQuorLibMakerPcbLibs";
  std::vector<std::string> left;
  std::error_code error;
  // The error_code overloads make a missing or unreadable folder end the loop quietly, so a folder
  // that was never made also reads as "".
  for (fs::directory_iterator it(scratch, error), end; !error && it != end; it.increment(error))
    left.push_back(it->path().filename().string());
  return Lines(left);
}

// Compares text with an expected file; the system's path reads "<SYSTEM>/".
void ExpectFile(const std::string& expectedName, std::string text, const std::string& system = "") {
  // system ends in a separator, so the replacement keeps exactly one:
  // "/tmp/cs1/Footprint/ICs.PcbLib" becomes "<SYSTEM>/Footprint/ICs.PcbLib". This makes the
  // expected files the same whatever temporary folder a run uses.
  if (!system.empty()) text = quor::ReplaceAll(text, system, "<SYSTEM>/");
  const std::string path = quortest::SourceDir() + "/tests/e2e/expected/" + expectedName;
  // With QUOR_UPDATE_EXPECTED set, the expected file is rewritten before the comparison, so the
  // comparison then passes on any text.
  if (std::getenv("QUOR_UPDATE_EXPECTED")) {
    fs::create_directories(fs::path(path).parent_path());
    quortest::WriteFile(path, text);
  }
  EXPECT_EQ(text, quortest::ReadFile(path)) << expectedName;
}

TEST(PublishExample, PcbWorkbooksPublishAndTheObsoleteOneIsRefused) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  const TRun run = Publish(PublishArgs(system, target));
  // Status 1 is expected when the run finishes but a workbook, here the obsolete one, is refused.
  // The run's error output is shown if the status differs.
  EXPECT_EQ(run.Status, 1) << run.Err;
  // The summary on standard output names the error log by its full path in the target.
  EXPECT_NE(run.Out.find("Errors: " + target + "Error Log.txt"), std::string::npos) << run.Out;

  ExpectFile("example/tree.txt", Tree(target));
  // The logs hold paths inside the copied system, so they are compared with those paths replaced.
  // The LibPkg and the IntLib summaries are compared as they are.
  ExpectFile("example/Error Log.txt", quortest::ReadFile(target + "Error Log.txt"), system);
  ExpectFile("example/Success Log.txt", quortest::ReadFile(target + "Success Log.txt"), system);
  ExpectFile("example/TI AMP OPAMP.LibPkg",
             quortest::ReadFile(target + "TI/PCB/Source/TI AMP OPAMP/TI AMP OPAMP.LibPkg"));
  ExpectFile("example/TI AMP OPAMP.IntLib.txt", IntLibSummary(target + "TI/TI AMP OPAMP.IntLib"));
  ExpectFile("example/NEX DIO SWITCHING.IntLib.txt", IntLibSummary(target + "NEX/NEX DIO SWITCHING.IntLib"));
  ExpectFile("example/Discretes notes.txt", LogNotes(target + "Discretes Component Record.log"));
  // Anything still listed in the scratch folder after the run fails this check.
  EXPECT_EQ(ScratchLibraries(), "");
}

TEST(PublishExample, FootprintNamesKeepThePcbNames) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  // The same status 1 is expected with --footprint-names. The error log and the TI summary are
  // compared with their own expected files, which differ in the footprint names.
  EXPECT_EQ(Publish(PublishArgs(system, target, " --footprint-names")).Status, 1);
  ExpectFile("footprint-names/Error Log.txt", quortest::ReadFile(target + "Error Log.txt"), system);
  ExpectFile("footprint-names/TI AMP OPAMP.IntLib.txt", IntLibSummary(target + "TI/TI AMP OPAMP.IntLib"));
}

TEST(PublishExample, FpgaWorkbookPublishesAsOnePackage) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("fpga");
  // Only the FPGA subfolder is published, with --fpga. Status 0 means no workbook in it failed,
  // and the result lands under LAT as one IntLib.
  const TRun run = Publish(Quoted(system + "Component Record/FPGA/") + " --fpga --component-system " +
                           Quoted(system) + " --target " + Quoted(target));
  EXPECT_EQ(run.Status, 0) << run.Err;
  ExpectFile("fpga/tree.txt", Tree(target));
  ExpectFile("fpga/Success Log.txt", quortest::ReadFile(target + "Success Log.txt"), system);
  ExpectFile("fpga/Lattice iCE40.IntLib.txt", IntLibSummary(target + "LAT/Lattice iCE40.IntLib"));
}

TEST(RunTestModeCommand, SheetOptionsDefaultToFpgaRecordsAndPackageCodes) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("t");
  // Folders given without their trailing separator are taken as folders.
  const std::string folders = "|SchLibSourcePath=" + system + "Schematic|PcbLibSourcePath=" + system +
                              "Footprint|SimSourcePath=" + system + "SIM Model|Pcb3dSourcePath=" + system + "PCB3D";
  const std::string workbook = "FileName=" + system + "Component Record/FPGA/Lattice iCE40 Component Record.xls";
  // Neither IsFPGARecord nor a package-code option is given, so this first run shows the defaults:
  // the FPGA workbook becomes the single LAT/Lattice iCE40.IntLib. The TargetDirectory here also
  // lacks a trailing separator.
  ASSERT_EQ(RunTestMode(workbook + folders + "|TargetDirectory=" + target + "fpga"), 0);
  EXPECT_TRUE(fs::exists(target + "fpga/LAT/Lattice iCE40.IntLib"));
  // "IsFPGARecord = false" is accepted with spaces around "=". Read as a PCB record, the same
  // workbook yields a different library, "LAT FPGA ICE40", in another target.
  ASSERT_EQ(RunTestMode(workbook + folders + "|IsFPGARecord = false|TargetDirectory=" + target + "pcb/"), 0);
  // The success log lists the workbook path and then the closing line of a test publish.
  EXPECT_EQ(quortest::ReadFile(target + "pcb/Success Log.txt"),
            system + "Component Record/FPGA/Lattice iCE40 Component Record.xls\nTest publish operation was successful\n");
  // The space after SG48 in the search makes only a footprint named exactly SG48 match, not one
  // whose name merely starts with it.
  EXPECT_NE(IntLibSummary(target + "pcb/LAT/LAT FPGA ICE40.IntLib").find("footprint SG48 "), std::string::npos);
}

// ---- what goes wrong ----

TEST(PublishFailures, AMissingSourceLibraryFailsItsWorkbookOnly) {
  const std::string system = CopyOfExample();
  // Removing one footprint library must fail only the workbook that needs it. The ICs error names
  // the missing file, Discretes still publishes, and nothing is written under TI.
  fs::remove(system + "Footprint/ICs.PcbLib");
  const std::string target = quortest::MakeTempFolder("published");
  EXPECT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  const std::string errors = quortest::ReadFile(target + "Error Log.txt");
  EXPECT_NE(errors.find("Errors Occurred processing " + system + "Component Record/ICs Component Record.xls\n"
                        "LM358DR\n  ERROR: Footprint Library Missing >> \"" + system + "Footprint/ICs.PcbLib\""),
            std::string::npos)
      << errors;
  // The success log then holds just the Discretes workbook, one path per line.
  EXPECT_EQ(quortest::ReadFile(target + "Success Log.txt"),
            system + "Component Record/Discretes Component Record.xls\n");
  EXPECT_TRUE(fs::exists(target + "YAG/YAG RES CHIP.IntLib"));
  // The failed workbook's manufacturer folder is not created at all.
  EXPECT_FALSE(fs::exists(target + "TI"));
  EXPECT_EQ(ScratchLibraries(), "");
}

TEST(PublishFailures, AnUnreadableWorkbookStopsTheRunAndLeavesEarlierOutputAlone) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  // Records the content of every IntLib from the first publish, to show later that the stopped run
  // rewrote none of them.
  std::map<std::string, std::string> before;
  for (const auto& entry : fs::recursive_directory_iterator(target))
    if (entry.is_regular_file() && entry.path().extension() == ".IntLib")
      before[entry.path().string()] = quortest::ReadFile(entry.path().string());

  // A file with a workbook extension but no workbook content makes loading throw. The run must
  // then end with status 3, and its error log must begin with this workbook's entry.
  quortest::WriteFile(system + "Component Record/A Damaged Component Record.xls", "this is no workbook");
  const TRun run = Publish(PublishArgs(system, target));
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Err.find("Error: "), std::string::npos) << run.Err;
  const std::string errors = quortest::ReadFile(target + "Error Log.txt");
  EXPECT_EQ(errors.rfind("Errors Occurred processing " + system + "Component Record/A Damaged Component Record.xls\n"
                         "Exception occurred loading ",
                         0),
            0u)
      << errors;
  // The first publish left a success log; after the stopped run it no longer exists.
  EXPECT_FALSE(fs::exists(target + "Success Log.txt"));
  for (const auto& [path, content] : before) EXPECT_EQ(quortest::ReadFile(path), content) << path;
  EXPECT_EQ(ScratchLibraries(), "");
}

TEST(PublishFailures, AWorkbookPathLongerThan255CharactersIsPublishedWhole) {
  std::string system = quortest::MakeTempFolder("long");
  // Three levels of 90 letters, each plus a separator, add 273 characters. The workbook paths
  // below therefore exceed 255 even before the temporary prefix is counted.
  for (int level = 0; level < 3; ++level) system += std::string(90, static_cast<char>('a' + level)) + "/";
  fs::create_directories(system);
  fs::copy(quortest::SourceDir() + "/examples/component-system", system, fs::copy_options::recursive);
  const std::string target = quortest::MakeTempFolder("published");
  // The status is 1, as for the plain example, and the checks show the ICs workbook under the long
  // path was published in full.
  EXPECT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  EXPECT_NE(quortest::ReadFile(target + "Success Log.txt").find("ICs Component Record.xls"), std::string::npos);
  EXPECT_TRUE(fs::exists(target + "TI/TI AMP OPAMP.IntLib"));
}

TEST(PublishFailures, UsageAndFolderProblemsAreNamed) {
  const std::string system = CopyOfExample();
  // Without the SIM Model folder the run is refused as a usage problem, with status 2, and the
  // message names the folder with its trailing separator.
  fs::remove_all(system + "SIM Model");
  const TRun missing = Publish(PublishArgs(system, quortest::MakeTempFolder("t")));
  EXPECT_EQ(missing.Status, 2);
  EXPECT_NE(missing.Err.find(system + "SIM Model/"), std::string::npos) << missing.Err;

  const TRun noRecords = Publish(Quoted(system + "nowhere.xls") + " --component-system " + Quoted(system) +
                                 " --target " + Quoted(quortest::MakeTempFolder("t")));
  EXPECT_EQ(noRecords.Status, 3);  // a missing input, as for every verb

  const std::string good = CopyOfExample();
  // An empty file with a .csv extension is refused with status 2. The message names the workbook
  // kinds that are accepted.
  quortest::WriteFile(good + "Parts.csv", "");
  const TRun csv = Publish(Quoted(good + "Parts.csv") + " --component-system " + Quoted(good) + " --target " +
                           Quoted(quortest::MakeTempFolder("t")));
  EXPECT_EQ(csv.Status, 2);
  EXPECT_NE(csv.Err.find("not an .xls, .xlsx or .ods workbook"), std::string::npos) << csv.Err;
  // A regular file stands where a parent folder of the target would have to be. The target
  // "file/out" cannot be made, so the run stops with status 3.
  const std::string blocker = quortest::MakeTempFolder("t") + "file";
  quortest::WriteFile(blocker, "");
  EXPECT_EQ(Publish(PublishArgs(good, blocker + "/out")).Status, 3);
  // Giving no workbook path at all is a usage error, status 2.
  EXPECT_EQ(Publish("--component-system " + Quoted(good)).Status, 2);
  // A second --target is refused with a message naming the option, even though the first one is
  // valid.
  const TRun twice = Publish(PublishArgs(good, quortest::MakeTempFolder("t")) + " --target " + Quoted(good));
  EXPECT_EQ(twice.Status, 2);
  EXPECT_NE(twice.Err.find("--target is given twice"), std::string::npos) << twice.Err;
}

TEST(PublishFailures, PublishingAgainGivesTheSameTree) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  // A file the publish never wrote is added to a published folder before the second run. The tree
  // is taken after adding it, so the comparison shows that republishing neither removes that file
  // nor adds others. The IntLib must also come out byte for byte the same.
  quortest::WriteFile(target + "TI/notes.txt", "mine");
  const std::string tree = Tree(target);
  const std::string intLib = quortest::ReadFile(target + "TI/TI AMP OPAMP.IntLib");
  ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  EXPECT_EQ(Tree(target), tree);
  EXPECT_EQ(quortest::ReadFile(target + "TI/TI AMP OPAMP.IntLib"), intLib);
  EXPECT_EQ(quortest::ReadFile(target + "TI/notes.txt"), "mine");
}

// Each kind of file a publish writes, as found in the example's target.
const std::vector<std::string> cWrittenFiles = {
    "TI/PCB/Source/TI AMP OPAMP/Pcb3D/ICs.PCB3DLib",        "TI/PCB/Source/TI AMP OPAMP/Sim/LM358.ckt",
    "NEX/PCB/Source/NEX FET NCH/Sim/2N7002.mdl",            "TI/PCB/Source/TI AMP OPAMP/TI AMP OPAMP.LibPkg",
    "TI/PCB/Source/TI AMP OPAMP/TI AMP OPAMP.SchLib",       "TI/PCB/Source/TI AMP OPAMP/Pcb/TI AMP OPAMP.PcbLib",
    "TI/TI AMP OPAMP.IntLib",                               "ICs Component Record.log",
    "Error Log.txt",                                        "Success Log.txt"};

// Reads the modification time with stat. The result of stat is not checked, so a path that cannot
// be read gives the zeroed time.
timespec ModifiedTime(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mtim;
}

// A link planted at any published file is replaced by the file; the file it
// pointed to, outside the target, is neither written nor touched.
TEST(PublishFailures, LinksPlantedInTheTargetAreReplacedNeverWrittenThrough) {
  const std::string system = CopyOfExample();
  const std::string target = quortest::MakeTempFolder("published");
  ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  const std::string tree = Tree(target);
  const std::string outside = quortest::MakeTempFolder("outside");
  // A fixed modification time is set on every outside copy; a write through a link would replace
  // it with the time of that write.
  const timespec old{1000000000, 0};
  for (std::size_t i = 0; i < cWrittenFiles.size(); ++i) {
    // Each written file is copied outside the target, backdated, and replaced in the target by a
    // link to that copy. The second publish therefore meets a link at every path it writes.
    const std::string victim = outside + std::to_string(i);
    fs::copy_file(target + cWrittenFiles[i], victim);
    const timespec times[2] = {old, old};
    // Both the access time and the modification time get the fixed value. The call is asserted, so
    // a failed backdating cannot pass for an untouched file.
    ASSERT_EQ(utimensat(AT_FDCWD, victim.c_str(), times, 0), 0);
    fs::remove(target + cWrittenFiles[i]);
    fs::create_symlink(victim, target + cWrittenFiles[i]);
  }
  const TRun again = Publish(PublishArgs(system, target));
  EXPECT_EQ(again.Status, 1) << again.Err;
  for (std::size_t i = 0; i < cWrittenFiles.size(); ++i) {
    SCOPED_TRACE(cWrittenFiles[i]);
    // Each link must be gone, with a regular file in its place, and the outside copy's time must
    // be unchanged. The final tree comparison shows that the files came back under the same names.
    EXPECT_FALSE(fs::is_symlink(target + cWrittenFiles[i]));
    EXPECT_EQ(ModifiedTime(outside + std::to_string(i)).tv_sec, old.tv_sec) << "written through the link";
  }
  EXPECT_EQ(Tree(target), tree);
}

// A model or 3D file that cannot be copied (here: the disk fills up) keeps
// the earlier copy whole and stops the run with a failure naming it.
TEST(PublishFailures, AModelFileThatCannotBeCopiedKeepsTheEarlierOneAndFails) {
  // Each pair names a source file to enlarge and the path of its published copy: one simulation
  // model and one 3D library.
  struct Case {
    const char* source;     // in the component system
    const char* published;  // in the target
  } cases[] = {{"SIM Model/OpAmps/LM358.ckt", "TI/PCB/Source/TI AMP OPAMP/Sim/LM358.ckt"},
               {"PCB3D/ICs.PCB3DLib", "MCHP/PCB/Source/MCHP AMP OPAMP/Pcb3D/ICs.PCB3DLib"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string system = CopyOfExample();
    const std::string target = quortest::MakeTempFolder("published");
    ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
    const std::string earlier = quortest::ReadFile(target + c.published);
    // The source becomes the earlier content plus 4<<20, that is 4194304, spaces. That makes it
    // larger than the file-size limit set below, so copying it fails partway.
    quortest::WriteFile(system + c.source, earlier + std::string(4 << 20, ' '));
    const TRun run = quortest::RunQuorhost("--quiet publish " + PublishArgs(system, target),
                                           {.Before = "trap '' XFSZ; ulimit -f 2048; "});
    // The failed copy must stop the run with status 3 and name the published path. The earlier
    // copy must remain unchanged, and no name containing ".tmp" may remain in the tree.
    EXPECT_EQ(run.Status, 3) << run.Err;
    EXPECT_NE(run.Err.find(target + c.published), std::string::npos) << run.Err;
    EXPECT_EQ(quortest::ReadFile(target + c.published), earlier);
    EXPECT_EQ(Tree(target).find(".tmp"), std::string::npos) << "a temporary file was left";
  }
}

// Workbooks of one folder that differ only in their extension keep a log
// each; a workbook alone under its name keeps the plain one.
TEST(PublishExample, WorkbooksOfTheSameNameKeepALogEach) {
  const std::string system = CopyOfExample();
  const std::string records = system + "Component Record/";
  const std::string fixtures = quortest::SourceDir() + "/tests/fixtures/workbooks/example/";
  // The .ods shares its base name with the example's ICs .xls. The .xlsx fixture is copied under a
  // lower-case name, so it clashes with the Discretes .xls only when names are compared without
  // case.
  fs::copy_file(fixtures + "ICs Component Record.ods", records + "ICs Component Record.ods");
  fs::copy_file(fixtures + "Discretes Component Record.xlsx", records + "discretes component record.xlsx");
  const std::string target = quortest::MakeTempFolder("published");
  ASSERT_EQ(Publish(PublishArgs(system, target)).Status, 1);
  struct Case {
    const char* log;
    const char* workbook;
  } cases[] = {{"ICs Component Record.xls.log", "ICs Component Record.xls"},
               {"ICs Component Record.ods.log", "ICs Component Record.ods"},
               {"Discretes Component Record.xls.log", "Discretes Component Record.xls"},
               {"discretes component record.xlsx.log", "discretes component record.xlsx"},
               {"Obsolete Parts Component Record.log", "Obsolete Parts Component Record.xls"}};
  // Each clashing workbook gets a log named with its full extension, such as "ICs Component
  // Record.xls.log", and that log must name its own workbook. The Obsolete workbook has no clash
  // and keeps "Obsolete Parts Component Record.log".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.log);
    ASSERT_TRUE(fs::is_regular_file(target + c.log));
    EXPECT_NE(quortest::ReadFile(target + c.log).find("Importing data from \"" + std::string(c.workbook) + "\""),
              std::string::npos);
  }
  // The extension-free names must not be written for clashing workbooks, because two workbooks
  // would then share one log.
  EXPECT_FALSE(fs::exists(target + "ICs Component Record.log"));
  EXPECT_FALSE(fs::exists(target + "Discretes Component Record.log"));
}

}  // namespace
