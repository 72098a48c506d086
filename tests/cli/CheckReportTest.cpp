// The check report on workbooks held in an in-memory spreadsheet: every
// finding located by its sheet row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/CheckReport.h"
#include "common/JsonWriter.h"
#include "hostapp/server/Host.h"
#include "hostapp/formats/Json.h"
#include "libraries/LibrariesMerger.h"
#include "shell/Settings.h"
#include "tests/records/MemorySheet.h"
#include "tests/support/HostFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using quortest::TMemoryApplication;
using quortest::TMemoryBook;
using TJson = nlohmann::ordered_json;

// The report as the command writes it, read back.
TJson ReportJson(const quor::TCheckReport& report) {
  // Writes the report through a temporary file the way the command writes to a stream, then reads
  // it back in 4096-byte pieces and parses it. fclose also removes the temporary file.
  std::FILE* file = std::tmpfile();
  quor::TJsonWriter writer(file);
  quor::WriteCheckJson(report, writer);
  writer.Finish();
  std::rewind(file);
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
  std::fclose(file);
  return TJson::parse(text);
}

const std::vector<std::string> cHeaders = {
    "Component Name", "Document Revision", "Package Document Revision", "Manufacturer Abbrev.",
    "Class Abbrev.",  "Schematic Symbol",  "Schematic Library",         "PCB Name 1",
    "PCB Library File 1"};
enum Column { cName = 1, cMfr = 4, cClass, cSymbol, cSchLib, cPcb, cPcbLib };

class CheckReportTest : public quortest::HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    root_ = quortest::MakeTempFolder("cs");
    quor::TSettings& settings = quor::Settings();
    // Each source folder is created under a temporary root, and the check looks up symbols and
    // footprints there.
    settings.SchematicSourceFolder = Make("Schematic/");
    settings.FootprintSourceFolder = Make("Footprint/");
    settings.SimModelSourceFolder = Make("SIM Model/");
    settings.Pcb3dSourceFolder = Make("PCB3D/");
    // Symbols OPAMP and COMPARATOR in A.SchLib and the footprint SOIC8 in P.PcbLib: the names that
    // rows either match or miss by a little.
    quortest::WriteFile(root_ + "Schematic/A.SchLib",
                        qh::DumpJson({{"format", "quorhost.SchLib"},
                                      {"version", 1},
                                      {"components", {{{"name", "OPAMP"}}, {{"name", "COMPARATOR"}}}}}));
    quortest::WriteFile(root_ + "Footprint/P.PcbLib",
                        qh::DumpJson({{"format", "quorhost.PcbLib"},
                                      {"version", 1},
                                      {"footprints", {{{"name", "SOIC8"}, {"pads", qh::TJson::array()}}}}}));
    // The sheet's cells come from this in-memory book; the file written at the same path stays
    // empty.
    book_ = app_->AddBook(Workbook());
    book_->SetRow(2, cHeaders);
    quortest::WriteFile(Workbook(), "");
  }

  std::string Make(const std::string& folder) {
    fs::create_directories(root_ + folder);
    return root_ + folder;
  }
  std::string Workbook() const { return root_ + "Parts Component Record.xls"; }
  // Fills one component row, always with manufacturer ACME, class IC and schematic library
  // A.SchLib; the PCB library defaults to P.PcbLib.
  void Row(int row, const std::string& name, const std::string& symbol, const std::string& footprint,
           const std::string& pcbLib = "P.PcbLib") {
    book_->SetText(row, cName, name);
    book_->SetText(row, cMfr, "ACME");
    book_->SetText(row, cClass, "IC");
    book_->SetText(row, cSymbol, symbol);
    book_->SetText(row, cSchLib, "A.SchLib");
    book_->SetText(row, cPcb, footprint);
    book_->SetText(row, cPcbLib, pcbLib);
  }
  // Checks the one workbook with package codes off, taking the spreadsheet from the in-memory
  // application.
  TJson Check() {
    quor::TCheckOptions options;
    options.Workbooks = {Workbook()};
    options.UseMfrPkgCodes = false;
    options.Spreadsheet = [this] { return host::Ref<host::ISpreadsheetApplication>(app_); };
    return ReportJson(quor::CheckWorkbooks(options));
  }
  // "row type severity [component kind columns suggestion]" per finding.
  static std::vector<std::string> Lines(const TJson& workbook) {
    std::vector<std::string> lines;
    for (const TJson& f : workbook["findings"]) {
      std::string line = std::to_string(f["row"].get<int>()) + " " + f["type"].get<std::string>() + " " +
                         f["severity"].get<std::string>();
      if (f.contains("component")) line += " " + f["component"].get<std::string>();
      if (f.contains("kind")) line += " kind " + std::to_string(f["kind"].get<int>());
      if (f.contains("columns")) {
        // Only the first named column is shown in the line.
        std::vector<std::string> columns = f["columns"];
        line += " [" + (columns.empty() ? std::string() : columns.front()) + "]";
      }
      if (f.contains("suggestion")) line += " -> " + f["suggestion"].get<std::string>();
      lines.push_back(line);
    }
    return lines;
  }

  std::string root_;
  host::Ref<TMemoryApplication> app_ = host::MakeRef<TMemoryApplication>();
  std::shared_ptr<TMemoryBook> book_;
};

