/*
 * Collects a sheet's cells in any order. A number that an RK value holds exactly is packed into
 * the cell itself; any other number goes into a side array. Finish then sorts the cells, drops
 * overwritten duplicates and builds the per-row index that Row and Find search, so before Finish
 * they find nothing. While a budget is set, growth is counted against it in blocks of 65536 cells
 * or numbers. Row and column formats for unwritten cells are kept apart and answered by
 * EmptyCellXf.
 */
#include "workbook/sheet/CellStore.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace workbook {

namespace {

bool Before(const Cell& a, const Cell& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

bool SamePlace(const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; }

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The RK value (a whole number, or one of hundredths) that holds value
// exactly; nothing when none does.
std::optional<std::uint32_t> ExactRk(double value) {
  // The scaled value must fit a signed 30-bit integer so that shifting it left by two keeps its
  // sign.
  constexpr double kLimit = 1 << 29;  // RK integers have 30 bits
  // This tries the value itself (flag 2) and then the value times 100 (flag 3). For example, 12.34
  // gives 1234, so rk is 1234 << 2 | 3.
  for (const auto& [scaled, flag] : {std::pair{value, 2u}, std::pair{value * 100, 3u}}) {
    // Within the limit, whole when it survives the cut to an integer.
    if (!(scaled >= -kLimit && scaled < kLimit) || scaled != static_cast<double>(static_cast<std::int32_t>(scaled)))
      continue;
    const std::uint32_t rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) << 2) | flag;
    // Decoding back and comparing bits rejects hundredths that do not divide back exactly. It also
    // sends -0.0 to the numbers, since it decodes as 0.0.
    if (SameBits(CellStore::DecodeRk(rk), value)) return rk;
  }
  return std::nullopt;
}

// Millions of cells are written once each, in order: large pages take them
// with a fault per 2 MiB rather than per 4 KiB.
template <typename T>
void PreferLargePages(const std::vector<T>& room) {
#ifdef __linux__
  constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(room.data());
  // Only whole 2 MiB pages inside the reserved room are advised: the start is rounded up and the
  // end rounded down.
  const std::uintptr_t first = (begin + kLarge - 1) & ~(kLarge - 1);
  const std::uintptr_t last = (begin + room.capacity() * sizeof(T)) & ~(kLarge - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)room;
#endif
}

// Cells and numbers taken from the budget at a time.
constexpr std::size_t kCountedBlock = 1 << 16;

}  // namespace

CellStore::CellStore() : columnXfs_(kColumns, kNoXf) {}

double CellStore::DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 0x02) {
    // Flag bit 1 marks a signed 30-bit integer in the upper bits; the arithmetic shift keeps its
    // sign.
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    // Otherwise the upper 30 bits are the top of a double whose low 32 bits are zero.
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  // Bit 0 means the value is in hundredths.
  return rk & 0x01 ? value / 100 : value;
}

std::size_t CellStore::Add(std::uint16_t row, std::uint8_t column, std::uint16_t xf, CellType type,
                           std::uint32_t payload) {
  const Cell cell{row, column, type, xf, payload};
  // Before the cells outgrow the room already counted, another block is taken from the budget,
  // which throws when too little is left.
  if (cells_.size() == countedCells_) CountCells();
  // One cell out of row-then-column order, or a repeat of the last place, is enough to make Finish
  // sort.
  if (!cells_.empty() && !Before(cells_.back(), cell)) sorted_ = false;
  cells_.push_back(cell);
  return cells_.size() - 1;
}

std::size_t CellStore::AddNumber(std::uint16_t row, std::uint8_t column, std::uint16_t xf,
                                 double value) {
  // Most numbers of a sheet fit a cell's own four bytes.
  if (const auto rk = ExactRk(value)) return Add(row, column, xf, CellType::Rk, *rk);
  if (numbers_.size() == countedNumbers_) CountNumbers();
  numbers_.push_back(value);
  return Add(row, column, xf, CellType::Number, static_cast<std::uint32_t>(numbers_.size() - 1));
}

