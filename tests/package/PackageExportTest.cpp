// Export of a package: folder layout, libraries and models, the package
// file, the height pass, and opening and compiling in the host.
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "PackageFixture.h"
#include "common/Text.h"
#include "hostapp/server/Host.h"
#include "shell/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TLibraryPackage;
using Lines = std::vector<std::string>;

// Adds helpers that inspect the host's client for processes run and documents left open after an
// export.
class PackageExportTest : public PackageTest {
 protected:
  // Components A (class A) and B (class B) of package "M IC", both with 3D
  // model and simulation model.
  void MatchTwoLibraries(TLibraryPackage& package) {
    // B is matched before A, yet the export progress below lists "M A" first.
    for (const char* name : {"B", "A"}) {
      quor::TRecord& record = NewRecord(name);
      record.ClassAbbrev = name;
      With3d(record);
      WithSim(record);
      const auto& component = Matched(package, record);
      // The streamed message is built only on failure, so front() is reached only when the error
      // list is non-empty.
      ASSERT_TRUE(component.Errors().empty()) << quor::Describe(*component.Errors().front());
    }
  }
  // Only runs whose parameters are exactly "ObjectKind=All" count.
  static bool Ran(const std::string& process) {
    for (const auto& [name, parameters] : qh::TheHost().Client().ProcessesRun())
      if (name == process && parameters == "ObjectKind=All") return true;
    return false;
  }
  // Compares each open document's full file name with the given path.
  static bool IsOpen(const std::string& path) {
    for (const auto& document : qh::TheHost().Client().OpenDocuments())
      if (document->FileName() == path) return true;
    return false;
  }
};

// Both components use the same 3D library and simulation model, so each is written once. SchLibs
// sit in the source folder, and the other kinds sit in the Pcb, Pcb3D and Sim subfolders.
TEST_F(PackageExportTest, WritesFoldersLibrariesModelsAndThePackageFile) {
  TLibraryPackage package("M", "IC", "", "");
  MatchTwoLibraries(package);
  package.Export(target_);

  EXPECT_EQ(FilesBelow(target_),
            (Lines{"M/PCB/Source/M IC/M A.SchLib", "M/PCB/Source/M IC/M B.SchLib", "M/PCB/Source/M IC/M IC.LibPkg",
                   "M/PCB/Source/M IC/Pcb/M A.PcbLib", "M/PCB/Source/M IC/Pcb/M B.PcbLib",
                   "M/PCB/Source/M IC/Pcb3D/Src.PCB3DLib", "M/PCB/Source/M IC/Sim/D1.mdl"}));
  EXPECT_EQ(package.SourceFolder(), target_ + "M/PCB/Source/M IC/");
  EXPECT_EQ(package.OutputFolder(), target_ + "M/");
  EXPECT_EQ(package.PackagePath(), target_ + "M/PCB/Source/M IC/M IC.LibPkg");
  // OutputPath "../../../" climbs from "M/PCB/Source/M IC/" up three levels to "M/", the output
  // folder. Only the SchLibs are listed as documents; the three subfolders are reached through
  // search paths.
  EXPECT_EQ(quortest::ReadFile(package.PackagePath()),
            "[Design]\nVersion=1.0\nHierarchyMode=0\nOutputPath=../../../\nOpenOutputs=0\nArchiveProject=0\n"
            "TimestampOutput=0\nSeparateFolders=0\n"
            "\n[Document1]\nDocumentPath=M A.SchLib\nEnabled=0\nFromValue=0\nToValue=0\nSuffix=\n"
            "\n[Document2]\nDocumentPath=M B.SchLib\nEnabled=0\nFromValue=0\nToValue=0\nSuffix=\n"
            "\n[SearchPath1]\nPath=Pcb/*.*\nIncludeSubFolders=1\n"
            "\n[SearchPath2]\nPath=Pcb3D/*.*\nIncludeSubFolders=1\n"
            "\n[SearchPath3]\nPath=Sim/*.*\nIncludeSubFolders=1\n");
  // Library progress goes to the Note panel with per-kind counts. Simulation-model progress goes
  // to the Status panel, where it is the last line.
  EXPECT_EQ(PanelTexts("Note"),
            (Lines{"Exporting SchLib 1 of 2: \"M A.SchLib\"", "Exporting SchLib 2 of 2: \"M B.SchLib\"",
                   "Exporting PcbLib 1 of 2: \"M A.PcbLib\"", "Exporting PcbLib 2 of 2: \"M B.PcbLib\"",
                   "Exporting Pcb3DLib 1 of 1: \"Src.PCB3DLib\""}));
  const Lines status = PanelTexts("Status");
  EXPECT_EQ(status.back(), "Exporting Sim Model 1 of 1: \"D1.mdl\"");
  // Without OpenPackage the package file is not left open in the host.
  EXPECT_FALSE(IsOpen(package.PackagePath()));
}

