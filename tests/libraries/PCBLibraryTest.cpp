// PCB library export against the host's PCB editor: working copies,
// footprint copies grouped by working copy, replacing same-named
// footprints of an existing file.
#include "LibrariesFixture.h"
#include "libraries/PCBLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TPCBLibrary;
using quor::TPcbFootprint;

// Builds working copies from source files, registers their footprints and adds package copies to
// one target, T.PcbLib; working_ and copies_ hold unique_ptrs, so references and library pointers
// handed out stay valid while the vectors grow.
class PCBLibraryTest : public LibrariesTest {
 protected:
  // A working copy made of a source file, the way the run engine makes one.
  TPCBLibrary& WorkingCopy(const std::string& name, const std::vector<TTestFootprint>& footprints) {
    // The source library lives only for this call: its footprints are copied into a working copy
    // saved under work/, loaded into registered_, and the document is closed, so registered
    // footprints point at a closed library.
    quortest::WriteFile(folder_ + "src/" + name, PcbLibText(footprints));
    TPCBLibrary source;
    source.OpenSource(name, folder_ + "src/" + name);
    working_.push_back(std::make_unique<TPCBLibrary>());
    TPCBLibrary& copy = *working_.back();
    copy.SetPath(folder_ + "work/" + name);
    copy.SetFileName(name);
    copy.OpenDocument();
    source.CopyFootprintsTo(copy);
    copy.RemoveDefaultFootprint();
    EXPECT_EQ(copy.Document()->Save(), host::S_Ok);
    for (auto& fp : copy.LoadFootprints()) registered_.push_back(std::move(fp));
    copy.CloseDocument();
    return copy;
  }
  // A package's copy of a registered footprint for the target library.
  void Take(const std::string& name) {
    // Takes the first registered footprint with exactly this name, so with duplicate names the
    // earliest entry in registered_ wins; an unknown name fails the test and returns without
    // adding anything.
    for (const auto& fp : registered_) {
      if (fp->Name() != name) continue;
      // The copy has no component of its own: it carries the name, the working copy as its source
      // library and target_ as its library.
      copies_.push_back(std::make_unique<TPcbFootprint>(nullptr, nullptr));
      copies_.back()->SetName(fp->Name());
      copies_.back()->SetSourceLibrary(fp->Library());
      copies_.back()->SetLibrary(&target_);
      target_.AddFootprint(*copies_.back());
      return;
    }
    FAIL() << name;
  }
  // Exports target_ into out/ and returns only the written file's footprints array.
  qh::TJson Exported() {
    target_.Export(folder_ + "out");
    return ReadJson(folder_ + "out/T.PcbLib")["footprints"];
  }
  static std::vector<std::string> Names(const qh::TJson& footprints) {
    std::vector<std::string> out;
    for (const qh::TJson& fp : footprints) out.push_back(fp["name"]);
    return out;
  }

  void SetUp() override {
    LibrariesTest::SetUp();
    target_.SetFileName("T.PcbLib");
  }

  std::vector<std::unique_ptr<TPCBLibrary>> working_;
  quor::TFootprints registered_;
  std::vector<std::unique_ptr<TPcbFootprint>> copies_;
  TPCBLibrary target_;
};

TEST_F(PCBLibraryTest, WorkingCopiesHoldEveryFootprintWithItsData) {
  // The second SOT23 repeats a name with another description and height, so registration is seen
  // not to merge duplicates.
  WorkingCopy("W.PcbLib", {{"SOT23", "Small", 433071, {1}}, {"R0603", "", 0, {}}, {"SOT23", "second", 5, {}}});
  ASSERT_EQ(registered_.size(), 3u);
  EXPECT_EQ(registered_[0]->Name(), "SOT23");
  EXPECT_EQ(registered_[0]->Description(), "Small");
  EXPECT_EQ(registered_[0]->Height(), 433071);
  EXPECT_EQ(registered_[2]->Description(), "second") << "duplicate names are kept";
  EXPECT_EQ(registered_[0]->Library(), working_[0].get());
  EXPECT_FALSE(working_[0]->Lib()) << "closed after registration";
}

