/*
 * Parses an A1-style reference such as "$B$12" into a 0-based row and column. It reads at most
 * three letters and six digits, and it rejects trailing text and anything past the sheet's bounds.
 */
#include "workbook/sheet/CellReference.h"

#include "workbook/sheet/CellStore.h"

namespace workbook {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
int LetterValue(char c) { return (c >= 'a' ? c - 'a' : c - 'A') + 1; }

}  // namespace

std::optional<CellReference> ParseCellReference(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '$') ++i;
  int column = 0;
  const std::size_t lettersStart = i;
  while (i < text.size() && IsLetter(text[i]) && i - lettersStart < 3)
    column = column * 26 + LetterValue(text[i++]);
  // Three letters can reach well beyond 256, so this bound matters: "IV" is 9*26+22 = 256 and
  // gives column 255, while "IW" is 257 and fails.
  if (i == lettersStart || column > CellStore::kColumns) return std::nullopt;
  if (i < text.size() && text[i] == '$') ++i;
  long row = 0;
  const std::size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i]) && i - digitsStart < 6)
    row = row * 10 + (text[i++] - '0');
  // For example, "$C$7" leaves column 3 and row 7 and yields {6, 2}, while "A0", "A" and "A1x" all
  // fail here.
  if (i == digitsStart || i != text.size() || row < 1 || row > CellStore::kRows)
    return std::nullopt;
  return CellReference{static_cast<int>(row - 1), column - 1};
}

}  // namespace workbook
