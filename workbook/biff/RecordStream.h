#pragma once
// The record layer of a BIFF workbook stream: every record is a 2-byte
// type, a 2-byte length and that many bytes of data. Records longer than
// the format allows go on in CONTINUE records.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace workbook::biff {

using Bytes = std::span<const std::uint8_t>;

class RecordStream {
 public:
  explicit RecordStream(Bytes stream, std::size_t start = 0);

  // Moves to the next record; false at the end of the stream. A record
  // whose header or data runs past the end of the stream is an error.
  bool Next();
  std::uint16_t Type() const { return type_; }
  Bytes Data() const { return data_; }
  std::size_t Offset() const { return offset_; }
  std::size_t StreamSize() const { return stream_.size(); }
  // The data of the current record followed by that of the CONTINUE
  // records after it; the stream then stands on the last of them.
  std::vector<Bytes> DataWithContinues();

 private:
  bool PeekContinue() const;

  Bytes stream_;
  std::size_t offset_ = 0;
  std::size_t next_ = 0;
  std::uint16_t type_ = 0;
  Bytes data_;
};

// Sequential reader over the data of one record, possibly in several
// parts (the record and its CONTINUE records). Reading past the end is an
// error that names the record.
class RecordReader {
 public:
  RecordReader(Bytes data, std::uint16_t type, std::size_t offset);
  RecordReader(std::span<const Bytes> parts, std::uint16_t type, std::size_t offset);
  RecordReader(const RecordReader&) = delete;
  RecordReader& operator=(const RecordReader&) = delete;

  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  double F64();
  void Skip(std::size_t count);
  std::size_t Remaining() const;

  // Characters of a BIFF8 string, appended to out as UTF-8. Where the
  // characters cross into the next part, that part starts with a new flag
  // byte that says whether the rest is stored in one or two bytes.
  void ReadChars(std::size_t count, bool twoBytes, std::string& out);
  // count bytes as they are (8-bit strings of BIFF5).
  std::string ReadRaw(std::size_t count);

  [[noreturn]] void Fail(const char* what) const;

 private:
  void Take(void* out, std::size_t count);
  std::size_t LeftInPart() const { return parts_[part_].size() - pos_; }
  bool EnterNextPart();

  Bytes single_;
  std::span<const Bytes> parts_;
  std::size_t part_ = 0;
  std::size_t pos_ = 0;
  std::uint16_t type_;
  std::size_t offset_;
};

}  // namespace workbook::biff
