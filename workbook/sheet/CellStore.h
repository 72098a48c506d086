#pragma once
// The cells of one worksheet, kept compact: 12 bytes a cell, sorted by row
// and column, texts as indices into the workbook's string pool, numbers of
// RK records in their 4-byte form.
#include <cstdint>
#include <span>
#include <vector>

#include "workbook/sheet/ExpansionBudget.h"

namespace workbook {

enum class CellType : std::uint8_t { Blank, Rk, Number, String, Boolean, Error };

struct Cell {
  std::uint16_t row = 0;
  std::uint8_t column = 0;
  CellType type = CellType::Blank;
  std::uint16_t xf = 0;
  // Rk: the RK value; Number: index into the numbers; String: index into
  // the string pool; Boolean: 0 or 1; Error: the error code.
  std::uint32_t payload = 0;
};

class CellStore {
 public:
  static constexpr int kColumns = 256;
  static constexpr int kRows = 65536;
  static constexpr std::uint16_t kNoXf = 0xFFFF;

  CellStore();

  // Room for the cells that records of this many bytes can hold (cell
  // records take 10 bytes and more; runs of RK and blank cells fewer).
  void ReserveForRecords(std::size_t recordBytes) { cells_.reserve(recordBytes / 14); }
  // Room for about this many cells, numbers among them (at most a whole
  // sheet's). Room never written costs no memory: Finish keeps it rather
  // than copy the cells.
  void Reserve(std::size_t cells);
  // Counts the cells and numbers added from now on against budget, a block
  // of them at a time, until Finish; budget must outlive the counting.
  void CountAgainst(ExpansionBudget& budget) { budget_ = &budget; }

  // Returns the position of the new cell (for a formula whose text result
  // follows in a later record). A cell written twice keeps its last value.
  std::size_t Add(std::uint16_t row, std::uint8_t column, std::uint16_t xf, CellType type,
                  std::uint32_t payload);
  std::size_t AddNumber(std::uint16_t row, std::uint8_t column, std::uint16_t xf, double value);
  void SetPayload(std::size_t position, CellType type, std::uint32_t payload);
  void SetRowXf(std::uint16_t row, std::uint16_t xf);
  void SetColumnXf(int firstColumn, int lastColumn, std::uint16_t xf);
  // Sorts the cells and indexes the rows; call once all cells are added.
  void Finish();

  std::span<const Cell> Row(int row) const;
  const Cell* Find(int row, int column) const;
  double NumberOf(const Cell& cell) const;
  // The cell format of a cell never written: its row's, else its column's,
  // else kNoXf.
  std::uint16_t EmptyCellXf(int row, int column) const;

  static double DecodeRk(std::uint32_t rk);

 private:
  void CountCells();
  void CountNumbers();

  std::vector<Cell> cells_;
  std::vector<double> numbers_;
  std::vector<std::uint32_t> rowStarts_;  // cells of row r: [rowStarts_[r], rowStarts_[r + 1])
  std::vector<std::pair<std::uint16_t, std::uint16_t>> rowXfs_;  // sorted by row after Finish
  std::vector<std::uint16_t> columnXfs_;
  bool sorted_ = true;
  ExpansionBudget* budget_ = nullptr;
  std::size_t countedCells_ = 0, countedNumbers_ = 0;  // room taken from the budget
};

}  // namespace workbook
