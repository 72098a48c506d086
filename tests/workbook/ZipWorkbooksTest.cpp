// .xlsx and .ods workbooks (written by openpyxl and by
// tests/fixtures/workbooks/make_zip_workbooks.py) read as the record reader
// reads them: cell for cell what the same workbook as .xls gives, and the
// cases only these formats have.
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "BiffBuilder.h"
#include "tests/support/TestSupport.h"
#include "workbook/WorkbookApplication.h"
#include "workbook/zip/ZipArchive.h"

namespace {

using host::CellKind;
using host::CellValue;
using Workbook = host::Ref<host::ISpreadsheetWorkbook>;

constexpr std::int32_t kRed = 0x0000FF;  // 0x00BBGGRR
constexpr std::int32_t kBlue = 0xFF0000;

// Turns a zero-based column into letters and appends the row: column 255 starts with c=256, whose
// last letter is 'V' (255 % 26 = 21), then c=9 gives 'I', so "IV"; column 26 gives "AA".
std::string Cell(int column, int row) {
  std::string letters;
  for (int c = column + 1; c > 0; c = (c - 1) / 26)
    letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
  return letters + std::to_string(row);
}

class ZipWorkbooksTest : public testing::Test {
 protected:
  // A failed open is recorded as a test failure and returns an empty reference, on which callers
  // stop with ASSERT_TRUE.
  Workbook Open(const std::string& path) {
    Workbook workbook;
    std::string message;
    EXPECT_EQ(app_->OpenWorkbook(path, {}, workbook, message), host::S_Ok) << path << ": " << message;
    return workbook;
  }
  // Empty on success; a failure must carry a message that names the file's path.
  std::string OpenMessage(const std::string& path) {
    Workbook workbook;
    std::string message;
    if (app_->OpenWorkbook(path, {}, workbook, message) == host::S_Ok) return {};
    EXPECT_NE(message.find(path), std::string::npos) << message;
    return message;
  }
  // A default value when the read gave nothing, so an empty result is never indexed.
  static CellValue Value(host::ISpreadsheetWorkbook& wb, const std::string& cell) {
    std::vector<CellValue> values;
    EXPECT_EQ(wb.ReadRange(cell, cell, values), host::S_Ok);
    return values.empty() ? CellValue{} : values[0];
  }
  static std::string Text(host::ISpreadsheetWorkbook& wb, const std::string& cell) {
    std::string text;
    EXPECT_EQ(wb.GetCellText(cell, text), host::S_Ok);
    return text;
  }
  static std::int32_t Colour(host::ISpreadsheetWorkbook& wb, const std::string& cell) {
    // Starts at 12345, a colour no case expects, so a call that writes nothing cannot pass for a
    // real colour.
    std::int32_t colour = 12345;
    EXPECT_EQ(wb.GetCellFontColor(cell, colour), host::S_Ok);
    return colour;
  }

  // Every cell of the first rows: same value, same displayed text, and the
  // same font colour where the cell holds something.
  void ExpectSameCells(const std::string& xls, const std::string& other, int rows,
                       const std::vector<std::string>& skip = {}) {
    Workbook a = Open(xls), b = Open(other);
    ASSERT_TRUE(a && b);
    for (int row = 1; row <= rows; ++row) {
      std::vector<CellValue> va, vb;
      // Columns A to IV of the row in each workbook, so va and vb are indexed by the zero-based
      // column.
      ASSERT_EQ(a->ReadRange(Cell(0, row), Cell(255, row), va), host::S_Ok);
      ASSERT_EQ(b->ReadRange(Cell(0, row), Cell(255, row), vb), host::S_Ok);
      for (int column = 0; column < 256; ++column) {
        const std::string at = Cell(column, row);
        // Cells the two files hold differently on purpose are skipped whole.
        if (std::find(skip.begin(), skip.end(), at) != skip.end()) continue;
        SCOPED_TRACE(other + " " + at);
        EXPECT_EQ(va[column].kind, vb[column].kind);
        EXPECT_EQ(va[column].text, vb[column].text);
        // The two readings may differ by a few units in the last place.
        EXPECT_DOUBLE_EQ(va[column].number, vb[column].number);
        EXPECT_EQ(va[column].boolean, vb[column].boolean);
        EXPECT_EQ(va[column].errorCode, vb[column].errorCode);
        EXPECT_EQ(Text(*a, at), Text(*b, at));
        // An empty cell's colour is not compared, only that of cells holding something.
        if (va[column].kind != CellKind::Empty) {
          EXPECT_EQ(Colour(*a, at), Colour(*b, at));
        }
      }
    }
  }

