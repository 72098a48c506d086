// The PCB editor's object model: new libraries, copies into a library,
// removal, footprint data that persists, the current library.
#include "DocsFixture.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "tests/support/TestSupport.h"

namespace {

class PcbLibDocumentTest : public DocsTest {
 protected:
  // Rewrites Src.PcbLib from cPcbLibText on each call before opening it.
  host::Ref<host::IPCB_Library> Source() {
    quortest::WriteFile(folder_ + "Src.PcbLib", cPcbLibText);
    return PcbLib(folder_ + "Src.PcbLib");
  }
  // Tests also use this for names that must not be found. A miss must still return S_Ok, with an
  // empty reference.
  host::Ref<host::IPCB_LibComponent> Named(host::IPCB_Library& lib, const std::string& name) {
    host::Ref<host::IPCB_LibComponent> footprint;
    EXPECT_EQ(lib.GetComponentByName(name, footprint), host::S_Ok);
    return footprint;
  }
  // Starts at 0, so a failed getter reads as height 0.
  host::TCoord HeightOf(host::IPCB_ComponentBody& body) {
    host::TCoord height = 0;
    body.GetOverallHeight(height);
    return height;
  }
};

// A path not on disk gives a new library holding one default footprint, PCBComponent_1. Nothing is
// written until a save, and the library becomes the PCB server's current one.
TEST_F(PcbLibDocumentTest, NewLibraryHoldsPCBComponent1AndBecomesCurrent) {
  const std::string path = folder_ + "New.PcbLib";
  auto lib = PcbLib(path);
  const auto footprints = Footprints(*lib);
  ASSERT_EQ(footprints.size(), 1u);
  EXPECT_EQ(NameOf(*footprints[0]), "PCBComponent_1");
  EXPECT_FALSE(quortest::FileExists(path));
  host::Ref<host::IPCB_Library> current;
  ASSERT_EQ(PcbServer()->GetCurrentPCBLibrary(current), host::S_Ok);
  EXPECT_EQ(current, lib);
  host::Ref<host::IPCB_Library> byPath;
  PcbServer()->GetPCBLibraryByPath(path, byPath);
  EXPECT_EQ(byPath, lib);
  // The upper-case kind "PCBLIB" must reach the same open document.
  EXPECT_EQ(Open("PCBLIB", path).As<host::IPCB_Library>(), lib) << "kinds ignore letter case";
}

TEST_F(PcbLibDocumentTest, BoardCopyIsAnIndependentCopyUnderTheSameName) {
  auto source = Source();
  auto target = PcbLib(folder_ + "Target.PcbLib");
  host::Ref<host::IPCB_Board> board;
  ASSERT_EQ(target->GetBoard(board), host::S_Ok);
  // The lower-case "sot23" finding SOT23 shows that name lookup ignores letter case.
  ASSERT_EQ(board->CopyComponentToLibrary(Named(*source, "sot23").Get()), host::S_Ok);
  auto copy = Named(*target, "SOT23");
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, Named(*source, "SOT23"));
  const auto bodies = Bodies(*copy);
  ASSERT_EQ(bodies.size(), 2u);
  // Changing the copy's first body must leave the source's body at 393701, so the copy shares no
  // body objects.
  bodies[0]->SetOverallHeight(1);
  copy->SetDescription("changed");
  EXPECT_EQ(HeightOf(*Bodies(*Named(*source, "SOT23")).at(0)), 393701);

  host::Ref<host::IPCB_Iterator> it;
  copy->GroupIterator_Create(it);
  int pads = 0;
  host::Ref<host::IPCB_Primitive> object;
  it->AddFilter_ObjectSet(host::MkPcbSet(host::ePadObject));
  for (it->FirstPCBObject(object); object; it->NextPCBObject(object)) ++pads;
  copy->GroupIterator_Destroy(it.Get());
  EXPECT_EQ(pads, 3);
  // The saved target must still carry the source's overlay line and the body's "color": 12, so the
  // copy keeps these records.
  Open("PcbLib", folder_ + "Target.PcbLib")->Save();
  const std::string saved = quortest::ReadFile(folder_ + "Target.PcbLib");
  EXPECT_NE(saved.find("\"overlay\""), std::string::npos);
  EXPECT_NE(saved.find("\"color\": 12"), std::string::npos);
}

