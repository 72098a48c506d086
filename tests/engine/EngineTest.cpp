// The run engine and test mode against the standalone host, with workbooks
// held in an in-memory spreadsheet.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"
#include "frontend/LibraryMaker_TestSuite.h"
#include "frontend/WorkbookPublisher.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "tests/support/LibraryTexts.h"
#include "libraries/LibrariesMerger.h"
#include "records/Units.h"
#include "shell/ParameterList.h"
#include "shell/Settings.h"
#include "tests/records/MemorySheet.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using quortest::TMemoryApplication;
using quortest::TMemoryBook;

// Header row for the in-memory sheet, written on row 2. Each Column constant is the 1-based
// position of its header in this list, for example cName 1, cMfr 4 and cLib3d 14.
const std::vector<std::string> cHeaders = {
    "Component Name",     "Document Revision",  "Package Document Revision", "Manufacturer Abbrev.",
    "Class Abbrev.",      "Schematic Symbol",   "Schematic Library",         "PCB Name 1",
    "PCB Library File 1", "MRF PKG Code 1",     "PCB Description 1",         "Max Height (mm)",
    "PCB Library File 3", "PCB3D Library File", "FPGA list"};
// Column P (16) holds an FPGA row's further symbol names.
enum Column { cName = 1, cMfr = 4, cClass, cSymbol, cSchLib, cPcb, cPcbLib, cCode, cDesc, cHeight, cPcbLib3, cLib3d };
constexpr int cFpgaList = 16;
// Column AL is 38 (26 + 12); the symbol's library is written one column to the right, in AM.
constexpr int cFpgaSymbol = 38;

using quortest::PcbLibText;
using quortest::SchLibText;

// Each test gets a temporary component system with the four source folders, the shared settings
// pointing at them, and one in-memory workbook whose row 2 holds the headers. The tests fill the
// rows below it, from row 5 on.
class EngineTest : public quortest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    root_ = quortest::MakeTempFolder("cs");
    quor::TSettings& settings = quor::Settings();
    settings.SchematicSourceFolder = Make("Schematic/");
    settings.FootprintSourceFolder = Make("Footprint/");
    settings.SimModelSourceFolder = Make("SIM Model/");
    settings.Pcb3dSourceFolder = Make("PCB3D/");
    settings.PublishedFolder = root_ + "Published/";
    // The book is registered under the workbook's path, which is the path Load and the publisher
    // later open through app_.
    book_ = app_->AddBook(Workbook());
    book_->SetRow(2, cHeaders);
    // An empty file is placed at the same path because loading skips a workbook that does not
    // exist on disk. The cells still come from the memory book.
    quortest::WriteFile(Workbook(), "");
  }

  // Every folder passed in ends in "/", so the returned path keeps a trailing separator, as the
  // settings' folders have.
  std::string Make(const std::string& folder) {
    fs::create_directories(root_ + folder);
    return root_ + folder;
  }
  std::string Workbook() const { return root_ + "Parts Component Record.xls"; }
  // Manufacturer and class are fixed as ACME and IC, so every row made here belongs to the package
  // "ACME IC". An empty footprint and library leave the row without PCB data.
  void Row(int row, const std::string& name, const std::string& symbol, const std::string& schLib,
           const std::string& footprint = "", const std::string& pcbLib = "") {
    book_->SetText(row, cName, name);
    book_->SetText(row, cMfr, "ACME");
    book_->SetText(row, cClass, "IC");
    book_->SetText(row, cSymbol, symbol);
    book_->SetText(row, cSchLib, schLib);
    book_->SetText(row, cPcb, footprint);
    book_->SetText(row, cPcbLib, pcbLib);
  }
  // The options are set before LoadWorkbook because they decide how the rows are read, for example
  // by position for FPGA sheets. The factory gives the merger the memory application.
  std::unique_ptr<quor::TLibrariesMerger> Load(quor::TTestSheetOptions sheet = {}) {
    auto merger = std::make_unique<quor::TLibrariesMerger>([this] { return host::Ref<host::ISpreadsheetApplication>(app_); });
    merger->SetIsFpga(sheet.IsFpgaRecord);
    merger->SetUsePackageRefCodes(sheet.UseMfrPkgCodes);
    merger->LoadWorkbook(Workbook());
    return merger;
  }
  // The names come out in the order Footprints() iterates, which the expected lists show sorted.
  static std::vector<std::string> FootprintNames(const quor::TLibrariesMerger& merger) {
    std::vector<std::string> names;
    for (const auto& [name, footprint] : merger.Footprints()) names.push_back(name);
    return names;
  }

  // Ends in a separator; every path in the tests is built by appending to it.
  std::string root_;
  // Shared with the merger through the factory in Load, and with the publisher through its
  // Spreadsheet option.
  host::Ref<TMemoryApplication> app_ = host::MakeRef<TMemoryApplication>();
  std::shared_ptr<TMemoryBook> book_;
};

