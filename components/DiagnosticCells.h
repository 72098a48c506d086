#pragma once
// Where a diagnostic sits in its workbook: the cells of its component's row
// that hold what the diagnostic is about, and the lines the error log gives
// a broken component so that the librarian goes straight to the cell.
#include <string>
#include <vector>

#include "components/Diagnostics.h"

namespace quor {

class TQuorComponent;
class TRecordSheet;

// The cells ("AL12") of the columns the diagnostic's kind concerns that hold
// its subject; when none does, every such column the sheet has. Empty when
// the sheet has none of them.
std::vector<std::string> DiagnosticCells(const TWarning& diagnostic, const TRecordSheet& sheet);

// The component's diagnostic lines (TQuorComponent::WriteDiagnosticLines),
// each followed by a line that locates it and gives its full text:
// "    AL12 (row 12): Warning: Symbol library ... was found in a subdirectory".
void WriteLocatedDiagnosticLines(const TQuorComponent& component, const TRecordSheet& sheet,
                                 std::vector<std::string>& lines);

}  // namespace quor
