/*
 * Throw the budget's two WorkbookError messages; being noreturn, they let TakeShownText and
 * TakeCells end without returning a value.
 */
#include "workbook/sheet/ExpansionBudget.h"

#include "workbook/WorkbookError.h"

namespace workbook {

void ExpansionBudget::FailShownText() {
  throw WorkbookError("its cells show far more text than a file of its size explains (a shared or "
                 "repeated text counts once for every cell that shows it)");
}

void ExpansionBudget::FailCells() {
  throw WorkbookError("its sheet holds far more cells than a file of its size explains");
}

}  // namespace workbook
