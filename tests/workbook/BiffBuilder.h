#pragma once
// Builds BIFF workbook streams and OLE2 files for tests: exactly the
// records a case needs, or a good file with one thing broken.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace xlstest {

using Bytes = std::vector<std::uint8_t>;

// Little-endian record data.
class Data {
 public:
  Data& U8(unsigned v);
  Data& U16(unsigned v);
  Data& U32(std::uint32_t v);
  Data& F64(double v);
  Data& Raw(std::string_view bytes);
  Data& Raw(const Bytes& bytes);
  // BIFF8 string: length (1 or 2 bytes), flags 0, Latin-1 characters.
  Data& Text(std::string_view latin1, int lengthBytes = 2);
  // BIFF8 string of two-byte characters (flag 1); text is ASCII here.
  Data& WideText(std::string_view ascii, int lengthBytes = 2);
  const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A stream of records; Offset() is where the next record will start.
class Stream {
 public:
  Stream& Record(std::uint16_t type, const Data& data);
  Stream& Record(std::uint16_t type, const Bytes& data);
  std::size_t Offset() const { return bytes_.size(); }
  Bytes& Get() { return bytes_; }

  // Common records.
  Stream& Bof(std::uint16_t kind, std::uint16_t version = 0x0600);
  Stream& Eof();
  // BOUNDSHEET whose offset is patched with SetSheetOffset; the name as a
  // BIFF8 string or as BIFF5 8-bit characters.
  Stream& BoundSheet(std::string_view name, std::uint8_t kind = 0, bool biff5 = false);
  void SetSheetOffset(std::size_t sheet, std::uint32_t offset);
  // Font 0 with the given colour index, XF 0 (font 0, format 0).
  Stream& MinimalStyles();

 private:
  Bytes bytes_;
  std::vector<std::size_t> sheetOffsetFields_;
};

// Globals with one worksheet named "Sheet1" around the given sheet
// records (BOF and EOF of the sheet are added).
Bytes OneSheetWorkbook(const std::vector<std::pair<std::uint16_t, Data>>& sheetRecords,
                       const std::vector<std::pair<std::uint16_t, Data>>& globalRecords = {});

// An OLE2 compound file holding one stream.
Bytes CompoundFile(const std::string& streamName, const Bytes& stream);
// The workbook stream of an .xls file.
Bytes WorkbookStreamOf(const std::string& xlsPath);

std::string FixturePath(const std::string& name);
Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const Bytes& bytes);

}  // namespace xlstest
