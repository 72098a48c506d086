/*
 * Assembles BIFF record streams byte by byte for the workbook tests, wraps them in OLE2 compound
 * files, and adds small file helpers. Data appends little-endian integers, doubles and BIFF
 * strings to a growing buffer. Stream frames each Data as a record: a 16-bit type and a 16-bit
 * length, then the bytes. A BOUNDSHEET record reserves a stream-position field that SetSheetOffset
 * fills once the sheet's BOF position is known. So the globals are written first, and each sheet's
 * offset is patched just before that sheet's BOF is appended. CompoundFile then stores the
 * finished stream under one name through GSF.
 */
#include "BiffBuilder.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tests/support/TestSupport.h"
#include "workbook/biff/CompoundFile.h"

namespace xlstest {

Data& Data::U8(unsigned v) {
  bytes_.push_back(static_cast<std::uint8_t>(v));
  return *this;
}
// Low byte first: U16(0x1234) appends 0x34 then 0x12, and U32 likewise writes its low half first.
Data& Data::U16(unsigned v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
Data& Data::U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
// The double's IEEE bit pattern is copied, not converted, and written low word first, which gives
// the eight little-endian bytes BIFF stores.
Data& Data::F64(double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return U32(static_cast<std::uint32_t>(bits)).U32(static_cast<std::uint32_t>(bits >> 32));
}
Data& Data::Raw(std::string_view bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
Data& Data::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}
// The length counts the bytes of the Latin-1 text and takes one byte when lengthBytes is 1, two
// bytes otherwise; the 0 flag byte marks 8-bit characters.
Data& Data::Text(std::string_view latin1, int lengthBytes) {
  lengthBytes == 1 ? U8(latin1.size()) : U16(latin1.size());
  return U8(0).Raw(latin1);
}
// Each character becomes one 16-bit unit through unsigned char, so a byte above 0x7F keeps its
// Latin-1 code point instead of being sign-extended.
Data& Data::WideText(std::string_view ascii, int lengthBytes) {
  lengthBytes == 1 ? U8(ascii.size()) : U16(ascii.size());
  U8(1);
  for (char c : ascii) U16(static_cast<unsigned char>(c));
  return *this;
}

Stream& Stream::Record(std::uint16_t type, const Bytes& data) {
  Data header;
  // The length in the header is the size of the data alone; the four header bytes are not counted.
  header.U16(type).U16(data.size());
  bytes_.insert(bytes_.end(), header.Get().begin(), header.Get().end());
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}
Stream& Stream::Record(std::uint16_t type, const Data& data) { return Record(type, data.Get()); }

// Only version 0x0600 gets the two extra 32-bit fields; any other version writes the shorter
// eight-byte body.
Stream& Stream::Bof(std::uint16_t kind, std::uint16_t version) {
  Data d;
  d.U16(version).U16(kind).U16(0x0DBB).U16(0x07CC);
  if (version == 0x0600) d.U32(0).U32(6);
  return Record(0x0809, d);
}
Stream& Stream::Eof() { return Record(0x000A, Data()); }

Stream& Stream::BoundSheet(std::string_view name, std::uint8_t kind, bool biff5) {
  // The position field is the first four bytes of the record data, so it starts four bytes past
  // the record header. A sheet's index into sheetOffsetFields_ is the order of its BoundSheet
  // call.
  sheetOffsetFields_.push_back(bytes_.size() + 4);
  Data d;
  d.U32(0).U8(0).U8(kind);
  biff5 ? d.U8(name.size()).Raw(name) : d.Text(name, 1);
  return Record(0x0085, d);
}

void Stream::SetSheetOffset(std::size_t sheet, std::uint32_t offset) {
  const std::size_t at = sheetOffsetFields_.at(sheet);
  // Writes the offset little-endian into the reserved field; at() throws std::out_of_range for a
  // sheet number that BoundSheet never reserved.
  for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(offset >> (8 * i));
}

Stream& Stream::MinimalStyles() {
  Record(0x0031, Data().U16(200).U16(0).U16(0x7FFF).U16(400).U16(0).U8(0).U8(0).U8(0).U8(0).Text(
                     "Arial", 1));
  return Record(0x00E0, Data().U16(0).U16(0).U16(0xFFF5).Raw(std::string(14, '\0')));
}

Bytes OneSheetWorkbook(const std::vector<std::pair<std::uint16_t, Data>>& sheetRecords,
                       const std::vector<std::pair<std::uint16_t, Data>>& globalRecords) {
  Stream s;
  s.Bof(0x0005).MinimalStyles();
  for (const auto& [type, data] : globalRecords) s.Record(type, data);
  s.BoundSheet("Sheet1").Eof();
  // The patch must come after the globals' EOF and before the sheet's BOF, because the sheet's BOF
  // starts at the current Offset.
  s.SetSheetOffset(0, static_cast<std::uint32_t>(s.Offset()));
  s.Bof(0x0010);
  for (const auto& [type, data] : sheetRecords) s.Record(type, data);
  s.Eof();
  return s.Get();
}

Bytes CompoundFile(const std::string& streamName, const Bytes& stream) {
  gsf_init();
  GsfOutput* sink = gsf_output_memory_new();
  GsfOutfile* root = gsf_outfile_msole_new(sink);
  GsfOutput* child = gsf_outfile_new_child(root, streamName.c_str(), FALSE);
  gsf_output_write(child, stream.size(), stream.data());
  // The child must be closed before the root, and the root before the sink is read, so that the
  // compound file's directory gets written. The bytes are copied out before the sink is released
  // because the pointer belongs to the sink.
  gsf_output_close(child);
  g_object_unref(child);
  gsf_output_close(GSF_OUTPUT(root));
  g_object_unref(root);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
  Bytes file(data, data + gsf_output_size(sink));
  g_object_unref(sink);
  return file;
}

Bytes WorkbookStreamOf(const std::string& xlsPath) {
  return workbook::biff::ReadWorkbookStream(xlsPath).bytes;
}

std::string FixturePath(const std::string& name) {
  return quortest::SourceDir() + "tests/fixtures/workbooks/" + name;
}

// Throws std::runtime_error when the file cannot be opened; the extra parentheses keep the return
// expression from being parsed as a function declaration.
Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace xlstest
