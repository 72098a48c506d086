// Schematic library export against the host's schematic editor: symbol
// copies under component names, aliases, parameters, pin data and links.
#include <unistd.h>

#include <filesystem>

#include "LibrariesFixture.h"
#include "libraries/SchematicLibrary.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TSchematicLibrary;
using quor::TSchematicSymbol;

// Opens one source library and wraps its OPAMP component as registry_; each CopyFor clones that
// symbol into target_ under a component's name, and copies_ owns the clones for the whole test.
class SchematicLibraryTest : public LibrariesTest {
 protected:
  void SetUp() override {
    LibrariesTest::SetUp();
    // cSourceSchLib is written fresh into src/ for every test, so edits never carry over.
    quortest::WriteFile(folder_ + "src/Src.SchLib", cSourceSchLib);
    source_.OpenSource("Src.SchLib", folder_ + "src/Src.SchLib");
    ASSERT_TRUE(source_.Lib());
    // registry_ wraps the component whose lib reference is OPAMP; the ASSERT_TRUE after the loop
    // ends SetUp, and so the test, when none has it.
    for (const auto& c : quor::SchChildren<host::ISch_Component>(*source_.Lib(), host::eSchComponent)) {
      std::string name;
      c->GetLibReference(name);
      if (name == "OPAMP") registry_ = std::make_unique<TSchematicSymbol>(c, &source_, name);
    }
    ASSERT_TRUE(registry_);
    target_.SetFileName("Out.SchLib");
  }

  // What a package does for a component that gets a copy of its own.
  TSchematicSymbol& CopyFor(quor::TQuorComponent& component) {
    // The clone is filled and pointed at source and target before it is registered in target_, and
    // the component name is recorded on it last.
    copies_.push_back(registry_->Clone());
    TSchematicSymbol& copy = *copies_.back();
    copy.FillFromComponent(component);
    copy.SetSourceLibrary(&source_);
    copy.SetLibrary(&target_);
    copy.SetName(component.Name());
    target_.AddSymbol(component.Name(), copy);
    copy.AddComponentName(component.Name(), &component);
    return copy;
  }
  qh::TJson Exported() {
    target_.Export(folder_ + "out");
    return ReadJson(folder_ + "out/Out.SchLib");
  }

  TSchematicLibrary source_;
  TSchematicLibrary target_;
  std::unique_ptr<TSchematicSymbol> registry_;
  std::vector<std::unique_ptr<TSchematicSymbol>> copies_;
};

TEST_F(SchematicLibraryTest, EmptyLibraryIsWrittenWithoutComponent1) {
  // With no symbols the export still writes a library, with an empty components list.
  const qh::TJson written = Exported();
  EXPECT_TRUE(written["components"].empty());
  // target_ still holds its library object after the export.
  EXPECT_TRUE(target_.Lib());
  EXPECT_FALSE(target_.Document()) << "the document is closed after the export";
}

TEST_F(SchematicLibraryTest, OpenSourceOfAMissingFileLeavesTheLibraryEmpty) {
  TSchematicLibrary missing;
  // A missing file is no error: the call returns false and leaves both the library and Path empty.
  EXPECT_FALSE(missing.OpenSource("No.SchLib", folder_ + "No.SchLib"));
  EXPECT_FALSE(missing.Lib());
  EXPECT_TRUE(missing.Path().empty());
}

TEST_F(SchematicLibraryTest, OpenSourceOfAnInvalidFileRaisesNamingTheLine) {
  // The doubled comma on the second line makes the JSON invalid.
  quortest::WriteFile(folder_ + "Bad.SchLib", "{\n \"format\": \"quorhost.SchLib\",,\n}");
  TSchematicLibrary bad;
  EXPECT_THROW(bad.OpenSource("Bad.SchLib", folder_ + "Bad.SchLib"), quor::EHostError);
  // The host client's last error names the line where reading failed.
  EXPECT_NE(qh::TheHost().Client().LastError().find("line 2"), std::string::npos);
}

TEST_F(SchematicLibraryTest, SharedCopyIsNamedAfterTheFirstComponentWithTheOthersAsAliases) {
  auto& b = NewComponent(NewRecord("LM358B"));
  auto& a = NewComponent(NewRecord("LM358A"));
  auto& c = NewComponent(NewRecord("LM358C"));
  // b is the first component added to the copy, yet the written name below is LM358A.
  TSchematicSymbol& copy = CopyFor(b);
  ASSERT_TRUE(copy.MatchesComponent(a));
  copy.AddComponentName(a.Name(), &a);
  copy.AddComponentName(c.Name(), &c);
  // "lm358c" repeats c's name in another letter case, and the alias list below holds LM358C only
  // once.
  copy.AddComponentName("lm358c", &c);
  // The 300-character alias is written cut to 255 characters.
  copy.SetAliases({"ZED", std::string(300, 'x'), "Alpha"});

  const qh::TJson written = Exported();
  ASSERT_EQ(written["components"].size(), 1u);
  const qh::TJson& symbol = written["components"][0];
  EXPECT_EQ(symbol["name"], "LM358A");
  // The other component names come first, then the set aliases ordered without regard to case
  // (Alpha, the run of x, ZED), not in the order given.
  EXPECT_EQ(symbol["aliases"], qh::TJson({"LM358B", "LM358C", "Alpha", std::string(255, 'x'), "ZED"}));
  // Description, designator, comment, pins and graphics all come from the source OPAMP symbol, and
  // the status line names it OPAMP, not LM358A.
  EXPECT_EQ(symbol["description"], "Dual op-amp");
  EXPECT_EQ(symbol["designator"], qh::TJson({{"text", "U?"}, {"hidden", false}}));
  EXPECT_EQ(symbol["comment"], qh::TJson({{"text", ""}, {"hidden", false}}));
  EXPECT_EQ(symbol["state"], 0);
  EXPECT_EQ(symbol["pins"].size(), 3u);
  EXPECT_EQ(symbol["graphics"].size(), 1u);
  EXPECT_EQ(PanelTexts("Status"), std::vector<std::string>{"Exporting Symbol 1 of 1: \"OPAMP\""});
}

