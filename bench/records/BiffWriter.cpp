/*
 * Builds an Excel workbook in memory as BIFF records and writes it as the Workbook stream of an
 * OLE2 file through libgsf. Text and Number each append one finished cell record to cells_, and
 * Text also registers its text among the unique shared strings. Save then builds the globals
 * block, which ends in the shared string table, and the sheet block holding the cells, and writes
 * the two back to back.
 */
#include "bench/records/BiffWriter.h"

#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace quorbench {

namespace {

constexpr std::size_t cMaxRecordData = 8224;
// Index of the cell XF: Globals writes 15 style XFs, at 0 to 14, and then one cell XF, which lands
// at 15.
constexpr std::uint16_t cCellXf = 15;

class TRecords {
 public:
  std::vector<std::uint8_t> Bytes;

  void U8(std::uint8_t v) { Bytes.push_back(v); }
  void U16(std::uint16_t v) { Raw(&v, 2); }
  void U32(std::uint32_t v) { Raw(&v, 4); }
  void Raw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    Bytes.insert(Bytes.end(), p, p + size);
  }
  // Starts a record; End fills in its length.
  void Begin(std::uint16_t type) {
    U16(type);
    // Records must not nest: a second Begin before End moves lengthAt_, and the first record's
    // length is never filled in.
    lengthAt_ = Bytes.size();
    U16(0);
  }
  void End() {
    // Begin on an empty buffer puts lengthAt_ at 2; after 8 data bytes the size is 12, so the
    // length is 12 - 2 - 2 = 8.
    const auto length = static_cast<std::uint16_t>(Bytes.size() - lengthAt_ - 2);
    std::memcpy(&Bytes[lengthAt_], &length, 2);
  }
  std::size_t RecordSize() const { return Bytes.size() - lengthAt_ - 2; }

  void Bof(std::uint16_t kind) {
    Begin(0x0809);
    U16(0x0600);
    U16(kind);
    U16(0x0DBB);
    U16(0x07CC);
    U32(0);
    U32(0x06);
    End();
  }
  void Eof() {
    Begin(0x000A);
    End();
  }

 private:
  std::size_t lengthAt_ = 0;
};

void Window1(TRecords& r) {
  r.Begin(0x003D);
  for (std::uint16_t v : {0, 0, 0x4000, 0x2000, 0x38, 0, 0, 1, 600}) r.U16(v);
  r.End();
}

void Font(TRecords& r) {
  r.Begin(0x0031);
  for (std::uint16_t v : {200, 0, 0x7FFF, 400, 0}) r.U16(v);
  for (std::uint8_t v : {0, 0, 0, 0}) r.U8(v);
  const char name[] = "Arial";
  r.U8(sizeof name - 1);
  r.U8(0);
  r.Raw(name, sizeof name - 1);
  r.End();
}

void Xf(TRecords& r, bool style) {
  r.Begin(0x00E0);
  r.U16(0);                          // font
  r.U16(0);                          // number format: General
  r.U16(style ? 0xFFF5 : 0x0001);    // style XF, or a locked cell XF of style 0
  r.U16(0x0020);                     // bottom-aligned
  r.U16(0);
  r.U32(0);
  r.U32(0);
  r.U16(0x20C0);
  r.End();
}

void SharedStringTable(TRecords& r, const std::vector<std::string>& strings, std::uint32_t uses) {
  r.Begin(0x00FC);
  r.U32(uses);
  r.U32(static_cast<std::uint32_t>(strings.size()));
  for (const std::string& s : strings) {
    // A string never straddles records here: it starts a CONTINUE instead.
    if (r.RecordSize() + 3 + s.size() > cMaxRecordData) {
      // After the 8-byte header, 632 strings of 10 bytes fill 8 + 632 * 13 = 8224 exactly; the
      // 633rd would need 8237, so it opens a new record.
      r.End();
      r.Begin(0x003C);
    }
    // Each entry is a 2-byte length, a flag byte and the text; Text caps texts at 255 bytes, so an
    // entry always fits in an empty record.
    r.U16(static_cast<std::uint16_t>(s.size()));
    r.U8(0);  // 8-bit characters
    r.Raw(s.data(), s.size());
  }
  r.End();
}

}  // namespace

