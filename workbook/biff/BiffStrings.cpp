/*
 * Reads the two string layouts found in BIFF records and returns them as UTF-8. ReadUnicodeString
 * walks a BIFF8 string's length, flags, optional run count and phonetic size, then its characters,
 * runs and phonetic block, in the order they are stored, so the reader ends just past the whole
 * string. ReadString takes that path for BIFF8 and decodes BIFF5 bytes through the workbook's code
 * page.
 */
#include "workbook/biff/BiffStrings.h"

#include "workbook/biff/TextDecoding.h"

namespace workbook::biff {

namespace {

constexpr std::uint8_t kTwoByteChars = 0x01;
constexpr std::uint8_t kPhonetic = 0x04;
constexpr std::uint8_t kRichText = 0x08;

std::size_t ReadLength(RecordReader& r, int lengthBytes) {
  return lengthBytes == 1 ? r.U8() : r.U16();
}

void ReadRuns(RecordReader& r, std::size_t count, std::size_t textLength,
              std::vector<FontRun>* runs) {
  if (!runs) return r.Skip(4 * count);
  // When a vector is given it is cleared first, so a vector reused across strings never keeps an
  // earlier string's runs; a string without runs leaves it empty.
  runs->clear();
  if (4 * count > r.Remaining()) r.Fail("its formatting runs are longer than the record");
  for (std::size_t i = 0; i < count; ++i) {
    FontRun run;
    run.firstChar = r.U16();
    run.font = r.U16();
    // A run starting at or past the text's length is dropped. For example, a run at character 10
    // of a 10-character string is dropped, but its 4 bytes are still consumed.
    if (run.firstChar < textLength) runs->push_back(run);
  }
}

}  // namespace

std::string ReadUnicodeString(RecordReader& r, int lengthBytes, std::vector<FontRun>* runs) {
  const std::size_t length = ReadLength(r, lengthBytes);
  const std::uint8_t flags = r.U8();
  const std::size_t runCount = flags & kRichText ? r.U16() : 0;
  const std::size_t phoneticSize = flags & kPhonetic ? r.U32() : 0;
  std::string text;
  r.ReadChars(length, (flags & kTwoByteChars) != 0, text);
  ReadRuns(r, runCount, length, runs);
  r.Skip(phoneticSize);
  return text;
}

std::string ReadString(RecordReader& r, const BiffVersion& biff, int lengthBytes) {
  if (biff.Is8()) return ReadUnicodeString(r, lengthBytes);
  const std::size_t length = ReadLength(r, lengthBytes);
  return DecodeCodePage(r.ReadRaw(length), biff.codePage);
}

}  // namespace workbook::biff
