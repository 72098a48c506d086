#pragma once
// Cell references of the A1 style: column letters A to IV, row 1 to 65536,
// optionally with "$" before either part.
#include <optional>
#include <string_view>

namespace workbook {

struct CellReference {
  int row = 0;     // 0-based
  int column = 0;  // 0-based
};

// Nothing for a reference outside A1:IV65536 or not of that form.
std::optional<CellReference> ParseCellReference(std::string_view text);

}  // namespace workbook
