// Workbook streams built record by record: the cases that the writers of
// the fixtures do not produce, or not at the places that matter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "BiffBuilder.h"
#include "workbook/XlsDocument.h"

namespace {

using host::CellKind;
using xlstest::Bytes;
using xlstest::Data;
using xlstest::Stream;

// Record types of the BIFF records these tests write, passed with their data to OneSheetWorkbook
// or Stream::Record.
constexpr std::uint16_t kFont = 0x0031, kXf = 0x00E0, kFormat = 0x041E, kSst = 0x00FC,
                        kContinue = 0x003C, kLabel = 0x0204, kLabelSst = 0x00FD, kNumber = 0x0203,
                        kMulRk = 0x00BD, kBlank = 0x0201, kFormula = 0x0006, kString = 0x0207,
                        kSharedFormula = 0x04BC, kRString = 0x00D6, kWindow1 = 0x003D,
                        kWindow2 = 0x023E, kCodePage = 0x0042;
// The colour expected for a font of colour index 0x0A, in the 0x00BBGGRR form that FontColour
// returns.
constexpr std::int32_t kRed = 0x0000FF;

// The BIFF5 test passes 5; every other test keeps the default of 8.
std::unique_ptr<workbook::XlsDocument> Parse(const Bytes& stream, int versionHint = 8) {
  return workbook::XlsDocument::FromStream(stream, versionHint);
}

// The six-byte header that starts each cell record: row, column, then XF index, each 16-bit.
Data Cell(unsigned row, unsigned column, unsigned xf = 0) {
  return Data().U16(row).U16(column).U16(xf);
}

// FORMULA with a special result (type 0 text, 1 truth value, 2 error,
// 3 empty text) or a number, followed by flags and a one-token formula.
Data Formula(unsigned row, unsigned column, int type, unsigned value = 0) {
  // The eight result bytes are the type byte, a zero, the value byte, a zero, two zero bytes and
  // 0xFFFF in the top two bytes, which marks the result as not a number. Flags 0, a zero 32-bit
  // field, a formula length of 1 and one token byte follow.
  Data d = Cell(row, column);
  d.U8(type).U8(0).U8(value).U8(0).U16(0).U16(0xFFFF);
  return d.U16(0).U32(0).U16(1).U8(0x03);
}
// The same record with a plain double in the eight result bytes, so the top two bytes are not
// 0xFFFF and the result reads as that number.
Data NumberFormula(unsigned row, unsigned column, double value) {
  return Cell(row, column).F64(value).U16(0).U32(0).U16(1).U8(0x03);
}

// A FONT body laid out as MinimalStyles writes it, with only the colour index left free; the name
// has a one-byte length.
Data Font(unsigned colourIndex) {
  return Data()
      .U16(200)
      .U16(0)
      .U16(colourIndex)
      .U16(400)
      .U16(0)
      .U8(0)
      .U8(0)
      .U8(0)
      .U8(0)
      .Text("Arial", 1);
}

TEST(BiffStreamTest, FormulaResultsIncludingTextInStringRecords) {
  // A FORMULA with a text result takes the next STRING. A SHAREDFORMULA between them must be
  // passed over. A FORMULA whose following cell record comes before any STRING gets empty text. A
  // STRING after a NUMBER is expected to change nothing.
  const Bytes stream = xlstest::OneSheetWorkbook({
      {kFormula, Formula(0, 0, 0)},
      {kSharedFormula, Data().Raw(std::string(10, '\0'))},
      {kString, Data().Text("abc")},
      {kFormula, Formula(0, 1, 0)},  // its STRING never comes
      {kNumber, Cell(0, 2).F64(7)},
      {kString, Data().Text("stray")},
      {kFormula, Formula(0, 3, 1, 1)},
      {kFormula, Formula(0, 4, 2, 0x2A)},
      {kFormula, Formula(0, 5, 3)},
      {kFormula, NumberFormula(0, 6, 2.5)},
      {kFormula, Formula(0, 7, 0)},
      {kString, Data().U16(10).U8(0).Raw("abcd")},
      {kContinue, Data().U8(1).Raw(std::string("e\0f\0g\0h\0i\0j\0", 12))},
  });
  const auto doc = Parse(stream);
  std::vector<host::CellValue> row;
  // Fills columns 0 through 7 of row 0.
  doc->ReadRow(0, 0, 7, row);
  EXPECT_EQ(row[0].kind, CellKind::Text);
  EXPECT_EQ(row[0].text, "abc");
  EXPECT_EQ(row[1].kind, CellKind::Text);
  EXPECT_EQ(row[1].text, "");
  EXPECT_EQ(row[2].number, 7);
  EXPECT_EQ(row[3].kind, CellKind::Boolean);
  EXPECT_TRUE(row[3].boolean);
  EXPECT_EQ(row[4].kind, CellKind::Error);
  EXPECT_EQ(row[4].errorCode, 0x2A);
  // Error code 0x2A is expected to be displayed as "#N/A".
  EXPECT_EQ(doc->DisplayedText(0, 4), "#N/A");
  EXPECT_EQ(row[5].kind, CellKind::Text);
  EXPECT_EQ(row[5].text, "");
  EXPECT_EQ(row[6].number, 2.5);
  // The last STRING declares 10 characters but holds only 4 eight-bit ones. The CONTINUE starts
  // with flag 1 and carries the other 6 as two-byte units, so 4 + 6 give "abcdefghij".
  EXPECT_EQ(row[7].text, "abcdefghij");
}

// Shared strings split everywhere a writer may split them: inside the
// characters (with a new flag byte), inside the formatting runs and the
// phonetic data (without), between the header and the characters.
TEST(BiffStreamTest, SharedStringsSplitAcrossContinueRecords) {
  // The first string has flag 0x08 and one formatting run. Its five characters break after "Hel",
  // and the CONTINUE repeats a flag byte, 0x01, so "lo" arrives in two-byte units. The run's
  // 16-bit font field is split one byte per record, with no flag byte before the second half. The
  // second string has flag 0x04 and six bytes of phonetic data, split 2 + 4. The fourth string's
  // header ends one record, and its flag byte and characters open the next. MinimalStyles supplies
  // font 0, the three 0x7FFF fonts are 1 to 3, and the 0x0A font is 5.
  const Bytes stream = xlstest::OneSheetWorkbook(
      {{kLabelSst, Cell(0, 0).U32(0)},
       {kLabelSst, Cell(0, 1).U32(1)},
       {kLabelSst, Cell(0, 2).U32(2)},
       {kLabelSst, Cell(0, 3).U32(3)}},
      {{kFont, Font(0x7FFF)},
       {kFont, Font(0x7FFF)},
       {kFont, Font(0x7FFF)},
       {kFont, Font(0x0A)},  // font 5: font 4 does not exist
       {kSst, Data().U32(4).U32(4).U16(5).U8(0x08).U16(1).Raw("Hel")},
       {kContinue, Data().U8(0x01).Raw(std::string("l\0o\0", 4)).U16(0).U8(5)},
       {kContinue, Data().U8(0).U16(3).U8(0x04).U32(6).Raw("abc").Raw(std::string("\1\2", 2))},
       {kContinue, Data().Raw(std::string("\3\4\5\6", 4))},
       {kContinue, Data().U16(2).U8(0x01).Raw(std::string("x\0y\0", 4)).U16(3).U8(0)},
       {kContinue, Data().U8(0).Raw("pqr")}});
  const auto doc = Parse(stream);
  std::vector<host::CellValue> row;
  doc->ReadRow(0, 0, 3, row);
  EXPECT_EQ(row[0].text, "Hello");
  EXPECT_EQ(row[1].text, "abc");
  EXPECT_EQ(row[2].text, "xy");
  EXPECT_EQ(row[3].text, "pqr");
  EXPECT_EQ(doc->FontColour(0, 0), kRed);  // one run in font 5 covers the text
  // The string without runs takes XF 0's font 0, whose colour index 0x7FFF is expected to read as
  // 0.
  EXPECT_EQ(doc->FontColour(0, 1), 0);
}

TEST(BiffStreamTest, ABiff5Workbook) {
  Stream s;
  // Version 0x0500 gives the short BOF body. CODEPAGE 1252 decides how the 8-bit bytes of the
  // sheet name, labels and strings are decoded; the byte 0x80 is expected to become "€".
  s.Bof(0x0005, 0x0500).Record(kCodePage, Data().U16(1252));
  // BIFF5 fonts give the name as one length byte and raw bytes with no flag byte; font 1 has
  // colour index 0x0A.
  for (unsigned colour : {0x7FFFu, 0x0Au})
    s.Record(kFont,
             Data().U16(200).U16(0).U16(colour).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).U8(5).Raw(
                 "Arial"));
  s.Record(kFormat, Data().U16(164).U8(10).Raw("yyyy-mm-dd"));
  // Two sixteen-byte BIFF5 XF records: XF 0 with font 0 and format 0, and XF 1 with format 164,
  // the date code above, which makes cell (0, 1) a date.
  s.Record(kXf, Data().U16(0).U16(0).U16(0xFFF5).Raw(std::string(10, '\0')));
  s.Record(kXf, Data().U16(0).U16(164).U16(0x0001).Raw(std::string(10, '\0')));
  s.BoundSheet("Blatt \x80", 0, true);
  s.Eof();
  s.SetSheetOffset(0, static_cast<std::uint32_t>(s.Offset()));
  s.Bof(0x0010, 0x0500);
  // A BIFF5 LABEL gives a 16-bit length of 9 bytes, then the bytes, without a flag byte.
  s.Record(kLabel, Cell(0, 0).U16(9).Raw("Preis 5 \x80"));
  s.Record(kNumber, Cell(0, 1, 1).F64(40616));
  // An RSTRING with one run: a count byte, then the run's start character 0 and font 1, the font
  // of colour index 0x0A.
  s.Record(kRString, Cell(0, 2).U16(3).Raw("red").U8(1).U8(0).U8(1));
  s.Record(kFormula, Formula(0, 3, 0));
  // A BIFF5 STRING puts its four bytes after a 16-bit length; 0xFC is expected to read as "ü".
  s.Record(kString, Data().U16(4).Raw("f\xFCr"
                                      "x"));
  s.Eof();
  const auto doc = Parse(s.Get(), 5);
  EXPECT_EQ(doc->SheetName(), "Blatt €");
  std::vector<host::CellValue> row;
  doc->ReadRow(0, 0, 3, row);
  EXPECT_EQ(row[0].text, "Preis 5 €");
  EXPECT_EQ(row[1].kind, CellKind::Date);
  EXPECT_EQ(doc->DisplayedText(0, 1), "2011-03-14");
  EXPECT_EQ(row[2].text, "red");
  EXPECT_EQ(doc->FontColour(0, 2), kRed);
  EXPECT_EQ(row[3].text, "fürx");
}

