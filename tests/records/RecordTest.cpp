// The record model, cell texts and units.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <variant>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/CellText.h"
#include "records/Record.h"
#include "records/RecordColumns.h"
#include "records/RecordFields.h"
#include "records/Units.h"

using quor::TRecord;

namespace {

// Sets the four abbreviation parts that the library file names are built from.
TRecord WithAbbrevs(const char* manufacturer, const char* klass, const char* sub, const char* sub2) {
  TRecord record("R1");
  record.ManufacturerAbbrev = manufacturer;
  record.ClassAbbrev = klass;
  record.SubClassAbbrev = sub;
  record.SubClassAbbrev2 = sub2;
  return record;
}

TEST(Record, LibraryFileNamesSkipEmptyAndDashParts) {
  struct Case {
    const char *m, *c, *s, *s2, *sch, *pcb;
  };
  // Parts that are "-", empty or blank are left out, and "Unspecified" is used when nothing
  // remains. "A.schlib" stays as typed in the schematic name but becomes "A.PcbLib" in the PCB
  // name.
  const Case cases[] = {
      {"TI", "IC", "-", "", "TI IC.SchLib", "TI IC.PcbLib"},
      {"-", "-", "-", "-", "Unspecified.SchLib", "Unspecified.PcbLib"},
      {"XY", "CAP", "", "Z", "XY CAP Z.SchLib", "XY CAP Z.PcbLib"},
      {"A.schlib", "B", "", "", "A.schlib B.SchLib", "A.PcbLib B.PcbLib"},
      {" ", "", "", "", "Unspecified.SchLib", "Unspecified.PcbLib"},
  };
  for (const Case& c : cases) {
    const TRecord record = WithAbbrevs(c.m, c.c, c.s, c.s2);
    EXPECT_EQ(record.SchLibFileName(), c.sch) << c.m << "|" << c.c;
    EXPECT_EQ(record.PcbLibFileName(), c.pcb) << c.m << "|" << c.c;
  }
}

TEST(Record, LibraryFileNameIsCutAt255Characters) {
  const std::string longName(300, 'M');
  const TRecord record = WithAbbrevs(longName.c_str(), "C", "", "");
  // The 300-character manufacturer is cut to 255 characters; no PCB name is set, so GetPcbName
  // gives an empty text.
  EXPECT_EQ(record.SchLibFileName().size(), 255u);
  EXPECT_EQ(record.GetPcbName(), "");
}

TEST(Record, PcbInterfaceNeedsPcbKindAndNoMarkers) {
  struct Case {
    const char *kind, *packageReference, *libraryFile;
    bool expected;
  };
  // The kind must be exactly "PCB". Only the exact marker "Not Applicable" excludes a package
  // reference, so a lower-case one with a trailing blank still counts. "No PCB Interface" as the
  // library file also excludes it.
  const Case cases[] = {
      {"PCB", "SOT-23", "Diodes.PcbLib", true},
      {"FPGA", "SOT-23", "Diodes.PcbLib", false},
      {"PCB", "Not Applicable", "Diodes.PcbLib", false},
      {"PCB", "not applicable ", "Diodes.PcbLib", true},
      {"PCB", "SOT-23", "No PCB Interface", false},
      {"pcb", "SOT-23", "Diodes.PcbLib", false},
  };
  for (const Case& c : cases) {
    TRecord record("R1");
    record.RecordKind = c.kind;
    record.ManufacturerPackageReference = c.packageReference;
    record.PcbLibraryFile = c.libraryFile;
    EXPECT_EQ(record.HasPcbInterface(), c.expected) << c.kind << "|" << c.packageReference << "|" << c.libraryFile;
  }
}

// Numbered groups take room only when written; a copy owns its own texts.
TEST(Record, NumberedGroupsReadEmptyUntilWrittenAndCopyDeep) {
  TRecord record("R1");
  const TRecord& read = record;
  // An unwritten group reads as 16 empty texts.
  EXPECT_EQ(std::vector<std::string>(read.SimParams.begin(), read.SimParams.end()), std::vector<std::string>(16));
  record.SimParams.Set(3, "");
  record.SimParams.Set(5, "Value");
  record.PCBModels[2][quor::TPCBModelElement::PcbName] = "SO8";
  // The copy gets its own texts: later changes to the copy leave the original unchanged, and
  // assigning a fresh record empties the group again.
  TRecord copy = record;
  copy.SimParams[5] = "Other";
  copy.PCBModels[2][quor::TPCBModelElement::PcbName].clear();
  EXPECT_EQ(read.SimParams[5], "Value");
  EXPECT_EQ(read.SimParams[4], "");
  EXPECT_EQ(read.PCBModels[2][quor::TPCBModelElement::PcbName], "SO8");
  EXPECT_EQ(read.PCBModels[1][quor::TPCBModelElement::PcbName], "");
  EXPECT_EQ(copy.SimParams[5], "Other");
  copy = TRecord("R2");
  EXPECT_EQ(copy.SimParams[5], "");
}

// Texts on both sides of the in-place limit keep their bytes through
// copies, moves and shortening, and read zero-terminated.
TEST(Record, TextKeepsItsBytesInPlaceAndOnTheHeap) {
  // The lengths sit on both sides of the in-place limit; byte 1 is set to zero so embedded zeros
  // must survive too.
  for (const std::size_t length : {0u, 1u, 14u, 15u, 300u}) {
    std::string bytes(length, 'a');
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    if (length > 1) bytes[1] = '\0';
    quor::TRecordText text = bytes;
    EXPECT_EQ(text.size(), length);
    EXPECT_EQ(text, bytes);
    EXPECT_EQ(text.c_str()[length], '\0');
    quor::TRecordText copy = text;
    // Self-assignment must keep the bytes, and the moved-from text must read empty.
    copy = copy;
    quor::TRecordText moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(moved, bytes);
    if (length < 2) continue;
    moved.pop_back();
    EXPECT_EQ(moved, bytes.substr(0, length - 1));
    EXPECT_EQ(text, bytes);
    // Assigning from a view of its own bytes checks that overlapping source and target still work.
    moved = moved.view().substr(1);
    EXPECT_EQ(moved, bytes.substr(1, length - 2));
    text = moved;
    moved.clear();
    EXPECT_EQ(text, bytes.substr(1, length - 2));
    EXPECT_EQ(moved, "");
  }
}

TEST(Record, PcbModelNeedsEveryElementButTheIpcStandard) {
  TRecord record("R1");
  // Each element of every model is filled; then one element is cleared in models 1, 2 and 3, and
  // HasPcbModel is checked for indexes 0 to 6.
  for (auto& model : record.PCBModels)
    for (std::string& text : model) text = "x";
  record.PCBModels[1][quor::TPCBModelElement::IpcStandard].clear();
  record.PCBModels[2][quor::TPCBModelElement::IpcNextColumn].clear();
  record.PCBModels[3][quor::TPCBModelElement::SourceSpreadsheet].clear();
  EXPECT_FALSE(record.HasPcbModel(0));
  EXPECT_TRUE(record.HasPcbModel(1));
  EXPECT_TRUE(record.HasPcbModel(2));
  EXPECT_FALSE(record.HasPcbModel(3));
  EXPECT_FALSE(record.HasPcbModel(4));
  EXPECT_TRUE(record.HasPcbModel(5));
  EXPECT_FALSE(record.HasPcbModel(6));
}

TEST(Record, ModelPresenceNeedsAllMarkers) {
  TRecord record("R1");
  record.SimCheck1 = record.SimCheck2 = "x";
  record.SiCheck1 = "x";
  record.Pcb3dCheck2 = "x";
  EXPECT_FALSE(record.HasSimModel());
  EXPECT_FALSE(record.HasSiModel());
  EXPECT_FALSE(record.HasPcb3dModel());
  // A blank is not empty, so it counts as a present marker; each model needs all of its markers.
  record.SimCheck3 = record.SiCheck2 = record.Pcb3dCheck1 = " ";  // blanks count as present
  EXPECT_TRUE(record.HasSimModel());
  EXPECT_TRUE(record.HasSiModel());
  EXPECT_TRUE(record.HasPcb3dModel());
}

// Every text the sheet fills, listed once in the field list that dumps
// records, under names used once.
TEST(Record, FieldListCoversEveryTextTheSheetFills) {
  TRecord record("name");
  record.RecordKind = "kind";
  std::set<std::string> filled = {"name", "kind"};
  for (const quor::TColumnRule& rule : quor::ColumnRules()) {
    // Each field must still be empty before its rule writes it, which shows that no two rules
    // share a field.
    EXPECT_TRUE(rule.Field.Read(record).empty()) << "a second rule for field of column " << rule.FpgaColumn;
    // "f" plus the current set size gives every rule a distinct text.
    const std::string text = "f" + std::to_string(filled.size());
    rule.Field.Write(record, text);
    filled.insert(text);
  }
  std::multiset<std::string> listed;
  std::set<std::string_view> names;
  for (const quor::TRecordField& field : quor::RecordFields()) {
    EXPECT_TRUE(names.insert(field.Name).second) << field.Name;
    // The field list holds three kinds of member: a single text, a function returning several
    // texts, and a group of PCB models; each is expanded into listed.
    if (const auto* member = std::get_if<quor::TRecordText TRecord::*>(&field.Member)) listed.emplace(record.**member);
    if (const auto* texts = std::get_if<quor::TTextsOf>(&field.Member))
      for (const std::string& text : (*texts)(record)) listed.insert(text);
    if (const auto* models = std::get_if<quor::TPCBModels TRecord::*>(&field.Member))
      for (const quor::TPCBModel& model : record.**models) listed.insert(model.begin(), model.end());
  }
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), filled);
  // Equal sizes show that no field is listed twice.
  EXPECT_EQ(listed.size(), filled.size());
}

