// The record workbooks of tests/fixtures/records read end to end through the
// host's .xls reader, and `quorhost records` on them.
#include <gtest/gtest.h>

#include <zip.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/RecordSheet.h"
#include "records/Units.h"
#include "shell/MessageLogger.h"
#include "tests/support/TestSupport.h"
#include "tests/workbook/BiffBuilder.h"

namespace {

using quor::TRecord;
using quor::TRecordSheet;

// Fixture files are found relative to the source tree, not the working directory.
std::string Fixture(const std::string& name) { return quortest::SourceDir() + "tests/fixtures/records/" + name; }

std::vector<std::string> Names(const TRecordSheet& sheet) {
  std::vector<std::string> names;
  for (const auto& [name, record] : sheet.Records()) names.push_back(name);
  return names;
}

class RecordFixtures : public ::testing::Test {
 protected:
  // The message log is global, so it is cleared here. LogLines then counts only this test's
  // messages.
  void SetUp() override { quor::ResetMessageLog(); }

  // One sheet is reused. The kind must be set before Load, which refills the sheet.
  TRecordSheet& Load(const std::string& file, const char* kind = "PCB") {
    sheet.RecordKind = kind;
    sheet.Load(Fixture(file));
    return sheet;
  }
  // at() throws if there are fewer records than expected, so the test fails instead of reading out
  // of range.
  const TRecord& Record(std::size_t i) const { return *sheet.Records().at(i).second; }