// Two worksheets "A" and "B" with the given WINDOW2 flags, optional
// WINDOW1, and a chart sheet first when asked.
Bytes TwoSheets(int selectedTab, unsigned flagsA, unsigned flagsB, bool chartFirst = false) {
  // A negative selectedTab writes no WINDOW1; any other value goes into its sixth 16-bit field.
  Stream s;
  s.Bof(0x0005).MinimalStyles();
  if (selectedTab >= 0)
    s.Record(
        kWindow1,
        Data().U16(0).U16(0).U16(100).U16(100).U16(0x38).U16(selectedTab).U16(0).U16(1).U16(600));
  if (chartFirst) s.BoundSheet("Chart", 2);
  s.BoundSheet("A").BoundSheet("B").Eof();
  // sheet counts BoundSheet records in the order they were written, so with the chart first A and
  // B are sheets 1 and 2.
  std::size_t sheet = 0;
  if (chartFirst) {
    s.SetSheetOffset(sheet++, static_cast<std::uint32_t>(s.Offset()));
    // The chart's substream holds only a BOF and an EOF.
    s.Bof(0x0020).Eof();
  }
  for (auto [name, flags] : {std::pair{"A", flagsA}, std::pair{"B", flagsB}}) {
    s.SetSheetOffset(sheet++, static_cast<std::uint32_t>(s.Offset()));
    s.Bof(0x0010);
    s.Record(kLabel, Cell(0, 0).Text(name));
    // The WINDOW2 flags are the only difference between the two worksheets; A1 holds the sheet's
    // name so that SheetName can be checked.
    s.Record(kWindow2, Data().U16(flags).U16(0).U16(0).U32(0x40).U16(0).U16(0).U32(0));
    s.Eof();
  }
  return s.Get();
}