TEST(CellText, Numbers) {
  struct Case {
    double number;
    const char* text;
  };
  // Values are rounded to 15 significant digits, so 0.1 + 0.2 gives "0.3" and 2/3 gives fifteen 6s
  // with a final 7. Plain notation holds up to 1e14; 1e15 and 1.5e-6 switch to E notation; -0
  // gives "0".
  const Case cases[] = {
      {5, "5"},
      {1.75, "1.75"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.3"},
      {100, "100"},
      {1e14, "100000000000000"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.00001, "0.00001"},
      {0.0000015, "1.5E-6"},
      {-0.0, "0"},
      {2.0 / 3.0, "0.666666666666667"},
  };
  for (const Case& c : cases) EXPECT_EQ(quor::NumberText(c.number), c.text) << c.number;
}

TEST(CellText, DatesAreDayFirstWithTimeUnlessMidnight) {
  // Serial 0 is 30/12/1899, and time is shown only when it is not midnight.
  EXPECT_EQ(quor::DateTimeText(45000), "15/03/2023");
  EXPECT_EQ(quor::DateTimeText(45000.5), "15/03/2023 12:00:00");
  EXPECT_EQ(quor::DateTimeText(45000.75 + 1.0 / 86400), "15/03/2023 18:00:01");
  EXPECT_EQ(quor::DateTimeText(0), "30/12/1899");
  EXPECT_EQ(quor::DateTimeText(61), "01/03/1900");
  // Just before midnight rounds into the next day rather than "24:00:00".
  EXPECT_EQ(quor::DateTimeText(44999.9999999), "15/03/2023");
  // A serial too large for a date comes out as its plain number.
  EXPECT_EQ(quor::DateTimeText(1e12), "1000000000000");
}

TEST(CellText, EveryKindOfValue) {
  host::CellValue value;
  EXPECT_EQ(quor::CellValueText(value, "A1"), "");
  value.kind = host::CellKind::Text;
  value.text = "Größe 1,5";
  EXPECT_EQ(quor::CellValueText(value, "A1"), "Größe 1,5");
  value.kind = host::CellKind::Boolean;
  value.boolean = true;
  EXPECT_EQ(quor::CellValueText(value, "A1"), "True");
  value.boolean = false;
  EXPECT_EQ(quor::CellValueText(value, "A1"), "False");
  value.kind = host::CellKind::Currency;
  value.number = 12.5;
  EXPECT_EQ(quor::CellValueText(value, "A1"), "12.50");
  value.number = -0.001;
  // Currency has two decimals, and -0.001 rounds to "0.00" with no sign.
  EXPECT_EQ(quor::CellValueText(value, "A1"), "0.00");
  value.kind = host::CellKind::Error;
  value.errorCode = 7;
  try {
    // An error value throws, naming the cell and the error's text.
    quor::CellValueText(value, "F7");
    FAIL() << "an error value has no text";
  } catch (const quor::ECellConversion& e) {
    EXPECT_NE(std::string(e.what()).find("F7"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("#DIV/0!"), std::string::npos) << e.what();
  }
}

TEST(CellText, ColumnLetters) {
  // Columns 1 to 256 get letters; 0 and 257 give an empty text, and CellReference throws for
  // column 0.
  const std::pair<int, const char*> cases[] = {{1, "A"},  {26, "Z"},  {27, "AA"}, {52, "AZ"},
                                               {53, "BA"}, {256, "IV"}, {0, ""},   {257, ""}};
  for (const auto& [n, letters] : cases) EXPECT_EQ(quor::ColumnLetters(n), letters) << n;
  EXPECT_EQ(quor::CellReference(209, 5), "HA5");
  EXPECT_THROW(quor::CellReference(0, 5), quor::ECellConversion);
}

TEST(Units, MillimetresToCoordRoundHalvesToEven) {
  // One millimetre is 10000 / 0.0254 units, so 1.5 mm gives 590551. Exact halves round to even:
  // 2.5 units become 2 and 3.5 become 4.
  EXPECT_EQ(quor::MmToCoord(1.5), 590551);
  EXPECT_EQ(quor::MmToCoord(0.0254), 10000);
  EXPECT_EQ(quor::MmToCoord(-0.0254), -10000);
  EXPECT_EQ(quor::MmToCoord(0.00000635), 2);   // 2.5 units
  EXPECT_EQ(quor::MmToCoord(0.00000889), 4);   // 3.5 units
  EXPECT_EQ(quor::MmToCoord(-0.00000635), -2);
  EXPECT_EQ(quor::MmToCoord(5000), 1968503937);
  // 6000 mm would be 2362204724 units, above the int32 maximum 2147483647, so it throws; so does
  // NaN.
  EXPECT_THROW(quor::MmToCoord(6000), std::range_error);
  EXPECT_THROW(quor::MmToCoord(std::numeric_limits<double>::quiet_NaN()), std::range_error);
}

}  // namespace