// Counts every use but stores each distinct text once, indexed by first appearance: the texts a,
// b, a give 0, 1, 0, with 3 uses and 2 strings.
std::uint32_t TBiffWriter::SharedString(std::string_view text) {
  ++stringUses_;
  const auto [it, added] = stringIndex_.try_emplace(std::string(text), static_cast<std::uint32_t>(strings_.size()));
  if (added) strings_.emplace_back(text);
  return it->second;
}

void TBiffWriter::Cell(std::uint16_t type, int row, int column, const void* payload, std::size_t size) {
  TRecords r;
  r.Begin(type);
  // Callers count from 1 and the record from 0, so row 1 is written as 0.
  r.U16(static_cast<std::uint16_t>(row - 1));
  r.U16(static_cast<std::uint16_t>(column - 1));
  r.U16(cCellXf);
  r.Raw(payload, size);
  r.End();
  cells_.insert(cells_.end(), r.Bytes.begin(), r.Bytes.end());
  // Keeps the largest 1-based row and column seen; measured against the 0-based cell indices,
  // Sheet writes each one past the last used.
  lastRow_ = std::max(lastRow_, row);
  lastColumn_ = std::max(lastColumn_, column);
}

void TBiffWriter::Text(int row, int column, std::string_view text) {
  if (text.size() > 255) throw std::runtime_error("texts of this writer are at most 255 bytes");
  const std::uint32_t index = SharedString(text);
  Cell(0x00FD, row, column, &index, sizeof index);
}

void TBiffWriter::Number(int row, int column, double number) { Cell(0x0203, row, column, &number, sizeof number); }

// sheetOffset is where the sheet starts in the stream; Save passes the globals' own size because
// the sheet follows them directly.
std::vector<std::uint8_t> TBiffWriter::Globals(std::uint32_t sheetOffset) const {
  TRecords r;
  r.Bof(0x0005);
  r.Begin(0x0042);
  r.U16(1200);
  r.End();
  Window1(r);
  for (int i = 0; i < 4; ++i) Font(r);
  for (int i = 0; i < 15; ++i) Xf(r, true);
  Xf(r, false);
  r.Begin(0x0085);
  r.U32(sheetOffset);
  r.U8(0);
  r.U8(0);
  const char name[] = "Records";
  r.U8(sizeof name - 1);
  r.U8(0);
  r.Raw(name, sizeof name - 1);
  r.End();
  SharedStringTable(r, strings_, stringUses_);
  r.Eof();
  return r.Bytes;
}

std::vector<std::uint8_t> TBiffWriter::Sheet() const {
  TRecords r;
  r.Bof(0x0010);
  r.Begin(0x0200);
  r.U32(0);
  r.U32(static_cast<std::uint32_t>(lastRow_));
  r.U16(0);
  r.U16(static_cast<std::uint16_t>(lastColumn_));
  r.U16(0);
  r.End();
  r.Begin(0x023E);
  for (std::uint16_t v : {0x06B6, 0, 0, 64, 0, 0, 0, 0, 0}) r.U16(v);
  r.End();
  r.Raw(cells_.data(), cells_.size());
  r.Eof();
  return r.Bytes;
}

void TBiffWriter::Save(const std::string& path) const {
  // The globals' length does not depend on the sheet offset they carry.
  const std::size_t globalsSize = Globals(0).size();
  const std::vector<std::uint8_t> globals = Globals(static_cast<std::uint32_t>(globalsSize));
  const std::vector<std::uint8_t> sheet = Sheet();

  gsf_init();
  GError* error = nullptr;
  GsfOutput* sink = gsf_output_stdio_new(path.c_str(), &error);
  if (!sink) {
    const std::string why = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    throw std::runtime_error("cannot create " + path + ": " + why);
  }
  GsfOutfile* container = gsf_outfile_msole_new(sink);
  GsfOutput* stream = gsf_outfile_new_child(container, "Workbook", FALSE);
  // A failed globals write skips the sheet's write; either way the stream and the container are
  // closed and released before the error is thrown.
  const bool ok = gsf_output_write(stream, globals.size(), globals.data()) &&
                  gsf_output_write(stream, sheet.size(), sheet.data());
  gsf_output_close(stream);
  g_object_unref(stream);
  gsf_output_close(GSF_OUTPUT(container));
  g_object_unref(container);
  g_object_unref(sink);
  if (!ok) throw std::runtime_error("cannot write " + path);
}

}  // namespace quorbench
