// 3D libraries: the file copy, millimetre conversion and the height pass.
#include "LibrariesFixture.h"
#include "common/Files.h"
#include "hostapp/server/Options.h"
#include "libraries/PCB3DLibrary.h"
#include "libraries/PCBLibrary.h"
#include "tests/support/TestSupport.h"

namespace {

class PCB3DLibraryTest : public LibrariesTest {
 protected:
  // Writes the footprints into L.PcbLib in the test folder, opens that file through lib_ and wraps
  // lib_'s library in a reference, so each call replaces the file and reopens it in the same lib_.
  host::Ref<host::IPCB_Library> Library(const std::vector<TTestFootprint>& footprints) {
    quortest::WriteFile(folder_ + "L.PcbLib", PcbLibText(footprints));
    lib_.OpenSource("L.PcbLib", folder_ + "L.PcbLib");
    return host::Ref<host::IPCB_Library>(lib_.Lib());
  }
  // Heights come back in the order FootprintBodies gives the bodies, so they line up with the
  // per-body list given to Library; h starts at 0, so a body whose height call writes nothing
  // reads as 0.
  std::vector<host::TCoord> BodyHeights(host::IPCB_Library& library, const std::string& name) {
    host::Ref<host::IPCB_LibComponent> footprint;
    library.GetComponentByName(name, footprint);
    std::vector<host::TCoord> out;
    for (const auto& body : quor::FootprintBodies(*footprint)) {
      host::TCoord h = 0;
      body->GetOverallHeight(h);
      out.push_back(h);
    }
    return out;
  }
  // Rewrites the PCB options file with only the millimetre digit count; the loop below calls
  // CoordToMm right after each rewrite, so its expectations rely on the current file being read.
  static void SetDigits(const std::string& value) {
    quor::WriteFileAtomically(qh::OptionsFilePath("PCB"), "[SystemOptions]\nFractionalDigits_mm=" + value + "\n");
  }