TEST_F(CheckReportTest, FindingsCarryTheirSheetRowsColumnsAndSuggestions) {
  Row(5, "U1", "OPAMP", "SOIC8");
  Row(6, "U9", "OPAMP", "SOIC8");
  book_->SetFontColor(6, 1, 0xFF0000);  // left out
  Row(7, "U2", "OPAMq", "SOIC8");
  // "u1" differs from U1 only in letter case and still counts as a duplicate, so the finding sits
  // on row 5 and lists rows 5 and 8.
  Row(8, "u1", "OPAMP", "SOIC8");
  Row(9, "U3", "COMPARATOR", "SOIC9");
  Row(10, "U4", "COMPARATOR", "SOIC8", "PP.PcbLib");
  // Row 11 is empty: reading stops there and rows 13 and 14 are never read.
  book_->SetText(13, cName, "U5");
  book_->SetText(14, cSymbol, "OPAMP");
  const TJson report = Check();
  const TJson& workbook = report["workbooks"][0];
  EXPECT_EQ(workbook["file"], "Parts Component Record.xls");
  EXPECT_EQ(workbook["rowsRead"], 5);
  EXPECT_EQ(Lines(workbook), (std::vector<std::string>{
                                 "5 duplicate error U1",
                                 "6 skipped note",
                                 "7 diagnostic error U2 kind 1 [Schematic Symbol] -> OPAMP",
                                 "9 diagnostic error U3 kind 8 [PCB Name 1] -> SOIC8",
                                 "10 diagnostic error U4 kind 12 [PCB Library File 1] -> P.PcbLib",
                                 "11 stop note",
                                 "13 trailing warning",
                             }));
  const TJson& duplicate = workbook["findings"][0];
  EXPECT_EQ(duplicate["rows"], TJson::array({5, 8}));
  const TJson& symbol = workbook["findings"][2];
  EXPECT_EQ(symbol["text"], "Error: The symbol OPAMq was not found in the SCH libraries");
  EXPECT_EQ(symbol["subject"], "OPAMq");
  EXPECT_EQ(workbook["findings"][6]["rows"], TJson::array({13, 14}));
  // U2, U3 and U4 have diagnostics. The errors are those three plus the duplicate, 4 in all, and
  // the one warning is the trailing data in rows 13 and 14.
  EXPECT_EQ(report["total"]["componentsWithDiagnostics"], 3);
  EXPECT_EQ(report["total"]["errors"], 4);
  EXPECT_EQ(report["total"]["warnings"], 1);
}

TEST_F(CheckReportTest, AFailingRowStopsReadingAndIsNamed) {
  Row(5, "U1", "OPAMP", "SOIC8");
  Row(6, "U2", "OPAMP", "SOIC8");
  // A cell error in row 6 ends reading there with an error that names the row, and the filled row
  // 7 is then reported as trailing.
  book_->SetError(6, cMfr, 7);
  Row(7, "U3", "OPAMP", "SOIC8");
  const TJson workbook = Check()["workbooks"][0];
  EXPECT_EQ(Lines(workbook), (std::vector<std::string>{"6 stop error", "7 trailing warning"}));
  EXPECT_NE(workbook["findings"][0]["text"].get<std::string>().find("row 6"), std::string::npos);
}