// Releasing copies during export must produce the same files as a kept export and must clear each
// component's symbol and footprint links, so no component is left pointing at freed copies.
TEST_F(PackageExportTest, ReleasingCopiesWritesTheSameFilesAndLeavesNoComponentPointingIntoThem) {
  TLibraryPackage kept("M", "IC", "", "");
  MatchTwoLibraries(kept);
  kept.Export(target_ + "kept/");
  TLibraryPackage released("M", "IC", "", "");
  std::vector<const quor::TQuorComponent*> components;
  for (const char* name : {"B", "A"}) {
    quor::TRecord& record = NewRecord(std::string(name) + "2");
    record.ClassAbbrev = name;
    With3d(record);
    WithSim(record);
    components.push_back(&Matched(released, record));
    ASSERT_TRUE(components.back()->Symbol() && components.back()->Footprint());
  }
  released.Export(target_ + "released/", {.ReleaseCopies = true});

  EXPECT_EQ(FilesBelow(target_ + "released/"), FilesBelow(target_ + "kept/"));
  EXPECT_TRUE(released.SymbolCopies().empty());
  EXPECT_TRUE(released.FootprintCopies().empty());
  EXPECT_TRUE(released.SchematicLibraries().empty());
  for (const quor::TQuorComponent* component : components) {
    EXPECT_FALSE(component->Symbol()) << component->Name();
    EXPECT_FALSE(component->Footprint()) << component->Name();
  }
}

// Leftovers named after this export's outputs are removed when they end in ".previous" or
// ".building", or in ".tmp" plus the id of an ended process or of this process. Other names,
// non-numeric suffixes and the ".tmp1" of a running process are left alone.
TEST_F(PackageExportTest, ARunRemovesWhatAnInterruptedRunLeftBehind) {
  const std::string folder = target_ + "M/PCB/Source/M IC/";
  // Process ids beyond any the system hands out have ended; process 1 runs
  // and may be writing its file.
  const Lines stale = {"M A.SchLib.previous", "M A.SchLib.building", "M IC.LibPkg.tmp99999999",
                       "Pcb/M A.PcbLib.tmp4194305", "Pcb/M B.PcbLib.tmp" + std::to_string(getpid())};
  const Lines kept = {"notes.txt.tmp5", "M A.SchLib.tmpx", "Pcb/readme.previous", "M IC.IntLib.tmp1"};
  for (const std::string& name : stale) quortest::WriteFile(folder + name, "left behind");
  for (const std::string& name : kept) quortest::WriteFile(folder + name, "the user's");
  TLibraryPackage package("M", "IC", "", "");
  MatchTwoLibraries(package);
  package.Export(target_);
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folder + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + name)) << name;
}

