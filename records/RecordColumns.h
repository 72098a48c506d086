#pragma once
// Where each record field comes from: the header (and offset) that finds its
// column in a PCB workbook, and its fixed column in an FPGA workbook.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "records/Record.h"

namespace quor {

// One text field of a record. Writing an empty text into a numbered group
// nothing else was written to leaves the group without room.
struct TFieldAccess {
  std::function<std::string_view(const TRecord&)> Read;
  std::function<void(TRecord&, std::string_view)> Write;
};

constexpr int cNoHeader = -1;

struct TColumnRule {
  TFieldAccess Field;
  int Header = cNoHeader;  // index into RecordHeaders(); cNoHeader: FpgaColumn in both kinds
  int Offset = 0;          // columns right (+) or left (-) of the header's column
  int FpgaColumn = 0;      // 1 = A
  bool DisplayedText = false;
};

// Every header a PCB workbook is read by, in a fixed order.
const std::vector<std::string>& RecordHeaders();
// Index of the header that text names (letter case ignored, no trimming),
// or cNoHeader.
int FindRecordHeader(std::string_view text);
// The rules of every field except ComponentName, which names the record.
const std::vector<TColumnRule>& ColumnRules();

constexpr const char* cComponentNameHeader = "Component Name";
// RecordHeaders() starts with the name header.
constexpr int cComponentNameHeaderIndex = 0;
constexpr int cFpgaNameColumn = 1;

}  // namespace quor