  // gtest builds a fixture for every test, so each test gets an application of its own.
  host::Ref<host::ISpreadsheetApplication> app_ = workbook::CreateWorkbookApplication();
};

TEST_F(ZipWorkbooksTest, XlsxTwinsReadAsTheXlsOriginals) {
  auto fixture = [](const char* name) { return xlstest::FixturePath(name); };
  // K2 is a formula without a value in the .xls only; N2:U2 blanks only there.
  ExpectSameCells(fixture("types.xls"), fixture("types.xlsx"), 4,
                  {"K2", "N2", "O2", "P2", "Q2", "R2", "S2", "T2", "U2"});
  // The two date systems and the active sheet, three rows each; the .xlsx twins must give the same
  // serial numbers and the same displayed dates.
  ExpectSameCells(fixture("dates1900.xls"), fixture("dates1900.xlsx"), 3);
  ExpectSameCells(fixture("dates1904.xls"), fixture("dates1904.xlsx"), 3);
  ExpectSameCells(fixture("active_sheet.xls"), fixture("active_sheet.xlsx"), 3);
}

TEST_F(ZipWorkbooksTest, TheExampleRecordWorkbooksReadAlikeInAllThreeKinds) {
  // The .xls workbooks live with the examples, their .xlsx and .ods twins among the test fixtures,
  // under the same names.
  const std::string xls = quortest::SourceDir() + "examples/component-system/Component Record/";
  const std::string zip = quortest::SourceDir() + "tests/fixtures/workbooks/example/";
  for (const std::string name : {"Discretes Component Record", "ICs Component Record",
                                 "Obsolete Parts Component Record"}) {
    // Each of the three workbooks against both zip kinds, over its first 40 rows.
    ExpectSameCells(xls + name + ".xls", zip + name + ".xlsx", 40);
    ExpectSameCells(xls + name + ".xls", zip + name + ".ods", 40);
  }
  const std::string fpga = "Lattice iCE40 Component Record";
  // This workbook sits in a subfolder of the examples and is compared over 20 rows.
  ExpectSameCells(xls + "FPGA/" + fpga + ".xls", zip + fpga + ".xlsx", 20);
  ExpectSameCells(xls + "FPGA/" + fpga + ".xls", zip + fpga + ".ods", 20);
}

// Column A holds a number in a format, column B the text the .xls shows.
TEST_F(ZipWorkbooksTest, NumberFormatsShowAsInTheXls) {
  for (const char* name : {"formats.xlsx", "formats.ods"}) {
    Workbook wb = Open(xlstest::FixturePath(name));
    ASSERT_TRUE(wb);
    for (int row = 1; row <= 20; ++row) {
      // Column B's value is the text the .xls shows; rows where it is empty carry no case.
      const std::string expected = Value(*wb, Cell(1, row)).text;
      if (expected.empty()) continue;
      EXPECT_EQ(Text(*wb, Cell(0, row)), expected) << name << " row " << row;
    }
  }
}

TEST_F(ZipWorkbooksTest, TypesAsOds) {
  // The same nine cells are left out as for the .xlsx twin of this workbook.
  ExpectSameCells(xlstest::FixturePath("types.xls"), xlstest::FixturePath("types.ods"), 4,
                  {"K2", "N2", "O2", "P2", "Q2", "R2", "S2", "T2", "U2"});
}

// One expected cell: its kind, its text and its font colour, kMixed where its runs differ.
struct Expected {
  const char* cell;
  CellKind kind;
  const char* text;  // the value's text, or the displayed text of numbers
  std::int32_t colour;
};

void ExpectCells(host::ISpreadsheetWorkbook& wb, const std::vector<Expected>& cases) {
  for (const Expected& e : cases) {
    SCOPED_TRACE(e.cell);
    std::vector<CellValue> values;
    ASSERT_EQ(wb.ReadRange(e.cell, e.cell, values), host::S_Ok);
    EXPECT_EQ(values[0].kind, e.kind);
    std::string shown;
    wb.GetCellText(e.cell, shown);
    // For text cells the value itself is compared, for every other kind the text as shown, so the
    // "1.5" of a number is its display.
    EXPECT_EQ(e.kind == CellKind::Text ? values[0].text : shown, e.text);
    std::int32_t colour = 0;
    wb.GetCellFontColor(e.cell, colour);
    EXPECT_EQ(colour, e.colour);
  }
}

// The colour expected of a cell whose runs are coloured differently, as in "Black and red".
constexpr std::int32_t kMixed = -1;
constexpr std::int32_t kDarkAccent = 0x604020;  // theme accent 4080C0 darkened by half
constexpr std::int32_t kPaletteEight = 0x563412;

TEST_F(ZipWorkbooksTest, XlsxEdgeCases) {
  Workbook wb = Open(xlstest::FixturePath("edge.xlsx"));
  ASSERT_TRUE(wb);
  ExpectCells(*wb, {
      {"A1", CellKind::Text, "Inline", 0},  // the active tab, a row without reference
      {"B1", CellKind::Number, "1.5", 0},
      {"C1", CellKind::Boolean, "TRUE", 0},
      {"B3", CellKind::Text, "Black and red", kMixed},
      {"C3", CellKind::Text, "All red", kRed},
      {"D3", CellKind::Text, "Kanji", 0},  // the phonetic run is no text
      {"E3", CellKind::Text, "  spaced & escaped  ", 0},
      {"F3", CellKind::Text, "Plain shared", 0},
      {"A4", CellKind::Text, "Cell font blue", kMixed},
      {"B4", CellKind::Text, "formula text", 0},
      {"C4", CellKind::Number, "7", 0},
      {"D4", CellKind::Error, "#N/A", 0},
      {"E4", CellKind::Date, "3/14/2011", kDarkAccent},
      {"F4", CellKind::Number, "2.500", 0},
      {"G4", CellKind::Number, "3", kRed},
      {"H4", CellKind::Number, "4", kPaletteEight},
      {"I4", CellKind::Empty, "", 0},  // a formula without a value
      {"J4", CellKind::Date, "1/1/1900 0:00", 0},
      {"K4", CellKind::Error, "#VALUE!", 0},
      {"L4", CellKind::Boolean, "FALSE", 0},
      {"A5", CellKind::Text, "Merged", 0},
      {"B5", CellKind::Empty, "", kRed},
      {"IV6", CellKind::Number, "256", 0},
      {"IU6", CellKind::Empty, "", kRed},  // the row's format
  });
  EXPECT_EQ(Value(*wb, "A2").kind, CellKind::Empty);
  std::vector<CellValue> values;
  // A range over all 256 columns of row 65536 must read, whatever the fixture holds there.
  EXPECT_EQ(wb->ReadRange("A65536", "IV65536", values), host::S_Ok);
}

TEST_F(ZipWorkbooksTest, OdsEdgeCases) {
  Workbook wb = Open(xlstest::FixturePath("edge.ods"));
  ASSERT_TRUE(wb);
  ExpectCells(*wb, {
      {"A1", CellKind::Text, "Active table", 0},
      {"A2", CellKind::Text, "Black and red", kMixed},
      {"B2", CellKind::Text, "All red", kRed},
      {"C2", CellKind::Text, "Bold still black", 0},
      {"D2", CellKind::Text, "red in blue", kRed},
      {"E2", CellKind::Text, "x", kRed},  // colour of the parent style
      {"A3", CellKind::Text, "a   b\tc\nd", 0},
      {"B3", CellKind::Text, "one\ntwo", 0},  // the note is no text
      {"C3", CellKind::Text, "attribute", 0},
      {"D3", CellKind::Empty, "", kBlue},     // covered; the column's format
      {"E3", CellKind::Number, "2.5", 0},
      {"G3", CellKind::Number, "2.5", 0},
      {"H3", CellKind::Text, "after", 0},
      {"A4", CellKind::Text, "same row", 0},
      {"B6", CellKind::Number, "7", 0},  // the third of three repeated rows
      {"A7", CellKind::Empty, "", 0},
      {"D9", CellKind::Empty, "", kBlue},
  });
  // No settings: the first table; an active table that is not there: the
  // first table too. The file's name does not decide its kind.
  for (const char* name : {"no_settings.ods", "ods_named.xls"}) {
    // The second file is an .ods though its name ends in .xls; both must show the first table's
    // A1.
    Workbook first = Open(xlstest::FixturePath(name));
    ASSERT_TRUE(first);
    EXPECT_EQ(Value(*first, "A1").text, "Not active") << name;
  }
}

TEST_F(ZipWorkbooksTest, KindByContentNotByName) {
  // An .xlsx under an .xls name, taken for what its content is.
  Workbook wb = Open(xlstest::FixturePath("xlsx_named.xls"));
  ASSERT_TRUE(wb);
  // 39154 in the 1904 date system, and the same day as an ISO date.
  EXPECT_EQ(Text(*wb, "A1"), "3/14/2011");
  EXPECT_EQ(Text(*wb, "B1"), "3/14/2011");
  EXPECT_EQ(Value(*wb, "A1").number, Value(*wb, "B1").number);
}

// A zip archive of the given entries, written with libzip.
std::string WriteZip(const std::string& path,
                     const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  // ZIP_TRUNCATE starts from an empty archive even when the path already holds a file.
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_TRUE(archive);
  // zip_source_buffer with 0 as its last argument keeps a pointer to the bytes and libzip reads
  // them at zip_close, so every text is kept here until then; reserving first stops push_back from
  // moving strings a source already points into.
  std::vector<std::string> keep;
  keep.reserve(entries.size());
  for (const auto& [name, text] : entries) {
    keep.push_back(text);
    zip_source_t* source = zip_source_buffer(archive, keep.back().data(), keep.back().size(), 0);
    // ZIP_FL_OVERWRITE lets a later entry of the same name replace an earlier one.
    zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE);
  }
  EXPECT_EQ(zip_close(archive), 0);
  // The path comes back so a call can sit inside Open or OpenMessage.
  return path;
}

