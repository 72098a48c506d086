/*
 * Reads one worksheet substream, from its BOF record to the EOF that matches it, into the cell,
 * string and rich-text stores of a SheetTarget. Run walks the records with a RecordStream started
 * at the sheet's offset, counts nested BOF/EOF pairs, and sends only records at depth 1 to
 * Dispatch, which calls the handler for each record type; each handler reads its fields through a
 * fresh RecordReader. A formula with a text result keeps its cell index in pendingText_ until the
 * STRING record after it fills the text in. SubstreamKind and SheetShownOnSaving only peek at a
 * substream, answering 0 or false on any WorkbookError.
 */
#include "workbook/biff/SheetParser.h"

#include <cmath>
#include <cstring>

#include "workbook/WorkbookError.h"
#include "workbook/biff/RecordTypes.h"
#include "workbook/biff/TextDecoding.h"

namespace workbook::biff {

namespace {

constexpr std::uint8_t kErrorNum = 0x24;  // #NUM!: what a number that is no number shows
// Bit of a ROW record's flags that makes its xf field apply to the whole row; without it the row's
// xf is read but not stored.
constexpr std::uint16_t kRowHasFormat = 0x0080;
// Bit of the first 16-bit field of a WINDOW2 record, tested by SheetShownOnSaving.
constexpr std::uint16_t kWindow2Paged = 0x0400;
// A formula result whose bytes 6 and 7 are both 0xFF is not a double but a tagged result, whose
// kind is chosen by byte 0.
constexpr std::uint16_t kResultIsSpecial = 0xFFFF;

// The values of byte 0 of a tagged formula result; any other value stores a blank cell.
enum class FormulaResult : std::uint8_t { String = 0, Boolean = 1, Error = 2, EmptyString = 3 };

// One pass over a sheet. It holds references to the globals, the sheet entry and the target, so
// all of them must outlive the parser.
class SheetParser {
 public:
  // The stream starts at the sheet's offset, so the first Next call reaches the record that
  // ReadBof checks.
  SheetParser(Bytes stream, const Globals& globals, const SheetEntry& sheet,
              const SheetTarget& target)
      : stream_(stream, sheet.offset), globals_(globals), sheet_(sheet), target_(target) {}

  void Run() {
    // Reserves cell storage sized by the bytes from the sheet's offset to the stream's end; the
    // check keeps the unsigned subtraction from wrapping when the offset lies past the end.
    if (sheet_.offset < stream_.StreamSize())
      target_.cells.ReserveForRecords(stream_.StreamSize() - sheet_.offset);
    ReadBof();
    // Depth 1 is the sheet itself, and a nested BOF opens an embedded substream whose records are
    // skipped up to its own EOF. Example: BOF, cells, BOF, chart records, EOF, EOF returns at the
    // second EOF with depth 0.
    int depth = 1;
    while (stream_.Next()) {
      const std::uint16_t type = stream_.Type();
      if (type == kBof) {
        ++depth;
      } else if (type == kEof) {
        if (--depth == 0) return;
      } else if (depth == 1) {
        Dispatch(type);
      }
    }
    // Running out of records before depth falls back to 0 means the sheet is cut off.
    throw WorkbookError("the sheet \"" + sheet_.name +
                   "\" ends without an EOF record (the file is truncated)");
  }

 private:
  // Each handler builds its own reader over the current record, so reads in one record never carry
  // over into the next.
  RecordReader Reader() const {
    return RecordReader(stream_.Data(), stream_.Type(), stream_.Offset());
  }

  // The first record at the offset must be a BOF, and its second 16-bit field must be the
  // worksheet kind; the first field is read and discarded.
  void ReadBof() {
    if (!stream_.Next() || stream_.Type() != kBof)
      throw WorkbookError("the sheet \"" + sheet_.name +
                     "\" is not where the workbook says (the file is corrupt)");
    RecordReader r = Reader();
    r.U16();
    if (r.U16() != kBofWorksheet)
      throw WorkbookError("the sheet \"" + sheet_.name + "\" is not a worksheet");
  }

  // The record types that store a cell, and so end any wait for a STRING record.
  static bool IsCellRecord(std::uint16_t type) {
    switch (type) {
      case kNumber:
      case kRk:
      case kMulRk:
      case kBlank:
      case kMulBlank:
      case kLabel:
      case kLabelSst:
      case kRString:
      case kBoolErr:
      case kFormula: return true;
      default: return false;
    }
  }

