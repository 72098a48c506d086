// The record sheet reader against an in-memory spreadsheet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Text.h"
#include "records/RecordColumns.h"
#include "records/RecordSheet.h"
#include "shell/MessageLogger.h"
#include "tests/records/MemorySheet.h"

namespace {

// A function-local static, so the exported host hook below and the tests share one list; SetUp
// clears it, so each test counts only its own message boxes.
std::vector<std::string>& MessageBoxes() {
  static std::vector<std::string> boxes;
  return boxes;
}

}  // namespace

// The host's common message box, found by the reader through the host exports.
extern "C" __attribute__((visibility("default"), used)) host::HResult QuorHost_MessageBox(const char* caption,
                                                                                          const char* text, int) {
  // Caption and text are joined into one string so a test can search it for a row or cell
  // reference; returning success lets the reader carry on after showing the box.
  MessageBoxes().push_back(std::string(caption) + ": " + text);
  return host::S_Ok;
}

namespace {

using quor::TRecord;
using quor::TRecordSheet;
using quortest::TMemoryApplication;
using quortest::TMemoryBook;

// Written into row 2 by Book; the order matches the Column numbers below, so cHeaders[i] sits in
// column i + 1.
const std::vector<std::string> cHeaders = {
    "Component Name",   "Document Revision", "Package Document Revision", "Manufacturer Abbrev.",
    "Class Abbrev.",    "PCB Name 1",        "MRF PKG Code 1",            "Max Height (mm)",
    "PCB Description 1", "IPC Standard 1",   "PCB Name 2",                "MFR PKG Code 2",
    "PCB Description 2", "IPC Standard 2",   "Kind"};
// One-based spreadsheet columns in header order: cName = 1 is column A, cCode = 7 is G and cKind =
// 15 is the last header.
enum Column { cName = 1, cDocRev, cPkgRev, cMfr, cClass, cPcb, cCode, cHeight, cDesc, cIpc, cPcb2, cCode2, cDesc2, cIpc2, cKind };

class RecordSheetTest : public ::testing::Test {
 protected:
  // Both message sinks are reset so box and log counts belong to one test; "PCB" is the kind that
  // finds its columns by header, while "FPGA" reads fixed positions, as the FPGA layout test
  // shows.
  void SetUp() override {
    MessageBoxes().clear();
    quor::ResetMessageLog();
    sheet.RecordKind = "PCB";
  }

  // Only the header row is written; tests put data from row 5 on, and the first test checks that
  // rows 3 and 4 are never read.
  std::shared_ptr<TMemoryBook> Book(const std::string& file, const std::vector<std::string>& headers = cHeaders) {
    auto book = app->AddBook(file);
    book->SetRow(2, headers);
    return book;
  }
  // A data row: name, then the columns from Manufacturer Abbrev. on.
  static void Row(TMemoryBook& book, int row, const std::vector<std::string>& texts) {
    // The name goes to column A; texts[i] for i >= 1 goes to column cMfr + i - 1, so both revision
    // columns are skipped. Example: {"D1", "NXP", "", "SOD123"} puts NXP in column 4, "" in column
    // 5 and SOD123 in column 6, "PCB Name 1".
    book.SetText(row, cName, texts.at(0));
    for (std::size_t i = 1; i < texts.size(); ++i) book.SetText(row, cMfr + static_cast<int>(i) - 1, texts[i]);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, record] : sheet.Records()) names.push_back(name);
    return names;
  }
  // at() throws on a bad index, so tests ASSERT the record count before calling this.
  const TRecord& Record(std::size_t i) const { return *sheet.Records().at(i).second; }
  std::string PackageCodes(const std::string& name) const {
    const auto* line = sheet.PackageCodes().Find(name);
    return line ? line->Value : "<none>";
  }
  int LoggedErrors() const {
    int count = 0;
    // rfind(..., 0) == 0 is a prefix test: log lines begin with the quoted message class, as the
    // logger tests show.
    for (const std::string& line : quor::LogLines()) count += line.rfind("\"Error\"", 0) == 0;
    return count;
  }

  host::Ref<TMemoryApplication> app = host::MakeRef<TMemoryApplication>();
  // The sheet reaches the application only through this factory, so QuitCount and the book's call
  // counts observe everything Load does.
  TRecordSheet sheet{[this] { return host::Ref<host::ISpreadsheetApplication>(app); }};
};