// With one footprint, "M IC.PcbLib" holds only SOT23. After the height pass its first body has
// height 433071.
TEST_F(PackageExportTest, BodyHeightsFollowTheExportedFootprints) {
  TLibraryPackage package("M", "IC", "", "");
  Matched(package, NewRecord("A"));
  package.Export(target_);
  const qh::TJson footprints = ReadJson(package.PcbFolder() + "M IC.PcbLib")["footprints"];
  ASSERT_EQ(Names(footprints), Lines{"SOT23"});
  EXPECT_EQ(footprints[0]["bodies"][0]["height"], 433071);
  // The height pass must not leave the footprint library open in the host.
  EXPECT_TRUE(qh::TheHost().Client().OpenDocuments().empty() || !IsOpen(package.PcbFolder() + "M IC.PcbLib"));
}

// The compiled IntLib goes to the output folder "M/". It lists A and B in name order, whatever the
// matching order.
TEST_F(PackageExportTest, CompileWithoutMessagesBuildsEveryComponentWithItsModels) {
  TLibraryPackage package("M", "IC", "", "");
  MatchTwoLibraries(package);
  Lines messages;
  package.Export(target_, {.OpenPackage = true, .Compile = true}, &messages);

  EXPECT_TRUE(messages.empty()) << testing::PrintToString(messages);
  const qh::TJson intLib = ReadJson(target_ + "M/M IC.IntLib");
  ASSERT_EQ(Names(intLib["components"]), (Lines{"A", "B"}));
  // Each link resolves in its own search folder.
  for (const qh::TJson& component : intLib["components"]) {
    Lines resolved;
    for (const qh::TJson& model : component["models"])
      resolved.push_back(
          model["modelType"].get<std::string>() + " " +
          (model["resolved"].is_null() ? "-" : quor::ExtractFilePath(model["resolved"].get<std::string>())));
    // Each of the three model links must resolve to a file in its own search subfolder.
    EXPECT_EQ(resolved, (Lines{"PCBLIB Pcb/", "PCB3DLib Pcb3D/", "SIM Sim/"}));
  }
  // After compiling, the package is closed again through "WorkspaceManager:CloseObject" and is no
  // longer open.
  EXPECT_TRUE(Ran("WorkspaceManager:CloseObject"));
  EXPECT_FALSE(IsOpen(package.PackagePath()));
}

// Three footprints that cannot resolve give one message per component. The messages are appended
// after existing lines and follow a single header naming the package file.
TEST_F(PackageExportTest, CompileMessagesFollowAHeaderLine) {
  TLibraryPackage package("M", "IC", "", "");
  for (const char* name : {"A", "B", "C"}) {
    quor::TRecord& record = NewRecord(name);
    record.PcbName = std::string("QFN-") + name;  // not registered: the link cannot resolve
    Matched(package, record);
  }
  Lines messages{"earlier line"};
  package.Export(target_, {.OpenPackage = true, .Compile = true}, &messages);

  ASSERT_EQ(messages.size(), 5u) << testing::PrintToString(messages);
  EXPECT_EQ(messages[0], "earlier line");
  EXPECT_EQ(messages[1], "Messages were generated during compile of " + package.PackagePath());
  for (int i = 0; i < 3; ++i) {
    // Builds the names "A", "B" and "C" for i = 0, 1, 2.
    const std::string name(1, static_cast<char>('A' + i));
    // Each message must begin with the schematic library and component, then ">>", and mention the
    // missing footprint name.
    EXPECT_EQ(messages[2 + i].rfind("M IC.SchLib / " + name + ">>", 0), 0u) << messages[2 + i];
    EXPECT_NE(messages[2 + i].find("QFN-" + name), std::string::npos) << messages[2 + i];
  }
}

// Opening alone leaves the package open and focused. It runs no close process, builds no IntLib
// and adds no messages.
TEST_F(PackageExportTest, OpenWithoutCompileLeavesThePackageOpen) {
  TLibraryPackage package("M", "IC", "", "");
  Matched(package, NewRecord("A"));
  Lines messages;
  package.Export(target_, {.OpenPackage = true}, &messages);
  EXPECT_TRUE(IsOpen(package.PackagePath()));
  EXPECT_EQ(qh::TheHost().Workspace().FocusedProject(), package.PackagePath()) << "activated";
  EXPECT_FALSE(Ran("WorkspaceManager:CloseObject"));
  EXPECT_FALSE(quortest::FileExists(target_ + "M/M IC.IntLib"));
  EXPECT_TRUE(messages.empty());
}

