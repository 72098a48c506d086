// The five matching passes against registries and a package whose answers
// the tests choose: each diagnostic with its text and subject, and which
// passes stop where.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/QuorComponent.h"
#include "components/SourceMatching.h"
#include "libraries/LibraryPackage.h"
#include "libraries/PCBLibrary.h"
#include "libraries/SchematicLibrary.h"
#include "shell/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TPcbFootprint;
using quor::TQuorComponent;
using quor::TRecord;
using quor::TSchematicSymbol;
using Lines = std::vector<std::string>;

// Symbol and footprint answers are set by the test; 3D libraries are
// recorded; model files come from a real package.
class FakePackage : public quor::TMatchingPackage {
 public:
  // Counts the request and hands back whatever Symbol holds, whatever the component or registry.
  quor::TPackageSymbol PackageSymbolFor(const TQuorComponent&, const quor::RegisteredSymbols&) override {
    ++SymbolRequests;
    return Symbol;
  }
  // Records every requested index; the main index gets Footprint, any other gets Extra's entry
  // with an empty path, and operator[] yields null for an index the test never set.
  quor::TPackageFootprint PackageFootprintFor(const TQuorComponent&, const quor::RegisteredFootprints&,
                                              int which) override {
    FootprintRequests.push_back(which);
    return which == quor::cMainFootprint ? Footprint : quor::TPackageFootprint{Extra[which], ""};
  }
  // Records each 3D library as "file <- source path" instead of copying anything.
  void UsePcb3dLibrary(const std::string& fileName, const std::string& sourcePath) override {
    Pcb3d.push_back(fileName + " <- " + sourcePath);
  }
  // Model files go through a real TLibraryPackage, so registering and publishing simcode files
  // behave as they do in a run.
  quor::TSimModelFile* SimModelFileFor(const std::string& location, quor::RegisteredSimModels& simModels) override {
    return Real.SimModelFileFor(location, simModels);
  }

  quor::TPackageSymbol Symbol;
  quor::TPackageFootprint Footprint;
  std::map<int, TPcbFootprint*> Extra;
  // Stays 0 when a pass stops before asking the package.
  int SymbolRequests = 0;
  std::vector<int> FootprintRequests;
  Lines Pcb3d;
  quor::TLibraryPackage Real{"M", "C", "", ""};
};

// Members are public so that the case tables can arrange them.
class SourceMatchingTest : public testing::Test {
 public:
  // Each test gets fresh settings and a temporary root with the source folders and the scratch
  // Work folder; placeholder files make the record's libraries exist, and registry and package
  // both answer with OPAMP and SOT23.
  void SetUp() override {
    quor::ResetSettings();
    root_ = quortest::MakeTempFolder("match");
    auto& settings = quor::Settings();
    settings.SchematicSourceFolder = root_ + "Schematic/";
    settings.FootprintSourceFolder = root_ + "Footprint/";
    settings.Pcb3dSourceFolder = root_ + "PCB3D/";
    settings.SimModelSourceFolder = root_ + "SIM Model/";
    settings.TempPcbLibFolder = root_ + "Work/";
    for (const char* file : {"Schematic/Src.SchLib", "Footprint/Src.PcbLib", "PCB3D/Src.PCB3DLib"})
      quortest::WriteFile(root_ + file, "x");
    symbols_.emplace("OPAMP", std::make_unique<TSchematicSymbol>(nullptr, nullptr, "OPAMP"));
    footprints_.emplace("SOT23", std::make_unique<TPcbFootprint>(nullptr, nullptr));
    package_.Symbol = {symbols_.begin()->second.get(), root_ + "Schematic/Src.SchLib"};
    // The package's footprint comes from the scratch folder set as TempPcbLibFolder, not from the
    // Footprint source folder.
    package_.Footprint = {footprints_.begin()->second.get(), root_ + "Work/Src.PcbLib"};
  }

