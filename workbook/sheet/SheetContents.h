#pragma once
// What a reader of any workbook kind fills in: the active worksheet's
// cells, with the texts and styles they refer to.
#include <string>

#include "workbook/sheet/CellStore.h"
#include "workbook/sheet/RichTexts.h"
#include "workbook/sheet/StringPool.h"
#include "workbook/sheet/Styles.h"

namespace workbook {

struct SheetContents {
  StringPool strings;
  RichTexts richTexts;
  Styles styles;
  CellStore cells;
  bool date1904 = false;
  std::string sheetName;
};

}  // namespace workbook
