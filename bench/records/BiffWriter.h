#pragma once
// A minimal writer of Excel 97-2003 workbooks (BIFF8 in an OLE2 compound
// file): one worksheet of shared-string texts and numbers in the default
// black font. Enough to produce large test workbooks without any
// spreadsheet program.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorbench {

class TBiffWriter {
 public:
  // Rows and columns count from 1 like the sheet's own addresses.
  void Text(int row, int column, std::string_view text);
  void Number(int row, int column, double number);
  // Writes the workbook; raises std::runtime_error on failure.
  void Save(const std::string& path) const;

 private:
  std::uint32_t SharedString(std::string_view text);
  void Cell(std::uint16_t type, int row, int column, const void* payload, std::size_t size);
  std::vector<std::uint8_t> Globals(std::uint32_t sheetOffset) const;
  std::vector<std::uint8_t> Sheet() const;

  std::vector<std::string> strings_;
  std::unordered_map<std::string, std::uint32_t> stringIndex_;
  std::uint32_t stringUses_ = 0;
  std::vector<std::uint8_t> cells_;  // cell records, in the order written
  int lastRow_ = 0;
  int lastColumn_ = 0;
};

}  // namespace quorbench