  // A PCB record whose symbol, footprint and 3D library are all found.
  TRecord& Record(const std::string& name = "LM358") {
    // records_ holds unique_ptrs, so each returned TRecord stays put while more are added.
    records_.push_back(std::make_unique<TRecord>(name));
    TRecord& r = *records_.back();
    r.RecordKind = quor::cRecordKindPCB;
    r.SchematicSymbol = "OPAMP";
    r.SchematicLibrary = "Src.SchLib";
    r.PcbName = "SOT23";
    r.PcbLibraryFile = "Src.PcbLib";
    return r;
  }
  // Fills every 3D field so the 3D pass runs and finds PCB3D/Src.PCB3DLib; records without them
  // raise no 3D diagnostics in the other tests.
  static void With3d(TRecord& r) {
    r.Pcb3dCheck1 = r.Pcb3dCheck2 = "x";
    r.Pcb3dName = "Body";
    r.Pcb3dLibraryFile = "Src.PCB3DLib";
  }
  // The location is registered with a path under SIM Model/, but the file is written only for
  // non-empty text, so an empty model leaves the location registered and its file missing.
  void WithSim(TRecord& r, const std::string& model) {
    r.SimCheck1 = r.SimCheck2 = r.SimCheck3 = "x";
    r.SpicePrefix = "D";
    r.SimNetlist = "@DESIGNATOR %1 %2 @MODEL";
    r.SimName = "D1";
    r.SimLocation = "{MODEL_PATH}\\Diodes\\D1.mdl";
    RegisterModel(std::string(r.SimLocation), "Diodes/D1.mdl");
    if (!model.empty()) quortest::WriteFile(root_ + "SIM Model/Diodes/D1.mdl", model);
  }
  void RegisterModel(const std::string& location, const std::string& relativePath) {
    auto file = std::make_unique<quor::TSimModelFile>(location);
    file->SetSourcePath(root_ + "SIM Model/" + relativePath);
    simModels_.emplace(location, std::move(file));
  }
  // Each call matches a fresh component against the shared registries, so a registration made by
  // one match is seen by the next.
  TQuorComponent& Match(TRecord& record) {
    components_.push_back(std::make_unique<TQuorComponent>(record));
    quor::TSourceMatching(*components_.back(), package_, symbols_, simModels_, footprints_).Run();
    return *components_.back();
  }
  // Errors, then warnings, as the user reads them.
  static Lines Texts(const TQuorComponent& c) {
    Lines out;
    for (const auto& e : c.Errors()) out.push_back(quor::Describe(*e));
    for (const auto& w : c.Warnings()) out.push_back(quor::Describe(*w));
    return out;
  }
  // The temporary root shown as "<root>/".
  Lines Rooted(Lines lines) const {
    for (std::string& line : lines) line = quor::ReplaceAll(line, root_, "<root>/");
    return lines;
  }
  // Same errors-then-warnings order as Texts, so the two lists line up index by index.
  static Lines Subjects(const TQuorComponent& c) {
    Lines out;
    for (const auto& e : c.Errors()) out.push_back(e->Subject());
    for (const auto& w : c.Warnings()) out.push_back(w->Subject());
    return out;
  }

  std::string root_;
  quor::RegisteredSymbols symbols_;
  quor::RegisteredFootprints footprints_;
  quor::RegisteredSimModels simModels_;
  FakePackage package_;
  std::vector<std::unique_ptr<TRecord>> records_;
  std::vector<std::unique_ptr<TQuorComponent>> components_;
};

TEST_F(SourceMatchingTest, EverythingFoundRaisesNothing) {
  TRecord& r = Record();
  With3d(r);
  const TQuorComponent& c = Match(r);
  EXPECT_TRUE(Texts(c).empty()) << testing::PrintToString(Texts(c));
  EXPECT_EQ(c.Symbol(), package_.Symbol.Symbol);
  EXPECT_EQ(c.Footprint(), package_.Footprint.Footprint);
  EXPECT_TRUE(c.Pcb3dFound());
  // The package is told once, with the record's file name and its full source path.
  EXPECT_EQ(package_.Pcb3d, Lines{"Src.PCB3DLib <- " + root_ + "PCB3D/Src.PCB3DLib"});
}

// ---- Symbol pass ----

struct SymbolCase {
  const char* What;
  std::function<void(TRecord&, SourceMatchingTest&)> Arrange;
  Lines Texts;
  Lines Subjects;
  // Whether the component ends with a symbol.
  bool Assigned;
};