// An IntLib already installed at the output path (content "old") must not block the compile. It is
// overwritten with the freshly built library holding A.
TEST_F(PackageExportTest, AnInstalledIntegratedLibraryIsReleasedForTheCompile) {
  TLibraryPackage package("M", "IC", "", "");
  Matched(package, NewRecord("A"));
  const std::string intLib = target_ + "M/M IC.IntLib";
  quortest::WriteFile(intLib, "old");
  ASSERT_EQ(qh::TheHost().LibraryManager().InstallLibrary(intLib), host::S_Ok);
  package.Export(target_, {.OpenPackage = true, .Compile = true});
  EXPECT_EQ(Names(ReadJson(intLib)["components"]), Lines{"A"});
}

// Passing the root with or without its trailing separator must give identical folders and
// identical package text.
TEST_F(PackageExportTest, RootFolderWithOrWithoutTrailingSeparatorGivesOneLayout) {
  Lines layouts;
  for (const std::string& root : {target_, quor::ExcludeTrailingPathDelimiter(target_)}) {
    TLibraryPackage package("M", "IC", "", "");
    Matched(package, NewRecord("A"));
    package.Export(root);
    layouts.push_back(package.SourceFolder() + "|" + package.PcbFolder() + "|" + package.OutputFolder() + "|" +
                      quortest::ReadFile(package.PackagePath()));
  }
  EXPECT_EQ(layouts[0], layouts[1]);
}

// Every cell is sanitized: ".." alone becomes "_", "/etc" becomes "_etc", and "a\\b" becomes
// "a_b". The 3D library named with "../" lands in Pcb3D as "x.PCB3DLib".
TEST_F(PackageExportTest, CellsCannotMakeTheExportWriteOutsideTheTargetFolder) {
  TLibraryPackage package("..", "/etc", "a\\b", "");
  quor::TRecord& record = NewRecord("A");
  record.ManufacturerAbbrev = "..";
  record.ClassAbbrev = "/etc";
  Matched(package, record);
  const std::string source = quor::Settings().Pcb3dSourceFolder + "Src.PCB3DLib";
  package.Pcb3dLibraryNamed("../../../x.PCB3DLib").SetSourcePath(source);
  package.Export(target_);

  EXPECT_EQ(FilesBelow(target_),
            (Lines{"_/PCB/Source/.. _etc a_b/.. _etc a_b.LibPkg", "_/PCB/Source/.. _etc a_b/.. _etc.SchLib",
                   "_/PCB/Source/.. _etc a_b/Pcb/.. _etc.PcbLib", "_/PCB/Source/.. _etc a_b/Pcb3D/x.PCB3DLib"}));
  // The fixture root must still hold only its six expected entries, so nothing was created beside
  // them.
  Lines top;
  for (const auto& entry : std::filesystem::directory_iterator(root_)) top.push_back(entry.path().filename());
  std::sort(top.begin(), top.end());
  EXPECT_EQ(top, (Lines{"Footprint", "PCB3D", "Published", "SIM Model", "Schematic", "Work"}));
}

