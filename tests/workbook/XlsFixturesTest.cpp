// Workbooks written by xlwt and by LibreOffice Calc, read through the
// spreadsheet interface as the record reader reads them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BiffBuilder.h"
#include "workbook/WorkbookApplication.h"

namespace {

using host::CellKind;
using host::CellValue;

constexpr double kMarch14th2011 = 40616;  // days since 1899-12-30
constexpr std::int32_t kRed = 0x0000FF;   // 0x00BBGGRR
// Blue, in the same 0x00BBGGRR form as kRed.
constexpr std::int32_t kBlue = 0xFF0000;

// Each test opens one fixture through its own application object and reads it through the
// spreadsheet interface. The helpers record failed calls with EXPECT and still return what they
// got.
class XlsFixturesTest : public testing::Test {
 protected:
  // OpenWorkbook's message is printed when the call does not return S_Ok; callers check the Ref
  // with ASSERT_TRUE before using it.
  host::Ref<host::ISpreadsheetWorkbook> Open(const std::string& name) {
    host::Ref<host::ISpreadsheetWorkbook> workbook;
    std::string message;
    EXPECT_EQ(app_->OpenWorkbook(xlstest::FixturePath(name), {}, workbook, message), host::S_Ok)
        << message;
    return workbook;
  }
  // Reads from column A through IV, the 256th column, so a full row yields 256 values; row is
  // 1-based as in a cell reference.
  std::vector<CellValue> Row(host::ISpreadsheetWorkbook& wb, int row) {
    std::vector<CellValue> values;
    EXPECT_EQ(wb.ReadRange("A" + std::to_string(row), "IV" + std::to_string(row), values),
              host::S_Ok);
    return values;
  }
  static std::int32_t Colour(host::ISpreadsheetWorkbook& wb, const std::string& cell) {
    // A start value that no result matches, so a call that returns S_Ok without writing its output
    // shows up as a mismatch.
    std::int32_t colour = 12345;
    EXPECT_EQ(wb.GetCellFontColor(cell, colour), host::S_Ok) << cell;
    return colour;
  }
  static std::string Text(host::ISpreadsheetWorkbook& wb, const std::string& cell) {
    // "unset" plays the same part for texts, since an empty text is a valid result.
    std::string text = "unset";
    EXPECT_EQ(wb.GetCellText(cell, text), host::S_Ok) << cell;
    return text;
  }