  void Dispatch(std::uint16_t type) {
    // A text result follows its formula, maybe after records of shared or
    // array formulas, but never after another cell.
    if (IsCellRecord(type)) pendingText_ = kNone;
    // Record types not listed here are ignored.
    switch (type) {
      case kFilePass:
        // Encrypted record data cannot be read, so the whole sheet fails here rather than storing
        // unreadable cells.
        throw WorkbookError("the workbook is encrypted (protected with a password to open)");
      case kDimensions: return Dimensions();
      case kRow: return Row();
      case kColInfo: return ColInfo();
      case kNumber: return Number();
      case kRk: return Rk();
      case kMulRk: return MulRk();
      case kBlank: return Blank();
      case kMulBlank: return MulBlank();
      case kLabel: return Label();
      case kLabelSst: return LabelSst();
      case kRString: return RString();
      case kBoolErr: return BoolErr();
      case kFormula: return Formula();
      case kString: return StringResult();
      default: return;
    }
  }

  // Cells right of IV do not exist in this format; a record naming one is
  // passed over.
  static bool InRange(std::uint16_t column) { return column < CellStore::kColumns; }

  // Infinities and NaN become a #NUM! error cell instead of a number; returns the index the store
  // gives back for the new cell.
  std::size_t AddNumber(std::uint16_t row, std::uint16_t column, std::uint16_t xf, double value) {
    if (!std::isfinite(value))
      return target_.cells.Add(row, column, xf, CellType::Error, kErrorNum);
    return target_.cells.AddNumber(row, column, xf, value);
  }

  // An RK value is stored packed; it is decoded here only to test whether it is finite.
  void AddRk(std::uint16_t row, std::uint16_t column, std::uint16_t xf, std::uint32_t rk) {
    if (!InRange(column)) return;
    if (!std::isfinite(CellStore::DecodeRk(rk))) {
      target_.cells.Add(row, column, xf, CellType::Error, kErrorNum);
    } else {
      target_.cells.Add(row, column, xf, CellType::Rk, rk);
    }
  }

  // Charges the budget by the text's byte count, adds the text to the pool, records the runs under
  // the new string's index and stores that index as the cell's payload.
  void AddText(std::uint16_t row, std::uint16_t column, std::uint16_t xf, const std::string& text,
               const std::vector<FontRun>& runs) {
    if (!InRange(column)) return;
    target_.budget.TakeShownText(text.size());
    const std::uint32_t index = target_.strings.Add(text);
    target_.richTexts.Add(index, runs);
    target_.cells.Add(row, column, xf, CellType::String, index);
  }

  // Checks the declared extent against the store's limits and keeps none of the values. BIFF8
  // stores the rows as 32-bit fields, BIFF5 as 16-bit ones. The ends may equal the limits, so they
  // are read as one past the last row or column: an endRow equal to kRows passes, kRows + 1
  // throws.
  void Dimensions() {
    RecordReader r = Reader();
    const bool wide = globals_.biff.Is8();
    const std::uint32_t firstRow = wide ? r.U32() : r.U16();
    const std::uint32_t endRow = wide ? r.U32() : r.U16();
    const std::uint16_t firstColumn = r.U16();
    const std::uint16_t endColumn = r.U16();
    if (endRow > CellStore::kRows || firstRow > endRow || endColumn > CellStore::kColumns ||
        firstColumn > endColumn)
      throw WorkbookError("the sheet \"" + sheet_.name + "\" claims impossible dimensions (rows " +
                     std::to_string(firstRow) + " to " + std::to_string(endRow) + ", columns " +
                     std::to_string(firstColumn) + " to " + std::to_string(endColumn) +
                     "; the file is corrupt)");
  }

  void Row() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16();
    r.Skip(10);
    const std::uint16_t flags = r.U16();
    // Only the low 12 bits of this field are the xf.
    const std::uint16_t xf = r.U16() & 0x0FFF;
    if (flags & kRowHasFormat) target_.cells.SetRowXf(row, xf);
  }

  void ColInfo() {
    RecordReader r = Reader();
    const std::uint16_t first = r.U16();
    const std::uint16_t last = r.U16();
    r.U16();  // width
    // The column range is passed to SetColumnXf as read, without checking it against kColumns.
    target_.cells.SetColumnXf(first, last, r.U16());
  }

  void Number() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    const double value = r.F64();
    // A column past the store's limit drops the cell.
    if (InRange(column)) AddNumber(row, column, xf, value);
  }