class SymbolPassTest : public SourceMatchingTest, public testing::WithParamInterface<SymbolCase> {};

// Every case starts from the all-found record and changes one thing.
TEST_P(SymbolPassTest, Diagnostics) {
  const SymbolCase& t = GetParam();
  TRecord& r = Record();
  t.Arrange(r, *this);
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Texts(c), t.Texts) << t.What;
  EXPECT_EQ(Subjects(c), t.Subjects) << t.What;
  EXPECT_EQ(c.Symbol() != nullptr, t.Assigned) << t.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SymbolPassTest,
    testing::Values(
        SymbolCase{"no symbol",
                   [](TRecord& r, auto&) { r.SchematicSymbol.clear(); },
                   {"Error: No symbol defined"},
                   {""},
                   false},
        SymbolCase{"no library",
                   [](TRecord& r, auto&) { r.SchematicLibrary.clear(); },
                   {"Error: No symbol library defined"},
                   {""},
                   false},
        SymbolCase{"not registered",
                   [](TRecord& r, auto&) { r.SchematicSymbol = "R10K"; },
                   {"Error: The symbol R10K was not found in the SCH libraries"},
                   {"R10K"},
                   false},
        SymbolCase{"registered twice",
                   [](TRecord&, SourceMatchingTest& t) {
                     // A second registry key differing only in case makes OPAMP ambiguous.
                     t.symbols_.emplace("opamp", std::make_unique<TSchematicSymbol>(nullptr, nullptr, "opamp"));
                   },
                   {"Error: Multiple OPAMP symbols were found in the SCH libraries"},
                   {"OPAMP"},
                   false},
        SymbolCase{"the package has none",
                   [](TRecord&, SourceMatchingTest& t) { t.package_.Symbol = {}; },
                   {"Error: The symbol OPAMP was not found in the SCH libraries"},
                   {"OPAMP"},
                   false},
        SymbolCase{"trailing blank in the component name",
                   [](TRecord& r, auto&) { r.ComponentName = "R10K "; },
                   {"Error: Component name has spaces at the end of it"},
                   {"Src.SchLib"},
                   false},
        SymbolCase{"library file missing, found in a sub-folder",
                   [](TRecord& r, SourceMatchingTest& t) {
                     // The record names a library with no file, while the package reports finding
                     // it under Sub/.
                     r.SchematicLibrary = "Lib.SchLib";
                     t.package_.Symbol.SourceLibraryPath = t.root_ + "Schematic/Sub/Lib.SchLib";
                   },
                   {"Warning: Symbol library Lib.SchLib does not exist or was found in a subdirectory"},
                   {"Lib.SchLib"},
                   true},
        SymbolCase{"library named with its sub-folder",
                   [](TRecord& r, SourceMatchingTest& t) {
                     // Here the file does exist under Sub/ and the package finds it there, yet the
                     // different-library warning still appears, with the record's text as subject.
                     r.SchematicLibrary = "Sub\\Lib.SchLib";
                     quortest::WriteFile(t.root_ + "Schematic/Sub/Lib.SchLib", "x");
                     t.package_.Symbol.SourceLibraryPath = t.root_ + "Schematic/Sub/Lib.SchLib";
                   },
                   {"Warning: The schematic symbol was found in a different library to that specified in the "
                    "record sheet (Sub\\Lib.SchLib)"},
                   {"Sub\\Lib.SchLib"},
                   true},
        SymbolCase{"found in another library",
                   [](TRecord&, SourceMatchingTest& t) {
                     // The named library exists but the symbol came from Other.SchLib, so the
                     // warning quotes the record's library.
                     t.package_.Symbol.SourceLibraryPath = t.root_ + "Schematic/Other.SchLib";
                   },
                   {"Warning: The schematic symbol was found in a different library to that specified in the "
                    "record sheet (Src.SchLib)"},
                   {"Src.SchLib"},
                   true},
        SymbolCase{"library name in another letter case",
                   [](TRecord&, SourceMatchingTest& t) {
                     // The same file name in upper case raises nothing, so library names compare
                     // without regard to case.
                     t.package_.Symbol.SourceLibraryPath = t.root_ + "Schematic/SRC.SCHLIB";
                   },
                   {},
                   {},
                   true}));