// A and B both hold OPAMP, yet OPAMP is registered from A, even for U1, whose row names B.SchLib.
// C sits in the Power subfolder and is still found.
TEST_F(EngineTest, FirstLibraryWinsAndSubFoldersAreSearched) {
  quortest::WriteFile(root_ + "Schematic/A.SchLib", SchLibText({{"OPAMP", {"OPAMP2"}}, {"SPARE", {}}}));
  quortest::WriteFile(root_ + "Schematic/B.SchLib", SchLibText({{"OPAMP", {}}, {"LDO", {}}}));
  fs::create_directories(root_ + "Schematic/Power");
  quortest::WriteFile(root_ + "Schematic/Power/C.SchLib", SchLibText({{"REG", {}}}));
  Row(5, "U1", "OPAMP", "B.SchLib");
  Row(6, "U2", "OPAMP", "A.SchLib");
  Row(7, "U3", "OPAMP2", "A.SchLib");
  Row(8, "U4", "REG", "C.SchLib");
  Row(9, "U5", "NONE", "Missing.SchLib");
  // Four distinct library names appear (A, B, C and Missing), so the status counter runs to 4. The
  // absent Missing.SchLib gets no status line of its own.
  auto merger = Load();

  ASSERT_EQ(merger->SchematicLibraries().size(), 3u);
  EXPECT_TRUE(merger->SchematicLibraries().count(root_ + "Schematic/Power/C.SchLib"));
  std::vector<std::string> symbols;
  // Each symbol is listed as name@file, with the file of the library it was registered from.
  for (const auto& [name, symbol] : merger->Symbols()) symbols.push_back(name + "@" + symbol->Library()->FileName());
  // Only needed names are registered; SPARE and LDO are not.
  EXPECT_EQ(symbols, (std::vector<std::string>{"OPAMP@A.SchLib", "OPAMP2@A.SchLib", "REG@C.SchLib"}));
  // The numbers count every distinct library name, the missing one included.
  EXPECT_EQ(PanelTexts("Status"), (std::vector<std::string>{"Processing Source File 1 of 4 (A.SchLib)",
                                                            "Processing Source File 2 of 4 (B.SchLib)",
                                                            "Processing Source File 3 of 4 (C.SchLib)"}));
}

TEST_F(EngineTest, FpgaSymbolsTakeTheirAliasesFromColumnP) {
  quortest::WriteFile(root_ + "Schematic/F.SchLib", SchLibText({{"FPGA1", {}}}));
  // FPGA sheets are read by position: symbol and library in columns AL and AM.
  book_->SetText(5, cName, "FPGA1");
  book_->SetText(5, cFpgaSymbol, "FPGA1");
  book_->SetText(5, cFpgaSymbol + 1, "F.SchLib");
  // Column P holds "Aliases=" followed by a comma-separated list. The quotes around "FPGA 1B" and
  // the space after the comma do not survive into the alias names.
  book_->SetText(5, cFpgaList, "Aliases=FPGA1-TR, \"FPGA 1B\"");
  // With IsFpgaRecord the symbol and its library are taken from AL and AM rather than from the
  // named columns.
  auto merger = Load({.IsFpgaRecord = true});
  ASSERT_EQ(merger->Symbols().size(), 1u);
  // The aliases are expected as {"FPGA 1B", "FPGA1-TR"}, not in the order they were written.
  EXPECT_EQ(merger->Symbols().begin()->second->Aliases(), (std::vector<std::string>{"FPGA 1B", "FPGA1-TR"}));
}