TEST(BiffStreamTest, TheActiveWorksheet) {
  constexpr unsigned kShown = 0x06B6, kHidden = 0x00B6;
  EXPECT_EQ(Parse(TwoSheets(1, kShown, kHidden))->SheetName(), "B");   // WINDOW1 wins
  EXPECT_EQ(Parse(TwoSheets(-1, kHidden, kShown))->SheetName(), "B");  // else WINDOW2
  EXPECT_EQ(Parse(TwoSheets(-1, kHidden, kHidden))->SheetName(), "A");
  // Tab 7 names no sheet, and tab 0 names the chart when chartFirst is set. In both cases the
  // WINDOW2 flags decide, and with neither sheet shown the first worksheet is taken.
  EXPECT_EQ(Parse(TwoSheets(7, kHidden, kHidden))->SheetName(), "A");
  EXPECT_EQ(Parse(TwoSheets(0, kHidden, kHidden, true))->SheetName(),
            "A");  // a chart is no worksheet
  EXPECT_EQ(Parse(TwoSheets(0, kHidden, kShown, true))->SheetName(), "B");
}

// Row 2 is written before row 0, and cell (0, 0) is written twice, where the later LABEL is
// expected to win.
TEST(BiffStreamTest, CellsInAnyOrderWrittenTwiceOrBeyondTheLastColumn) {
  const Bytes stream = xlstest::OneSheetWorkbook({
      {kNumber, Cell(2, 0).F64(1)},
      {kNumber, Cell(0, 0).F64(2)},
      {kLabel, Cell(0, 0).Text("replaced")},
      {kMulRk, Data()
                   .U16(1)
                   .U16(254)
                   .U16(0)
                   .U32(3 << 2 | 2)
                   .U16(0)
                   .U32(4 << 2 | 2)
                   .U16(0)
                   .U32(5 << 2 | 2)
                   .U16(256)},
      {kBlank, Cell(1, 300)},
      {kNumber, Cell(1, 3).F64(std::numeric_limits<double>::quiet_NaN())},
      {kNumber, Cell(1, 4).F64(std::numeric_limits<double>::infinity())},
  });
  const auto doc = Parse(stream);
  EXPECT_EQ(doc->Value(0, 0).text, "replaced");
  EXPECT_EQ(doc->Value(2, 0).number, 1);
  // The MULRK in row 1 starts at column 254 with three RK values, whose low bits 2 mark the
  // integers 3, 4 and 5 shifted up by two bits. Its last-column field is 256, one past column 255,
  // and only the first two values are asserted. The BLANK at column 300 also lies past the last
  // column.
  EXPECT_EQ(doc->Value(1, 254).number, 3);
  EXPECT_EQ(doc->Value(1, 255).number, 4);
  EXPECT_EQ(doc->Value(1, 3).kind, CellKind::Error);  // not a number: #NUM!
  // Infinity is also expected to be shown as "#NUM!".
  EXPECT_EQ(doc->DisplayedText(1, 4), "#NUM!");
}