// An empty symbol name stops the symbol pass before the package is asked, yet the footprint pass
// still runs and reports its own error.
TEST_F(SourceMatchingTest, SymbolErrorsLeaveTheLaterPassesRunning) {
  TRecord& r = Record();
  r.SchematicSymbol.clear();
  r.PcbName.clear();
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Texts(c), (Lines{"Error: No symbol defined", "Error: No footprint defined"}));
  EXPECT_EQ(package_.SymbolRequests, 0);
}

TEST_F(SourceMatchingTest, AnAssignedSymbolIsKept) {
  TRecord& r = Record();
  r.SchematicSymbol.clear();
  // Built by hand so a symbol can be set first, and only MatchSymbol is run.
  components_.push_back(std::make_unique<TQuorComponent>(r));
  TSchematicSymbol kept(nullptr, nullptr, "kept");
  components_.back()->SetSymbol(&kept);
  // With a symbol already set, the empty name that otherwise raises "No symbol defined" raises
  // nothing and the symbol stays.
  quor::TSourceMatching(*components_.back(), package_, symbols_, simModels_, footprints_).MatchSymbol();
  EXPECT_TRUE(components_.back()->Errors().empty());
  EXPECT_EQ(components_.back()->Symbol(), &kept);
}

// ---- Footprint passes ----

struct FootprintCase {
  const char* What;
  std::function<void(TRecord&, SourceMatchingTest&)> Arrange;
  Lines Texts;
  Lines Subjects;
  // Whether the component ends with a main footprint.
  bool Assigned;
  bool Asked;  // whether the package was asked for the main footprint
};

class FootprintPassTest : public SourceMatchingTest, public testing::WithParamInterface<FootprintCase> {};

TEST_P(FootprintPassTest, Diagnostics) {
  const FootprintCase& t = GetParam();
  TRecord& r = Record();
  t.Arrange(r, *this);
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Rooted(Texts(c)), t.Texts) << t.What;
  EXPECT_EQ(Rooted(Subjects(c)), t.Subjects) << t.What;
  EXPECT_EQ(c.Footprint() != nullptr, t.Assigned) << t.What;
  // Asked holds only when the package got exactly one request, for the main footprint, since these
  // records have no extra models.
  EXPECT_EQ(package_.FootprintRequests == std::vector<int>{quor::cMainFootprint}, t.Asked) << t.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FootprintPassTest,
    testing::Values(FootprintCase{"no footprint name",
                                  [](TRecord& r, auto&) { r.PcbName.clear(); },
                                  {"Error: No footprint defined"},
                                  {""},
                                  false,
                                  false},
                    FootprintCase{"no library",
                                  [](TRecord& r, auto&) { r.PcbLibraryFile.clear(); },
                                  {"Error: No Footprint Library Defined"},
                                  {""},
                                  false,
                                  false},
                    FootprintCase{"library file missing",
                                  [](TRecord& r, auto&) { r.PcbLibraryFile = "Gone.PcbLib"; },
                                  {"Error: Pcb Library <root>/Footprint/Gone.PcbLib not found on HDD"},
                                  {"<root>/Footprint/Gone.PcbLib"},
                                  false,
                                  false},
                    FootprintCase{"not registered",
                                  [](TRecord& r, auto&) { r.PcbName = "QFN16"; },
                                  {"Error: The footprint QFN16 was not found in the PCB libraries"},
                                  {"QFN16"},
                                  false,
                                  false},
                    FootprintCase{"in two working copies",
                                  [](TRecord&, SourceMatchingTest& t) {
                                    // A registry key differing only in case makes SOT23 ambiguous
                                    // before the package is asked.
                                    t.footprints_.emplace("sot23", std::make_unique<TPcbFootprint>(nullptr, nullptr));
                                  },
                                  {"Error: Multiple SOT23 footprints were found in the PCB libraries"},
                                  {"SOT23"},
                                  false,
                                  false},
                    FootprintCase{"the package has none",
                                  [](TRecord&, SourceMatchingTest& t) { t.package_.Footprint = {}; },
                                  {"Error: The footprint SOT23 was not found in the PCB libraries"},
                                  {"SOT23"},
                                  false,
                                  true},
                    FootprintCase{
                        "taken from a library outside the scratch folder",
                        [](TRecord&, SourceMatchingTest& t) {
                          // Found outside both the Footprint source folder and the scratch folder,
                          // which gives the warning.
                          t.package_.Footprint.SourceLibraryPath = t.root_ + "Elsewhere/Src.PcbLib";
                        },
                        {"Warning: Footprint was found in a different library than specified, should be in Src.PcbLib"},
                        {"Src.PcbLib"},
                        true,
                        true},
                    FootprintCase{"taken from the named source library",
                                  [](TRecord&, SourceMatchingTest& t) {
                                    // The record's own source library counts as the right place.
                                    t.package_.Footprint.SourceLibraryPath = t.root_ + "Footprint/Src.PcbLib";
                                  },
                                  {},
                                  {},
                                  true,
                                  true},
                    FootprintCase{"taken from another working copy",
                                  [](TRecord&, SourceMatchingTest& t) {
                                    // WORK in upper case still lies in the scratch folder set as
                                    // Work/, so that folder comparison ignores case and gives no
                                    // warning.
                                    t.package_.Footprint.SourceLibraryPath = t.root_ + "WORK/Other.PcbLib";
                                  },
                                  {},
                                  {},
                                  true,
                                  true}));