// Rows 5 and 7 share footprint SOT23 in P.PcbLib but carry different package codes. Row 6 names
// Q.PcbLib, which does not exist, and names P.PcbLib again as library 3.
TEST_F(EngineTest, WorkingCopiesCarryTheWorkbooksFootprintData) {
  quortest::WriteFile(root_ + "Footprint/P.PcbLib", PcbLibText(std::vector<std::string>{"SOT23", "SOIC8", "UNUSED"}));
  for (int row : {5, 7}) {
    Row(row, "Q" + std::to_string(row), "NMOS", "S.SchLib", "SOT23", "P.PcbLib");
    book_->SetText(row, cCode, row == 5 ? "MO-178" : "TO-236");
    book_->SetText(row, cDesc, "Small outline transistor");
    book_->SetText(row, cHeight, "1.1");
  }
  Row(6, "U1", "OPAMP", "S.SchLib", "SOIC8", "Q.PcbLib");
  book_->SetText(6, cPcbLib3, "P.PcbLib");  // the same library through another column: one working copy
  {
    // Each merger lives in its own block, so the first is destroyed before the second loads the
    // same workbook.
    auto merger = Load();
    // P.PcbLib, reached through two columns, still gives one working copy, and the absent Q.PcbLib
    // gives none.
    ASSERT_EQ(merger->WorkingCopies().size(), 1u);
    // With package codes off, every footprint of the copied library is kept, UNUSED included.
    EXPECT_EQ(FootprintNames(*merger), (std::vector<std::string>{"SOIC8", "SOT23", "UNUSED"}));
    const auto& sot23 = *merger->Footprints().find("SOT23")->second;
    EXPECT_EQ(sot23.Description(), "Small outline transistor");
    // The sheet's "1.1" mm becomes the height in coordinate units through MmToCoord.
    EXPECT_EQ(sot23.Height(), quor::MmToCoord(1.1));
    // A footprint that no row describes keeps the description it had in the library text.
    EXPECT_EQ(merger->Footprints().find("UNUSED")->second->Description(), "source");
  }
  {
    // With codes on, SOT23 appears once per code: MO-178 from row 5 and TO-236 from row 7, each
    // with that row's height.
    auto merger = Load({.UseMfrPkgCodes = true});
    // Every code of SOT23 becomes a footprint; footprints no record names are left out.
    EXPECT_EQ(FootprintNames(*merger), (std::vector<std::string>{"MO-178", "TO-236"}));
    EXPECT_EQ(merger->Footprints().find("TO-236")->second->Height(), quor::MmToCoord(1.1));
  }
  // Both mergers are gone by now, so cleaning can remove the working folder together with the
  // copies in it.
  quor::TLibrariesMerger::CleanWorkingFolder();
  // The run's private folder goes with its copies.
  EXPECT_FALSE(fs::exists(quor::Settings().TempPcbLibFolder));
}

// A folder named like a library and a link to a file that does not exist are both reported as
// warnings that say what the path is.
TEST_F(EngineTest, LibraryPathsThatAreNoFilesAreNamedForWhatTheyAre) {
  fs::create_directories(root_ + "Schematic/Folder.SchLib");
  fs::create_symlink(root_ + "gone.PcbLib", root_ + "Footprint/Dangling.PcbLib");
  Row(5, "U1", "OPAMP", "Folder.SchLib", "SOT23", "Dangling.PcbLib");
  auto merger = Load();
  const std::vector<std::string> warnings = PanelTexts("Warning");
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "The library " + root_ + "Schematic/Folder.SchLib is a folder, not a file"),
            warnings.end());
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "The library " + root_ + "Footprint/Dangling.PcbLib is a link to nothing"),
            warnings.end());
}