const std::string kContentTypes = "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
const std::string kMain = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";

// Four entries in a fixed order: content types, a workbook whose one sheet "S" has r:id r1,
// relationships giving r1 the target s.xml, and that sheet; callers rely on it, index 2 being the
// relationships and the last entry the sheet.
std::vector<std::pair<std::string, std::string>> XlsxWithSheet(const std::string& sheet) {
  return {{"[Content_Types].xml", kContentTypes},
          {"xl/workbook.xml",
           "<workbook " + kMain + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\"S\" r:id=\"r1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"s.xml\"/></Relationships>"},
          {"xl/s.xml", sheet}};
}

// On failure the whole text searched is printed.
#define EXPECT_CONTAINS(text, part) EXPECT_NE((text).find(part), std::string::npos) << (text)

TEST_F(ZipWorkbooksTest, BrokenPackagesFailWithAMessage) {
  const std::string folder = quortest::MakeTempFolder("zipwb");
  auto open = [&](const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    return OpenMessage(WriteZip(folder + name, entries));
  };
  // A zip of one plain text file.
  EXPECT_CONTAINS(open("other.zip", {{"readme.txt", "hello"}}), "neither an .xlsx nor an .ods");
  // An OpenDocument package whose mimetype names a text document, not a spreadsheet.
  EXPECT_CONTAINS(open("text.odt", {{"mimetype", "application/vnd.oasis.opendocument.text"},
                                    {"content.xml", "<x/>"}}),
                  "another kind");
  // The sheet stops inside open elements, so its XML is refused.
  EXPECT_CONTAINS(open("bad.xlsx", XlsxWithSheet("<worksheet " + kMain + "><sheetData><row>")),
                  "not well-formed");
  // One entity expands another four times; the refusal must name the document type, not the
  // entities.
  const std::string laughs =
      "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
      "<worksheet " + kMain + "><sheetData><row><c t=\"inlineStr\"><is><t>&b;</t></is></c></row>"
      "</sheetData></worksheet>";
  EXPECT_CONTAINS(open("laughs.xlsx", XlsxWithSheet(laughs)), "document type");
  std::string deep = "<worksheet " + kMain + ">";
  // 1000 open elements below the root, far past the parser's depth bound of 256.
  for (int i = 0; i < 1000; ++i) deep += "<x>";
  EXPECT_CONTAINS(open("deep.xlsx", XlsxWithSheet(deep)), "nest too deeply");
  // A reference one row past 1048576 is refused, and the message quotes it.
  EXPECT_CONTAINS(open("ref.xlsx", XlsxWithSheet("<worksheet " + kMain + "><sheetData><row>"
                                                 "<c r=\"A1048577\"><v>1</v></c></row></sheetData></worksheet>")),
                  "A1048577");
  // Shared string 3 is asked for while the package holds no shared strings at all.
  EXPECT_CONTAINS(open("sst.xlsx", XlsxWithSheet("<worksheet " + kMain + "><sheetData><row>"
                                                 "<c t=\"s\"><v>3</v></c></row></sheetData></worksheet>")),
                  "shared string 3");
  // 100 MB of one character compress to a few hundred kilobytes.
  EXPECT_CONTAINS(open("bomb.xlsx", XlsxWithSheet(std::string(100 << 20, ' '))), "zip bomb");
  auto rows = XlsxWithSheet("");
  // Dropping the last entry removes the sheet part that the relationships still point to.
  rows.pop_back();
  EXPECT_CONTAINS(open("nosheet.xlsx", rows), "missing");
  // A row of values repeated a million times is laid out only where cells
  // can be asked for, and not beyond a bound of copies.
  const std::string ods =
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
      "<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"1048576\">"
      "<table:table-cell office:value-type=\"float\" office:value=\"1\" table:number-columns-repeated=\"%d\"/>"
      "</table:table-row></table:table></office:spreadsheet></office:body></office:document-content>";
  // Puts the column count in place of "%d", so one row holds that many copies of the value and is
  // repeated 1048576 times.
  auto odsWith = [&](int columns) {
    std::string content = ods;
    content.replace(content.find("%d"), 2, std::to_string(columns));
    return std::vector<std::pair<std::string, std::string>>{
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}};
  };
  // Two columns read without a message.
  EXPECT_EQ(open("rows.ods", odsWith(2)), "");
  Workbook many = Open(folder + "rows.ods");
  ASSERT_TRUE(many);
  // The repeats reach row 65536, where column B holds 1.
  EXPECT_EQ(Value(*many, "B65536").number, 1);
  // 1024 columns on each of 1048576 rows is refused by the bound of copies.
  EXPECT_CONTAINS(open("copies.ods", odsWith(1024)), "repeats its cells");
}