TEST_F(RecordSheetTest, ReadsFieldsByHeaderAndAppliesDefaults) {
  auto book = Book("/w/Diodes COMPONENT RECORD rev2.xls");
  Row(*book, 5, {"D1", "NXP", "", "SOD123", "C1", "1.5", "Small, flat", "SOD123N", "SOT23", "C2", "d2", "SOT23M"});
  // A number whose display text is "2.00"; the record keeps the displayed text, not the bare value
  // 2.
  book->SetNumber(5, cDocRev, 2, "2.00");
  // Empty manufacturer and class cells take the defaults "NoManufacturer" and "NoComponentClass";
  // the single-letter IPC standard "n" becomes empty.
  Row(*book, 6, {"D2", "", "DIO", "SOD123", "c1", "", "", "n"});
  sheet.UsePackageRefCodes = true;
  sheet.Load("/w/Diodes COMPONENT RECORD rev2.xls");

  EXPECT_EQ(sheet.WorkbookName(), "Diodes");
  ASSERT_EQ(Names(), (std::vector<std::string>{"D1", "D2"}));
  const TRecord& d1 = Record(0);
  EXPECT_EQ(d1.RecordKind, "PCB");
  EXPECT_TRUE(d1.UsePackageRefCodes);
  EXPECT_EQ(d1.ManufacturerAbbrev, "NXP");
  EXPECT_EQ(d1.ClassAbbrev, "NoComponentClass");
  EXPECT_EQ(d1.DocumentRevision, "2.00");  // displayed text, number format applied
  EXPECT_EQ(d1.PcbDescription, "Small, flat");
  // "SOD123N" in IPC Standard 1 is read as "SOD123", while the model's "SOT23M" stays whole.
  EXPECT_EQ(d1.IpcStandard, "SOD123");
  EXPECT_EQ(d1.PCBModels[0][quor::TPCBModelElement::PcbName], "SOT23");
  EXPECT_EQ(d1.PCBModels[0][quor::TPCBModelElement::IpcStandard], "SOT23M");  // models keep their letter
  EXPECT_EQ(d1.PCBModels[0][quor::TPCBModelElement::IpcNextColumn], "");     // "Kind" is no part of it here
  const TRecord& d2 = Record(1);
  EXPECT_EQ(d2.ManufacturerAbbrev, "NoManufacturer");
  EXPECT_EQ(d2.IpcStandard, "");  // "n" loses its one letter
  EXPECT_FALSE(book->WasRead(3));
  EXPECT_FALSE(book->WasRead(4));
  // One load closes its workbook once and quits the application once.
  EXPECT_EQ(book->CountCalls("close"), 1);
  EXPECT_EQ(app->QuitCount, 1);
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(RecordSheetTest, HeaderMatchingIgnoresCaseButNotBlanksAndTakesTheRightmost) {
  // "kind " keeps its trailing blank and so matches nothing; "SubKind" and "subkind" both match
  // and the rightmost, column 6, is used.
  auto book = Book("/w/h.xls", {"Component Name", "Document Revision", "Package Document Revision", "kind ",
                                "SubKind", "subkind", "SIM Note3", "x", "check"});
  book->SetRow(5, {"R1", "", "", "A", "B", "C", "", "", "marker"});
  sheet.Load("/w/h.xls");
  ASSERT_EQ(sheet.Records().size(), 1u);
  EXPECT_EQ(Record(0).SimKind, "");
  EXPECT_EQ(Record(0).SimSubKind, "C");
  EXPECT_EQ(Record(0).SimCheck1, "marker");  // two columns right of "SIM Note3"
  EXPECT_EQ(sheet.ColumnIndex(quor::FindRecordHeader("SubKind")), 6);
  // An absent header gives column index 0.
  EXPECT_EQ(sheet.ColumnIndex(quor::FindRecordHeader("Kind")), 0);
}

TEST_F(RecordSheetTest, OffsetFromAnAbsentHeaderReadsNothing) {
  // Without "PCB3D Type" its neighbours must not fall back to columns A and B.
  auto book = Book("/w/o.xls", {"Component Name", "Document Revision", "Package Document Revision", "PCB3D Name"});
  book->SetRow(5, {"R1", "x", "y", "3D"});
  sheet.Load("/w/o.xls");
  ASSERT_EQ(sheet.Records().size(), 1u);
  EXPECT_EQ(Record(0).Pcb3dCheck1, "");
  EXPECT_EQ(Record(0).Pcb3dCheck2, "");
  // "PCB3D Name" is column 4, and an offset of -5 lands at -1, so the field stays empty instead of
  // wrapping or clamping.
  EXPECT_EQ(Record(0).SimCheck2, "");  // "PCB3D Name" - 5 lies left of column A
  EXPECT_EQ(Record(0).LinksEnabled, "");
}

TEST_F(RecordSheetTest, TheNameHeaderMustBeSpelledExactly) {
  // The last one: a correct header left of a lower-case one, which wins the column.
  const std::vector<std::vector<std::string>> variants = {
      {"component name"}, {"Component Name "}, {"Component Name", "x", "x", "x", "component name"}};
  for (const auto& variant : variants) {
    // The last spelling labels each failure so the failing variant can be told apart.
    const std::string spelling = variant.back();
    auto headers = cHeaders;
    headers.erase(headers.begin());
    headers.insert(headers.begin(), variant.begin(), variant.end());
    auto book = Book("/w/lower.xls", headers);
    book->SetRow(5, {"R1"});
    sheet.Load("/w/lower.xls");
    EXPECT_TRUE(sheet.Records().empty()) << spelling;
    EXPECT_FALSE(sheet.Report().HeaderAccepted) << spelling;
    EXPECT_FALSE(book->WasRead(5)) << spelling;
  }
}

// Row 6 is red, row 7 red and empty, row 8 mixed (-1); all three are skipped. Row 9 is read, the
// empty row 10 ends the loop, and row 11 is never read.
TEST_F(RecordSheetTest, ColouredRowsAreSkippedAndTheFirstEmptyRowEnds) {
  auto book = Book("/w/c.xls");
  book->SetRow(5, {"R5"});
  book->SetRow(6, {"R6"});
  book->SetFontColor(6, 1, 0xFF0000);
  book->SetFontColor(7, 1, 0xFF0000);  // empty but red: skipped, does not end the loop
  book->SetFontColor(8, 1, -1);        // mixed colours count as coloured
  book->SetRow(8, {"R8"});
  book->SetRow(9, {"R9"});
  book->SetRow(11, {"R11"});
  sheet.Load("/w/c.xls");
  EXPECT_EQ(Names(), (std::vector<std::string>{"R5", "R9"}));
  EXPECT_EQ(sheet.Report().SkippedRows, (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(sheet.Report().EndRow, 10);
  EXPECT_FALSE(book->WasRead(11));
}

// Every field a record is read into, with its name and row.
std::vector<std::string> FieldTexts(TRecord record) {
  // Name, sheet row and the text of every column rule's field, so two records can be compared
  // field by field.
  std::vector<std::string> texts = {std::string(record.ComponentName), std::to_string(record.SheetRow)};
  for (const quor::TColumnRule& rule : quor::ColumnRules()) texts.emplace_back(rule.Field.Read(record));
  return texts;
}

TEST_F(RecordSheetTest, StreamHandsOnWhatLoadKeeps) {
  auto book = Book("/w/s.xls");
  Row(*book, 5, {"R1", "M", "C", "SOT23", "C1", "1.5", "Small", "", "SOD80", "K2", "Glass"});
  Row(*book, 6, {"Red", "M", "C", "RED"});
  book->SetFontColor(6, 1, 0xFF0000);
  // "r1" repeats "R1" apart from case and is reported once in DuplicateNames, yet the three handed
  // records (rows 5, 7 and 8) show it is still kept.
  Row(*book, 7, {"r1", "", "", "SOT23", "C2", "2", "Other", "SOT23N"});
  Row(*book, 8, {"R8", "M", "C", "P8"});
  Row(*book, 9, {"R9", "M", "C", "P9"});
  // An error value in row 9 column G stops the read there; the records from earlier rows are kept.
  book->SetError(9, cCode, 7);
  sheet.Load("/w/s.xls");
  std::vector<std::vector<std::string>> loaded;
  for (const auto& [name, record] : sheet.Records()) loaded.push_back(FieldTexts(*record));
  const std::vector<std::string> footprints = {"SOT23", "SOD80", "P8"};
  std::vector<std::string> codes;
  for (const std::string& name : footprints) codes.push_back(PackageCodes(name));

  TRecordSheet streamed{[this] { return host::Ref<host::ISpreadsheetApplication>(app); }};
  streamed.RecordKind = "PCB";
  std::vector<std::vector<std::string>> handed;
  bool begun = false;
  // The begin callback runs before any record is handed on, with the report already complete, so
  // Stream reads the whole sheet first and only then hands records out.
  streamed.Stream("/w/s.xls", {[&] {
                                 begun = true;
                                 EXPECT_EQ(streamed.Report().SkippedRows, (std::vector<int>{6}));
                                 EXPECT_NE(streamed.Report().Failure.find("row 9"), std::string::npos);
                                 EXPECT_EQ(streamed.Report().DuplicateNames.size(), 1u);
                                 EXPECT_TRUE(handed.empty());
                               },
                               [&](const TRecord& record) { handed.push_back(FieldTexts(record)); }});
  EXPECT_TRUE(begun);
  EXPECT_EQ(handed, loaded);
  ASSERT_EQ(handed.size(), 3u);
  // Stream keeps no records itself but builds the same package-code and footprint tables that Load
  // builds.
  EXPECT_TRUE(streamed.Records().empty());
  for (std::size_t i = 0; i < footprints.size(); ++i) {
    const auto* line = streamed.PackageCodes().Find(footprints[i]);
    EXPECT_EQ(line ? line->Value : "<none>", codes[i]) << footprints[i];
  }
  EXPECT_EQ(streamed.FootprintInfo().Lines().size(), sheet.FootprintInfo().Lines().size());
  EXPECT_EQ(MessageBoxes().size(), 2u);  // one failure message per read, none for the second pass
  EXPECT_EQ(book->CountCalls("close"), 2);
}

// Row 5 is the first data row and is empty, so reading ends at once and row 6 is never reached,
// even though the header row was accepted.
TEST_F(RecordSheetTest, EmptyRowFiveGivesNoRecords) {
  auto book = Book("/w/e.xls");
  book->SetRow(6, {"R6"});
  sheet.Load("/w/e.xls");
  EXPECT_TRUE(sheet.Records().empty());
  EXPECT_TRUE(sheet.Report().HeaderAccepted);
}

TEST_F(RecordSheetTest, LongNamesAreCutAtCharacters) {
  auto book = Book("/w/l.xls");
  std::string name;
  // 150 two-byte characters plus 150 single-byte ones make 300 characters in 450 bytes.
  for (int i = 0; i < 150; ++i) name += "Ω";  // two bytes each
  name += std::string(150, 'x');
  book->SetRow(5, {name});
  book->SetRow(6, {"R6"});
  sheet.Load("/w/l.xls");
  ASSERT_EQ(sheet.Records().size(), 2u);
  // The cut falls at 255 characters: 150 two-byte ones (300 bytes) plus 105 'x', so no character
  // is split. The map key is the cut name.
  EXPECT_EQ(Record(0).ComponentName, name.substr(0, 300 + 105));
  EXPECT_EQ(sheet.Records()[0].first, Record(0).ComponentName);
}

TEST_F(RecordSheetTest, PcbRowFailureKeepsEarlierRecordsAndShowsAMessage) {
  auto book = Book("/w/err.xls");
  Row(*book, 5, {"R5", "M", "C", "P5", "K5"});
  Row(*book, 6, {"R6", "M", "C", "P6", "K6"});
  Row(*book, 7, {"R7", "M", "C", "P7"});
  // Column cCode is G, so the message box must name row 7 and cell G7.
  book->SetError(7, cCode, 7);
  Row(*book, 8, {"R8", "M", "C", "P8"});
  sheet.Load("/w/err.xls");
  EXPECT_EQ(Names(), (std::vector<std::string>{"R5", "R6"}));
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_NE(MessageBoxes()[0].find("row 7"), std::string::npos) << MessageBoxes()[0];
  EXPECT_NE(MessageBoxes()[0].find("G7"), std::string::npos) << MessageBoxes()[0];
  // The package tables are built from the records kept before the failure.
  EXPECT_EQ(PackageCodes("P6"), "K6");  // tables come from the kept records
  EXPECT_EQ(book->CountCalls("close"), 1);
  EXPECT_EQ(app->QuitCount, 1);
}

TEST_F(RecordSheetTest, PcbWorkbookWithoutRevisionHeaderReadsNothing) {
  // A PCB sheet needs the "Document Revision" header; without it nothing is read and a box names
  // the header.
  auto book = Book("/w/norev.xls", {"Component Name", "Package Document Revision"});
  book->SetRow(5, {"R5"});
  sheet.Load("/w/norev.xls");
  EXPECT_TRUE(sheet.Records().empty());
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_NE(MessageBoxes()[0].find("\"Document Revision\""), std::string::npos) << MessageBoxes()[0];
}

TEST_F(RecordSheetTest, FailuresThatReachTheCallerNameTheFileAndCloseEverything) {
  struct Case {
    const char* kind;
    int errorRow;
  };
  // An FPGA data row, and the header row for both kinds. Unlike the PCB data-row case above, these
  // failures throw to the caller and show no box.
  const Case cases[] = {{"FPGA", 6}, {"PCB", 2}, {"FPGA", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " row " + std::to_string(c.errorRow));
    sheet.RecordKind = c.kind;
    auto book = Book("/w/fatal.xls");
    book->SetRow(5, {"R5"});
    book->SetRow(6, {"R6"});
    book->SetError(c.errorRow, 2, 42);
    // The application persists across the loop, so each case compares against the quit count from
    // before its own load.
    const int quits = app->QuitCount;
    try {
      sheet.Load("/w/fatal.xls");
      ADD_FAILURE() << "Load went through";
    } catch (const quor::ERecordSheetError& e) {
      EXPECT_NE(std::string(e.what()).find("/w/fatal.xls"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("#N/A"), std::string::npos) << e.what();
    }
    EXPECT_EQ(book->CountCalls("close"), 1);
    // Even when Load throws, the workbook is closed once and the application quit once.
    EXPECT_EQ(app->QuitCount, quits + 1);
    EXPECT_TRUE(MessageBoxes().empty());
  }
}

TEST_F(RecordSheetTest, OpenFailureFreesRecordsButKeepsTheTables) {
  auto book = Book("/w/first.xls");
  Row(*book, 5, {"R5", "M", "C", "P5", "K5"});
  sheet.Load("/w/first.xls");
  ASSERT_EQ(sheet.Records().size(), 1u);
  try {
    sheet.Load("/w/missing.xls");
    FAIL() << "a missing workbook loads";
  } catch (const quor::ERecordSheetError& e) {
    EXPECT_NE(std::string(e.what()).find("/w/missing.xls"), std::string::npos) << e.what();
  }
  // The failed open drops the earlier records, keeps the earlier package tables and still records
  // the new path.
  EXPECT_TRUE(sheet.Records().empty());
  EXPECT_EQ(PackageCodes("P5"), "K5");
  EXPECT_EQ(sheet.WorkbookPath(), "/w/missing.xls");
}

TEST_F(RecordSheetTest, NoSpreadsheetApplicationIsAFailureNamingTheFile) {
  // A factory that gives an empty reference means there is no application, and Load throws.
  TRecordSheet bare([] { return host::Ref<host::ISpreadsheetApplication>(); });
  bare.RecordKind = "PCB";
  EXPECT_THROW(bare.Load("/w/x.xls"), quor::ERecordSheetError);
}

TEST_F(RecordSheetTest, UnknownRecordKindReadsNoRow) {
  auto book = Book("/w/k.xls");
  book->SetRow(5, {"R5"});
  // The kind is compared case-sensitively, so "pcb" is unknown and no data row is read.
  sheet.RecordKind = "pcb";
  sheet.Load("/w/k.xls");
  EXPECT_TRUE(sheet.Records().empty());
  EXPECT_FALSE(book->WasRead(5));
}

TEST_F(RecordSheetTest, ASecondWorkbookForgetsTheFirstOnesHeaders) {
  auto first = Book("/w/1.xls");
  first->SetRow(5, {"R1"});
  first->SetText(5, cKind, "Spice");
  sheet.Load("/w/1.xls");
  ASSERT_EQ(Record(0).SimKind, "Spice");
  auto headers = cHeaders;
  headers.pop_back();
  auto second = Book("/w/2.xls", headers);
  second->SetRow(5, {"R2"});
  second->SetText(5, cKind, "Spice");
  // The second workbook lacks "Kind", so the "Spice" still in column 15 is ignored: header
  // positions are worked out afresh for each workbook.
  sheet.Load("/w/2.xls");
  ASSERT_EQ(Names(), (std::vector<std::string>{"R2"}));
  EXPECT_EQ(Record(0).SimKind, "");
}

TEST_F(RecordSheetTest, PackageCodesCollectDistinctCodesPerFootprint) {
  auto book = Book("/w/p.xls");
  Row(*book, 5, {"R1", "M", "C", "SOT23", "C1", "", "", "", "SOD80", "SOT 23"});
  Row(*book, 6, {"R2", "M", "C", "SOT23", "C2"});
  // R3 repeats R1's footprint and codes in lower case; footprints and codes are matched ignoring
  // case, so nothing new is added and the first spelling stays.
  Row(*book, 7, {"R3", "M", "C", "sot23", "c1", "", "", "", "SOD80", "SOT 23"});
  sheet.Load("/w/p.xls");
  // Codes are joined by commas; one that contains a blank is quoted, and SplitCommaText removes
  // the quotes again.
  EXPECT_EQ(PackageCodes("SOT23"), "C1,C2");
  EXPECT_EQ(PackageCodes("sod80"), "\"SOT 23\"");
  EXPECT_EQ(quor::SplitCommaText(PackageCodes("SOD80")), (std::vector<std::string>{"SOT 23"}));
  EXPECT_EQ(sheet.PackageCodes().Lines()[0].Name, "SOT23");
}

TEST_F(RecordSheetTest, FootprintInfoGivesDescriptionAndHeight) {
  auto book = Book("/w/f.xls");
  Row(*book, 5, {"R1", "M", "C", "SOT23", "K1", "1.5", "Small, flat", "", "SOD80", "K2", "Glass body"});
  Row(*book, 6, {"R2", "M", "C", "SOT23", "K3", "9", "Other"});
  Row(*book, 7, {"R3", "M", "C", "P-EMPTY", "", "", "none"});
  Row(*book, 8, {"R4", "M", "C", "P-NA", "", "n/a", "bad"});
  Row(*book, 9, {"R5", "M", "C", "P-NEG", "", "-1", "negative"});
  Row(*book, 10, {"R6", "M", "C", "P-EXP", "", "1e-1", "exp"});
  sheet.Load("/w/f.xls");
  std::string description = "unchanged";
  // The sentinels show that a failed lookup leaves both outputs untouched.
  std::int32_t height = -7;

  EXPECT_FALSE(sheet.FindFootprintInfo("NOPE", description, height));
  EXPECT_EQ(description, "unchanged");
  EXPECT_EQ(height, -7);
  ASSERT_TRUE(sheet.FindFootprintInfo("sot23", description, height));
  EXPECT_EQ(description, "Small, flat");  // the first record naming it wins
  // Millimetres go through MmToCoord: 1.5 mm gives 590551, and 0.1 mm written as "1e-1" gives
  // 39370.
  EXPECT_EQ(height, 590551);
  ASSERT_TRUE(sheet.FindFootprintInfo("K2", description, height));
  EXPECT_EQ(description, "Glass body");
  EXPECT_EQ(height, 590551);  // models take their record's height
  ASSERT_TRUE(sheet.FindFootprintInfo("P-EXP", description, height));
  EXPECT_EQ(height, 39370);
  ASSERT_TRUE(sheet.FindFootprintInfo("P-EMPTY", description, height));
  // An empty height gives 0 without a logged error; "n/a" and "-1" also give 0 but each logs an
  // error.
  EXPECT_EQ(height, 0);
  EXPECT_EQ(LoggedErrors(), 0);

  for (const char* name : {"P-NA", "P-NEG"}) {
    height = -7;
    ASSERT_TRUE(sheet.FindFootprintInfo(name, description, height));
    EXPECT_EQ(height, 0);
  }
  EXPECT_EQ(LoggedErrors(), 2);
  EXPECT_NE(quor::LogLines()[1].find(
                "Invalid height \"n/a\" found for footprint \"P-NA\" in source data, using \"0\" instead"),
            std::string::npos)
      << quor::LogLines()[1];
}

TEST_F(RecordSheetTest, FpgaLayoutReadsTheSameByPositionAndByHeader) {
  auto book = app->AddBook("/w/fpga.xls");
  book->SetText(2, 1, quor::cComponentNameHeader);
  // Each header is placed at FpgaColumn - Offset, so header-based reading finds every field at the
  // same column the fixed FPGA layout uses; rules without a header are skipped.
  for (const quor::TColumnRule& rule : quor::ColumnRules())
    if (rule.Header != quor::cNoHeader)
      book->SetText(2, rule.FpgaColumn - rule.Offset, quor::RecordHeaders()[static_cast<std::size_t>(rule.Header)]);
  // Every data cell is filled with "v" plus its column number, so each field's text names the
  // column it came from.
  for (int column = 2; column <= 256; ++column) book->SetText(5, column, "v" + std::to_string(column));
  book->SetText(5, 1, "U1");

  sheet.RecordKind = "FPGA";
  sheet.Load("/w/fpga.xls");
  ASSERT_EQ(sheet.Records().size(), 1u);
  TRecord byPosition = Record(0);
  sheet.RecordKind = "PCB";
  sheet.Load("/w/fpga.xls");
  ASSERT_EQ(sheet.Records().size(), 1u);
  TRecord& byHeader = *sheet.Records()[0].second;

  EXPECT_EQ(byPosition.RecordKind, "FPGA");
  EXPECT_EQ(byHeader.RecordKind, "PCB");
  EXPECT_EQ(byPosition.ComponentName, byHeader.ComponentName);
  for (const quor::TColumnRule& rule : quor::ColumnRules())
    EXPECT_EQ(rule.Field.Read(byPosition), rule.Field.Read(byHeader)) << "column " << rule.FpgaColumn;
  // Spot checks of the fixed layout.
  EXPECT_EQ(byPosition.ManufacturerAbbrev, "v190");
  EXPECT_EQ(byPosition.DocumentRevision, "v17");
  EXPECT_EQ(byPosition.FpgaSymbolList, "v16");
  EXPECT_EQ(byPosition.PCBModels[4][quor::TPCBModelElement::IpcNextColumn], "v110");
  EXPECT_EQ(byPosition.SimCheck2, "v146");
  EXPECT_EQ(byPosition.SiCheck2, "v177");
  EXPECT_EQ(byPosition.UrlLinks[2], "v207");
  EXPECT_EQ(byPosition.LinksEnabled, "v209");
}

TEST(WorkbookName, CutsTheRecordTailOrTheExtension) {
  // The " Component Record" tail is cut ignoring case, otherwise an .xls or .xlsx extension in any
  // case; other extensions stay, and surrounding blanks are trimmed.
  const std::pair<const char*, const char*> cases[] = {
      {"/a/Diodes Component Record rev2.xls", "Diodes"},
      {"C:\\lib\\Diodes.xls", "Diodes"},
      {"Diodes.xlsx", "Diodes"},
      {"Diodes.ods", "Diodes.ods"},
      {"/r/Resistors COMPONENT RECORD.xls", "Resistors"},
      {"/r/  Caps .XLS", "Caps"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(quor::WorkbookNameOf(path), name) << path;
}

}  // namespace