TEST_F(CheckReportTest, CleanUnheadedAndUnreadableWorkbooks) {
  Row(5, "U1", "OPAMP", "SOIC8");
  // A clean sheet yields only the note at the first empty row, row 6.
  EXPECT_EQ(Lines(Check()["workbooks"][0]), (std::vector<std::string>{"6 stop note"}));

  // A header that differs only in letter case is rejected at row 2.
  book_->SetText(2, cName, "component name");  // the header must be spelled exactly
  EXPECT_EQ(Lines(Check()["workbooks"][0]), (std::vector<std::string>{"2 header error"}));

  quor::TCheckOptions options;
  // This file exists on disk but was never added to the in-memory application, so it cannot be
  // opened and counts as unreadable.
  options.Workbooks = {root_ + "Unknown Component Record.xls"};
  quortest::WriteFile(options.Workbooks[0], "");
  options.Spreadsheet = [this] { return host::Ref<host::ISpreadsheetApplication>(app_); };
  const TJson report = ReportJson(quor::CheckWorkbooks(options));
  EXPECT_TRUE(report["workbooks"][0].contains("error"));
  EXPECT_EQ(report["total"]["unreadable"], 1);
}

TEST_F(CheckReportTest, FindingsNameTheirCells) {
  Row(5, "U1", "OPAMP", "SOIC8");
  Row(6, "U9", "OPAMP", "SOIC8");
  book_->SetFontColor(6, 1, 0xFF0000);
  Row(7, "U2", "OPAMq", "SOIC8");
  Row(8, "u1", "OPAMP", "SOIC8");
  Row(9, "U3", "COMPARATOR", "SOIC9", "Sub/P.PcbLib");
  const TJson workbook = Check()["workbooks"][0];
  std::vector<std::string> cells;
  for (const TJson& f : workbook["findings"])
    cells.push_back(f["type"].get<std::string>() + " " + (f.contains("cells") ? f["cells"].dump() : "-"));
  // Duplicates and skipped rows point at the name in column A, the wrong symbol at F7, and the
  // library "Sub/P.PcbLib" at its own cell I9.
  EXPECT_EQ(cells, (std::vector<std::string>{
                       R"(duplicate ["A5","A8"])",
                       R"(skipped ["A6"])",
                       R"(diagnostic ["F7"])",
                       R"(diagnostic ["I9"])",  // the library's cell, which the subject's path ends with
                       R"(stop ["A10"])",
                   }));
}

// Link diagnostics name their column by a label ("Datasheet", "URL Link2");
// the columns right of "URL Link 1" are links 2 and 3.
TEST_F(CheckReportTest, LinkFindingsNameTheCellOfTheirLabel) {
  book_->SetText(2, 10, "Datasheet URL");
  book_->SetText(2, 11, "URL Link 1");
  book_->SetText(2, 14, "URL Doc Version Mismatch");
  Row(5, "U1", "OPAMP", "SOIC8");
  book_->SetText(5, 15, "Yes");  // links are read only where enabled
  // A blank datasheet cell at J5 and a link without a label at L5 produce findings, while the
  // labelled link at K5 produces none.
  book_->SetText(5, 10, " ");
  book_->SetText(5, 11, "Notes|http://example.com/notes");
  book_->SetText(5, 12, "|http://example.com/errata");
  std::vector<std::string> cells;
  const TJson report = Check();
  for (const TJson& f : report["workbooks"][0]["findings"])
    if (f["type"] == "diagnostic") cells.push_back(f["subject"].get<std::string>() + " " + f["cells"].dump());
  EXPECT_EQ(cells, (std::vector<std::string>{R"(Datasheet ["J5"])", R"(URL Link2 ["L5"])"})) << report.dump(1);
}

// Writes text into the cell named by its address ("F7").
void SetCell(TMemoryBook& book, const std::string& cell, const std::string& text) {
  // Reads the column letters in base 26, A being 1: "F7" gives column 6 and row 7, and "AA3" gives
  // 1*26+1, which is column 27.
  std::size_t letters = 0;
  int column = 0;
  while (letters < cell.size() && std::isalpha(static_cast<unsigned char>(cell[letters])))
    column = column * 26 + (std::toupper(static_cast<unsigned char>(cell[letters++])) - 'A' + 1);
  book.SetText(std::stoi(cell.substr(letters)), column, text);
}

// Diagnostics of a row as "kind subject".
std::vector<std::string> RowDiagnostics(const TJson& workbook, int row) {
  std::vector<std::string> found;
  for (const TJson& f : workbook["findings"])
    if (f["type"] == "diagnostic" && f["row"] == row)
      found.push_back(std::to_string(f["kind"].get<int>()) + " " + f["subject"].get<std::string>());
  return found;
}