TEST_F(ZipWorkbooksTest, TruncatedAndDamagedArchives) {
  const std::string folder = quortest::MakeTempFolder("zipcut");
  for (const char* name : {"types.xlsx", "edge.ods", "edge.xlsx"}) {
    const xlstest::Bytes file = xlstest::ReadBytes(xlstest::FixturePath(name));
    // Cut to 4 bytes, 100 bytes, half and one byte short: each must fail with a message.
    for (std::size_t length : {std::size_t{4}, std::size_t{100}, file.size() / 2, file.size() - 1}) {
      SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(length));
      xlstest::WriteBytes(folder + "cut", xlstest::Bytes(file.begin(), file.begin() + length));
      EXPECT_FALSE(OpenMessage(folder + "cut").empty());
    }
    // Each copy has one byte flipped with 0x5A, every 97th from offset 30; the open may succeed or
    // fail, and when it succeeds A1 is read, so no result is required beyond returning.
    for (std::size_t at = 30; at < file.size(); at += 97) {
      xlstest::Bytes damaged = file;
      damaged[at] ^= 0x5A;
      xlstest::WriteBytes(folder + "damaged", damaged);
      Workbook wb;
      std::string message;
      if (app_->OpenWorkbook(folder + "damaged", {}, wb, message) == host::S_Ok) Value(*wb, "A1");
    }
  }
}

