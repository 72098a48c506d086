/*
 * Splits a workbook stream into BIFF records and reads typed fields out of them. RecordStream
 * walks the record headers and checks each record against the stream's bounds. DataWithContinues
 * collects a record and the CONTINUE records behind it, and RecordReader then reads little-endian
 * values across those parts as if they were one buffer. Each bounds failure throws a WorkbookError
 * naming the offset and the record type.
 */
#include "workbook/biff/RecordStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "workbook/WorkbookError.h"
#include "workbook/biff/RecordTypes.h"
#include "workbook/biff/TextDecoding.h"

namespace workbook::biff {

namespace {

std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::string Hex(std::size_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%zX", value);
  return text;
}

}  // namespace

RecordStream::RecordStream(Bytes stream, std::size_t start)
    : stream_(stream), offset_(start), next_(start) {}

bool RecordStream::Next() {
  // offset_ moves first, so a truncated header is reported at its own offset. With a 10-byte
  // stream and the next record at 8, only 2 header bytes remain and the stream is called
  // truncated; at exactly 10 it simply ends.
  offset_ = next_;
  if (offset_ >= stream_.size()) return false;
  if (stream_.size() - offset_ < 4)
    throw WorkbookError("the workbook stream ends inside a record header at offset " + Hex(offset_) +
                   " (the file is truncated or corrupt)");
  const std::uint8_t* p = stream_.data() + offset_;
  type_ = LoadU16(p);
  const std::size_t length = LoadU16(p + 2);
  if (length > stream_.size() - offset_ - 4)
    throw WorkbookError("the record at offset " + Hex(offset_) + " (type " + Hex(type_) + ", " +
                   std::to_string(length) +
                   " bytes) runs past the end of the workbook stream (the file is truncated or "
                   "corrupt)");
  data_ = stream_.subspan(offset_ + 4, length);
  next_ = offset_ + 4 + length;
  return true;
}

bool RecordStream::PeekContinue() const {
  // Next never moves next_ past the end of the stream, so this subtraction cannot wrap.
  if (stream_.size() - next_ < 4) return false;
  return LoadU16(stream_.data() + next_) == kContinue;
}

// Next moves type_ and offset_ onto each CONTINUE; they are put back afterwards, so Type() and
// error messages still name the first record, while Data() and the next read stay on the last
// part.
std::vector<Bytes> RecordStream::DataWithContinues() {
  std::vector<Bytes> parts{data_};
  const std::uint16_t type = type_;
  const std::size_t offset = offset_;
  while (PeekContinue()) {
    Next();
    parts.push_back(data_);
  }
  type_ = type;
  offset_ = offset;
  return parts;
}

// parts_ points at this object's own single_, which is why copying is deleted: a copy would keep
// reading the original's member.
RecordReader::RecordReader(Bytes data, std::uint16_t type, std::size_t offset)
    : single_(data), parts_(&single_, 1), type_(type), offset_(offset) {}

RecordReader::RecordReader(std::span<const Bytes> parts, std::uint16_t type, std::size_t offset)
    : parts_(parts), type_(type), offset_(offset) {}

void RecordReader::Fail(const char* what) const {
  throw WorkbookError(std::string("the record at offset ") + Hex(offset_) + " (type " + Hex(type_) +
                 ") is corrupt: " + what);
}

bool RecordReader::EnterNextPart() {
  if (part_ + 1 >= parts_.size()) return false;
  ++part_;
  pos_ = 0;
  return true;
}

// A null out skips bytes instead of copying them. Each pass of the loop uses up what the current
// part still holds, then steps into the next part.
void RecordReader::Take(void* out, std::size_t count) {
  auto* target = static_cast<std::uint8_t*>(out);
  while (count > 0) {
    if (LeftInPart() == 0 && !EnterNextPart()) Fail("it is shorter than its contents");
    const std::size_t n = std::min(count, LeftInPart());
    if (target) {
      std::memcpy(target, parts_[part_].data() + pos_, n);
      target += n;
    }
    pos_ += n;
    count -= n;
  }
}

std::uint8_t RecordReader::U8() {
  std::uint8_t b[1];
  Take(b, 1);
  return b[0];
}

std::uint16_t RecordReader::U16() {
  std::uint8_t b[2];
  Take(b, 2);
  return LoadU16(b);
}

std::uint32_t RecordReader::U32() {
  std::uint8_t b[4];
  Take(b, 4);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The eight bytes are assembled little-endian into an integer and then copied bit for bit into the
// double.
double RecordReader::F64() {
  std::uint8_t b[8];
  Take(b, 8);
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void RecordReader::Skip(std::size_t count) {
  // Checking the total first fails before any byte is consumed; Take alone would step through the
  // parts before failing.
  if (count > Remaining()) Fail("it is shorter than its contents");
  Take(nullptr, count);
}

std::size_t RecordReader::Remaining() const {
  std::size_t total = LeftInPart();
  for (std::size_t i = part_ + 1; i < parts_.size(); ++i) total += parts_[i].size();
  return total;
}

void RecordReader::ReadChars(std::size_t count, bool twoBytes, std::string& out) {
  Utf16Decoder decoder;
  while (count > 0) {
    // A flag byte is read only when characters are still due at a part boundary, and its bit 0
    // sets the width for the rest of the string; a string that ends exactly at a part's end reads
    // no flag byte.
    if (LeftInPart() == 0) {
      if (!EnterNextPart()) Fail("a string is longer than the record");
      twoBytes = (U8() & 0x01) != 0;
      continue;
    }
    const std::uint8_t* p = parts_[part_].data() + pos_;
    if (twoBytes) {
      // A lone last byte cannot hold a two-byte character. With 5 bytes left and 3 characters due,
      // 2 characters are read, and the remaining byte then gives n of 0 and fails.
      const std::size_t n = std::min(count, LeftInPart() / 2);
      if (n == 0) Fail("a character is split between two records");
      for (std::size_t i = 0; i < n; ++i) decoder.Add(LoadU16(p + 2 * i), out);
      pos_ += 2 * n;
      count -= n;
    } else {
      const std::size_t n = std::min(count, LeftInPart());
      decoder.AddLatin1(p, n, out);
      pos_ += n;
      count -= n;
    }
  }
  decoder.Finish(out);
}

std::string RecordReader::ReadRaw(std::size_t count) {
  // The total is checked before the string is allocated, so a bad count fails without allocating
  // that much memory.
  if (count > Remaining()) Fail("a string is longer than the record");
  std::string bytes(count, '\0');
  Take(bytes.data(), count);
  return bytes;
}

}  // namespace workbook::biff