// Files at the root are reachable only through ".." names; both are reported missing under their
// source folders, with the name kept as written.
TEST_F(SourceMatchingTest, LibrariesNamedOutsideTheirSourceFolderAreNotFound) {
  quortest::WriteFile(root_ + "Outside.PcbLib", "x");
  quortest::WriteFile(root_ + "Outside.PCB3DLib", "x");
  TRecord& r = Record();
  r.PcbLibraryFile = "..\\Outside.PcbLib";
  With3d(r);
  r.Pcb3dLibraryFile = "../Outside.PCB3DLib";
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Rooted(Texts(c)), (Lines{"Error: Pcb Library <root>/Footprint/..\\Outside.PcbLib not found on HDD",
                                     "Error: Pcb3d Library <root>/PCB3D/../Outside.PCB3DLib not found on HDD"}));
  // The missing 3D library is never handed to the package.
  EXPECT_TRUE(package_.Pcb3d.empty());
}

TEST_F(SourceMatchingTest, NoFootprintLinkNoFootprintPass) {
  TRecord& r = Record();
  // This library name turns the footprint pass off entirely: no request and no diagnostic.
  r.PcbLibraryFile = "No PCB Interface";
  const TQuorComponent& c = Match(r);
  EXPECT_TRUE(Texts(c).empty());
  EXPECT_TRUE(package_.FootprintRequests.empty());
}

TEST_F(SourceMatchingTest, ExtraFootprintsAreTakenWithoutDiagnostics) {
  TRecord& r = Record();
  // Models 0 and 2 are filled; model 1 stays empty.
  for (int model : {0, 2})
    r.PCBModels[model] = {"s", "code", "EXTRA" + std::to_string(model), "X.PcbLib", "d", "", "n"};
  TPcbFootprint third(nullptr, nullptr);
  package_.Extra[3] = &third;  // model index 2 is extra footprint 3; 1 is not registered
  const TQuorComponent& c = Match(r);
  EXPECT_TRUE(Texts(c).empty());
  // The main footprint is asked first, then one request per filled model at its index plus one;
  // the empty model asks nothing.
  EXPECT_EQ(package_.FootprintRequests, (std::vector<int>{quor::cMainFootprint, 1, 3}));
  // An extra footprint the package cannot give is left null without any diagnostic.
  EXPECT_EQ(c.ExtraFootprint(1), nullptr);
  EXPECT_EQ(c.ExtraFootprint(3), &third);
}

// ---- 3D pass ----

struct Pcb3dCase {
  const char* What;
  std::function<void(TRecord&)> Arrange;
  Lines Texts;
  Lines Subjects;
};

class Pcb3dPassTest : public SourceMatchingTest, public testing::WithParamInterface<Pcb3dCase> {};