TEST_F(CheckReportTest, EverySuggestionClearsItsFindingWhenApplied) {
  // A second schematic library, so that a suggestion could point to a name that only exists in the
  // other library.
  quortest::WriteFile(root_ + "Schematic/B.SchLib",
                      qh::DumpJson({{"format", "quorhost.SchLib"},
                                    {"version", 1},
                                    {"components", {{{"name", "OPAMP2"}}, {{"name", "TIMER"}}}}}));
  struct Case {
    const char* Symbol;
    const char* SchLib;
    const char* Footprint;
    const char* PcbLib;
    int Kind;
    const char* Suggestion;
  };
  const Case cases[] = {
      {"OPAMq", "A.SchLib", "SOIC8", "P.PcbLib", 1, "OPAMP"},
      // OPAMP2 is nearer, but lies in B.SchLib: taking it would only move the finding.
      {"OPAMQ2", "A.SchLib", "SOIC8", "P.PcbLib", 1, "OPAMP"},
      {"OPAMP", "AA.SchLib", "SOIC8", "P.PcbLib", 4, "A.SchLib"},
      // The symbol lies in B.SchLib: the nearer A.SchLib would not clear it.
      {"TIMER", "C.SchLib", "SOIC8", "P.PcbLib", 4, "B.SchLib"},
      {"OPAMP", "A.SchLib", "SOIC9", "P.PcbLib", 8, "SOIC8"},
      {"OPAMP", "A.SchLib", "SOIC8", "PP.PcbLib", 12, "P.PcbLib"},
  };
  // Each case rewrites rows 5 and 6, writes the suggestion into the single cell its finding names,
  // and expects row 5 to be clean on the next check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Symbol + std::string(" ") + c.SchLib + " " + c.Footprint + " " + c.PcbLib);
    Row(5, "U1", c.Symbol, c.Footprint, c.PcbLib);
    book_->SetText(5, cSchLib, c.SchLib);
    Row(6, "U2", "TIMER", "SOIC8");  // names B.SchLib, so that it is opened
    book_->SetText(6, cSchLib, "B.SchLib");
    const TJson before = Check()["workbooks"][0];
    // value("kind", -1) lets findings that have no kind, such as the stop note, be passed over
    // without an error.
    const auto finding = std::find_if(before["findings"].begin(), before["findings"].end(), [&](const TJson& f) {
      return f["row"] == 5 && f.value("kind", -1) == c.Kind;
    });
    ASSERT_NE(finding, before["findings"].end()) << before.dump(1);
    EXPECT_EQ(finding->value("suggestion", ""), c.Suggestion);
    ASSERT_EQ((*finding)["cells"].size(), 1u);
    SetCell(*book_, (*finding)["cells"][0], (*finding)["suggestion"]);
    EXPECT_EQ(RowDiagnostics(Check()["workbooks"][0], 5), std::vector<std::string>{});
  }
}

TEST_F(CheckReportTest, ALibraryInASubFolderIsToBeMovedNotRenamed) {
  fs::create_directories(root_ + "Schematic/Power");
  // The library is moved into a sub-folder, which gives kind 4 with advice text but no suggestion.
  fs::rename(root_ + "Schematic/A.SchLib", root_ + "Schematic/Power/A.SchLib");
  Row(5, "U1", "OPAMP", "SOIC8");
  const TJson before = Check()["workbooks"][0];
  ASSERT_EQ(RowDiagnostics(before, 5), std::vector<std::string>{"4 A.SchLib"});
  const TJson& finding = before["findings"][0];
  EXPECT_FALSE(finding.contains("suggestion"));
  EXPECT_EQ(finding["fix"],
            "move Power/A.SchLib into the schematic folder, or copy the symbol OPAMP into a library there and name "
            "that library here");
  // Naming the sub-folder in the cell would only trade this warning for
  // "found in a different library".
  book_->SetText(5, cSchLib, "Power/A.SchLib");
  // Naming the sub-folder in the cell gives kind 6 instead; only moving the library back clears
  // row 5.
  EXPECT_EQ(RowDiagnostics(Check()["workbooks"][0], 5), std::vector<std::string>{"6 Power/A.SchLib"});
  book_->SetText(5, cSchLib, "A.SchLib");
  fs::rename(root_ + "Schematic/Power/A.SchLib", root_ + "Schematic/A.SchLib");
  EXPECT_EQ(RowDiagnostics(Check()["workbooks"][0], 5), std::vector<std::string>{});
}