// The zip checksum bit by bit, as the format defines it.
std::uint32_t PlainCrc32(const char* data, std::size_t size) {
  // The register starts with all bits set and takes each byte low bit first, against the reflected
  // polynomial 0xEDB88320.
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= static_cast<unsigned char>(data[i]);
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // XORed in only then, without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  // After the final inversion an empty input gives 0.
  return ~crc;
}

TEST(ZipChecksumTest, QuickSumIsThePlainOneAtAnyLengthAndInPieces) {
  std::string bytes(70000, '\0');
  std::uint32_t seed = 12345;
  // A linear congruential sequence seeded with 12345 fills each byte from the top byte of its
  // step, the same bytes on every run.
  for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 24);
  // Starts at offsets 0, 1 and 7 with every length below 300, so unaligned starts and every
  // leftover length meet the plain sum.
  for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{7}})
    for (std::size_t size = 0; size < 300; ++size)
      ASSERT_EQ(workbook::zip::Crc32(0, bytes.data() + offset, size), PlainCrc32(bytes.data() + offset, size))
          << offset << "+" << size;
  std::uint32_t pieces = 0;
  // Pieces of 1, 4, 13, 40, 121, 364, 1093, 3280, then 1643 (9840 % 4099 + 1); each sum is passed
  // in as the start of the next, so the chain must equal one sum over all 70000 bytes.
  for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 % 4099 + 1)
    pieces = workbook::zip::Crc32(pieces, bytes.data() + at, std::min(piece, bytes.size() - at));
  EXPECT_EQ(pieces, PlainCrc32(bytes.data(), bytes.size()));
}

TEST_F(ZipWorkbooksTest, DeflatedPartWithAWrongChecksumFails) {
  const std::string folder = quortest::MakeTempFolder("zipcrc");
  std::string rows;
  // Values 0 to 199 down column A, so A200 holds 199.
  for (int row = 0; row < 200; ++row)
    rows += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" +
            std::to_string(row) + "\"/></table:table-row>";
  const std::string path = WriteZip(folder + "sum.ods", {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"content.xml", "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body>"
                      "<office:spreadsheet><table:table table:name=\"T\">" + rows +
                      "</table:table></office:spreadsheet></office:body></office:document-content>"}});
  Workbook good = Open(path);
  ASSERT_TRUE(good);
  EXPECT_EQ(Value(*good, "A200").number, 199);
  // The same checksum, one bit off, in the local header and the directory.
  xlstest::Bytes file = xlstest::ReadBytes(path);
  const std::string text(file.begin(), file.end());
  int patched = 0;
  // At each place the name occurs: a local header has 30 fixed bytes before its name with the CRC
  // at offset 14, a directory entry 46 with the CRC at offset 16; flipping both keeps them
  // agreeing, so only the check of the data can catch it.
  for (std::size_t at = text.find("content.xml"); at != std::string::npos; at = text.find("content.xml", at + 1)) {
    if (at >= 30 && text.compare(at - 30, 4, "PK\x03\x04") == 0) file[at - 30 + 14] ^= 1, ++patched;
    if (at >= 46 && text.compare(at - 46, 4, "PK\x01\x02") == 0) file[at - 46 + 16] ^= 1, ++patched;
  }
  // Exactly one local header and one directory entry must have been changed.
  ASSERT_EQ(patched, 2);
  xlstest::WriteBytes(folder + "wrong.ods", file);
  EXPECT_CONTAINS(OpenMessage(folder + "wrong.ods"), "CRC");
}

