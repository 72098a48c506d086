// Library files: stable round trips that keep unknown keys, files that are
// not valid for their kind, atomic saves and the human summary.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "DocsFixture.h"
#include "common/Text.h"
#include "hostapp/documents/PcbLibDocument.h"
#include "hostapp/documents/SchLibDocument.h"
#include "tests/support/TestSupport.h"

namespace {

class LibraryFileTest : public DocsTest {};

// The kind comes from the extension without its dot, e.g. "A.SchLib" gives ".SchLib" and then
// "SchLib". Saving unchanged documents must reproduce both texts exactly.
TEST_F(LibraryFileTest, FilesInTheirOwnLayoutRoundTripUnchanged) {
  for (const auto& [name, text] : {std::pair{"A.SchLib", cSchLibText}, std::pair{"A.PcbLib", cPcbLibText}}) {
    const std::string path = folder_ + name;
    quortest::WriteFile(path, text);
    const std::string kind = quor::ExtractFileExt(path).substr(1);
    auto document = Open(kind, path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->Save(), host::S_Ok);
    EXPECT_EQ(quortest::ReadFile(path), text) << name;
  }
}

// The input has keys out of order, a missing key and an unknown one. After a save, "format" comes
// before "components", known "graphics" comes before unknown "extra", and the pin gains the
// default "passive". Closing, reopening and saving again must give the same text, so the writer's
// output reads back to itself.
TEST_F(LibraryFileTest, WritersPutKnownKeysInTheirOrderAndFillDefaults) {
  const std::string path = folder_ + "Short.SchLib";
  quortest::WriteFile(path, R"({"components": [{"extra": 1, "name": "X", "pins": [{"designator": "1"}]}],
                               "version": 1, "format": "quorhost.SchLib"})");
  auto document = Open("SchLib", path);
  ASSERT_EQ(document->Save(), host::S_Ok);
  const std::string once = quortest::ReadFile(path);
  EXPECT_LT(once.find("\"format\""), once.find("\"components\""));
  EXPECT_LT(once.find("\"graphics\""), once.find("\"extra\""));
  EXPECT_NE(once.find("\"electrical\": \"passive\""), std::string::npos);
  document->Close();
  Open("SchLib", path)->Save();
  EXPECT_EQ(quortest::ReadFile(path), once);
}

// Expected is a part searched for in the last error, not the whole message.
struct BadFile {
  const char* Name;
  std::string Text;
  const char* Expected;
};

TEST_F(LibraryFileTest, InvalidFilesFailToOpenNamingFileLineAndProblem) {
  const BadFile cases[] = {
      {"Syntax.SchLib", "{\n  \"format\": \"quorhost.SchLib\",\n  \"version\": 1\n  \"components\": []\n}", "line 4"},
      {"Kind.SchLib", "{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": []}",
       "line 1: not a \"quorhost.SchLib\" document"},
      {"Version.PcbLib", "{\"format\": \"quorhost.PcbLib\", \"version\": 7}", "version 7 is not supported"},
      {"Type.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": [\n  {\"name\": \"A\"},\n  {\"name\": 5}\n]}",
       "line 3: \"name\" must be a text"},
      {"Pad.PcbLib",
       "{\"format\": \"quorhost.PcbLib\", \"version\": 1, \"footprints\": [\n {\"name\": \"A\",\n  \"pads\": [\n"
       "   {\"x\": \"left\"}]}]}",
       "line 4: \"x\" must be a whole number"},
      {"Empty.PcbLib", "", "line 1"},
      {"Array.SchLib", "[1, 2]", "an object was expected"},
      {"Deep.SchLib",
       "{\"format\": \"quorhost.SchLib\", \"version\": 1, \"components\": " + std::string(100000, '[') + "\n",
       "line 1: nested deeper than 256 levels"},
  };
  for (const BadFile& bad : cases) {
    const std::string path = folder_ + bad.Name;
    quortest::WriteFile(path, bad.Text);
    host::Ref<host::IServerDocument> document;
    const std::string kind = quor::ExtractFileExt(path).substr(1);
    // The extension picks the loader, so "Kind.SchLib" is read as a schematic library and its
    // PcbLib format is refused. Each failure must leave no document and name both the path and the
    // problem.
    EXPECT_EQ(Client().OpenDocument(kind, path, document), host::E_Fail) << bad.Name;
    EXPECT_FALSE(document);
    EXPECT_NE(Client().LastError().find(path), std::string::npos) << Client().LastError();
    EXPECT_NE(Client().LastError().find(bad.Expected), std::string::npos) << Client().LastError();
  }
}

// A FIFO with no writer would block a plain open and read. Opening it must fail at once and name
// the path.
TEST_F(LibraryFileTest, SpecialFilesFailToOpenInsteadOfBlocking) {
  const std::string path = folder_ + "Fifo.SchLib";
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  host::Ref<host::IServerDocument> document;
  EXPECT_EQ(Client().OpenDocument("SchLib", path, document), host::E_Fail);
  EXPECT_NE(Client().LastError().find(path), std::string::npos) << Client().LastError();
}

// SOT23's height is changed in memory first, so a save has new content to write.
TEST_F(LibraryFileTest, FailedSaveKeepsTheOldFile) {
  const std::string path = folder_ + "Keep.PcbLib";
  quortest::WriteFile(path, cPcbLibText);
  auto lib = PcbLib(path);
  host::Ref<host::IPCB_LibComponent> footprint;
  lib->GetComponentByName("SOT23", footprint);
  footprint->SetHeight(1);
  // The save's temporary file cannot be made where a folder stands.
  std::filesystem::create_directory(path + ".tmp" + std::to_string(getpid()));
  // Open on an already open path returns that same document, so this Save covers the changed
  // height. It must fail, and the file must still hold the original text.
  EXPECT_EQ(Open("PcbLib", path)->Save(), host::E_Fail);
  EXPECT_EQ(quortest::ReadFile(path), cPcbLibText);
}

// Expected parts follow cSchLibText: pin "1" has a parameter, pin "A1[2]" has a description, and
// the implementation has one parameter and one data-file link.
TEST_F(LibraryFileTest, SummariesNameWhatThePluginWrote) {
  const std::string sch = folder_ + "S.SchLib";
  const std::string pcb = folder_ + "P.PcbLib";
  quortest::WriteFile(sch, cSchLibText);
  quortest::WriteFile(pcb, cPcbLibText);
  const std::string schSummary = qh::TSchLibDocument::Load(sch, cSchLibText)->Summary();
  for (const char* part : {"2 components", "LM358  aliases: LM358A", "parameters: 2",
                           "pins: 2 (1 with parameters, 1 with a description)",
                           "model PCBLIB \"SOT23\" in \"X.PcbLib\" (1 parameters)"})
    EXPECT_NE(schSummary.find(part), std::string::npos) << part << "\n" << schSummary;
  const std::string pcbSummary = qh::TPcbLibDocument::Load(pcb, cPcbLibText)->Summary();
  // The height 433071 must be shown as 1.1000 mm alongside its count of 3 pads and 2 bodies.
  EXPECT_NE(pcbSummary.find("SOT23  \"Small outline transistor\"  height 433071 (1.1000 mm)  pads 3  bodies 2"),
            std::string::npos)
      << pcbSummary;
}

}  // namespace