  void Rk() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    AddRk(row, column, xf, r.U32());
  }

  // Several RK cells of one row: row, first column, (xf, rk) pairs, last column.
  void MulRk() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), first = r.U16();
    // After the row and first column, the record holds n six-byte (xf, rk) pairs plus a two-byte
    // last column. With 20 bytes left, (20 - 2) / 6 = 3 cells, at first, first + 1 and first + 2;
    // the last column field itself is never read.
    if (r.Remaining() < 2 || (r.Remaining() - 2) % 6 != 0)
      r.Fail("its length does not fit its cells");
    const std::size_t count = (r.Remaining() - 2) / 6;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t xf = r.U16();
      // first + i is clamped to 0xFFFF so the cast cannot wrap around to a low column; AddRk then
      // drops the cell as out of range.
      AddRk(row, static_cast<std::uint16_t>(std::min<std::size_t>(first + i, 0xFFFF)), xf, r.U32());
    }
  }

  void Blank() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    if (InRange(column)) target_.cells.Add(row, column, xf, CellType::Blank, 0);
  }

  void MulBlank() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), first = r.U16();
    // Each cell is a two-byte xf, followed by the two-byte last column; 12 bytes left gives (12 -
    // 2) / 2 = 5 blanks.
    if (r.Remaining() < 2 || (r.Remaining() - 2) % 2 != 0)
      r.Fail("its length does not fit its cells");
    const std::size_t count = (r.Remaining() - 2) / 2;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint16_t xf = r.U16();
      // Tested before the cast, so a column past 0xFFFF cannot wrap back into range.
      if (first + i < CellStore::kColumns)
        target_.cells.Add(row, static_cast<std::uint16_t>(first + i), xf, CellType::Blank, 0);
    }
  }

  void Label() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    // A plain label is stored with no formatting runs.
    AddText(row, column, xf, ReadString(r, globals_.biff, 2), {});
  }

  void LabelSst() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    const std::uint32_t index = r.U32();
    // The index is checked even for a cell whose column is out of range, so a bad reference fails
    // the whole sheet. Shared strings sit in the pool from sharedStringsBase on: index 3 with base
    // 10 names pool entry 13.
    if (index >= globals_.sharedStringCount)
      throw WorkbookError("a cell of the sheet \"" + sheet_.name + "\" refers to shared string " +
                     std::to_string(index) + ", but the table holds " +
                     std::to_string(globals_.sharedStringCount) + " (the file is corrupt)");
    if (!InRange(column)) return;
    // Each reference charges the shared string's full length, so many cells naming one long string
    // still drain the budget.
    target_.budget.TakeShownText(target_.strings.Get(globals_.sharedStringsBase + index).size());
    target_.cells.Add(row, column, xf, CellType::String, globals_.sharedStringsBase + index);
  }

  // Text with formatting runs: BIFF8 runs are (character, font) pairs of two
  // bytes each, BIFF5 runs pairs of one byte each.
  void RString() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    const bool biff8 = globals_.biff.Is8();
    std::string text;
    std::size_t length;
    if (biff8) {
      length = r.U16();
      // Bit 0 of the option byte chooses two-byte characters over one-byte ones.
      const bool twoBytes = r.U8() & 0x01;
      r.ReadChars(length, twoBytes, text);
    } else {
      length = r.U16();
      // BIFF5 text is raw bytes in the workbook's code page.
      text = DecodeCodePage(r.ReadRaw(length), globals_.biff.codePage);
    }
    std::vector<FontRun> runs;
    const std::size_t count = biff8 ? r.U16() : r.U8();
    // Checked before the loop, so a run count larger than the data left fails with this message:
    // four bytes per BIFF8 run, two per BIFF5 run.
    if (count * (biff8 ? 4 : 2) > r.Remaining())
      r.Fail("its formatting runs are longer than the record");
    for (std::size_t i = 0; i < count; ++i) {
      FontRun run;
      run.firstChar = biff8 ? r.U16() : r.U8();
      run.font = biff8 ? r.U16() : r.U8();
      // Runs that start at or past the text's length are dropped; length counts characters as
      // stored, not the UTF-8 bytes of text.
      if (run.firstChar < length) runs.push_back(run);
    }
    AddText(row, column, xf, text, runs);
  }

  void BoolErr() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    const std::uint8_t value = r.U8();
    // A nonzero second byte marks the value byte as an error code; otherwise the value is a
    // boolean folded to 0 or 1.
    const bool isError = r.U8() != 0;
    if (!InRange(column)) return;
    target_.cells.Add(row, column, xf, isError ? CellType::Error : CellType::Boolean,
                      isError ? value : (value != 0 ? 1 : 0));
  }

  // The value a formula had when the file was saved; a text result follows
  // in a STRING record.
  void Formula() {
    RecordReader r = Reader();
    const std::uint16_t row = r.U16(), column = r.U16(), xf = r.U16();
    // The eight result bytes are read as plain bytes, because their meaning depends on bytes 6 and
    // 7.
    std::uint8_t result[8];
    for (std::uint8_t& b : result) b = r.U8();
    if (!InRange(column)) return;
    const std::uint16_t top = static_cast<std::uint16_t>(result[6] | (result[7] << 8));
    if (top != kResultIsSpecial) {
      std::uint64_t bits = 0;
      // Assembles the little-endian bytes into a 64-bit pattern, byte 7 highest, and copies it
      // into a double. Example: bytes 0 to 5 zero, byte 6 0xF0 and byte 7 0x3F give 1.0.
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | result[i];
      double value;
      std::memcpy(&value, &bits, sizeof value);
      // A NaN or infinite pattern ends up as a #NUM! cell through AddNumber.
      AddNumber(row, column, xf, value);
      return;
    }
    switch (static_cast<FormulaResult>(result[0])) {
      case FormulaResult::String:
        // The cell is stored now with payload 0 and its index is kept, so the STRING record that
        // follows can set the real text.
        pendingText_ = target_.cells.Add(row, column, xf, CellType::String, 0);
        return;
      case FormulaResult::Boolean:
        // Byte 2 carries the boolean or the error code.
        target_.cells.Add(row, column, xf, CellType::Boolean, result[2] != 0 ? 1 : 0);
        return;
      case FormulaResult::Error:
        target_.cells.Add(row, column, xf, CellType::Error, result[2]);
        return;
      case FormulaResult::EmptyString:
        target_.cells.Add(row, column, xf, CellType::String, 0);
        return;
      // An unknown tag stores a blank cell instead of failing the sheet.
      default: target_.cells.Add(row, column, xf, CellType::Blank, 0);
    }
  }

  void StringResult() {
    // A STRING record with no formula waiting, for example one after a cell record, is ignored.
    if (pendingText_ == kNone) return;
    // The text may run on into CONTINUE records, so the reader spans the record and all of its
    // continuations.
    const std::vector<Bytes> parts = stream_.DataWithContinues();
    RecordReader r(parts, kString, stream_.Offset());
    const std::string text = ReadString(r, globals_.biff, 2);
    target_.budget.TakeShownText(text.size());
    const std::uint32_t index = target_.strings.Add(text);
    target_.cells.SetPayload(pendingText_, CellType::String, index);
    // Cleared so that a second STRING record cannot overwrite the same cell.
    pendingText_ = kNone;
  }

  // Never a cell index; marks that no formula is waiting for its text.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  RecordStream stream_;
  const Globals& globals_;
  const SheetEntry& sheet_;
  // The target itself is const, but its members are references, so the stores behind them are
  // still filled.
  const SheetTarget& target_;
  std::size_t pendingText_ = kNone;  // the formula cell whose text result comes next
};

}  // namespace