// The readers take common cells a quicker way; every other spelling of the
// same cells must read alike, and cells of a foreign namespace not at all.
TEST_F(ZipWorkbooksTest, CellsReadAlikeHoweverTheyAreWritten) {
  const std::string folder = quortest::MakeTempFolder("zipspell");
  // The plain spelling: double quotes, r before t, no prefix and one entity reference.
  const std::string plain = "<c r=\"A1\"><v>1.5</v></c><c r=\"B1\" t=\"str\"><v>a&amp;b</v></c><c r=\"C1\" t=\"b\"><v>1</v></c>";
  // The same three cells with single quotes and t before r, under a prefix bound to the main
  // namespace, and with a formula, an extra attribute, a numeric reference, CDATA and white space
  // around and inside the tags.
  const std::vector<std::pair<std::string, std::string>> xlsx = {
      {"plain", "<worksheet " + kMain + "><sheetData><row>" + plain + "</row></sheetData></worksheet>"},
      {"quotes", "<worksheet " + kMain + "><sheetData><row><c r='A1'><v>1.5</v></c><c r=\"B1\" t='str'><v>a&amp;b</v></c>"
                 "<c t=\"b\" r=\"C1\"><v>1</v></c></row></sheetData></worksheet>"},
      {"prefix", "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData><x:row>"
                 "<x:c r=\"A1\"><x:v>1.5</x:v></x:c><x:c r=\"B1\" t=\"str\"><x:v>a&amp;b</x:v></x:c><x:c r=\"C1\" t=\"b\">"
                 "<x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>"},
      {"extra", "<worksheet " + kMain + "><sheetData><row><c r=\"A1\" cm=\"1\"><f>1+0.5</f><v>1.5</v></c>"
                "<c r=\"B1\" t=\"str\"><v>a&#38;b</v></c><c  r=\"C1\"  t=\"b\" >\n<v><![CDATA[1]]></v>\n</c></row></sheetData></worksheet>"}};
  for (const auto& [name, sheet] : xlsx) {
    SCOPED_TRACE(name);
    Workbook wb = Open(WriteZip(folder + name + ".xlsx", XlsxWithSheet(sheet)));
    ASSERT_TRUE(wb);
    EXPECT_EQ(Value(*wb, "A1").number, 1.5);
    EXPECT_EQ(Text(*wb, "B1"), "a&b");
    EXPECT_EQ(Value(*wb, "C1").kind, CellKind::Boolean);
  }
  // A cell element in another namespace is no cell, so A1 stays empty.
  Workbook foreign = Open(WriteZip(folder + "foreign.xlsx", XlsxWithSheet(
      "<worksheet " + kMain + "><sheetData><row><c xmlns=\"urn:other\" r=\"A1\"><v>1</v></c></row></sheetData></worksheet>")));
  ASSERT_TRUE(foreign);
  EXPECT_EQ(Value(*foreign, "A1").kind, CellKind::Empty);

  const std::string ns = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" ";
  // Builds content.xml with the table namespace bound to the given prefix, so names are matched by
  // their namespace and not by how they are spelled.
  auto ods = [&](const std::string& tablePrefix, const std::string& row) {
    const std::string t = tablePrefix + ":";
    return std::vector<std::pair<std::string, std::string>>{
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml", "<office:document-content " + ns + "xmlns:" + tablePrefix +
                            "=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:spreadsheet>"
                            "<" + t + "table " + t + "name=\"T\"><" + t + "table-row>" + row + "</" + t + "table-row></" + t +
                            "table></office:spreadsheet></office:body></office:document-content>"}};
  };
  // Number cells with and without a paragraph, a span in a paragraph, a comment, a currency
  // attribute, and references in values and texts.
  const std::vector<std::tuple<std::string, std::string, std::string>> odsCases = {
      {"plain", "table", "<table:table-cell office:value-type=\"float\" office:value=\"1.5\"><text:p>1.5</text:p></table:table-cell>"
                         "<table:table-cell office:value-type=\"string\"><text:p>a</text:p><text:p>b</text:p></table:table-cell>"},
      {"prefix", "t", "<t:table-cell office:value-type=\"float\" office:value=\"1.5\"/>"
                      "<t:table-cell office:value-type=\"string\"><text:p>a</text:p><text:p>b</text:p></t:table-cell>"},
      {"spelled", "table", "<table:table-cell office:value-type='float' office:value=\"1.5\" office:currency=\"EUR\"/>"
                           "<table:table-cell office:value-type=\"string\"><text:p>a</text:p><text:p><text:span>b</text:span></text:p>"
                           "<!-- a note --></table:table-cell>"},
      {"references", "table", "<table:table-cell office:value-type=\"float\" office:value=\"1&#46;5\"></table:table-cell>"
                              "<table:table-cell office:value-type=\"string\"><text:p>&#97;</text:p><text:p>b</text:p></table:table-cell>"}};
  for (const auto& [name, prefix, row] : odsCases) {
    SCOPED_TRACE(name);
    Workbook wb = Open(WriteZip(folder + name + ".ods", ods(prefix, row)));
    ASSERT_TRUE(wb);
    EXPECT_EQ(Value(*wb, "A1").number, 1.5);
    // The two paragraphs of one cell join with a newline.
    EXPECT_EQ(Text(*wb, "B1"), "a\nb");
  }
}