TEST_F(PcbLibDocumentTest, RemoveReallyRemovesAndDataPersistsOnSave) {
  auto lib = Source();
  auto r = Named(*lib, "R0603");
  // DeRegisterComponent comes before RemoveComponent, and the footprint must then no longer be
  // found by name.
  ASSERT_EQ(lib->DeRegisterComponent(r), host::S_Ok);
  ASSERT_EQ(lib->RemoveComponent(r.Get()), host::S_Ok);
  EXPECT_FALSE(Named(*lib, "R0603"));
  auto sot = Named(*lib, "SOT23");
  sot->SetHeight(1100000);
  sot->SetDescription("SOT-23, 3 leads");
  Bodies(*sot).at(1)->SetOverallHeight(1100000);
  auto document = Open("PcbLib", folder_ + "Src.PcbLib");
  ASSERT_EQ(document->Save(), host::S_Ok);
  document->Close();

  // After Close, reopening reads the saved file. One footprint remains, and the new height,
  // description and body height have persisted.
  auto reopened = PcbLib(folder_ + "Src.PcbLib");
  ASSERT_EQ(Footprints(*reopened).size(), 1u);
  auto again = Named(*reopened, "SOT23");
  host::TCoord height = 0;
  std::string description;
  again->GetHeight(height);
  again->GetDescription(description);
  EXPECT_EQ(height, 1100000);
  EXPECT_EQ(description, "SOT-23, 3 leads");
  EXPECT_EQ(HeightOf(*Bodies(*again).at(1)), 1100000);
}

// A library this process saved opens again from what it kept, reading as
// its file does; once the file changed (even to the same length) it is
// read anew.
TEST_F(PcbLibDocumentTest, SavedLibraryReopensAsItsFileReads) {
  const std::string path = folder_ + "Src.PcbLib";
  const auto written = [](host::IServerDocument& document) {
    return qh::WriteJsonText([&](qh::TJsonWriter& out) { dynamic_cast<qh::TPcbLibDocument&>(document).Write(out); });
  };
  // Source() writes and opens the library; saving and closing it leaves this process holding what
  // it saved.
  Source();
  auto document = Open("PcbLib", path);
  ASSERT_EQ(document->Save(), host::S_Ok);
  document->Close();
  const std::string text = quortest::ReadFile(path);

  auto reopened = Open("PcbLib", path);
  // The reopened document must write exactly the file's text, the same as a fresh Load of that
  // text.
  EXPECT_EQ(written(*reopened), text);
  EXPECT_EQ(written(*qh::TPcbLibDocument::Load(path, text)), text);
  EXPECT_TRUE(Named(*reopened.As<host::IPCB_Library>(), "SOT23"));
  reopened->Close();

  std::string changed = text;
  // "SOT24" has the same length as "SOT23", so the file size is unchanged. The reopen must still
  // read the new content.
  changed.replace(changed.find("SOT23"), 5, "SOT24");
  quortest::WriteFile(path, changed);
  auto again = PcbLib(path);
  EXPECT_TRUE(Named(*again, "SOT24"));
  EXPECT_FALSE(Named(*again, "SOT23"));
}

// Lookups follow a rename at once and ignore case. When two footprints share a name, the first in
// library order wins, and a footprint removed from the library is no longer found even after
// renaming it back.
TEST_F(PcbLibDocumentTest, LookUpByNameFollowsRenamesAndLibraryOrder) {
  auto lib = Source();
  auto sot = Named(*lib, "SOT23");
  auto r = Named(*lib, "R0603");
  sot->SetName("MO-178");
  EXPECT_FALSE(Named(*lib, "SOT23"));
  EXPECT_EQ(Named(*lib, "mo-178"), sot);
  r->SetName("MO-178");
  EXPECT_EQ(Named(*lib, "MO-178"), sot) << "the first in library order";
  lib->RemoveComponent(sot.Get());
  EXPECT_EQ(Named(*lib, "MO-178"), r);
  sot->SetName("SOT23");
  EXPECT_FALSE(Named(*lib, "SOT23")) << "a removed footprint is no longer found";
}

// Registering a scratch footprint and making it current both succeed, yet the library still lists
// only its 2 footprints afterwards.
TEST_F(PcbLibDocumentTest, ScratchFootprintsNeverJoinTheLibrary) {
  auto lib = Source();
  host::Ref<host::IPCB_LibComponent> scratch;
  host::Ref<host::IPCB_LibComponent> current;
  ASSERT_EQ(lib->CreateScratchComponent(scratch), host::S_Ok);
  ASSERT_EQ(lib->GetCurrentComponent(current), host::S_Ok);
  EXPECT_EQ(lib->RegisterComponent(scratch.Get()), host::S_Ok);
  EXPECT_EQ(lib->SetCurrentComponent(scratch.Get()), host::S_Ok);
  EXPECT_EQ(lib->SetCurrentComponent(current.Get()), host::S_Ok);
  EXPECT_EQ(lib->RemoveComponent(scratch.Get()), host::S_Ok);
  EXPECT_EQ(Footprints(*lib).size(), 2u);
  auto other = PcbLib(folder_ + "Other.PcbLib");
  // Removing a footprint through a library that does not hold it fails with E_Fail.
  EXPECT_EQ(other->RemoveComponent(Named(*lib, "SOT23").Get()), host::E_Fail);
}

}  // namespace
