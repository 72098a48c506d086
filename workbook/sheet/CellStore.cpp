#include "workbook/sheet/CellStore.h"

#include <algorithm>
#include <cstring>

namespace workbook {

namespace {

bool Before(const Cell& a, const Cell& b) {
  return a.row != b.row ? a.row < b.row : a.column < b.column;
}

bool SamePlace(const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; }

}  // namespace

CellStore::CellStore() : columnXfs_(kColumns, kNoXf) {}

double CellStore::DecodeRk(std::uint32_t rk) {
  double value;
  if (rk & 0x02) {
    value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&value, &bits, sizeof value);
  }
  return rk & 0x01 ? value / 100 : value;
}

std::size_t CellStore::Add(std::uint16_t row, std::uint8_t column, std::uint16_t xf, CellType type,
                           std::uint32_t payload) {
  const Cell cell{row, column, type, xf, payload};
  if (!cells_.empty() && !Before(cells_.back(), cell)) sorted_ = false;
  cells_.push_back(cell);
  return cells_.size() - 1;
}

std::size_t CellStore::AddNumber(std::uint16_t row, std::uint8_t column, std::uint16_t xf,
                                 double value) {
  numbers_.push_back(value);
  return Add(row, column, xf, CellType::Number, static_cast<std::uint32_t>(numbers_.size() - 1));
}

void CellStore::SetPayload(std::size_t position, CellType type, std::uint32_t payload) {
  cells_[position].type = type;
  cells_[position].payload = payload;
}

void CellStore::SetRowXf(std::uint16_t row, std::uint16_t xf) { rowXfs_.emplace_back(row, xf); }

void CellStore::SetColumnXf(int firstColumn, int lastColumn, std::uint16_t xf) {
  for (int c = std::max(firstColumn, 0); c <= std::min(lastColumn, kColumns - 1); ++c)
    columnXfs_[c] = xf;
}

void CellStore::Finish() {
  if (!sorted_) {
    std::stable_sort(cells_.begin(), cells_.end(), Before);
    // Of a cell written twice the last one counts.
    auto keep = cells_.begin();
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      if (it + 1 != cells_.end() && SamePlace(*it, *(it + 1))) continue;
      *keep++ = *it;
    }
    cells_.erase(keep, cells_.end());
  }
  // The cells are not moved to a tight copy: the room reserved past the
  // last cell was never touched and costs no memory, the copy would.
  numbers_.shrink_to_fit();
  const int rows = cells_.empty() ? 0 : cells_.back().row + 1;
  rowStarts_.assign(rows + 1, 0);
  for (const Cell& c : cells_) ++rowStarts_[c.row + 1];
  for (int r = 0; r < rows; ++r) rowStarts_[r + 1] += rowStarts_[r];
  std::stable_sort(rowXfs_.begin(), rowXfs_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::span<const Cell> CellStore::Row(int row) const {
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
  if (it != rowXfs_.begin() && (it - 1)->first == row) return (it - 1)->second;
  return column >= 0 && column < kColumns ? columnXfs_[column] : kNoXf;
}

}  // namespace workbook
