// Files that are no workbook, or a broken one: opening fails with a
// message that names the file and the problem; nothing crashes or hangs.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <tuple>

#include "BiffBuilder.h"
#include "tests/support/TestSupport.h"
#include "workbook/WorkbookApplication.h"

namespace {

using xlstest::Bytes;
using xlstest::Data;
using xlstest::Stream;

class BadInputTest : public testing::Test {
 protected:
  // Opens path; returns the message when opening fails, "" when it works.
  std::string OpenMessage(const std::string& path) {
    host::Ref<host::ISpreadsheetWorkbook> workbook;
    std::string message;
    const host::HResult status = app_->OpenWorkbook(path, {}, workbook, message);
    if (status == host::S_Ok) {
      EXPECT_TRUE(workbook);
      return {};
    }
    EXPECT_EQ(status, host::E_Fail);
    EXPECT_FALSE(workbook);
    EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
    return message;
  }
  std::string FileMessage(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + name;
    xlstest::WriteBytes(path, bytes);
    return OpenMessage(path);
  }
  // A workbook stream in a compound file.
  std::string StreamMessage(const Bytes& stream, const std::string& streamName = "Workbook") {
    return FileMessage("broken.xls", xlstest::CompoundFile(streamName, stream));
  }
  static Bytes Good() { return xlstest::WorkbookStreamOf(xlstest::FixturePath("types.xls")); }

  host::Ref<host::ISpreadsheetApplication> app_ = workbook::CreateWorkbookApplication();
  std::string folder_ = quortest::MakeTempFolder("xls");
};

#define EXPECT_CONTAINS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)

TEST_F(BadInputTest, FilesThatAreNoExcel97Workbook) {
  EXPECT_CONTAINS(OpenMessage(folder_ + "missing.xls"), "does not exist");
  EXPECT_CONTAINS(OpenMessage(folder_), "folder");
  EXPECT_CONTAINS(FileMessage("empty.xls", {}), "empty");
  auto bytes = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
  EXPECT_CONTAINS(FileMessage("text.xls", bytes("Component Name;Description\n")),
                  "not an OLE2 compound file");
  EXPECT_CONTAINS(FileMessage("new.xls", bytes("PK\x03\x04 rest of a zip")), ".xlsx");
  EXPECT_CONTAINS(FileMessage("page.xls", bytes("<html><table></table></html>")), "HTML");
  EXPECT_CONTAINS(FileMessage("old.xls", bytes(std::string("\x09\x04\x06\x00\x00\x00\x10\x00", 8))),
                  "Excel 2.x to 4.0");
}

// Content tells the kinds apart; a file that is none of them is named as
// not the kind its extension promised.
TEST_F(BadInputTest, AFileOfNoKindIsNamedAsNotTheKindItsExtensionPromised) {
  const std::string garbage = "\x13\x37 random bytes, no workbook at all";
  const std::string page = "<html><table></table></html>";
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"random.xlsx", garbage, "it is not an Excel 2007 or later workbook (not a ZIP archive)"},
      {"random.XLSM", garbage, "it is not an Excel 2007 or later workbook (not a ZIP archive)"},
      {"random.ods", garbage, "it is not an OpenDocument spreadsheet (not a ZIP archive)"},
      {"random.xls", garbage, "it is not an Excel 97-2003 workbook (not an OLE2 compound file)"},
      {"random.txt", garbage, "it is not an Excel 97-2003 workbook (not an OLE2 compound file)"},
      {"page.xlsx", page, "it is an HTML or XML file, not an Excel 2007 or later workbook"},
      {"page.xls", page, "it is an HTML or XML file, not an Excel 97-2003 workbook"},
  };
  for (const auto& [name, content, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_CONTAINS(FileMessage(name, Bytes(content.begin(), content.end())), expected);
  }
  // A real .xls saved as .xlsx still opens.
  xlstest::WriteBytes(folder_ + "types.xlsx", xlstest::ReadBytes(xlstest::FixturePath("types.xls")));
  EXPECT_EQ(OpenMessage(folder_ + "types.xlsx"), "");
}

TEST_F(BadInputTest, CompoundFilesWithoutAWorkbook) {
  EXPECT_CONTAINS(StreamMessage(Good(), "Contents"), "no workbook stream");
  EXPECT_CONTAINS(StreamMessage(Good(), "EncryptedPackage"), "encrypted");
  EXPECT_CONTAINS(StreamMessage(Bytes(1000, 0)), "BOF");
}

// The directory entry of the workbook stream claims more bytes than any file
// holds; libgsf leaves such an entry out, the message still names the size.
TEST_F(BadInputTest, AWorkbookStreamClaimsMoreThanTheFile) {
  Bytes file = xlstest::CompoundFile("Workbook", Good());
  const std::u16string name = u"Workbook";
  bool patched = false;
  for (std::size_t at = 512; at + 128 <= file.size() && !patched; at += 128) {
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = file[at + 2 * i] == name[i] && file[at + 2 * i + 1] == 0;
    if (!same) continue;
    for (std::size_t i = 0; i < 8; ++i) file[at + 0x78 + i] = i < 3 ? 0xFF : i == 3 ? 0x7F : 0;
    patched = true;
  }
  ASSERT_TRUE(patched);
  EXPECT_CONTAINS(FileMessage("huge.xls", file), "claims 2147483647 bytes");
}