TEST_P(Pcb3dPassTest, Diagnostics) {
  const Pcb3dCase& t = GetParam();
  TRecord& r = Record();
  // With3d runs first, so each case changes one field of a complete 3D setup.
  With3d(r);
  t.Arrange(r);
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Rooted(Texts(c)), t.Texts) << t.What;
  EXPECT_EQ(Rooted(Subjects(c)), t.Subjects) << t.What;
  // Every 3D failure leaves Pcb3dFound false and hands nothing to the package.
  EXPECT_FALSE(c.Pcb3dFound());
  EXPECT_TRUE(package_.Pcb3d.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Pcb3dPassTest,
    testing::Values(
        Pcb3dCase{"no model", [](TRecord& r) { r.Pcb3dName.clear(); }, {"Error: No Pcb3d Model defined"}, {""}},
        Pcb3dCase{
            "no library", [](TRecord& r) { r.Pcb3dLibraryFile.clear(); }, {"Error: No Pcb3d Library defined"}, {""}},
        Pcb3dCase{"library missing",
                  [](TRecord& r) { r.Pcb3dLibraryFile = "Sub\\Gone.PCB3DLib"; },
                  {"Error: Pcb3d Library <root>/PCB3D/Sub\\Gone.PCB3DLib not found on HDD"},
                  {"<root>/PCB3D/Sub\\Gone.PCB3DLib"}}));

// ---- Simulation pass ----

TEST_F(SourceMatchingTest, SimModelWithAvailableSimcodeFile) {
  TRecord& r = Record();
  // The model's XSIMCODE statement names a simcode file under {MODEL_PATH}, written just below so
  // it exists.
  WithSim(r, "* diode\n.MODEL D1 XSIMCODE(FILE=\"{MODEL_PATH}Codes\\D1.scb\")\n");
  quortest::WriteFile(root_ + "SIM Model/Codes/D1.scb", "code");
  const TQuorComponent& c = Match(r);
  EXPECT_TRUE(Texts(c).empty()) << testing::PrintToString(Texts(c));
  ASSERT_TRUE(c.SimModelFile());
  // ModelPath is the record's location as written, not the resolved file path.
  EXPECT_EQ(c.SimModelFile()->ModelPath(), r.SimLocation);
  // The simcode file is registered under its location in lower case, and its SourcePath maps
  // {MODEL_PATH} onto the SIM Model folder with the backslash turned into "/".
  const auto simcode = simModels_.find("{model_path}codes\\d1.scb");
  ASSERT_NE(simcode, simModels_.end()) << "registered for later components";
  EXPECT_EQ(simcode->second->SourcePath(), root_ + "SIM Model/Codes/D1.scb");
  // The model file and its simcode file make the two.
  EXPECT_EQ(package_.Real.SimModelFiles().size(), 2u) << "the package publishes the simcode file with the model";
}

struct SimCase {
  const char* What;
  std::function<void(TRecord&)> Arrange;
  std::string Model;  // the model file's text; none written when empty
  Lines Texts;
  Lines Subjects;
  // Whether the component ends with a model file.
  bool Assigned;
};

class SimPassTest : public SourceMatchingTest, public testing::WithParamInterface<SimCase> {};

// WithSim runs before Arrange, so a case's change overrides the complete setup, and Model decides
// whether the model file exists.
TEST_P(SimPassTest, Diagnostics) {
  const SimCase& t = GetParam();
  TRecord& r = Record();
  WithSim(r, t.Model);
  t.Arrange(r);
  const TQuorComponent& c = Match(r);
  EXPECT_EQ(Texts(c), t.Texts) << t.What;
  EXPECT_EQ(Subjects(c), t.Subjects) << t.What;
  EXPECT_EQ(c.SimModelFile() != nullptr, t.Assigned) << t.What;
}

// A plain diode model with no XSIMCODE statement, so no simcode file is looked for.
const char* const cDiode = ".MODEL D1 D(IS=1n)\n";