  TRecordSheet sheet;
};

TEST_F(RecordFixtures, DiodesWorkbookReadsEveryKindOfCell) {
  Load("Diodes Component Record.xls");
  EXPECT_EQ(sheet.WorkbookName(), "Diodes");
  // "LONG-" is 5 characters, and 25 repetitions of 10 digits bring it to 255 exactly, so the
  // resize only guards the length.
  std::string longName = "LONG-";
  while (longName.size() < 255) longName += "0123456789";
  longName.resize(255);
  EXPECT_EQ(Names(sheet), (std::vector<std::string>{"1N4148W", longName, "BAS16"}));
  EXPECT_EQ(sheet.Report().SkippedRows, std::vector<int>{6});
  EXPECT_EQ(sheet.Report().EndRow, 9);

  const TRecord& d1 = Record(0);
  EXPECT_EQ(d1.ComponentDescription, "D1-2");
  EXPECT_EQ(d1.ManufacturerAbbrev, "NXP");
  EXPECT_EQ(d1.SubClassAbbrev2, "SMD");
  EXPECT_EQ(d1.SchLibFileName(), "NXP DIO SMD.SchLib");
  EXPECT_EQ(d1.DocumentRevision, "2.0");       // displayed with its number format
  EXPECT_EQ(d1.PackageRevision, "1 Jul 2021");  // displayed with its date format
  EXPECT_EQ(d1.MaxHeight, "1.15");              // the value, not the displayed "1.150"
  EXPECT_EQ(d1.IpcStandard, "SOD3716X135");
  EXPECT_EQ(d1.PCBModels[0][quor::TPCBModelElement::IpcStandard], "SOD3716X100L");
  EXPECT_EQ(d1.PCBModels[0][quor::TPCBModelElement::IpcNextColumn], "D1-78");
  EXPECT_EQ(d1.Published, "15/03/2023");
  EXPECT_EQ(d1.Revision, "15/03/2023 12:30:05");
  EXPECT_EQ(d1.SiValue, "1234567.891");
  EXPECT_EQ(d1.SiTechnology, "1E20");
  EXPECT_EQ(d1.SiType, "0.3");
  EXPECT_EQ(d1.SimDefaults, "12.50");  // a currency format: the amount with two decimals
  EXPECT_EQ(d1.LinksEnabled, "True");
  EXPECT_EQ(d1.SimKind, "");  // its header carries a trailing blank
  EXPECT_EQ(d1.SimSubKind, "D1-117");
  EXPECT_EQ(d1.DatasheetUrl, "https://example.com/1N4148W.pdf");  // the rightmost header
  EXPECT_EQ(d1.SimCheck2, "D1-146");
  EXPECT_TRUE(d1.HasPcbInterface());

  EXPECT_EQ(Record(1).ManufacturerAbbrev, "NoManufacturer");
  EXPECT_EQ(Record(1).ClassAbbrev, "NoComponentClass");
  EXPECT_EQ(Record(1).IpcStandard, "ABC");
  EXPECT_EQ(Record(2).IpcStandard, "");
  EXPECT_FALSE(Record(2).HasPcbInterface());
}

TEST_F(RecordFixtures, DiodesWorkbookTables) {
  Load("Diodes Component Record.xls");
  // The lowercase lookup must succeed, so package-code lookup does not depend on case. Each value
  // is a list of quoted, comma-separated alternatives.
  const auto* sod123 = sheet.PackageCodes().Find("sod123");
  ASSERT_NE(sod123, nullptr);
  EXPECT_EQ(sod123->Value, "\"SOD-123 NXP\",\"SOD123 ALT\"");
  ASSERT_NE(sheet.PackageCodes().Find("SOT23"), nullptr);
  EXPECT_EQ(sheet.PackageCodes().Find("SOT23")->Value, "\"SOT 23\"");

  std::string description;
  std::int32_t height = -1;
  // Heights come back in coordinate units, which is why they are compared through MmToCoord. An
  // unreadable height gives 0 plus a log message, and that message is expected as the second of
  // exactly two lines.
  ASSERT_TRUE(sheet.FindFootprintInfo("SOD123", description, height));
  EXPECT_EQ(description, "SOD123, 2 leads");
  EXPECT_EQ(height, quor::MmToCoord(1.15));
  ASSERT_TRUE(sheet.FindFootprintInfo("SOD123-FLAT", description, height));
  EXPECT_EQ(description, "D1-76");
  EXPECT_EQ(height, quor::MmToCoord(1.15));
  ASSERT_TRUE(sheet.FindFootprintInfo("SOD123 ALT", description, height));
  EXPECT_EQ(height, 0);  // "n/a"
  ASSERT_EQ(quor::LogLines().size(), 2u);
  EXPECT_NE(quor::LogLines()[1].find("Invalid height \"n/a\" found for footprint \"SOD123 ALT\""),
            std::string::npos);
}

TEST_F(RecordFixtures, FpgaWorkbookReadsTheSameByPositionAndByHeader) {
  Load("FPGA Devices.xls", "FPGA");
  ASSERT_EQ(Names(sheet), (std::vector<std::string>{"XC7A35T-1CPG236C", "XC7A50T-2FGG484I"}));
  EXPECT_EQ(Record(0).FpgaSymbolList, "Symbols=Bank0,\"Bank 1\",Power");
  EXPECT_EQ(Record(0).RecordKind, "FPGA");
  EXPECT_FALSE(Record(0).HasPcbInterface());
  EXPECT_EQ(Record(1).LinksEnabled, "U2-209");
  // Copied by value, because the next Load refills the sheet that Record refers into.
  const TRecord byPosition = Record(1);
  Load("FPGA Devices.xls", "PCB");
  ASSERT_EQ(sheet.Records().size(), 2u);
  TRecord byHeader = Record(1);
  EXPECT_EQ(byHeader.RecordKind, "PCB");
  // The kind is set back to FPGA before the field-by-field comparison, since the two loads differ
  // only in kind.
  byHeader.RecordKind = "FPGA";
  EXPECT_EQ(byHeader.ComponentName, byPosition.ComponentName);
  EXPECT_EQ(byHeader.PCBModels, byPosition.PCBModels);
  EXPECT_EQ(byHeader.SimParams, byPosition.SimParams);
  EXPECT_EQ(byHeader.SiParams, byPosition.SiParams);
  EXPECT_EQ(byHeader.DocumentRevision, byPosition.DocumentRevision);
  EXPECT_EQ(byHeader.SiCheck2, byPosition.SiCheck2);
}

TEST_F(RecordFixtures, ErrorCellStopsAPcbWorkbookButFailsAnFpgaWorkbook) {
  // Under the PCB kind, the error cell at row 7 ends reading with a failure report. Rows 5 and 6
  // stay loaded, and the footprint table is still read. Under the FPGA kind, the same file throws.
  Load("Error Cells.xls");
  EXPECT_EQ(Names(sheet), (std::vector<std::string>{"R5", "R6"}));
  EXPECT_NE(sheet.Report().Failure.find("row 7"), std::string::npos) << sheet.Report().Failure;
  EXPECT_NE(sheet.Report().Failure.find("#DIV/0!"), std::string::npos) << sheet.Report().Failure;
  ASSERT_NE(sheet.FootprintInfo().Find("P6"), nullptr);
  EXPECT_THROW(Load("Error Cells.xls", "FPGA"), quor::ERecordSheetError);
}

TEST_F(RecordFixtures, WorkbooksThatGiveNoRecords) {
  for (const char* file : {"Lower Case Header.xls", "Empty Row 5.xls"}) {
    Load(file);
    EXPECT_TRUE(sheet.Records().empty()) << file;
  }
  // This checks the last file of the loop, "Empty Row 5.xls", whose header is accepted. Reloading
  // the lowercase-header file then shows its header rejected.
  EXPECT_TRUE(sheet.Report().HeaderAccepted);
  Load("Lower Case Header.xls");
  EXPECT_FALSE(sheet.Report().HeaderAccepted);
}

constexpr int kLastRow = 65536;

// A workbook of the kind ext with the headers the reader needs in row 2 and
// a name in column A of every row from 5 to the sheet's last.
std::string WriteFullSheet(const std::string& folder, const std::string& ext) {
  // Row 2 carries the three headers. Data starts at row 5, and rows 1, 3 and 4 are left absent.
  const std::string path = folder + "full" + ext;
  std::vector<std::pair<int, std::vector<std::string>>> rows = {
      {2, {"Component Name", "Document Revision", "Package Document Revision"}}};
  for (int row = 5; row <= kLastRow; ++row) rows.push_back({row, {"C" + std::to_string(row)}});
  if (ext == ".xls") {
    std::vector<std::pair<std::uint16_t, xlstest::Data>> labels;
    for (const auto& [row, texts] : rows)
      for (std::size_t column = 0; column < texts.size(); ++column)
        labels.emplace_back(0x0204, xlstest::Data().U16(row - 1).U16(column).U16(0).Text(texts[column]));
    xlstest::WriteBytes(path, xlstest::CompoundFile("Workbook", xlstest::OneSheetWorkbook(labels)));
    return path;
  }
  std::string xml;
  std::vector<std::pair<std::string, std::string>> entries;
  // A minimal package: one sheet reached through relationship r1, with inline strings so no
  // shared-string part is needed. Each row carries its number in r, so absent rows are simply left
  // out.
  if (ext == ".xlsx") {
    for (const auto& [row, texts] : rows) {
      xml += "<row r=\"" + std::to_string(row) + "\">";
      for (const std::string& text : texts) xml += "<c t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
      xml += "</row>";
    }
    entries = {{"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
               {"xl/workbook.xml",
                "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                "<sheets><sheet name=\"S\" r:id=\"r1\"/></sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels",
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"s.xml\"/></Relationships>"},
               {"xl/s.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
                                xml + "</sheetData></worksheet>"}};
  } else {
    // Rows here carry no number, so gaps are filled with empty repeated rows, and next is the
    // first row not yet written. For example, header row 2 is preceded by one empty row, and row 5
    // after it by a repeat of 2 (rows 3 and 4).
    int next = 1;
    for (const auto& [row, texts] : rows) {
      if (row > next) xml += "<table:table-row table:number-rows-repeated=\"" + std::to_string(row - next) + "\"/>";
      xml += "<table:table-row>";
      for (const std::string& text : texts)
        xml += "<table:table-cell office:value-type=\"string\"><text:p>" + text + "</text:p></table:table-cell>";
      xml += "</table:table-row>";
      next = row + 1;
    }
    // The mimetype entry is added first.
    entries = {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml",
                "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                "<table:table table:name=\"T\">" + xml + "</table:table></office:spreadsheet></office:body>"
                "</office:document-content>"}};
  }
  // The buffers are added without being handed over to libzip and are read at zip_close, so
  // entries must stay alive until then.
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  for (const auto& [name, text] : entries)
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, text.data(), text.size(), 0), ZIP_FL_OVERWRITE);
  EXPECT_EQ(zip_close(archive), 0);
  return path;
}