// Sub\S.SchLib and Sub/S.SchLib name the same file, so the backslash counts as a separator and
// each library is opened once.
TEST_F(EngineTest, TwoSpellingsOfOneLibraryOpenItOnce) {
  fs::create_directories(root_ + "Footprint/Sub");
  fs::create_directories(root_ + "Schematic/Sub");
  quortest::WriteFile(root_ + "Footprint/Sub/P.PcbLib", PcbLibText(std::vector<std::string>{"SOT23"}));
  quortest::WriteFile(root_ + "Schematic/Sub/S.SchLib", SchLibText({{"NMOS", {}}}));
  Row(5, "Q1", "NMOS", "Sub\\S.SchLib", "SOT23", "Sub\\P.PcbLib");
  Row(6, "Q2", "NMOS", "Sub/S.SchLib", "SOT23", "Sub/P.PcbLib");
  auto merger = Load();
  EXPECT_EQ(merger->WorkingCopies().size(), 1u);
  EXPECT_EQ(merger->SchematicLibraries().size(), 1u);
  // The footprints and symbols registered from the one library stay usable.
  merger->BuildComponents();
  for (const auto& component : merger->Components()) {
    ASSERT_NE(component->Footprint(), nullptr) << component->Name();
    EXPECT_EQ(component->Footprint()->Name(), "SOT23");
    ASSERT_NE(component->Symbol(), nullptr) << component->Name();
  }
}

// U1 and u1 differ only in case and count as the same name. An error value in row 7 stops reading
// at that row, so U3 on row 8 is never seen.
TEST_F(EngineTest, WorkbooksReadInPartOrWithCollapsingRowsAreNotPublished) {
  quortest::WriteFile(root_ + "Schematic/S.SchLib", SchLibText({{"OPAMP", {}}}));
  Row(5, "U1", "OPAMP", "S.SchLib");
  Row(6, "u1", "OPAMP", "S.SchLib");  // the same component name in other letters
  Row(7, "U2", "OPAMP", "S.SchLib");
  // The error value goes into row 7's code column, which is enough to stop the reading there.
  book_->SetError(7, cCode, 7);  // reading stops here: U3 is never read
  Row(8, "U3", "OPAMP", "S.SchLib");
  quor::TPublishOptions options;
  options.TargetFolder = root_ + "Published/";
  options.ErrorsClosingLine = "ERRORS";
  // This is the same factory as in Load, so the publisher reads the memory book.
  options.Spreadsheet = [this] { return host::Ref<host::ISpreadsheetApplication>(app_); };
  quor::TWorkbookPublisher publisher(options);
  publisher.Run({{Workbook(), "Parts"}});

  // The error lines come in this order: the workbook heading, the stop with its sheet and row,
  // then the duplicate name with both rows, "rows 5, 6".
  const std::vector<std::string>& errors = publisher.ErrorLines();
  ASSERT_GE(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Errors Occurred processing " + Workbook());
  EXPECT_EQ(errors[1].rfind("ERROR: Reading stopped at Parts, row 7: ", 0), 0u) << errors[1];
  EXPECT_EQ(errors[2], "ERROR: Component name \"U1\" is used on rows 5, 6");
  // With both problems present the workbook is not published: there is no success line and no ACME
  // folder, yet the error log is still written to the target.
  EXPECT_TRUE(publisher.SuccessLines().empty());
  EXPECT_FALSE(fs::exists(root_ + "Published/ACME"));
  EXPECT_NE(quortest::ReadFile(root_ + "Published/Error Log.txt").find("is used on rows 5, 6"), std::string::npos);
  const std::vector<std::string> warnings = PanelTexts("Warning");
  EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                      "Parts: Component name \"U1\" is used on rows 5, 6"),
            warnings.end());
}