  // Quit is tested to stop this application from opening any further workbook.
  host::Ref<host::ISpreadsheetApplication> app_ = workbook::CreateWorkbookApplication();
};

TEST_F(XlsFixturesTest, ARowHoldsEveryKindOfCellValue) {
  auto wb = Open("types.xls");
  ASSERT_TRUE(wb);
  // Row 2 holds one value of each kind.
  const auto row = Row(*wb, 2);
  ASSERT_EQ(row.size(), 256u);
  EXPECT_EQ(row[0].kind, CellKind::Text);
  EXPECT_EQ(row[0].text, "Component Name");
  EXPECT_EQ(row[1].kind, CellKind::Number);
  EXPECT_EQ(row[1].number, 42);
  EXPECT_DOUBLE_EQ(row[2].number, 3.141592653589793);
  EXPECT_EQ(row[3].kind, CellKind::Date);
  EXPECT_EQ(row[3].number, kMarch14th2011);
  EXPECT_EQ(row[4].kind, CellKind::Currency);
  EXPECT_EQ(row[4].number, 1234.5678);
  EXPECT_EQ(row[5].kind, CellKind::Boolean);
  EXPECT_TRUE(row[5].boolean);
  EXPECT_EQ(row[6].kind, CellKind::Error);
  // Error code 7 is displayed as "#DIV/0!" in DisplayedTextsOfTheTypes.
  EXPECT_EQ(row[6].errorCode, 7);
  EXPECT_EQ(row[7].kind, CellKind::Empty);
  EXPECT_EQ(row[8].number, -0.5);
  EXPECT_EQ(row[9].kind, CellKind::Date);
  EXPECT_EQ(row[9].number, 0.75);
  EXPECT_EQ(row[10].kind, CellKind::Text);  // a formula saved without its value
  EXPECT_EQ(row[10].text, "");
  EXPECT_EQ(row[11].text, "Ünïcödé ΑΒΓ");
  EXPECT_EQ(row[12].kind, CellKind::Number);  // a percentage is a number
  // The columns between the written ones and the last column must come back as Empty.
  for (int c = 13; c <= 20; ++c) EXPECT_EQ(row[c].kind, CellKind::Empty) << c;
  EXPECT_EQ(row[255].text, "Last column");
  // Compared exactly, so the stored double must come back unchanged.
  EXPECT_EQ(Row(*wb, 3)[0].number, 0.1 + 0.2);
  // Every value of row 4 is expected to be Empty.
  for (const CellValue& v : Row(*wb, 4)) EXPECT_EQ(v.kind, CellKind::Empty);
}

TEST_F(XlsFixturesTest, DisplayedTextsOfTheTypes) {
  auto wb = Open("types.xls");
  ASSERT_TRUE(wb);
  EXPECT_EQ(Text(*wb, "A2"), "Component Name");
  // Pi shows in the eleven characters of General.
  EXPECT_EQ(Text(*wb, "C2"), "3.141592654");
  EXPECT_EQ(Text(*wb, "D2"), "2011-03-14");
  EXPECT_EQ(Text(*wb, "E2"), "$1,234.57");
  EXPECT_EQ(Text(*wb, "F2"), "TRUE");
  EXPECT_EQ(Text(*wb, "G2"), "#DIV/0!");
  EXPECT_EQ(Text(*wb, "H2"), "");
  EXPECT_EQ(Text(*wb, "J2"), "18:00");
  // 12.5 × 100 gives 1250.0 under a one-decimal percent code.
  EXPECT_EQ(Text(*wb, "M2"), "1250.0%");
  EXPECT_EQ(Text(*wb, "A3"), "0.3");
  // A cell outside the written area gives empty text and S_Ok.
  EXPECT_EQ(Text(*wb, "Z99"), "");
}

TEST_F(XlsFixturesTest, RangesAndCellReferences) {
  auto wb = Open("types.xls");
  ASSERT_TRUE(wb);
  std::vector<CellValue> values;
  // References ignore case and "$" signs; B2 to D2 gives three values.
  ASSERT_EQ(wb->ReadRange("b2", "$D$2", values), host::S_Ok);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0].number, 42);
  EXPECT_EQ(values[2].kind, CellKind::Date);
  // A reversed range still yields both cells.
  ASSERT_EQ(wb->ReadRange("C2", "B2", values), host::S_Ok);
  EXPECT_EQ(values.size(), 2u);
  // IV65536, the last column in the last row, is accepted.
  ASSERT_EQ(wb->ReadRange("IV65536", "IV65536", values), host::S_Ok);
  EXPECT_EQ(values.size(), 1u);
  // Each bad reference must fail all three calls. The list covers no column or no row, row 0, a
  // column past IV or AAA, a row past 65536, stray characters before or after, and a negative row.
  for (const char* bad : {"", "A", "2", "A0", "IW2", "AAA1", "A65537", "A2B", "2A", "A-1", " A2"}) {
    EXPECT_EQ(wb->ReadRange(bad, "IV2", values), host::E_Fail) << bad;
    std::int32_t colour;
    EXPECT_EQ(wb->GetCellFontColor(bad, colour), host::E_Fail) << bad;
    std::string text;
    EXPECT_EQ(wb->GetCellText(bad, text), host::E_Fail) << bad;
  }
  EXPECT_EQ(wb->ReadRange("A2", "IV3", values), host::E_Fail);  // not one row
}

TEST_F(XlsFixturesTest, SharedStringsRunThroughContinueRecords) {
  auto wb = Open("shared_strings.xls");
  ASSERT_TRUE(wb);
  std::string latin, greek, emoji = "Start ";
  char part[32];
  // Each Latin part has 12 characters, so the first string holds 18000, more than one record
  // carries.
  for (int i = 0; i < 1500; ++i) std::snprintf(part, sizeof part, "Latin-%05d;", i), latin += part;
  for (int i = 0; i < 900; ++i) std::snprintf(part, sizeof part, "Ωμέγα-%04d·", i), greek += part;
  // Each emoji lies outside the 16-bit range and is stored as a surrogate pair in BIFF8's 16-bit
  // characters.
  for (int i = 0; i < 3000; ++i) emoji += "🙂";
  emoji += " end";
  const auto row = Row(*wb, 2);
  EXPECT_EQ(row[0].text, latin);
  EXPECT_EQ(row[1].text, greek);
  EXPECT_EQ(row[2].text, emoji);
  EXPECT_EQ(Row(*wb, 3)[0].text, "String number 0");
  EXPECT_EQ(Row(*wb, 502)[0].text, "String number 499");
  EXPECT_EQ(Row(*wb, 502)[1].text, "Zeichenkette Nr. 499 – äöü");
}