TEST_F(PCBLibraryTest, ExportIntoANewFileGroupsByWorkingCopy) {
  WorkingCopy("C.PcbLib", {{"C1", "", 0, {}}});
  WorkingCopy("A.PcbLib", {{"A1", "a", 0, {}}, {"A2", "", 0, {}}});
  WorkingCopy("B.PcbLib", {{"B1", "", 0, {}}});
  // Taken in the order B1, A1, C1, A2, from working copies made in the order C, A, B.
  for (const char* name : {"B1", "A1", "C1", "A2"}) Take(name);

  const qh::TJson footprints = Exported();
  // The written order follows neither of those: footprints come out grouped by working copy,
  // groups A, B, C, each in its taking order.
  EXPECT_EQ(Names(footprints), (std::vector<std::string>{"A1", "A2", "B1", "C1"}));
  EXPECT_EQ(footprints[0]["description"], "a");
  EXPECT_EQ(PanelTexts("Status").at(2), "Exporting Footprint 3 of 4: \"B1\"");
  // Each working copy is closed when the next one is needed; the last stays.
  const auto open = OpenDocumentNames();
  EXPECT_EQ(std::count(open.begin(), open.end(), "A.PcbLib"), 0);
  EXPECT_EQ(std::count(open.begin(), open.end(), "B.PcbLib"), 0);
  EXPECT_EQ(std::count(open.begin(), open.end(), "C.PcbLib"), 1);
  EXPECT_EQ(std::count(open.begin(), open.end(), "T.PcbLib"), 0) << "the target is closed";
}

TEST_F(PCBLibraryTest, ExportIntoAnExistingFileReplacesSameNamesAndKeepsOthers) {
  // The existing file already holds KEEP, a lower-case sot23 and a footprint named PCBComponent_1.
  quortest::WriteFile(folder_ + "out/T.PcbLib",
                      PcbLibText({{"KEEP", "kept", 1, {}}, {"sot23", "old", 2, {}}, {"PCBComponent_1", "", 0, {}}}));
  WorkingCopy("W.PcbLib", {{"SOT23", "new", 3, {7}}, {"R0603", "", 0, {}}});
  Take("SOT23");
  Take("R0603");

  const qh::TJson footprints = Exported();
  // The old sot23 gives way to the new SOT23 despite the letter case, KEEP and PCBComponent_1 keep
  // their order, and the two taken footprints follow at the end.
  EXPECT_EQ(Names(footprints), (std::vector<std::string>{"KEEP", "PCBComponent_1", "SOT23", "R0603"}));
  EXPECT_EQ(footprints[2]["description"], "new");
  // The body follows its footprint before the file is written.
  EXPECT_EQ(footprints[2]["bodies"][0]["height"], 3);

  const std::string once = quortest::ReadFile(folder_ + "out/T.PcbLib");
  // Exporting again over the file just written gives byte-identical text, so replacing by name
  // never duplicates SOT23 or R0603.
  target_.Export(folder_ + "out");
  EXPECT_EQ(quortest::ReadFile(folder_ + "out/T.PcbLib"), once) << "a second export gives the same footprints";
}

TEST_F(PCBLibraryTest, MissingFootprintsAreSkippedAndAnEmptyPackageStillWrites) {
  WorkingCopy("W.PcbLib", {{"GONE", "", 0, {}}});
  Take("GONE");
  // Renaming after Take makes the copy ask for a footprint no working copy holds.
  copies_.back()->SetName("NOT-THERE");
  // The missing footprint is skipped quietly: the file is still written, with an empty footprints
  // array, and neither panel gets a line.
  EXPECT_TRUE(Exported().empty());
  EXPECT_TRUE(PanelTexts("Warning").empty());
  EXPECT_TRUE(PanelTexts("Error").empty());
}

TEST_F(PCBLibraryTest, RefetchTakesTheFootprintFromItsLibrary) {
  WorkingCopy("W.PcbLib", {{"SOT23", "", 0, {}}});
  TPcbFootprint& registered = *registered_[0];
  // WorkingCopy closed the library, so Refetch has to reopen it to find the component.
  EXPECT_FALSE(working_[0]->Lib());
  registered.Refetch(false);
  ASSERT_TRUE(registered.Component());
  EXPECT_TRUE(working_[0]->Lib()) << "opened on demand";
  // After the rename the lookup by name finds nothing and clears the component instead of keeping
  // the earlier one.
  registered.SetName("OTHER");
  registered.Refetch(false);
  EXPECT_FALSE(registered.Component());
  registered.Refetch(true);
  EXPECT_FALSE(registered.Component()) << "a registry entry has no source library";
}

}  // namespace