// Every kind of workbook holds rows up to 65536: a sheet named down to its
// last row is read to it, and reading stops there without a failure.
TEST_F(RecordFixtures, ASheetNamedDownToItsLastRowIsReadToIt) {
  const std::string folder = quortest::MakeTempFolder("lastrow");
  for (const std::string ext : {".xls", ".xlsx", ".ods"}) {
    SCOPED_TRACE(ext);
    sheet.RecordKind = "PCB";
    std::vector<int> rows;
    // Only the per-record callback is used, and it collects each record's sheet row. Rows 5 to
    // 65536 give 65536 - 4 = 65532 records, the last at row 65536.
    sheet.Stream(WriteFullSheet(folder, ext), {[] {}, [&](const TRecord& record) { rows.push_back(record.SheetRow); }});
    EXPECT_EQ(sheet.Report().Failure, "");
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kLastRow - 4));
    EXPECT_EQ(rows.back(), kLastRow);
  }
}

TEST_F(RecordFixtures, UnreadableWorkbooksFailNamingTheFile) {
  const std::string bad = quortest::MakeTempFolder("bad") + "Not A Workbook.xls";
  quortest::WriteFile(bad, "this is no workbook\n");
  // The three paths are a fixture with a bad header, a file that does not exist, and plain text
  // under an .xls name. Each must throw, with the path in the message.
  for (const std::string& path : {Fixture("Header Error.xls"), Fixture("Missing.xls"), bad}) {
    try {
      sheet.RecordKind = "PCB";
      sheet.Load(path);
      // Reached only if Load returned without throwing.
      ADD_FAILURE() << path << " loaded";
    } catch (const quor::ERecordSheetError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

using quortest::RunQuorhost;
using TRun = quortest::TQuorhostRun;

TEST(QuorhostRecords, PrintsRecordsAndTablesAsJson) {
  // The path is wrapped in single quotes because the fixture name contains spaces.
  const TRun run = RunQuorhost("records '" + Fixture("Diodes Component Record.xls") + "'");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto json = nlohmann::json::parse(run.Out);
  EXPECT_EQ(json["workbookName"], "Diodes");
  ASSERT_EQ(json["records"].size(), 3u);
  const auto& d1 = json["records"][0];
  EXPECT_EQ(d1["ComponentName"], "1N4148W");
  EXPECT_EQ(d1["UsePackageRefCodes"], true);
  EXPECT_EQ(d1["PCBModels"][0]["PcbName"], "SOD123-FLAT");
  EXPECT_EQ(d1["ComponentNotes"].size(), 5u);
  EXPECT_EQ(json["read"]["skippedRows"], nlohmann::json::array({6}));
  EXPECT_EQ(json["columns"]["Component Name"], 3);
  EXPECT_EQ(json["columns"]["Kind"], 0);
  EXPECT_FALSE(json["packageCodes"].empty());
  EXPECT_FALSE(json["footprintInfo"].empty());
  // The invalid-height log message reaches stderr while the JSON goes to stdout.
  EXPECT_NE(run.Err.find("Invalid height \"n/a\""), std::string::npos) << run.Err;
}

TEST(QuorhostRecords, ExitStatusTellsUsageFromReadFailures) {
  // Status 2 is expected for usage errors: no file, two files, and an unknown option.
  EXPECT_EQ(RunQuorhost("records").Status, 2);
  EXPECT_EQ(RunQuorhost("records a.xls b.xls").Status, 2);
  EXPECT_EQ(RunQuorhost("records a.xls --bogus").Status, 2);
  const TRun failed = RunQuorhost("records '" + Fixture("Header Error.xls") + "' --fpga");
  // Status 3 is a read failure, with nothing printed on stdout and the file named on stderr.
  EXPECT_EQ(failed.Status, 3);
  EXPECT_TRUE(failed.Out.empty());
  EXPECT_NE(failed.Err.find("Header Error.xls"), std::string::npos) << failed.Err;
  const TRun partial = RunQuorhost("records '" + Fixture("Error Cells.xls") + "'");
  // A workbook that stops at an error cell still exits 0, with the stopping row reported on
  // stderr.
  EXPECT_EQ(partial.Status, 0);
  EXPECT_NE(partial.Err.find("row 7"), std::string::npos) << partial.Err;  // the message box
}

}  // namespace