void CellStore::CountCells() {
  countedCells_ += kCountedBlock;
  if (budget_) budget_->TakeCells(kCountedBlock * sizeof(Cell));
}

void CellStore::CountNumbers() {
  countedNumbers_ += kCountedBlock;
  if (budget_) budget_->TakeCells(kCountedBlock * sizeof(double));
}

void CellStore::SetPayload(std::size_t position, CellType type, std::uint32_t payload) {
  cells_[position].type = type;
  cells_[position].payload = payload;
}

void CellStore::Reserve(std::size_t cells) {
  // The cap is a whole sheet, 65536 rows of 256 cells.
  cells = std::min<std::size_t>(cells, std::size_t{kRows} * kColumns);
  cells_.reserve(cells);
  numbers_.reserve(cells);
  PreferLargePages(cells_);
  PreferLargePages(numbers_);
}

void CellStore::SetRowXf(std::uint16_t row, std::uint16_t xf) { rowXfs_.emplace_back(row, xf); }

void CellStore::SetColumnXf(int firstColumn, int lastColumn, std::uint16_t xf) {
  for (int c = std::max(firstColumn, 0); c <= std::min(lastColumn, kColumns - 1); ++c)
    columnXfs_[c] = xf;
}

void CellStore::Finish() {
  budget_ = nullptr;
  if (!sorted_) {
    // Stable sorting keeps cells of one place in the order they were written, so the last one
    // written ends each run.
    std::stable_sort(cells_.begin(), cells_.end(), Before);
    // Of a cell written twice the last one counts.
    auto keep = cells_.begin();
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      // A cell followed by one at the same place is dropped. For example, B2=1 then B2=5 keeps
      // only 5.
      if (it + 1 != cells_.end() && SamePlace(*it, *(it + 1))) continue;
      *keep++ = *it;
    }
    cells_.erase(keep, cells_.end());
  }
  // Cells are counted per row into slot r + 1, then prefix sums are taken. For example, rows 0, 0
  // and 2 give counts [0,2,0,1] and starts [0,2,2,3].
  const int rows = cells_.empty() ? 0 : cells_.back().row + 1;
  rowStarts_.assign(rows + 1, 0);
  for (const Cell& c : cells_) ++rowStarts_[c.row + 1];
  for (int r = 0; r < rows; ++r) rowStarts_[r + 1] += rowStarts_[r];
  // Stable sorting keeps the latest format set for a row last among its equals, and that is the
  // one EmptyCellXf picks.
  std::stable_sort(rowXfs_.begin(), rowXfs_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::span<const Cell> CellStore::Row(int row) const {
  // This also covers rows past the last cell, and every row before Finish, when rowStarts_ is
  // empty.
  if (row < 0 || row + 1 >= static_cast<int>(rowStarts_.size())) return {};
  return std::span<const Cell>(cells_).subspan(rowStarts_[row],
                                               rowStarts_[row + 1] - rowStarts_[row]);
}

const Cell* CellStore::Find(int row, int column) const {
  const auto cells = Row(row);
  const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const Cell& c, int col) { return c.column < col; });
  return it != cells.end() && it->column == column ? &*it : nullptr;
}

double CellStore::NumberOf(const Cell& cell) const {
  if (cell.type == CellType::Rk) return DecodeRk(cell.payload);
  return cell.payload < numbers_.size() ? numbers_[cell.payload] : 0.0;
}

std::uint16_t CellStore::EmptyCellXf(int row, int column) const {
  const auto it = std::upper_bound(rowXfs_.begin(), rowXfs_.end(), row,
                                   [](int r, const auto& entry) { return r < entry.first; });
  // The entry before the upper bound is the last one set for any row up to this one; it counts
  // only if it is this very row.
  if (it != rowXfs_.begin() && (it - 1)->first == row) return (it - 1)->second;
  return column >= 0 && column < kColumns ? columnXfs_[column] : kNoXf;
}

}  // namespace workbook
