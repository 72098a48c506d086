/*
 * Builds a whole BIFF8 workbook stream in memory, then stores it as the Workbook stream of an OLE2
 * compound file. Writer appends little-endian values to one byte vector and frames records, each
 * opened by Begin and closed by End; each free function emits one record or a group of them.
 * Stream fills the shared string table, Globals writes the workbook-level records and notes where
 * the sheet's offset belongs, Stream patches that offset, and Sheet appends every cell record.
 * Cells refer to texts only by their index into that table.
 */
#include "LargeWorkbookWriter.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace xlsbench {

namespace {

// Cap on a record's data bytes; SharedStrings starts a continuation record rather than grow past
// it.
constexpr std::size_t kMaxRecordData = 8224;

// Only one record can be open at a time: Begin remembers only the latest length slot, so records
// cannot nest and each Begin needs its End before the next.
class Writer {
 public:
  void U8(unsigned v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) { U8(v & 0xFF), U8((v >> 8) & 0xFF); }
  void U32(std::uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
  void F64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    U32(static_cast<std::uint32_t>(bits)), U32(static_cast<std::uint32_t>(bits >> 32));
  }
  void Raw(std::string_view s) { bytes_.insert(bytes_.end(), s.begin(), s.end()); }

  // Starts a record; its length is filled in by End.
  void Begin(std::uint16_t type) {
    U16(type);
    lengthAt_ = bytes_.size();
    U16(0);
  }
  void End() {
    // Counts only the data after the two-byte type and two-byte length; e.g. Begin, then U16 and
    // U32, gives 6.
    const std::size_t length = bytes_.size() - lengthAt_ - 2;
    bytes_[lengthAt_] = static_cast<std::uint8_t>(length);
    bytes_[lengthAt_ + 1] = static_cast<std::uint8_t>(length >> 8);
  }
  // Data bytes in the open record so far; meaningful only between Begin and End.
  std::size_t RecordSize() const { return bytes_.size() - lengthAt_ - 2; }
  std::size_t Size() const { return bytes_.size(); }
  void Patch32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t lengthAt_ = 0;
};

void Bof(Writer& w, unsigned kind) {
  w.Begin(0x0809);
  w.U16(0x0600), w.U16(kind), w.U16(0x0DBB), w.U16(0x07CC), w.U32(0), w.U32(6);
  w.End();
}

void Eof(Writer& w) {
  w.Begin(0x000A);
  w.End();
}

void Font(Writer& w, unsigned colour) {
  w.Begin(0x0031);
  w.U16(200), w.U16(0), w.U16(colour), w.U16(400), w.U16(0), w.U8(0), w.U8(0), w.U8(0), w.U8(0);
  w.U8(5), w.U8(0), w.Raw("Arial");
  w.End();
}

void Format(Writer& w, unsigned index, std::string_view code) {
  w.Begin(0x041E);
  w.U16(index), w.U16(code.size()), w.U8(0), w.Raw(code);
  w.End();
}

void Xf(Writer& w, unsigned font, unsigned format, bool style) {
  w.Begin(0x00E0);
  w.U16(font), w.U16(format), w.U16(style ? 0xFFF5 : 0x0001);
  for (int i = 0; i < 14; ++i) w.U8(0);
  w.End();
}

// The shared string table, split into CONTINUE records where a record is
// full; a string cut in its characters goes on after a new flag byte.
void SharedStrings(Writer& w, const std::vector<std::string>& strings, std::uint32_t uses) {
  w.Begin(0x00FC);
  w.U32(uses), w.U32(static_cast<std::uint32_t>(strings.size()));
  for (const std::string& s : strings) {
    // A string's three-byte header and at least its first character must fit in the current
    // record; e.g. at 8221 bytes, 8221 + 4 > 8224 starts a continuation, while at 8220 the header
    // fits and one character follows.
    if (w.RecordSize() + 3 + 1 > kMaxRecordData) {
      w.End();
      w.Begin(0x003C);
    }
    w.U16(s.size()), w.U8(0);
    std::string_view rest = s;
    while (!rest.empty()) {
      const std::size_t room = kMaxRecordData - w.RecordSize();
      // The record filled up mid-string, so the rest goes into a 0x003C record that begins with a
      // fresh flag byte; continue then re-reads room.
      if (room == 0) {
        w.End();
        w.Begin(0x003C);
        w.U8(0);
        continue;
      }
      const std::size_t n = std::min(room, rest.size());
      w.Raw(rest.substr(0, n));
      rest.remove_prefix(n);
    }
  }
  w.End();
}

// Cell formats: 0..15 styles, 15 the normal cell format, then red text,
// a date and a two-decimal number.
enum : unsigned { kXfNormal = 15, kXfRed = 16, kXfDate = 17, kXfDecimals = 18 };

void Globals(Writer& w, const std::vector<std::string>& strings, std::uint32_t uses,
             std::size_t& sheetOffsetAt) {
  Bof(w, 0x0005);
  w.Begin(0x0042), w.U16(1200), w.End();
  w.Begin(0x003D);
  w.U16(0), w.U16(0), w.U16(20000), w.U16(10000), w.U16(0x38), w.U16(0), w.U16(0), w.U16(1),
      w.U16(600);
  w.End();
  for (unsigned colour : {0x7FFFu, 0x7FFFu, 0x7FFFu, 0x7FFFu, 0x0Au}) Font(w, colour);
  Format(w, 164, "yyyy-mm-dd");
  Format(w, 165, "0.00");
  // The order of these records fixes the indices the enum names: 16, 17 and 18 come from the three
  // calls after this loop, and 164 and 165 refer to the Format records above.
  for (int i = 0; i < 16; ++i) Xf(w, 0, 0, i != 15);
  Xf(w, 5, 0, false);
  Xf(w, 0, 164, false);
  Xf(w, 0, 165, false);
  w.Begin(0x0085);
  // Marks where the sheet's stream offset goes; it is left 0 because it is known only after the
  // shared strings, and Stream patches it.
  sheetOffsetAt = w.Size();
  w.U32(0), w.U8(0), w.U8(0), w.U8(6), w.U8(0), w.Raw("Record");
  w.End();
  SharedStrings(w, strings, uses);
  Eof(w);
}

void LabelSst(Writer& w, int row, int column, unsigned xf, std::uint32_t index) {
  w.Begin(0x00FD);
  w.U16(row), w.U16(column), w.U16(xf), w.U32(index);
  w.End();
}

void Number(Writer& w, int row, int column, unsigned xf, double value) {
  w.Begin(0x0203);
  w.U16(row), w.U16(column), w.U16(xf), w.F64(value);
  w.End();
}

void MulRk(Writer& w, int row, int first, int count) {
  w.Begin(0x00BD);
  w.U16(row), w.U16(first);
  for (int i = 0; i < count; ++i)
    w.U16(kXfNormal), w.U32(static_cast<std::uint32_t>((row * 7 + i) << 2 | 2));
  w.U16(first + count - 1);
  w.End();
}

// Columns: name, description, then shared texts, numbers, RK runs and dates.
void DataRow(Writer& w, const LargeWorkbookShape& shape, int row, std::uint32_t firstOwnString,
             std::uint32_t commonStrings) {
  // Data rows start at 0-based row 4, so index counts from 0. A red row's index is a multiple of
  // redEveryNthRow; there are none when it is 0 or less.
  const int index = row - 4;
  const bool red = shape.redEveryNthRow > 0 && index % shape.redEveryNthRow == 0;
  LabelSst(w, row, 0, red ? kXfRed : kXfNormal, firstOwnString + 2 * index);
  LabelSst(w, row, 1, kXfNormal, firstOwnString + 2 * index + 1);
  // These are column bounds and a run length taken from the width; for 100 columns: shared texts
  // in 2..39, numbers in 40..69, one RK run over 70..89 and dates in 90..99.
  const int texts = shape.columns * 4 / 10, numbers = shape.columns * 3 / 10;
  const int rks = shape.columns * 2 / 10;
  int column = 2;
  for (; column < texts; ++column)
    LabelSst(w, row, column, kXfNormal, (row + column) % commonStrings);
  for (; column < texts + numbers; ++column)
    Number(w, row, column, kXfDecimals, row * 0.25 + column);
  MulRk(w, row, column, rks);
  column += rks;
  for (; column < shape.columns; ++column) Number(w, row, column, kXfDate, 40000 + row % 3000);
}

void Sheet(Writer& w, const LargeWorkbookShape& shape, std::uint32_t firstOwnString,
           std::uint32_t commonStrings) {
  Bof(w, 0x0010);
  w.Begin(0x0200);
  w.U32(1), w.U32(4 + shape.rows), w.U16(0), w.U16(shape.columns), w.U16(0);
  w.End();
  LabelSst(w, 1, 0, kXfNormal, 0);
  for (int row = 4; row < 4 + shape.rows; ++row)
    DataRow(w, shape, row, firstOwnString, commonStrings);
  w.Begin(0x023E);
  w.U16(0x06B6), w.U16(0), w.U16(0), w.U32(0x40), w.U16(0), w.U16(0), w.U32(0);
  w.End();
  Eof(w);
}

std::vector<std::uint8_t> Stream(const LargeWorkbookShape& shape) {
  constexpr std::uint32_t kCommon = 200;
  // Every cell relies on this index layout: 0 is the header text, 1..199 are common texts, then
  // each data row has two strings from firstOwn = 200 on. 20,000 rows give 40,200 strings.
  std::vector<std::string> strings{"Component Name"};
  char text[64];
  for (std::uint32_t i = 1; i < kCommon; ++i)
    std::snprintf(text, sizeof text, "Common text %u", i), strings.push_back(text);
  const auto firstOwn = static_cast<std::uint32_t>(strings.size());
  for (int i = 0; i < shape.rows; ++i) {
    std::snprintf(text, sizeof text, "PART-%06d", i), strings.push_back(text);
    std::snprintf(text, sizeof text, "Description of part %d, a resistor of some kind", i),
        strings.push_back(text);
  }
  Writer w;
  std::size_t sheetOffsetAt = 0;
  Globals(w, strings, static_cast<std::uint32_t>(strings.size()), sheetOffsetAt);
  // Must run after Globals and before Sheet: the stream's size at this point is the offset of the
  // sheet's first record.
  w.Patch32(sheetOffsetAt, static_cast<std::uint32_t>(w.Size()));
  Sheet(w, shape, firstOwn, kCommon);
  return w.Bytes();
}

}  // namespace

std::uint64_t WriteLargeWorkbook(const std::string& path, const LargeWorkbookShape& shape) {
  gsf_init();
  const std::vector<std::uint8_t> stream = Stream(shape);
  GError* error = nullptr;
  GsfOutput* file = gsf_output_stdio_new(path.c_str(), &error);
  if (!file) throw std::runtime_error("cannot write " + path);
  GsfOutfile* root = gsf_outfile_msole_new(file);
  GsfOutput* child = gsf_outfile_new_child(root, "Workbook", FALSE);
  gsf_output_write(child, stream.size(), stream.data());
  // The child and then the root are closed before the size is read, so the whole container has
  // gone to file; file is released last.
  gsf_output_close(child);
  g_object_unref(child);
  gsf_output_close(GSF_OUTPUT(root));
  g_object_unref(root);
  const auto size = static_cast<std::uint64_t>(gsf_output_size(file));
  g_object_unref(file);
  return size;
}

}  // namespace xlsbench