// A netlist without @MODEL, in any case, ends the pass quietly with no model file; a missing
// simcode file is an error but keeps the model file; a statement followed by a comment never
// completes, so its file is not looked for; a FILE without quotes reports an empty name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimPassTest,
    testing::Values(
        SimCase{"plain model", [](TRecord&) {}, cDiode, {}, {}, true},
        SimCase{"no netlist",
                [](TRecord& r) { r.SimNetlist.clear(); },
                cDiode,
                {"Error: Sim netlist data not defined"},
                {""},
                false},
        SimCase{
            "netlist without a model", [](TRecord& r) { r.SimNetlist = "@DESIGNATOR %1 %2 D"; }, cDiode, {}, {}, false},
        SimCase{
            "model in lower case", [](TRecord& r) { r.SimNetlist = "@designator %1 %2 @model"; }, cDiode, {}, {}, true},
        SimCase{"no model name",
                [](TRecord& r) { r.SimName.clear(); },
                cDiode,
                {"Error: No sim model defined"},
                {""},
                false},
        SimCase{"location not registered",
                [](TRecord& r) { r.SimLocation = "{MODEL_PATH}\\Other.mdl"; },
                cDiode,
                {"Error: The sim model {MODEL_PATH}\\Other.mdl was not found in the directories"},
                {"{MODEL_PATH}\\Other.mdl"},
                false},
        SimCase{"model file missing",
                [](TRecord&) {},
                "",
                {"Error: The sim model {MODEL_PATH}\\Diodes\\D1.mdl was not found in the directories"},
                {"{MODEL_PATH}\\Diodes\\D1.mdl"},
                false},
        SimCase{"simcode file missing",
                [](TRecord&) {},
                ".MODEL D1 XSIMCODE(FILE=\"Gone.scb\")\n",
                {"Error: A simcode model required by Gone.scb does not exist in the specified directories"},
                {"Gone.scb"},
                true},
        SimCase{"simcode statement over two lines",
                [](TRecord&) {},
                ".MODEL D1 XSIMCODE(FILE=\"Gone.scb\"\n+ DATA=1)\n",
                {"Error: A simcode model required by Gone.scb does not exist in the specified directories"},
                {"Gone.scb"},
                true},
        SimCase{"simcode statement followed by a comment is never complete",
                [](TRecord&) {},
                ".MODEL D1 XSIMCODE(FILE=\"Gone.scb\")\n* note\n.END\n",
                {},
                {},
                true},
        SimCase{"simcode without a quoted name",
                [](TRecord&) {},
                ".MODEL D1 XSIMCODE(FILE=Gone.scb)\n",
                {"Error: A simcode model required by  does not exist in the specified directories"},
                {""},
                true},
        SimCase{"two simcode files missing",
                [](TRecord&) {},
                ".MODEL A XSIMCODE(FILE=\"A.scb\")\n.MODEL B XSIMCODE(FILE=\"B.scb\")\n",
                {"Error: A simcode model required by A.scb does not exist in the specified directories",
                 "Error: A simcode model required by B.scb does not exist in the specified directories"},
                {"A.scb", "B.scb"},
                true}));

TEST_F(SourceMatchingTest, NoSimModelNoSimPass) {
  TRecord& r = Record();
  WithSim(r, cDiode);
  // Clearing only the third check skips the whole sim pass, even with a complete model.
  r.SimCheck3.clear();
  const TQuorComponent& c = Match(r);
  EXPECT_TRUE(Texts(c).empty());
  EXPECT_FALSE(c.SimModelFile());
}

TEST_F(SourceMatchingTest, ASecondComponentFindsTheRegisteredSimcodeFile) {
  TRecord& first = Record("A");
  // The simcode file named here is never written, so the first match reports it missing and
  // registers it.
  WithSim(first, ".MODEL D1 XSIMCODE(FILE=\"Gone.scb\")\n");
  Match(first);
  const std::size_t registered = simModels_.size();
  TRecord& second = Record("B");
  WithSim(second, ".MODEL D1 XSIMCODE(FILE=\"Gone.scb\")\n");
  // The second match finds the entry the first left instead of adding one, and still has Gone.scb
  // as its only subject.
  const TQuorComponent& c = Match(second);
  EXPECT_EQ(simModels_.size(), registered) << "found, not registered again";
  EXPECT_EQ(Subjects(c), Lines{"Gone.scb"});
}

}  // namespace