TEST_F(CheckReportTest, PackageCodesSayWhichFootprintARowUses) {
  constexpr int cCode = 10;
  // The package-code header is in column J, which is why the notes below cite J6 and J8.
  book_->SetText(2, cCode, "MRF PKG Code 1");
  Row(5, "U1", "OPAMP", "SOIC8");
  book_->SetText(5, cCode, "D0008A");
  Row(6, "U2", "OPAMP", "SOIC-8x");  // a slip: U2 still gets SOIC8, copied as D0008A for U1
  book_->SetText(6, cCode, "D0008A");
  Row(7, "U3", "OPAMP", "SOIC8");
  book_->SetText(7, cCode, "D0009A");  // SOIC8 is copied under both codes: they agree
  Row(8, "U4", "OPAMP", "SOT23");
  book_->SetText(8, cCode, "DBV0005A");  // nothing is copied as DBV0005A
  quor::TCheckOptions options;
  options.Workbooks = {Workbook()};
  options.UseMfrPkgCodes = true;
  options.Spreadsheet = [this] { return host::Ref<host::ISpreadsheetApplication>(app_); };
  const TJson report = ReportJson(quor::CheckWorkbooks(options));
  std::vector<std::string> notes;
  for (const TJson& f : report["workbooks"][0]["findings"])
    if (f["type"] == "footprint")
      notes.push_back(std::to_string(f["row"].get<int>()) + " " + f["severity"].get<std::string>() + " " +
                      f["text"].get<std::string>() + " " + f["cells"].dump());
  EXPECT_EQ(notes, (std::vector<std::string>{
                       "6 note footprint D0008A from column MRF PKG Code 1 (J6), copied from SOIC8; PCB Name 1 (H6) "
                       "says SOIC-8x [\"J6\",\"H6\"]",
                       "8 note footprint DBV0005A from column MRF PKG Code 1 (J8), which no PCB library provides; "
                       "PCB Name 1 (H8) says SOT23 [\"J8\",\"H8\"]",
                   }));
  // The two footprint notes and the note for the row that stopped reading, 3 in all.
  EXPECT_EQ(report["total"]["notes"], 3);  // and the row that stopped reading
}

// What the engine prints as an error or warning while checking is a
// finding like the others and counts in the total; the duplicate name it
// warns of is counted once.
TEST_F(CheckReportTest, ErrorsTheEnginePrintsAreCounted) {
  constexpr int cHeight = 10;
  book_->SetText(2, cHeight, "Max Height (mm)");
  Row(5, "U1", "OPAMP", "SOIC8");
  // An unreadable height makes the engine print its own error, reported as a finding on row 0.
  book_->SetText(5, cHeight, "n/a");
  Row(6, "U2", "OPAMP", "SOIC8");
  Row(7, "u2", "OPAMP", "SOIC8");
  const TJson report = Check();
  const TJson& workbook = report["workbooks"][0];
  EXPECT_EQ(Lines(workbook), (std::vector<std::string>{"0 message error", "6 duplicate error U2", "8 stop note"}));
  EXPECT_EQ(workbook["findings"][0]["text"],
            "Invalid height \"n/a\" found for footprint \"SOIC8\" in source data, using \"0\" instead");
  // The printed message and the duplicate U2/u2 make 2 errors; the duplicate is not counted a
  // second time for the engine's warning about it.
  EXPECT_EQ(report["total"]["errors"], 2);
  EXPECT_EQ(report["total"]["warnings"], 0);
}

TEST(ClosestName, OnlyNearNamesAreSuggested) {
  const std::vector<std::string> names = {"SOIC8", "SOT23", "QFN32"};
  // Letter case and punctuation do not keep "soic-8" from matching SOIC8. A name far from every
  // candidate, and an empty candidate list, both give "".
  EXPECT_EQ(quor::ClosestName("soic-8", names), "SOIC8");
  EXPECT_EQ(quor::ClosestName("SOT223", names), "SOT23");
  EXPECT_EQ(quor::ClosestName("DO214", names), "");
  EXPECT_EQ(quor::ClosestName("X", {}), "");
}

}  // namespace