const std::string kOdsNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// An .ods package whose content holds the given body (tables and what else).
std::vector<std::pair<std::string, std::string>> OdsWithBody(const std::string& body) {
  // The mimetype, then content.xml wrapping the body in the document, body and spreadsheet
  // elements with three namespaces bound.
  return {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
          {"content.xml", "<office:document-content " + kOdsNamespaces + "><office:body><office:spreadsheet>" + body +
                              "</office:spreadsheet></office:body></office:document-content>"}};
}

std::string Repeated(const std::string& piece, int times) {
  std::string all;
  all.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) all += piece;
  return all;
}

// One shared text of length bytes shown by cells A1 to A<cells>.
std::vector<std::pair<std::string, std::string>> XlsxSharingOneText(std::size_t length, int cells) {
  std::string rows;
  // Each row holds one cell of type s pointing at shared string 0.
  for (int row = 1; row <= cells; ++row) rows += "<row><c t=\"s\"><v>0</v></c></row>";
  auto entries = XlsxWithSheet("<worksheet " + kMain + "><sheetData>" + rows + "</sheetData></worksheet>");
  // entries[2] is the relationships part; a second relationship, to t.xml, goes in just before its
  // closing tag.
  entries[2].second.insert(entries[2].second.find("</Relationships>"),
                           "<Relationship Id=\"r2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships/sharedStrings\" Target=\"t.xml\"/>");
  // The shared strings part holds a single item of length characters.
  entries.emplace_back("xl/t.xml", "<sst " + kMain + "><si><t>" + std::string(length, 'x') + "</t></si></sst>");
  return entries;
}

// One shared text of length bytes shown by cells A1 to A<cells> of an .xls.
xlstest::Bytes XlsSharingOneText(std::size_t length, int cells) {
  std::vector<std::pair<std::uint16_t, xlstest::Data>> sheet;
  // One record per row at column 0; the second record carries cells and 1 before the single text.
  for (int row = 0; row < cells; ++row) sheet.emplace_back(0x00FD, xlstest::Data().U16(row).U16(0).U16(0).U32(0));
  const xlstest::Data sst = xlstest::Data().U32(cells).U32(1).Text(std::string(length, 'x'));
  return xlstest::CompoundFile("Workbook", xlstest::OneSheetWorkbook(sheet, {{0x00FC, sst}}));
}

// Rows of blank cells "<c/>", 256 to a row: 12 bytes kept for every 4 of XML.
std::vector<std::pair<std::string, std::string>> XlsxOfBlankCells(int rows) {
  // 20,000 rows make 5,120,000 cells and 61,440,000 bytes kept at the rate above; 2,000 rows keep
  // a tenth of that.
  const std::string row = "<row>" + Repeated("<c/>", 256) + "</row>";
  return XlsxWithSheet("<worksheet " + kMain + "><sheetData>" + Repeated(row, rows) + "</sheetData></worksheet>");
}