// A mini-stream cutoff past every stream makes libgsf warn, without a log
// domain, that a stream has too few blocks: the reader's message says it, stderr stays clean.
TEST_F(BadInputTest, LibraryWarningsStayOffStandardError) {
  Bytes file = xlstest::ReadBytes(xlstest::FixturePath("fonts.xls"));
  file[0x3B] = 0xE8;
  testing::internal::CaptureStderr();
  const std::string message = FileMessage("cutoff.xls", file);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(message.empty());
}

TEST_F(BadInputTest, AWorkbookStreamRecordsGoPastItsEnd) {
  const Bytes good = xlstest::OneSheetWorkbook({{0x0203, Data().U16(0).U16(0).U16(0).F64(1)}});
  Bytes stream(good.begin(), good.end() - 6);  // into the NUMBER record
  EXPECT_CONTAINS(StreamMessage(stream), "runs past the end of the workbook stream");
  stream.assign(good.begin(), good.end() - 1);
  EXPECT_CONTAINS(StreamMessage(stream), "ends inside a record header");
  stream.assign(good.begin(), good.end() - 4);  // without the sheet's EOF
  EXPECT_CONTAINS(StreamMessage(stream), "truncated");
  stream = good;
  stream[2] = 0xFF, stream[3] = 0xFF;  // the BOF claims 65535 bytes
  EXPECT_CONTAINS(StreamMessage(stream), "runs past the end");
}

TEST_F(BadInputTest, AnEncryptedWorkbook) {
  Bytes stream = Good();
  const std::size_t afterBof = 4 + (stream[2] | stream[3] << 8);
  const Bytes filePass = {0x2F, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x00};
  stream.insert(stream.begin() + afterBof, filePass.begin(), filePass.end());
  EXPECT_CONTAINS(StreamMessage(stream), "encrypted");
}

TEST_F(BadInputTest, AbsurdDimensionsAndCounts) {
  EXPECT_CONTAINS(StreamMessage(xlstest::OneSheetWorkbook(
                      {{0x0200, Data().U32(0).U32(100000).U16(0).U16(10).U16(0)}})),
                  "impossible dimensions");
  EXPECT_CONTAINS(StreamMessage(xlstest::OneSheetWorkbook(
                      {{0x0200, Data().U32(0).U32(10).U16(5).U16(300).U16(0)}})),
                  "impossible dimensions");
  EXPECT_CONTAINS(StreamMessage(xlstest::OneSheetWorkbook(
                      {}, {{0x00FC, Data().U32(0xFFFFFFFF).U32(0x7FFFFFFF).Text("a")}})),
                  "claims 2147483647 strings");
  EXPECT_CONTAINS(
      StreamMessage(xlstest::OneSheetWorkbook({{0x00FD, Data().U16(0).U16(0).U16(0).U32(5)}},
                                              {{0x00FC, Data().U32(1).U32(1).Text("a")}})),
      "refers to shared string 5");
  EXPECT_CONTAINS(StreamMessage(xlstest::OneSheetWorkbook(
                      {}, {{0x00FC, Data().U32(2).U32(2).Text("a").U16(5).U8(0)}})),
                  "a string is longer than the record");
}

TEST_F(BadInputTest, SheetsThatAreNotWhereTheListSays) {
  Stream s;
  s.Bof(0x0005).MinimalStyles().BoundSheet("Lost").Eof();
  s.SetSheetOffset(0, 0x7FFFFFF0);
  EXPECT_CONTAINS(StreamMessage(s.Get()), "no worksheet");
  Stream t;
  t.Bof(0x0005).MinimalStyles().Eof();
  EXPECT_CONTAINS(StreamMessage(t.Get()), "no worksheet");
}

TEST_F(BadInputTest, TruncatedFiles) {
  for (const char* name : {"types.xls", "shared_strings.xls", "calc_sample.xls"}) {
    const Bytes file = xlstest::ReadBytes(xlstest::FixturePath(name));
    for (std::size_t length :
         {std::size_t{8}, std::size_t{100}, std::size_t{512}, std::size_t{1536}, file.size() / 2}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length));
      EXPECT_FALSE(FileMessage("cut.xls", Bytes(file.begin(), file.begin() + length)).empty());
    }
    // Cut inside the unused end of the last sector, the workbook may still
    // be whole; opening then works, else it fails with a message.
    FileMessage("cut.xls", Bytes(file.begin(), file.end() - 1));
  }
}

// Random damage anywhere in the file: opening either works or fails with
// a message, reading what opened works; never a crash.
TEST_F(BadInputTest, DamagedFilesNeverCrash) {
  std::mt19937 random(20240607);
  for (const char* name : {"types.xls", "fonts.xls", "calc_sample.xls", "formats.xls"}) {
    const Bytes good = xlstest::ReadBytes(xlstest::FixturePath(name));
    for (int round = 0; round < 60; ++round) {
      Bytes file = good;
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i)
        file[random() % file.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
      const std::string path = folder_ + "damaged.xls";
      xlstest::WriteBytes(path, file);
      host::Ref<host::ISpreadsheetWorkbook> workbook;
      std::string message;
      if (app_->OpenWorkbook(path, {}, workbook, message) != host::S_Ok) {
        EXPECT_NE(message.find(path), std::string::npos) << message;
        continue;
      }
      std::vector<host::CellValue> values;
      std::string text;
      std::int32_t colour;
      for (int row = 1; row <= 40; ++row) {
        const std::string r = std::to_string(row);
        EXPECT_EQ(workbook->ReadRange("A" + r, "IV" + r, values), host::S_Ok);
        EXPECT_EQ(workbook->GetCellFontColor("A" + r, colour), host::S_Ok);
        EXPECT_EQ(workbook->GetCellText("B" + r, text), host::S_Ok);
      }
    }
  }
}

}  // namespace
