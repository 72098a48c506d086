// What a package holds after matching: shared symbol copies, footprint
// copies per target library, 3D libraries and model files, and the names
// its target libraries get.
#include "PackageFixture.h"
#include "shell/Settings.h"

namespace {

using quor::TLibraryPackage;

// Empty key parts are skipped and the rest are joined with single spaces: ("M", "", "IC", "2")
// gives "M IC 2", and a lone "IC" stays "IC" with no leading or trailing space.
TEST_F(PackageTest, NameJoinsTheNonEmptyKeyParts) {
  EXPECT_EQ(TLibraryPackage("M", "", "IC", "2").Name(), "M IC 2");
  EXPECT_EQ(TLibraryPackage("", "IC", "", "").Name(), "IC");
}

// B differs from A only by an extra footprint in its first PCB model slot, so both share one
// symbol copy; C's different description forces a second copy.
TEST_F(PackageTest, ComponentsDifferingOnlyInAnExtraFootprintShareTheSymbolCopy) {
  TLibraryPackage package("M", "IC", "", "");
  quor::TRecord& second = NewRecord("B");
  second.PCBModels[0] = {"s", "code", "SOIC8", "Src.PcbLib", "d", "", "n"};
  quor::TRecord& other = NewRecord("C");
  other.ComponentDescription = "Quad op-amp";
  const auto& a = Matched(package, NewRecord("A"));
  const auto& b = Matched(package, second);
  const auto& c = Matched(package, other);

  // Two copies: one shared by A and B, one for C alone.
  ASSERT_EQ(package.SymbolCopies().size(), 2u);
  EXPECT_EQ(b.Symbol(), a.Symbol());
  EXPECT_NE(c.Symbol(), a.Symbol());
  // The shared copy keeps the name and the extra-footprint links of the first component matched
  // into it (A), so slot 1 is empty even though B has a footprint there.
  EXPECT_EQ(a.Symbol()->Name(), "A");
  EXPECT_EQ(a.Symbol()->ComponentNames().size(), 2u);
  EXPECT_EQ(a.Symbol()->ExtraFootprintLink(1), nullptr) << "the links of the first component";
  EXPECT_EQ(a.Symbol()->SourceLibrary(), symbols_.begin()->second->Library());
  ASSERT_NE(b.ExtraFootprint(1), nullptr) << "the second one's extra footprint is still copied";
  EXPECT_EQ(b.ExtraFootprint(1)->Name(), "SOIC8");
  // The target library name comes from the package's manufacturer and class ("M IC"). It lists A's
  // main footprint and then B's extra one. C's main footprint adds no third entry.
  const auto& target = *package.PcbLibraries().at("M IC.PcbLib");
  EXPECT_EQ(target.Footprints(), (std::vector<quor::TPcbFootprint*>{a.Footprint(), b.ExtraFootprint(1)}));
  const auto& library = *package.SchematicLibraries().at("M IC.SchLib");
  EXPECT_EQ(library.Symbols().size(), 2u);
  EXPECT_TRUE(a.Errors().empty() && a.Warnings().empty());
}

// T's class "TR" sends its footprint to a different target library, so the same source footprint
// is copied a second time instead of reused.
TEST_F(PackageTest, AFootprintIsReusedInItsTargetLibraryAndCopiedForAnother) {
  TLibraryPackage package("M", "IC", "", "");
  quor::TRecord& transistor = NewRecord("T");
  transistor.ClassAbbrev = "TR";
  const auto& a = Matched(package, NewRecord("A"));
  const auto& b = Matched(package, NewRecord("B"));
  const auto& t = Matched(package, transistor);

  EXPECT_EQ(b.Footprint(), a.Footprint());
  ASSERT_NE(t.Footprint(), nullptr);
  EXPECT_NE(t.Footprint(), a.Footprint());
  EXPECT_EQ(package.FootprintCopies().size(), 2u);
  EXPECT_EQ(t.Footprint()->Library()->FileName(), "M TR.PcbLib");
  // Target footprint libraries live in the temporary PcbLib folder from Settings, followed by the
  // derived file name.
  EXPECT_EQ(t.Footprint()->Library()->Path(), quor::Settings().TempPcbLibFolder + "M TR.PcbLib");
  EXPECT_EQ(a.Footprint()->SourceLibrary(), footprints_.find("SOT23")->second->Library());
  // A and B share one footprint in "M IC.PcbLib", so it holds a single entry.
  EXPECT_EQ(package.PcbLibraries().at("M IC.PcbLib")->Footprints().size(), 1u);
}

// Slots -1 and 6 lie outside the extra-footprint range; slot 1 is in range, but record A has
// nothing there, as the shared-symbol test shows. Only cMainFootprint yields a footprint.
TEST_F(PackageTest, FootprintRequestsOutsideTheFiveExtraFootprintsYieldNone) {
  TLibraryPackage package("M", "IC", "", "");
  const auto& component = NewComponent(NewRecord("A"));
  for (int which : {-1, 1, 6}) EXPECT_EQ(package.FootprintFor(component, footprints_, which), nullptr) << which;
  EXPECT_NE(package.FootprintFor(component, footprints_, quor::cMainFootprint), nullptr);
}

// The lookup ignores case, so "{model_path}\\diodes\\D1.MDL" finds the registry entry. A second
// lookup returns the same pointer without adding to the list, and an unregistered location gives
// null.
TEST_F(PackageTest, ModelFilesComeFromTheRegistryOnceAndStayTheRegistrys) {
  TLibraryPackage package("M", "IC", "", "");
  const std::string location = "{MODEL_PATH}\\Diodes\\D1.mdl";
  quor::TSimModelFile* file = package.SimModelFileFor("{model_path}\\diodes\\D1.MDL", simModels_);
  ASSERT_EQ(file, simModels_.begin()->second.get());
  EXPECT_EQ(package.SimModelFiles().size(), 1u);
  EXPECT_EQ(package.SimModelFileFor(location, simModels_), file);
  EXPECT_EQ(package.SimModelFiles().size(), 1u);
  EXPECT_EQ(package.SimModelFileFor("{MODEL_PATH}\\Other.mdl", simModels_), nullptr);
  package.ReleaseAll();
  EXPECT_TRUE(package.SimModelFiles().empty());
  // ReleaseAll empties the package's list but leaves the registry's file object in place with its
  // name.
  EXPECT_EQ(simModels_.begin()->second->FileName(), "D1.mdl");
}

// Backslashes and slashes in cells become underscores: "a\\b" gives "a_b" and "../c" gives ".._c",
// so no target name can climb out of its folder.
TEST_F(PackageTest, TargetLibraryNamesStayInsideTheirFolder) {
  TLibraryPackage package("M", "IC", "", "");
  quor::TRecord& record = NewRecord("A");
  record.ManufacturerAbbrev = "a\\b";
  record.ClassAbbrev = "../c";
  const auto& component = Matched(package, record);
  ASSERT_NE(component.Symbol(), nullptr);
  EXPECT_EQ(component.Symbol()->Library()->FileName(), "a_b .._c.SchLib");
  EXPECT_EQ(component.Footprint()->Library()->FileName(), "a_b .._c.PcbLib");

  struct Case {
    const char* Cell;
    const char* FileName;
  };
  // A 3D library cell keeps only its final file name. A cell that names no file (".." or "a/.")
  // becomes "_".
  for (const Case& c : {Case{"Sub\\Lib.PCB3DLib", "Lib.PCB3DLib"}, Case{"../../Lib.PCB3DLib", "Lib.PCB3DLib"},
                        Case{"/abs/Other.PCB3DLib", "Other.PCB3DLib"}, Case{"..", "_"}, Case{"a/.", "_"}})
    EXPECT_EQ(package.Pcb3dLibraryNamed(c.Cell).FileName(), c.FileName) << c.Cell;
  EXPECT_EQ(&package.Pcb3dLibraryNamed("lib.pcb3dlib"), &package.Pcb3dLibraryNamed("Lib.PCB3DLib"));
  // Three libraries remain: "Lib", "Other" and "_". The duplicate cells and the case-only
  // difference map onto existing entries.
  EXPECT_EQ(package.Pcb3dLibraries().size(), 3u);
}

// Matching with a 3D model and a simulation model fills every list, so ReleaseAll is checked
// against all six.
TEST_F(PackageTest, ReleaseAllEmptiesTheLists) {
  TLibraryPackage package("M", "IC", "", "");
  quor::TRecord& record = NewRecord("A");
  With3d(record);
  WithSim(record);
  Matched(package, record);
  package.ReleaseAll();
  EXPECT_TRUE(package.SchematicLibraries().empty() && package.SymbolCopies().empty() &&
              package.PcbLibraries().empty() && package.Pcb3dLibraries().empty() && package.FootprintCopies().empty() &&
              package.SimModelFiles().empty());
}

}  // namespace