// The cells kept, and a text once for every cell that shows it, count
// against the workbook's budget, however little markup makes them: runs of
// spaces, shared texts, repeated cells. What the budget allows still reads.
TEST_F(ZipWorkbooksTest, KeptCellsAndTheirTextsCountAgainstTheBudget) {
  const std::string folder = quortest::MakeTempFolder("ziptext");
  // The repeat goes to rows and to columns, so "64" makes 64 × 64 = 4096 cells of one text and "8"
  // makes 64.
  const auto odsCell = [](const std::string& inside, const std::string& repeat = "1") {
    return OdsWithBody("<table:table table:name=\"T\"><table:table-row table:number-rows-repeated=\"" + repeat +
                       "\"><table:table-cell office:value-type=\"string\" table:number-columns-repeated=\"" + repeat +
                       "\"><text:p>" + inside + "</text:p></table:table-cell></table:table-row></table:table>");
  };
  // One element standing for 1024 spaces.
  const std::string spaces = "<text:s text:c=\"1024\"/>";
  const std::string longText(64 << 10, 'y');
  struct Case {
    std::string name;
    std::function<void(const std::string&)> write;
    std::string failure;  // "" when it reads
    std::size_t a1Length;
  };
  const auto zip = [](std::vector<std::pair<std::string, std::string>> entries) {
    return [entries](const std::string& path) { WriteZip(path, entries); };
  };
  const auto xls = [](xlstest::Bytes bytes) { return [bytes](const std::string& path) { xlstest::WriteBytes(path, bytes); }; };
  const std::string tooMuch = "far more text than a file of its size explains";
  // spaces.ods asks for 80,000 × 1024 spaces, few-spaces one a, 1,024,000 spaces, 3 more and b;
  // the paragraph of a number cell is no text; 64 KiB shared by 2048 cells is 128 MiB, by 256
  // cells 16 MiB; repeated.ods shows 64 KiB in 4096 cells, few-repeated in 64; the .xls cases make
  // 16384 and 1024 times 8000 bytes.
  const std::vector<Case> cases = {
      {"spaces.ods", zip(odsCell("a" + Repeated(spaces, 80'000))), tooMuch, 0},
      {"few-spaces.ods", zip(odsCell("a" + Repeated(spaces, 1'000) + "<text:s text:c=\"3\"/>b")), "", 1 + 1'024'000 + 3 + 1},
      {"spaces-in-a-number.ods", zip(OdsWithBody("<table:table table:name=\"T\"><table:table-row><table:table-cell "
                                                 "office:value-type=\"float\" office:value=\"1\"><text:p>" +
                                                 Repeated(spaces, 80'000) + "</text:p></table:table-cell></table:table-row>"
                                                 "</table:table>")), "", 0},
      {"shared.xlsx", zip(XlsxSharingOneText(64 << 10, 2048)), tooMuch, 0},
      {"few-shared.xlsx", zip(XlsxSharingOneText(64 << 10, 256)), "", 64 << 10},
      {"repeated.ods", zip(odsCell(longText, "64")), tooMuch, 0},
      {"few-repeated.ods", zip(odsCell(longText, "8")), "", 64 << 10},
      {"shared.xls", xls(XlsSharingOneText(8000, 16384)), tooMuch, 0},
      {"few-shared.xls", xls(XlsSharingOneText(8000, 1024)), "", 8000},
      {"blank-cells.xlsx", zip(XlsxOfBlankCells(20'000)), "far more cells than a file of its size explains", 0},
      {"few-blank-cells.xlsx", zip(XlsxOfBlankCells(2'000)), "", 0},
  };
  // A case that must fail is checked only for its message; one that reads is opened again and the
  // length of A1's text compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.write(folder + c.name);
    const std::string message = OpenMessage(folder + c.name);
    if (!c.failure.empty()) {
      EXPECT_CONTAINS(message, c.failure);
      continue;
    }
    ASSERT_EQ(message, "");
    Workbook wb = Open(folder + c.name);
    ASSERT_TRUE(wb);
    EXPECT_EQ(Value(*wb, "A1").text.size(), c.a1Length);
  }
}

// A second reading of a part (the settings name a table the content does
// not hold, so the content is read again for its first table) costs the
// budget nothing more: the file reads as the one naming its table.
TEST_F(ZipWorkbooksTest, APartReadTwiceCountsOnce) {
  const std::string folder = quortest::MakeTempFolder("ziponce");
  // 36 MiB of white space compress to little: two readings would exceed the
  // budget (64 MiB and 100 times the file).
  const std::string body = std::string(36 << 20, ' ') +
                           "<table:table table:name=\"First\"><table:table-row><table:table-cell "
                           "office:value-type=\"float\" office:value=\"7\"/></table:table-row></table:table>";
  // Adds settings.xml, whose ActiveTable item names the given table.
  const auto withSettings = [&](const std::string& active) {
    auto entries = OdsWithBody(body);
    entries.emplace_back("settings.xml",
                         "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\"><office:settings>"
                         "<config:config-item config:name=\"ActiveTable\" config:type=\"string\">" + active +
                         "</config:config-item></office:settings></office:document-settings>");
    return entries;
  };
  // "First" is found in one reading; "Missing" makes the content be read a second time for its
  // first table; both must open with 7 in A1.
  for (const std::string active : {"First", "Missing"}) {
    SCOPED_TRACE(active);
    const std::string path = WriteZip(folder + active + ".ods", withSettings(active));
    ASSERT_EQ(OpenMessage(path), "");
    Workbook wb = Open(path);
    ASSERT_TRUE(wb);
    EXPECT_EQ(Value(*wb, "A1").number, 7);
  }
}

}  // namespace
