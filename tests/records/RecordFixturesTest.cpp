// The record workbooks of tests/fixtures/records read end to end through the
// host's .xls reader, and `quorhost records` on them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "records/RecordSheet.h"
#include "records/Units.h"
#include "shell/MessageLogger.h"
#include "tests/support/TestSupport.h"

namespace {

using quor::TRecord;
using quor::TRecordSheet;

std::string Fixture(const std::string& name) { return quortest::SourceDir() + "tests/fixtures/records/" + name; }

std::vector<std::string> Names(const TRecordSheet& sheet) {
  std::vector<std::string> names;
  for (const auto& [name, record] : sheet.Records()) names.push_back(name);
  return names;
}

class RecordFixtures : public ::testing::Test {
 protected:
  void SetUp() override { quor::ResetMessageLog(); }

  TRecordSheet& Load(const std::string& file, const char* kind = "PCB") {
    sheet.RecordKind = kind;
    sheet.Load(Fixture(file));
    return sheet;
  }
  const TRecord& Record(std::size_t i) const { return *sheet.Records().at(i).second; }

  TRecordSheet sheet;
};

TEST_F(RecordFixtures, DiodesWorkbookReadsEveryKindOfCell) {
  Load("Diodes Component Record.xls");
  EXPECT_EQ(sheet.WorkbookName(), "Diodes");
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
  const auto* sod123 = sheet.PackageCodes().Find("sod123");
  ASSERT_NE(sod123, nullptr);
  EXPECT_EQ(sod123->Value, "\"SOD-123 NXP\",\"SOD123 ALT\"");
  ASSERT_NE(sheet.PackageCodes().Find("SOT23"), nullptr);
  EXPECT_EQ(sheet.PackageCodes().Find("SOT23")->Value, "\"SOT 23\"");

  std::string description;
  std::int32_t height = -1;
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
  const TRecord byPosition = Record(1);
  Load("FPGA Devices.xls", "PCB");
  ASSERT_EQ(sheet.Records().size(), 2u);
  TRecord byHeader = Record(1);
  EXPECT_EQ(byHeader.RecordKind, "PCB");
  byHeader.RecordKind = "FPGA";
  EXPECT_EQ(byHeader.ComponentName, byPosition.ComponentName);
  EXPECT_EQ(byHeader.PCBModels, byPosition.PCBModels);
  EXPECT_EQ(byHeader.SimParams, byPosition.SimParams);
  EXPECT_EQ(byHeader.SiParams, byPosition.SiParams);
  EXPECT_EQ(byHeader.DocumentRevision, byPosition.DocumentRevision);
  EXPECT_EQ(byHeader.SiCheck2, byPosition.SiCheck2);
}

TEST_F(RecordFixtures, ErrorCellStopsAPcbWorkbookButFailsAnFpgaWorkbook) {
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
  EXPECT_TRUE(sheet.Report().HeaderAccepted);
  Load("Lower Case Header.xls");
  EXPECT_FALSE(sheet.Report().HeaderAccepted);
}

TEST_F(RecordFixtures, UnreadableWorkbooksFailNamingTheFile) {
  const std::string bad = quortest::MakeTempFolder("bad") + "Not A Workbook.xls";
  quortest::WriteFile(bad, "this is no workbook\n");
  for (const std::string& path : {Fixture("Header Error.xls"), Fixture("Missing.xls"), bad}) {
    try {
      sheet.RecordKind = "PCB";
      sheet.Load(path);
      ADD_FAILURE() << path << " loaded";
    } catch (const quor::ERecordSheetError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

using quortest::RunQuorhost;
using TRun = quortest::TQuorhostRun;

TEST(QuorhostRecords, PrintsRecordsAndTablesAsJson) {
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
  EXPECT_NE(run.Err.find("Invalid height \"n/a\""), std::string::npos) << run.Err;
}

TEST(QuorhostRecords, ExitStatusTellsUsageFromReadFailures) {
  EXPECT_EQ(RunQuorhost("records").Status, 2);
  EXPECT_EQ(RunQuorhost("records a.xls b.xls").Status, 2);
  EXPECT_EQ(RunQuorhost("records a.xls --bogus").Status, 2);
  const TRun failed = RunQuorhost("records '" + Fixture("Header Error.xls") + "' --fpga");
  EXPECT_EQ(failed.Status, 3);
  EXPECT_TRUE(failed.Out.empty());
  EXPECT_NE(failed.Err.find("Header Error.xls"), std::string::npos) << failed.Err;
  const TRun partial = RunQuorhost("records '" + Fixture("Error Cells.xls") + "'");
  EXPECT_EQ(partial.Status, 0);
  EXPECT_NE(partial.Err.find("row 7"), std::string::npos) << partial.Err;  // the message box
}

}  // namespace