// U2 comes before U1 in the rows, and X1 names a symbol no library holds. The build returns false
// but keeps all three components, in row order.
TEST_F(EngineTest, BuildMatchesExportsAndReleasesWithItsMessages) {
  quortest::WriteFile(root_ + "Schematic/S.SchLib", SchLibText({{"OPAMP", {}}}));
  quortest::WriteFile(root_ + "Footprint/P.PcbLib", PcbLibText(std::vector<std::string>{"SOIC8"}));
  Row(5, "U2", "OPAMP", "S.SchLib", "SOIC8", "P.PcbLib");
  Row(6, "U1", "OPAMP", "S.SchLib", "SOIC8", "P.PcbLib");
  Row(7, "X1", "MISSING", "S.SchLib", "SOIC8", "P.PcbLib");
  auto merger = Load();
  // Messages are cleared before each phase so that PanelTexts sees only that phase's lines.
  qh::TheHost().Workspace().Messages().ClearMessages();
  EXPECT_FALSE(merger->BuildComponents());
  ASSERT_EQ(merger->Components().size(), 3u);
  EXPECT_EQ(merger->Packages().size(), 1u);
  EXPECT_EQ(merger->Packages().begin()->first, "ACME IC");
  EXPECT_EQ(PanelTexts("Note"), std::vector<std::string>{"Merging libraries"});
  // The third status line belongs to the last component, counted as 3 of 3 and named X1.
  EXPECT_EQ(PanelTexts("Status").at(2), "Merging Libraries: Component 3 of 3 (X1)");
  // Components()[0] is U2, from the first row; only X1, the third, carries errors.
  EXPECT_TRUE(merger->Components()[0]->Errors().empty());
  EXPECT_FALSE(merger->Components()[2]->Errors().empty());
  // After the build, no working copy holds a document any more.
  for (const auto& [path, copy] : merger->WorkingCopies()) EXPECT_EQ(copy->Document(), nullptr);

  qh::TheHost().Workspace().Messages().ClearMessages();
  // ReleaseAll writes its notes in a fixed order and counts within each collection. The components
  // start at 1 of 3 with U2, and the last status is the single package "ACME IC".
  merger->ReleaseAll();
  EXPECT_EQ(PanelTexts("Note"),
            (std::vector<std::string>{"Freeing Component objects", "Freeing SchLib objects", "Freeing PcbLib objects",
                                      "Freeing SchLib Symbol objects", "Freeing LibPkg objects",
                                      "Finished freeing Component objects"}));
  EXPECT_EQ(PanelTexts("Status").front(), "Freeing object 1 of 3 (U2)");
  EXPECT_EQ(PanelTexts("Status").back(), "Freeing object 1 of 1 (ACME IC)");
  EXPECT_TRUE(merger->Components().empty());
  EXPECT_TRUE(merger->Footprints().empty());

  // A second ReleaseAll finds nothing left, so only the closing note appears; releasing twice is
  // allowed.
  qh::TheHost().Workspace().Messages().ClearMessages();
  merger->ReleaseAll();
  EXPECT_EQ(PanelTexts("Note"), std::vector<std::string>{"Finished freeing Component objects"});
}

// With no component rows, the build succeeds. The log goes to the published folder, named after
// the workbook with ".log" in place of ".xls". It is CSV with a MessageClass, MessageSource,
// MessageText header and "\r\n" line ends.
TEST_F(EngineTest, LoadingWritesTheWorkbooksLogAndIgnoresAMissingFile) {
  auto merger = Load();
  EXPECT_TRUE(merger->BuildComponents());
  const std::string log = quortest::ReadFile(root_ + "Published/Parts Component Record.log");
  // Taking the text up to the first "\r\n" isolates the header line.
  EXPECT_EQ(log.substr(0, log.find("\r\n")), "MessageClass,MessageSource,MessageText");
  EXPECT_NE(log.find("\"Note\",\"QuorLibMaker\",\"Importing data from \"Parts Component Record.xls\"\""),
            std::string::npos);
  EXPECT_NE(log.find("\"Registering Sim Model libraries\""), std::string::npos);

  qh::TheHost().Workspace().Messages().ClearMessages();
  // A workbook path with no file behind it is skipped without even a note.
  merger->LoadWorkbook(root_ + "nothing.xls");
  EXPECT_TRUE(PanelTexts("Note").empty());
}

// ---- the folder rules ----

TEST(EngineFolders, CollectFoldersIsDepthFirstAndSkipsLinksAndHiddenFolders) {
  // The tree holds two branches, a hidden folder and, added next, a link c to a; a file is placed
  // in a to show that files do not appear in the result.
  const std::string root = quortest::MakeTempFolder("tree");
  for (const char* folder : {"b/x", "a/y/z", ".hidden/q"}) fs::create_directories(root + folder);
  fs::create_directory_symlink(root + "a", root + "c");
  quortest::WriteFile(root + "a/file.SchLib", "");
  // The root is given without its separator, yet every result ends in one. Folders come depth
  // first in name order (a, a/y, a/y/z, then b), and both the link c and the hidden folder are
  // skipped. An empty path gives no folders.
  EXPECT_EQ(quor::CollectFolders(quor::ExcludeTrailingPathDelimiter(root)),
            (std::vector<std::string>{root, root + "a/", root + "a/y/", root + "a/y/z/", root + "b/", root + "b/x/"}));
  EXPECT_TRUE(quor::CollectFolders("").empty());
}