TEST_F(XlsFixturesTest, FontColours) {
  auto wb = Open("fonts.xls");
  ASSERT_TRUE(wb);
  EXPECT_EQ(Colour(*wb, "A2"), 0);
  EXPECT_EQ(Colour(*wb, "A5"), 0);         // palette black
  EXPECT_EQ(Colour(*wb, "A6"), kRed);      // palette red
  EXPECT_EQ(Colour(*wb, "A7"), 0);         // automatic
  EXPECT_EQ(Colour(*wb, "A8"), 0x563412);  // palette entry changed to #123456
  EXPECT_EQ(Colour(*wb, "A9"), kRed);      // fixed colour index
  EXPECT_EQ(Colour(*wb, "A10"), kBlue);
  // -1 stands for a cell whose runs differ in colour; when every run is red, as in A12, the one
  // colour is returned.
  EXPECT_EQ(Colour(*wb, "A11"), -1);    // black and red parts
  EXPECT_EQ(Colour(*wb, "A12"), kRed);  // every part red
  EXPECT_EQ(Colour(*wb, "A13"), kRed);  // a formatted blank cell
  EXPECT_EQ(Colour(*wb, "A15"), kRed);  // the row's format
  EXPECT_EQ(Colour(*wb, "IV15"), kRed);
  EXPECT_EQ(Colour(*wb, "D40"), kBlue);  // the column's format
  EXPECT_EQ(Colour(*wb, "Z100"), 0);     // never written
}

TEST_F(XlsFixturesTest, DatesOfBothDateSystemsReadAlike) {
  for (const char* name : {"dates1900.xls", "dates1904.xls"}) {
    SCOPED_TRACE(name);
    auto wb = Open(name);
    ASSERT_TRUE(wb);
    const auto row = Row(*wb, 2);
    EXPECT_EQ(row[0].kind, CellKind::Date);
    // Both files are expected to give the same serial, the 1900-system number for the date.
    EXPECT_EQ(row[0].number, kMarch14th2011);
    EXPECT_NEAR(row[1].number, kMarch14th2011 + (15 * 3600 + 30 * 60 + 45) / 86400.0, 1e-9);
    EXPECT_EQ(Text(*wb, "A2"), "14-Mar-11");
    EXPECT_EQ(Text(*wb, "B2"), "2011-03-14 15:30:45");
    EXPECT_EQ(Text(*wb, "C2"), "Friday, December 31, 1999");
    EXPECT_EQ(Text(*wb, "D2"), "3/14/11 3:30 PM");
  }
}

// Each row of formats.xls holds a value in column A, its expected displayed text in B and its
// format code in C.
TEST_F(XlsFixturesTest, NumberFormatsOfTheFileAndBuiltIn) {
  auto wb = Open("formats.xls");
  ASSERT_TRUE(wb);
  for (int row = 1;; ++row) {
    const auto values = Row(*wb, row);
    // The loop ends at the first row whose column B is empty.
    if (values[1].kind == CellKind::Empty) break;
    const std::string at = std::to_string(row);
    EXPECT_EQ(Text(*wb, "A" + at), values[1].text) << "format " << values[2].text;
  }
}

TEST_F(XlsFixturesTest, TheSheetSelectedOnSavingIsActive) {
  auto wb = Open("active_sheet.xls");
  ASSERT_TRUE(wb);
  // Reads go to the active sheet, so A2 must come from the sheet that was selected on saving.
  EXPECT_EQ(Row(*wb, 2)[0].text, "Sheet Second");
}