  // Opened again by every Library call; the reference Library returns wraps whichever library lib_
  // holds at that moment.
  quor::TPCBLibrary lib_;
};

TEST_F(PCB3DLibraryTest, CoordinatesBecomeMillimetresRoundedHalfToEven) {
  // Before any SetDigits the count is 5, and at this scale 10000 coordinates are 0.0254 mm, so
  // 25000 gives exactly 0.0635 and 433071 rounds to 1.10000.
  EXPECT_EQ(quor::MmFractionalDigits(), 5);
  EXPECT_DOUBLE_EQ(quor::CoordToMm(433071), 1.1);
  EXPECT_DOUBLE_EQ(quor::CoordToMm(25000), 0.0635);
  EXPECT_DOUBLE_EQ(quor::CoordToMm(-10000), -0.0254);
  const struct {
    const char* Digits;
    host::TCoord Coord;
    double Mm;
  } cases[] = {{"3", 25000, 0.064}, {"3", 75000, 0.190}, {"4", 25000, 0.0635}, {"2", 25000, 0.064},
               {"9", 1, 0.0}, {"x", 10000, 0.0254}, {"", 393701, 1.0}};
  // Worked cases: 25000 is 0.0635, a tie at three places that goes to the even 0.064, while 75000
  // is 0.1905 and goes down to 0.190; "2" still rounds to three places, "9" leaves the 0.00000254
  // of one coordinate at 0.0, and "x" and "" still give 0.0254 and 1.0.
  for (const auto& c : cases) {
    SetDigits(c.Digits);
    EXPECT_DOUBLE_EQ(quor::CoordToMm(c.Coord), c.Mm) << c.Digits << " " << c.Coord;
  }
}

TEST_F(PCB3DLibraryTest, TallestBodyIsTheFirstOfEqualHeights) {
  // F's bodies are 5, 9, 9 and 2 high, so the tie at 9 is between bodies[1] and bodies[2]; NONE
  // has no bodies.
  auto lib = Library({{"F", "", 0, {5, 9, 9, 2}}, {"NONE", "", 0, {}}});
  host::Ref<host::IPCB_LibComponent> f;
  lib->GetComponentByName("F", f);
  const auto bodies = quor::FootprintBodies(*f);
  EXPECT_EQ(quor::TallestBody(*f), bodies[1]);
  host::Ref<host::IPCB_LibComponent> none;
  lib->GetComponentByName("NONE", none);
  EXPECT_FALSE(quor::TallestBody(*none));
}

TEST_F(PCB3DLibraryTest, HeightPassSetsTheTallestBodyOfFootprintsWithAHeight) {
  // One case per footprint: EQUAL has a height and two equal bodies, ZERO has no height, NOBODY
  // has a height but nothing to set, and DONE's tallest body already matches its height of 7.
  auto lib = Library({{"EQUAL", "", 1100000, {393701, 393701}},
                      {"ZERO", "", 0, {5}},
                      {"NOBODY", "", 1100000, {}},
                      {"DONE", "", 7, {7, 1}}});
  EXPECT_TRUE(quor::UpdateBodyHeights(*lib));
  // Only the first of EQUAL's two equal bodies takes the footprint height 1100000; the second
  // keeps 393701.
  EXPECT_EQ(BodyHeights(*lib, "EQUAL"), (std::vector<host::TCoord>{1100000, 393701}));
  EXPECT_EQ(BodyHeights(*lib, "ZERO"), std::vector<host::TCoord>{5});
  EXPECT_EQ(BodyHeights(*lib, "DONE"), (std::vector<host::TCoord>{7, 1}));
  EXPECT_EQ(quor::LibraryFootprints(*lib).size(), 4u) << "the pass leaves the footprints in place";
  EXPECT_FALSE(quor::UpdateBodyHeights(*lib)) << "nothing left to change";
}

TEST_F(PCB3DLibraryTest, BoardStateMarksTheLibraryChangedOnce) {
  // DONE's only body already equals its height, so no body changes; the true result comes from the
  // board being marked changed, and after the pass that mark reads false, so the next pass returns
  // false.
  auto lib = Library({{"DONE", "", 7, {7}}});
  host::Ref<host::IPCB_Board> board;
  lib->GetBoard(board);
  board->SetChangedState(true);
  EXPECT_TRUE(quor::UpdateBodyHeights(*lib));
  bool state = true;
  board->GetChangedState(state);
  EXPECT_FALSE(state);
  EXPECT_FALSE(quor::UpdateBodyHeights(*lib));
}

TEST_F(PCB3DLibraryTest, ExportCopiesTheFileOrShowsTheErrorBoxAndFails) {
  quortest::WriteFile(folder_ + "src/M.PCB3DLib", "model");
  quortest::WriteFile(folder_ + "out/M.PCB3DLib", "old");
  quor::TPCB3DLibrary lib;
  // Opening a 3D library returns false yet still records the path, unlike a schematic library,
  // whose failed open leaves Path empty.
  EXPECT_FALSE(lib.OpenSource("M.PCB3DLib", folder_ + "src/M.PCB3DLib"));
  EXPECT_EQ(lib.Path(), folder_ + "src/M.PCB3DLib");
  lib.SetSourcePath(folder_ + "src/M.PCB3DLib");
  // The copy replaces the stale "old" file already in out.
  lib.Export(folder_ + "out");
  EXPECT_EQ(quortest::ReadFile(folder_ + "out/M.PCB3DLib"), "model");

  // A file stands where the folder should be: the box, then the failure
  // that stops the run.
  testing::internal::CaptureStderr();
  EXPECT_THROW(lib.Export(folder_ + "out/M.PCB3DLib"), quor::EWriteError);
  const std::string box = testing::internal::GetCapturedStderr();
  // On a terminal the box's line breaks show as "\r", and the system says why.
  EXPECT_EQ(box, "Error: failed to copy:\\r " + folder_ +
                     "out/M.PCB3DLib/M.PCB3DLib\\rerror code = 20 (Not a directory)\n");
  // The failed copy leaves the file that stood in its way untouched.
  EXPECT_EQ(quortest::ReadFile(folder_ + "out/M.PCB3DLib"), "model");

  quor::TPCB3DLibrary absent;
  absent.SetFileName("X.PCB3DLib");
  absent.SetSourcePath(folder_ + "src/X.PCB3DLib");
  // With no file at the source path the export neither throws nor creates a target file.
  absent.Export(folder_ + "out");
  EXPECT_FALSE(quortest::FileExists(folder_ + "out/X.PCB3DLib"));
}

}  // namespace