TEST_F(SchematicLibraryTest, ParametersReplaceTheSourcesAndAreShownByTheAutoViewList) {
  // "Set Position" is both on the auto-view list and a component parameter name; the auto-view
  // names are given in lower case while the parameters are added in mixed case.
  quor::Settings().AutoViewParameterNames = {"value", "set position"};
  quor::Settings().ComponentParameterNames = {"Set Position"};
  auto& shown = NewComponent(NewRecord("SHOWN"));
  auto& empty = NewComponent(NewRecord("EMPTY"));
  CopyFor(shown).AddParameter("Value", "10k");
  CopyFor(empty).AddParameter("Value", "");
  // copies_[0] is SHOWN's copy, so Set Position and Tolerance are added to SHOWN.
  copies_[0]->AddParameter("Set Position", "1");
  copies_[0]->AddParameter("Tolerance", "5%");

  const qh::TJson written = Exported();
  // Returns a parameter's hidden flag by name; a missing name fails the test and reads as false.
  const auto hidden = [](const qh::TJson& symbol, const std::string& name) {
    for (const qh::TJson& p : symbol["parameters"])
      if (p["name"] == name) return p["hidden"].get<bool>();
    ADD_FAILURE() << name << " missing";
    return false;
  };
  const qh::TJson& s = *FindNamed(written["components"], "SHOWN");
  // Value is on the auto-view list and has text, so SHOWN shows it; Set Position is expected
  // hidden although it is on that list too; Tolerance is not on it.
  EXPECT_FALSE(hidden(s, "Value"));
  EXPECT_TRUE(hidden(s, "Set Position"));
  EXPECT_TRUE(hidden(s, "Tolerance"));
  // The same Value stays hidden on EMPTY, whose text is empty.
  EXPECT_TRUE(hidden(*FindNamed(written["components"], "EMPTY"), "Value"));
  for (const qh::TJson& p : s["parameters"]) EXPECT_NE(p["name"], "Old") << "source parameters are cleared";
}

TEST_F(SchematicLibraryTest, ModelLinksAreWrittenInTheirOrder) {
  auto& record = NewRecord("Q1");
  // These four record fields give the component a footprint link, checked right after it is made.
  record.ManufacturerPackageReference = "SOT-23";
  record.PcbLibraryFile = "X.PcbLib";
  record.PcbName = "SOT23";
  record.PcbDescription = "Small outline";
  auto& component = NewComponent(record);
  ASSERT_TRUE(component.FootprintLink());
  CopyFor(component);

  const qh::TJson written = Exported();
  // The link becomes the symbol's only implementation, a PCBLIB model named after the record's PCB
  // name.
  const qh::TJson& impls = written["components"][0]["implementations"];
  ASSERT_EQ(impls.size(), 1u);
  EXPECT_EQ(impls[0]["modelName"], "SOT23");
  EXPECT_EQ(impls[0]["modelType"], "PCBLIB");
  EXPECT_EQ(impls[0]["description"], "Small outline");
}

TEST_F(SchematicLibraryTest, ExportingTwiceWritesOnce) {
  CopyFor(NewComponent(NewRecord("ONCE")));
  Exported();
  const std::string path = folder_ + "out/Out.SchLib";
  // After the first export the file is edited by hand; a second export of the same library leaves
  // that text in place.
  quortest::WriteFile(path, "changed by hand");
  target_.Export(folder_ + "out");
  EXPECT_EQ(quortest::ReadFile(path), "changed by hand");
}

TEST_F(SchematicLibraryTest, AFailedExportKeepsThePreviousFile) {
  CopyFor(NewComponent(NewRecord("KEPT")));
  const std::string path = folder_ + "out/Out.SchLib";
  quortest::WriteFile(path, "previous");
  // The library is built beside the target; its save's temporary file
  // cannot be made where a folder stands.
  std::filesystem::create_directories(path + ".building.tmp" + std::to_string(getpid()));
  EXPECT_THROW(target_.Export(folder_ + "out"), quor::EHostError);
  // The failed save throws EHostError and the existing file keeps its text.
  EXPECT_EQ(quortest::ReadFile(path), "previous");
}

TEST_F(SchematicLibraryTest, AnExistingTargetIsReplacedWhole) {
  // The target starts as a copy of the source library, with its OPAMP symbol.
  quortest::WriteFile(folder_ + "out/Out.SchLib", cSourceSchLib);
  CopyFor(NewComponent(NewRecord("NEW")));
  const qh::TJson written = Exported();
  ASSERT_EQ(written["components"].size(), 1u);
  // Only the new symbol is written, nothing of the old file is merged, and no .previous backup is
  // left beside it.
  EXPECT_EQ(written["components"][0]["name"], "NEW");
  EXPECT_FALSE(quortest::FileExists(folder_ + "out/Out.SchLib.previous"));
}

}  // namespace