TEST(EngineFolders, CleanWorkingFolderDeletesOnlyIntermediateLibraries) {
  // Settings are reset so that TempPcbLibFolder is the default scratch folder.
  quor::ResetSettings();
  const std::string folder = quor::Settings().TempPcbLibFolder;
  fs::create_directories(folder + "sub");
  for (const char* name : {"a.PcbLib", "b.pcblib", "a.PcbLib.pcblib_viewstate", "keep.SchLib", "sub/c.PcbLib"})
    quortest::WriteFile(folder + name, "x");
  // Only top-level files with a PcbLib extension in any case, plus their .pcblib_viewstate files,
  // are deleted. A SchLib and anything in a subfolder stay.
  quor::TLibrariesMerger::CleanWorkingFolder();
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) left.push_back(fs::relative(entry.path(), folder).string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"keep.SchLib", "sub/c.PcbLib"}));
}

TEST(EngineFolders, EachRunHasAPrivateScratchFolderAndNeverFollowsLinks) {
  quor::ResetSettings();
  const std::string tmp = quor::SystemTempFolder();
  const std::string named = tmp + "TempQuorLibMakerPcbLibs/";
  // The scratch root has a fixed name under the system temp folder.
  EXPECT_EQ(quor::ScratchFolderRoot(), named);
  // Makes this run's own folder inside the root and records it in TempPcbLibFolder.
  quor::EnsureScratchFolder();
  const std::string mine = quor::Settings().TempPcbLibFolder;
  // The run's folder must be readable, writable and searchable by its owner only.
  EXPECT_EQ((fs::status(mine).permissions() & fs::perms::all), fs::perms::owner_all);

  // Another run's folder, alive or not, keeps its copies; a dead run's is cleared.
  const std::string alive = named + "run-1-00000000/";  // pid 1 always runs
  // Run folders are named run-<pid>-...; pid 999999999 names no running process here, so this
  // folder belongs to a dead run.
  const std::string dead = named + "run-999999999-00000000/";
  for (const std::string& folder : {alive, dead}) quortest::WriteFile(folder + "X.PcbLib", "x");
  // A link in the folder is removed as a link: the linked library survives.
  const std::string outside = quortest::MakeTempFolder("outside");
  quortest::WriteFile(outside + "Precious.PcbLib", "x");
  // A link inside this run's folder points at a library outside it.
  fs::create_symlink(outside + "Precious.PcbLib", mine + "Link.PcbLib");
  quor::TLibrariesMerger::CleanWorkingFolder();
  // Cleaning removes this run's folder, keeps the live run's copy, and clears the dead run's
  // folder whole. The library the link pointed to stays.
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_TRUE(fs::exists(alive + "X.PcbLib"));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_TRUE(fs::exists(outside + "Precious.PcbLib"));

  // A link planted as the named scratch folder is never used.
  fs::remove_all(named);
  // The named root is replaced by a link to a folder outside the temp tree.
  fs::create_directory_symlink(outside, quor::ExcludeTrailingPathDelimiter(named));
  quor::ResetSettings();
  // With the link in place, the root must not be the named one.
  EXPECT_NE(quor::ScratchFolderRoot(), named);
  quor::EnsureScratchFolder();
  // The run's own folder is still made under the system temp folder.
  EXPECT_EQ(quor::Settings().TempPcbLibFolder.rfind(tmp, 0), 0u);
  quor::TLibrariesMerger::CleanWorkingFolder();
  // The planted link is removed by hand, and the library behind it must still exist.
  fs::remove(quor::ExcludeTrailingPathDelimiter(named));
  EXPECT_TRUE(fs::exists(outside + "Precious.PcbLib"));
}

TEST(EngineFolders, WorkingCopiesStayInTheScratchFolder) {
  quor::ResetSettings();
  const std::string scratch = quor::Settings().TempPcbLibFolder;
  // A plain name is placed straight in the scratch folder. Backslashes become underscores, so
  // "..\\..\\P.PcbLib" turns into ".._.._P.PcbLib" and cannot climb out of the folder.
  EXPECT_EQ(quor::WorkingCopyPath("P.PcbLib"), scratch + "P.PcbLib");
  EXPECT_EQ(quor::WorkingCopyPath("..\\..\\P.PcbLib"), scratch + ".._.._P.PcbLib");
}