// Cells carry tabs, escape bytes and CR/LF sequences that imitate a "[Design]" section with its
// own OutputPath.
TEST_F(PackageExportTest, ControlCharactersInCellsNeitherNameFilesNorAddPackageKeys) {
  TLibraryPackage package("M\tX", "C\r\n[Design]\r\nOutputPath=/tmp/evil", "\x1b[31m", "");
  quor::TRecord& record = NewRecord("A");
  record.ManufacturerAbbrev = "M\tX";
  record.ClassAbbrev = "C\r\n[Design]\r\nOutputPath=/tmp/evil";
  Matched(package, record);
  package.Export(target_);

  for (const std::string& file : FilesBelow(target_)) {
    // No exported path may contain a byte below 0x20.
    EXPECT_EQ(std::count_if(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }), 0)
        << file;
    if (quor::ExtractFileExt(file) != ".LibPkg") continue;
    const std::string text = quortest::ReadFile(target_ + file);
    // The injected text must never start a line of the package file, so it can add no section or
    // key.
    EXPECT_EQ(text.find("\n[Design]"), std::string::npos) << text;
    EXPECT_EQ(text.find("\nOutputPath=/tmp/evil"), std::string::npos) << text;
  }
}

// An FPGA package puts all libraries and model files flat in one source folder named after the
// package ("Lattice"), with empty Edif and Vhdl folders beside them. The IntLib takes the package
// name, and the Pcb, Pcb3d and Sim folder getters stay empty.
TEST_F(PackageExportTest, FpgaPackagesKeepModelFilesInTheirSourceFolder) {
  TLibraryPackage package("M", "IC", "", "");
  package.SetIsFpga(true);
  package.SetName("Lattice");
  quor::TRecord& record = NewRecord("A");
  With3d(record);
  WithSim(record);
  Matched(package, record);
  package.Export(target_, {.OpenPackage = true, .Compile = true});

  EXPECT_EQ(FilesBelow(target_), (Lines{"M/FPGA/Source/Lattice/D1.mdl", "M/FPGA/Source/Lattice/Lattice.LibPkg",
                                        "M/FPGA/Source/Lattice/M IC.PcbLib", "M/FPGA/Source/Lattice/M IC.SchLib",
                                        "M/FPGA/Source/Lattice/Src.PCB3DLib", "M/Lattice.IntLib"}));
  EXPECT_TRUE(std::filesystem::is_directory(target_ + "M/FPGA/Source/Lattice/Edif"));
  EXPECT_TRUE(std::filesystem::is_directory(target_ + "M/FPGA/Source/Lattice/Vhdl"));
  EXPECT_TRUE(package.PcbFolder().empty() && package.Pcb3dFolder().empty() && package.SimFolder().empty());
  const std::string text = quortest::ReadFile(package.PackagePath());
  // The search paths are the source folder itself, then Edif and Vhdl.
  EXPECT_NE(text.find("[SearchPath1]\nPath=*.*\nIncludeSubFolders=1\n\n[SearchPath2]\nPath=Edif/*.*\n"
                      "IncludeSubFolders=1\n\n[SearchPath3]\nPath=Vhdl/*.*\nIncludeSubFolders=1\n"),
            std::string::npos)
      << text;
  // The footprint link resolves to a bare file name, with no subfolder prefix.
  EXPECT_EQ(ReadJson(target_ + "M/Lattice.IntLib")["components"][0]["models"][0]["resolved"], "M IC.PcbLib");
}

// Without model files, the "*.*" search path is dropped. SearchPath1 becomes Edif, and there is no
// third entry.
TEST_F(PackageExportTest, AnFpgaPackageWithoutModelFilesSearchesOnlyItsEdifAndVhdlFolders) {
  TLibraryPackage package("M", "IC", "", "");
  package.SetIsFpga(true);
  quor::TRecord& record = NewRecord("A");
  record.RecordKind = quor::cRecordKindFPGA;
  Matched(package, record);
  package.Export(target_);
  const std::string text = quortest::ReadFile(package.PackagePath());
  EXPECT_NE(text.find("[SearchPath1]\nPath=Edif/*.*\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[SearchPath3]"), std::string::npos) << text;
}

// An empty target folder throws std::runtime_error instead of writing relative to the current
// directory.
TEST_F(PackageExportTest, AnEmptyTargetFolderIsRefused) {
  TLibraryPackage package("M", "IC", "", "");
  EXPECT_THROW(package.Export(""), std::runtime_error);
}

}  // namespace
