/*
 * Walks the workbook-globals records once, from the leading BOF to the first EOF. The version,
 * code page, date system, the first WINDOW1's selected sheet and the sheet list are kept in a
 * Globals value; fonts, XFs, formats, palette colours and shared strings go straight into the
 * caller's GlobalsTarget. Records are handled in stream order, so a BIFF5 string is decoded with
 * whatever code page has been seen before it. Records of other types are skipped; a FILEPASS, a
 * second BOF or a missing EOF stops parsing with an error.
 */
#include "workbook/biff/GlobalsParser.h"

#include "workbook/WorkbookError.h"
#include "workbook/biff/RecordTypes.h"

namespace workbook::biff {

namespace {

constexpr std::size_t kPaletteSize = 56;

class GlobalsParser {
 public:
  GlobalsParser(Bytes stream, const GlobalsTarget& target) : stream_(stream), target_(target) {}

  Globals Run(int versionHint) {
    ReadBof(versionHint);
    while (stream_.Next()) {
      if (stream_.Type() == kEof) return std::move(globals_);
      Dispatch();
    }
    throw WorkbookError("the workbook globals end without an EOF record (the file is truncated)");
  }

 private:
  // A fresh reader over the current record's data alone, so records read this way cannot reach
  // their CONTINUE records.
  RecordReader Reader() const {
    return RecordReader(stream_.Data(), stream_.Type(), stream_.Offset());
  }

  void ReadBof(int versionHint) {
    if (!stream_.Next() || stream_.Type() != kBof)
      throw WorkbookError(
          "the workbook stream does not start with a BOF record (not a BIFF5 or BIFF8 workbook)");
    RecordReader r = Reader();
    const std::uint16_t version = r.U16();
    const std::uint16_t kind = r.U16();
    if (kind != kBofGlobals)
      throw WorkbookError("the workbook stream does not start with the workbook globals");
    // The version is settled here, before any record that holds a string is read, because every
    // later ReadString call depends on it.
    globals_.biff.version = version == kBiff8Version   ? 8
                            : version == kBiff5Version ? 5
                                                       : versionHint;
  }

  void Dispatch() {
    switch (stream_.Type()) {
      case kFilePass:
        throw WorkbookError("the workbook is encrypted (protected with a password to open)");
      // A BOF before the EOF means another substream began while the globals were still open.
      case kBof:
        throw WorkbookError("the workbook globals end without an EOF record (the file is corrupt)");
      case kCodePage: return CodePage();
      case kDateMode: return DateMode();
      case kWindow1: return Window1();
      case kBoundSheet: return BoundSheet();
      case kFont: return Font();
      case kXf: return Xf();
      case kFormat: return Format();
      case kPalette: return Palette();
      case kSst: return SharedStrings();
      default: return;
    }
  }

  void CodePage() { globals_.biff.codePage = Reader().U16(); }
  void DateMode() { globals_.date1904 = Reader().U16() != 0; }

  void Window1() {
    if (seenWindow1_) return;  // the first window is the one shown on opening
    seenWindow1_ = true;
    RecordReader r = Reader();
    // The 10 bytes before the selected-sheet field are passed over unread.
    r.Skip(10);
    globals_.selectedSheet = r.U16();
  }

  void BoundSheet() {
    RecordReader r = Reader();
    SheetEntry sheet;
    sheet.offset = r.U32();
    r.U8();  // visibility
    sheet.kind = r.U8();
    sheet.name = ReadString(r, globals_.biff, 1);
    globals_.sheets.push_back(std::move(sheet));
  }

  void Font() {
    RecordReader r = Reader();
    r.Skip(4);  // height, attributes
    target_.styles.AddFont(r.U16());
  }

  void Xf() {
    RecordReader r = Reader();
    // The font index is read into a local first: function arguments have no fixed order of
    // evaluation, so reading both inside the call could swap the two fields. Format reads its
    // index first for the same reason.
    const std::uint16_t font = r.U16();
    target_.styles.AddXf(font, r.U16());
  }

  void Format() {
    RecordReader r = Reader();
    const std::uint16_t index = r.U16();
    target_.styles.AddFormat(index, ReadString(r, globals_.biff, globals_.biff.Is8() ? 2 : 1));
  }

  void Palette() {
    RecordReader r = Reader();
    const std::size_t count = r.U16();
    // Each entry takes 4 bytes, the fourth of them unused, so a count of 56 needs 224 bytes;
    // entries beyond kPaletteSize are left unread.
    if (count * 4 > r.Remaining()) r.Fail("it lists more colours than it holds");
    for (std::size_t i = 0; i < count && i < kPaletteSize; ++i) {
      const std::uint8_t red = r.U8(), green = r.U8(), blue = r.U8();
      r.U8();
      target_.styles.SetPaletteColour(static_cast<int>(i), red, green, blue);
    }
  }

  // SST: a count of all uses, the count of unique strings, the strings;
  // long tables go on in CONTINUE records.
  void SharedStrings() {
    const std::vector<Bytes> parts = stream_.DataWithContinues();
    RecordReader r(parts, kSst, stream_.Offset());
    r.U32();  // uses
    const std::uint32_t count = r.U32();
    // Every string takes at least three bytes (length and flags).
    if (count > r.Remaining() / 3)
      throw WorkbookError("the shared string table claims " + std::to_string(count) +
                     " strings but has room for at most " + std::to_string(r.Remaining() / 3) +
                     " (the file is corrupt)");
    // The pool may already hold texts, so the pool's size before the first Add is recorded as the
    // table's base.
    globals_.sharedStringsBase = target_.strings.Size();
    globals_.sharedStringCount = count;
    // A single vector serves every string; because ReadUnicodeString clears it, each Add gets only
    // that string's runs, or an empty list.
    std::vector<FontRun> runs;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint32_t index = target_.strings.Add(ReadUnicodeString(r, 2, &runs));
      target_.richTexts.Add(index, runs);
    }
  }

  RecordStream stream_;
  const GlobalsTarget& target_;
  Globals globals_;
  bool seenWindow1_ = false;
};

}  // namespace

Globals ParseGlobals(Bytes stream, int versionHint, const GlobalsTarget& target) {
  return GlobalsParser(stream, target).Run(versionHint);
}

}  // namespace workbook::biff