// ---- test mode ----

TEST(TestModeWorkbooks, FileNamePatterns) {
  const std::string folder = quortest::MakeTempFolder("rec");
  // These are five workbook-like names in mixed case, a .txt and an .xlsb; f.xls, made next, is a
  // folder and not a file.
  for (const char* name : {"b.xls", "A.XLS", "c.xlsx", "d.txt", "e.Xls", "g.ODS", "h.xlsb"})
    quortest::WriteFile(folder + name, "");
  fs::create_directories(folder + "f.xls");
  // Results are built as dir plus one "/", so the folder's own trailing separator is not doubled.
  const std::string dir = quor::ExcludeTrailingPathDelimiter(folder);
  struct Case {
    std::string FileName;
    std::vector<std::string> Expected;
  };
  // A folder lists its .xls, .xlsx and .ods files in any case, sorted without regard to case
  // (A.XLS before b.xls). *.xls does not take c.xlsx, ? matches one character, and backslashes are
  // read as separators. A missing file or a non-workbook pattern gives nothing.
  const Case cases[] = {
      {folder, {dir + "/A.XLS", dir + "/b.xls", dir + "/c.xlsx", dir + "/e.Xls", dir + "/g.ODS"}},
      {folder + "*.xls", {dir + "/A.XLS", dir + "/b.xls", dir + "/e.Xls"}},
      {folder + "b.xls", {dir + "/b.xls"}},
      {folder + "c.xlsx", {dir + "/c.xlsx"}},
      {folder + "*.ods", {dir + "/g.ODS"}},
      {folder + "*.txt", {}},
      {folder + "nothing.xls", {}},
      {quor::ReplaceAll(folder, "/", "\\") + "?.xls", {dir + "/A.XLS", dir + "/b.xls", dir + "/e.Xls"}},
  };
  for (const Case& c : cases) EXPECT_EQ(quor::TestWorkbooks(c.FileName), c.Expected) << c.FileName;
}

// Each test gets a root with four empty source folders. Parameters builds the pipe-separated list
// with every source path and out/ as the target, and Run parses that list and runs the suite as
// the command would.
class TestModeTest : public quortest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    root_ = quortest::MakeTempFolder("tm");
    for (const char* folder : {"Schematic", "Footprint", "SIM Model", "PCB3D"}) fs::create_directories(root_ + folder);
  }

  std::string Parameters(const std::string& fileName) const {
    return "FileName=" + fileName + "|SchLibSourcePath=" + root_ + "Schematic/|PcbLibSourcePath=" + root_ +
           "Footprint/|SimSourcePath=" + root_ + "SIM Model/|Pcb3dSourcePath=" + root_ +
           "PCB3D/|TargetDirectory=" + root_ + "out/";
  }
  static void Run(const std::string& text) {
    quor::TParameterList parameters;
    parameters.Parse(text);
    quor::RunTestSuite(parameters);
  }

  std::string root_;
};

// With PCB3D removed, the run writes no output folder and posts no message at all.
TEST_F(TestModeTest, AMissingSourceFolderIsASilentNoOp) {
  fs::remove_all(root_ + "PCB3D");
  Run(Parameters(root_ + "x.xls"));
  EXPECT_FALSE(fs::exists(root_ + "out"));
  EXPECT_TRUE(qh::TheHost().Workspace().Messages().Messages().empty());
}