TEST(BiffStreamTest, RkNumbers) {
  const Bytes stream = xlstest::OneSheetWorkbook({
      {kMulRk, Data()
                   .U16(0)
                   .U16(0)
                   .U16(0)
                   .U32(static_cast<std::uint32_t>(-7) << 2 | 2)  // integer
                   .U16(0)
                   .U32(12345 << 2 | 3)  // integer / 100
                   .U16(0)
                   .U32(0x3FF80000)  // 1.5 in the high bits
                   .U16(0)
                   .U32(0x3FF80000 | 1)  // 1.5 / 100
                   .U16(3)},
  });
  // The MULRK's last-column field of 3 spreads its four values over columns 0 through 3.
  const auto doc = Parse(stream);
  EXPECT_EQ(doc->Value(0, 0).number, -7);
  // 12345 << 2 | 3 sets both low bits: an integer that is then divided by 100.
  EXPECT_EQ(doc->Value(0, 1).number, 123.45);
  // With its low two bits clear, the value is the top 32 bits of a double whose low 32 bits are
  // zero, and it is not divided.
  EXPECT_EQ(doc->Value(0, 2).number, 1.5);
  EXPECT_EQ(doc->Value(0, 3).number, 0.015);
}

TEST(BiffStreamTest, EmbeddedChartsInsideTheSheetArePassedOver) {
  Stream s;
  s.Bof(0x0005).MinimalStyles().BoundSheet("Sheet1").Eof();
  s.SetSheetOffset(0, static_cast<std::uint32_t>(s.Offset()));
  s.Bof(0x0010).Record(kNumber, Cell(0, 0).F64(1));
  // The nested BOF of type 0x0020 opens a chart inside the sheet. Its NUMBER at (0, 0) must not
  // replace 1, and its EOF must not end the sheet, or the NUMBER at (0, 1) would be lost.
  s.Bof(0x0020).Record(kNumber, Cell(0, 0).F64(99)).Eof();
  s.Record(kNumber, Cell(0, 1).F64(2)).Eof();
  const auto doc = Parse(s.Get());
  EXPECT_EQ(doc->Value(0, 0).number, 1);
  EXPECT_EQ(doc->Value(0, 1).number, 2);
}

}  // namespace
