#pragma once
// One worksheet substream: from its BOF to its EOF, the cells and the
// row and column formats. Embedded chart substreams are passed over.
#include <cstddef>
#include <cstdint>

#include "workbook/biff/GlobalsParser.h"
#include "workbook/sheet/CellStore.h"
#include "workbook/sheet/ExpansionBudget.h"

namespace workbook::biff {

struct SheetTarget {
  StringPool& strings;
  RichTexts& richTexts;
  CellStore& cells;
  // Takes the text of every text cell, a shared one at each reference.
  ExpansionBudget& budget;
};

void ParseSheet(Bytes stream, const Globals& globals, const SheetEntry& sheet,
                const SheetTarget& target);

// The kind of substream at offset (its BOF's kind: 0x0010 worksheet, ...),
// 0 when no BOF stands there.
std::uint16_t SubstreamKind(Bytes stream, std::uint32_t offset);

// Whether the sheet's WINDOW2 says it was the sheet on display. Each
// record looked at costs one unit of budget; none left, the answer is no
// (sheets of a crafted file may overlap).
bool SheetShownOnSaving(Bytes stream, std::uint32_t offset, std::size_t& budget);

}  // namespace workbook::biff