TEST_F(TestModeTest, AMissingWorkbookIsAnErrorAndNoWorkbookIsASuccess) {
  // An empty FileName names no workbook and counts as a success, with just the closing line in the
  // success log.
  Run(Parameters(""));
  EXPECT_EQ(quortest::ReadFile(root_ + "out/Success Log.txt"), "Test publish operation was successful\n");

  // A file that no run writes is placed in the target; the next run must leave it alone.
  quortest::WriteFile(root_ + "out/Stale.txt", "kept");
  quor::TTestFolders folders{root_ + "Schematic/", root_ + "Footprint/", root_ + "SIM Model/", root_ + "PCB3D/",
                             root_ + "out/"};
  const std::vector<std::string> workbooks = {root_ + "gone.xls"};
  // The suite runs directly on one missing workbook, with package codes on.
  quor::TTestSuiteLibraryMaker suite(workbooks, folders, {.UseMfrPkgCodes = true});
  suite.Run();
  // The error log holds the heading, the error naming the missing record, a blank line and the
  // closing line.
  EXPECT_EQ(quortest::ReadFile(root_ + "out/Error Log.txt"),
            "Errors Occurred processing " + root_ + "gone.xls\nERROR: Could not find component record >> " + root_ +
                "gone.xls\n\nERRORS OCCURRED DURING TEST PUBLISH OPERATION\n");
  // The success log from the first run is gone after this failed run.
  EXPECT_FALSE(fs::exists(root_ + "out/Success Log.txt"));
  EXPECT_EQ(quortest::ReadFile(root_ + "out/Stale.txt"), "kept");
}

TEST_F(TestModeTest, AnUnreadableWorkbookStopsTheRunButIsLogged) {
  quortest::WriteFile(root_ + "a.xls", "not a workbook");
  quortest::WriteFile(root_ + "b.xls", "not a workbook either");
  // The first unreadable workbook throws out of Run, and its entry, with the exception, is logged
  // before the throw.
  EXPECT_ANY_THROW(Run(Parameters(root_)));
  const std::string errors = quortest::ReadFile(root_ + "out/Error Log.txt");
  EXPECT_NE(errors.find("Errors Occurred processing " + root_ + "a.xls\nException occurred loading " + root_ + "a.xls("),
            std::string::npos);
  // The run stops at a.xls, so b.xls never reaches the log.
  EXPECT_EQ(errors.find("b.xls"), std::string::npos);
  EXPECT_FALSE(fs::exists(root_ + "out/Success Log.txt"));
}

TEST_F(TestModeTest, AnEmptyTargetIsRefusedBeforeAnythingIsWritten) {
  quortest::WriteFile(root_ + "Empty Target.xls", "not read");
  // Without TargetDirectory the run must throw this exact message before it writes anything.
  try {
    Run("FileName=" + root_ + "Empty Target.xls|SchLibSourcePath=" + root_ + "Schematic/|PcbLibSourcePath=" + root_ +
        "Footprint/|SimSourcePath=" + root_ + "SIM Model/|Pcb3dSourcePath=" + root_ + "PCB3D/");
    ADD_FAILURE() << "an empty target folder was taken";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "No TargetDirectory was given");
  }
  // A log for this workbook would land in the current folder if the empty target were taken as a
  // relative path.
  EXPECT_FALSE(fs::exists("Empty Target.log"));
}

TEST_F(TestModeTest, AnUnreadableRecordsFolderIsAnError) {
  // Root ignores permission bits, so the locked folder would still be readable.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::create_directories(root_ + "locked");
  quortest::WriteFile(root_ + "locked/A.xls", "");
  // With no permissions the folder cannot be listed, so the pattern search inside it throws.
  fs::permissions(root_ + "locked", fs::perms::none);
  EXPECT_ANY_THROW(Run(Parameters(root_ + "locked/*.xls")));
  // Permissions are given back so that the temporary folder can be removed later.
  fs::permissions(root_ + "locked", fs::perms::owner_all);
}

TEST_F(TestModeTest, LogsThatCannotBeWrittenKeepTheEarlierOnes) {
  quortest::WriteFile(root_ + "out/Success Log.txt", "earlier");
  // The new log is made beside its final name; a folder standing there
  // makes that fail.
  fs::create_directories(root_ + "out/Success Log.txt.tmp" + std::to_string(getpid()));
  try {
    Run(Parameters(""));
    ADD_FAILURE() << "the log was taken as written";
  } catch (const std::exception& e) {
    // The error names the log file with the system's "Is a directory" text, and the earlier log
    // must survive unchanged.
    EXPECT_NE(std::string(e.what()).find("Success Log.txt\": Is a directory"), std::string::npos) << e.what();
  }
  EXPECT_EQ(quortest::ReadFile(root_ + "out/Success Log.txt"), "earlier");
}

}  // namespace