TEST_F(XlsFixturesTest, ACalcWorkbook) {
  auto wb = Open("calc_sample.xls");
  ASSERT_TRUE(wb);
  EXPECT_EQ(Row(*wb, 2)[9].text, "Document Revision");
  const auto r5 = Row(*wb, 5);
  EXPECT_EQ(r5[0].text, "R1");
  EXPECT_EQ(r5[2].number, 42);
  EXPECT_EQ(r5[3].kind, CellKind::Date);
  EXPECT_EQ(r5[3].number, kMarch14th2011);
  EXPECT_EQ(r5[4].kind, CellKind::Currency);
  EXPECT_EQ(r5[4].number, 1234.5);
  EXPECT_EQ(r5[5].kind, CellKind::Number);
  EXPECT_EQ(r5[6].kind, CellKind::Boolean);  // formulas' saved results
  EXPECT_TRUE(r5[6].boolean);
  EXPECT_EQ(r5[7].kind, CellKind::Error);
  EXPECT_EQ(r5[7].errorCode, 7);
  EXPECT_EQ(r5[8].number, 10.5);
  EXPECT_EQ(r5[10].kind, CellKind::Date);
  EXPECT_EQ(r5[255].text, "far right");
  EXPECT_EQ(Text(*wb, "D5"), "2011-03-14");
  EXPECT_EQ(Text(*wb, "E5"), "1,234.50 €");
  EXPECT_EQ(Text(*wb, "F5"), "12.5%");
  EXPECT_EQ(Text(*wb, "J5"), "1.20");
  EXPECT_EQ(Text(*wb, "K5"), "18:00");

  EXPECT_EQ(Colour(*wb, "A5"), 0);
  EXPECT_EQ(Colour(*wb, "A6"), kRed);
  EXPECT_EQ(Colour(*wb, "B7"), -1);  // "Black red" with a red part
  EXPECT_EQ(Colour(*wb, "C8"), kBlue);

  const auto r7 = Row(*wb, 7);  // runs of RK numbers (MULRK)
  // The RK numbers lie in C7 through I7.
  const double numbers[] = {1, 2, 3, -4, 1000000, 2.5, 84};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(r7[2 + i].number, numbers[i]) << i;

  std::string text;
  // Each part has 21 characters, so the expected text is 9450 characters long.
  for (int i = 0; i < 450; ++i) {
    char part[32];
    std::snprintf(part, sizeof part, "Long text part %04d. ", i);
    text += part;
  }
  EXPECT_EQ(Row(*wb, 8)[1].text, text);
  EXPECT_EQ(Row(*wb, 9)[0].kind, CellKind::Empty);
}

TEST_F(XlsFixturesTest, ACalcWorkbookOfThe1904DateSystem) {
  auto wb = Open("calc_1904.xls");
  ASSERT_TRUE(wb);
  const auto row = Row(*wb, 2);
  EXPECT_EQ(row[0].kind, CellKind::Date);
  EXPECT_EQ(row[0].number, kMarch14th2011);
  // 1463 is the 1904 serial 1 plus 1462, so the value comes back in 1900 serials while B2 still
  // shows 1904-01-02.
  EXPECT_EQ(row[1].number, 1463);  // 1904-01-02
  EXPECT_EQ(Text(*wb, "B2"), "1904-01-02");
}

TEST_F(XlsFixturesTest, CloseEndsReadingAndQuitEndsOpening) {
  auto wb = Open("types.xls");
  ASSERT_TRUE(wb);
  EXPECT_EQ(wb->Close(false, xlstest::FixturePath("types.xls"), true), host::S_Ok);
  std::vector<CellValue> values;
  // Once closed, the workbook fails its reads.
  EXPECT_EQ(wb->ReadRange("A2", "IV2", values), host::E_Fail);
  EXPECT_EQ(app_->Quit(), host::S_Ok);
  host::Ref<host::ISpreadsheetWorkbook> again;
  std::string message;
  // After Quit, opening fails and leaves the Ref empty.
  EXPECT_EQ(app_->OpenWorkbook(xlstest::FixturePath("types.xls"), {}, again, message),
            host::E_Fail);
  EXPECT_FALSE(again);
}

// As<> answers only for interfaces the object has: a workbook is no application, and an
// application is no workbook.
TEST_F(XlsFixturesTest, ObjectsAnswerForTheirOwnInterfacesOnly) {
  auto wb = Open("types.xls");
  ASSERT_TRUE(wb);
  EXPECT_TRUE(wb.As<host::ISpreadsheetWorkbook>());
  EXPECT_FALSE(wb.As<host::ISpreadsheetApplication>());
  EXPECT_TRUE(app_.As<host::ISpreadsheetApplication>());
  EXPECT_FALSE(app_.As<host::ISpreadsheetWorkbook>());
}

}  // namespace