void ParseSheet(Bytes stream, const Globals& globals, const SheetEntry& sheet,
                const SheetTarget& target) {
  // The parser lives only for this call, so its references to the arguments stay valid while it
  // runs.
  SheetParser(stream, globals, sheet, target).Run();
}

// Both look at a sheet that may not be the one read: a broken one is
// simply not chosen.
std::uint16_t SubstreamKind(Bytes stream, std::uint32_t offset) {
  try {
    RecordStream s(stream, offset);
    // The kind is the little-endian value in bytes 2 and 3 of the first record; a first record
    // that is not a BOF, or is shorter than 4 bytes, gives 0.
    if (!s.Next() || s.Type() != kBof || s.Data().size() < 4) return 0;
    return static_cast<std::uint16_t>(s.Data()[2] | (s.Data()[3] << 8));
  } catch (const WorkbookError&) {
    return 0;
  }
}

// The budget is passed by reference, so one allowance of record reads can cover every sheet that a
// caller checks.
bool SheetShownOnSaving(Bytes stream, std::uint32_t offset, std::size_t& budget) {
  try {
    RecordStream s(stream, offset);
    int depth = 0;
    // Each record read costs one unit even when it decides nothing; at 0 the loop stops and the
    // answer is false.
    while (budget > 0 && s.Next()) {
      --budget;
      if (s.Type() == kBof) ++depth;
      // The EOF that closes the sheet, or any EOF at depth 0 or below, ends the search with no
      // WINDOW2 seen.
      if (s.Type() == kEof && --depth <= 0) return false;
      // Only a WINDOW2 of the sheet itself counts, not one inside an embedded substream at depth
      // 2.
      if (depth == 1 && s.Type() == kWindow2 && s.Data().size() >= 2)
        return ((s.Data()[0] | (s.Data()[1] << 8)) & kWindow2Paged) != 0;
    }
  } catch (const WorkbookError&) {
  }
  // Reached when the budget runs out, when the records end, or when a read throws.
  return false;
}

}  // namespace workbook::biff
