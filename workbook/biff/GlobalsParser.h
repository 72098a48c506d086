#pragma once
// The workbook globals: the records from the start of the workbook stream
// to the first EOF (formats, fonts, palette, shared strings, sheet list,
// date system, selected sheet).
#include <cstdint>
#include <string>
#include <vector>

#include "workbook/biff/BiffStrings.h"
#include "workbook/biff/RecordStream.h"
#include "workbook/sheet/RichTexts.h"
#include "workbook/sheet/StringPool.h"
#include "workbook/sheet/Styles.h"

namespace workbook::biff {

struct SheetEntry {
  std::string name;
  std::uint32_t offset = 0;  // of its BOF in the workbook stream
  std::uint8_t kind = 0;     // 0 worksheet or dialog, 1 macro sheet, 2 chart, 6 module
};

struct Globals {
  BiffVersion biff;
  bool date1904 = false;
  int selectedSheet = -1;  // WINDOW1: the sheet that was selected on saving
  std::vector<SheetEntry> sheets;
  std::uint32_t sharedStringsBase = 0;  // pool index of shared string 0
  std::uint32_t sharedStringCount = 0;
};

// Where the texts, rich runs and styles go.
struct GlobalsTarget {
  StringPool& strings;
  RichTexts& richTexts;
  Styles& styles;
};

// versionHint: 8 for a "Workbook" stream, 5 for a "Book" stream; used when
// the BOF does not say.
Globals ParseGlobals(Bytes stream, int versionHint, const GlobalsTarget& target);

}  // namespace workbook::biff
