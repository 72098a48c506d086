#pragma once
// What a workbook may grow to once read, relative to its file: the parts a
// zip package expands to, the cells kept, and the texts they show, a text
// counted once for every cell that shows it. The record reader copies each
// cell's text, so shared texts, repeated cells and runs of spaces count at
// every copy: the budget bounds the reader's memory and the records' alike.
#include <algorithm>
#include <cstdint>

namespace workbook {

class ExpansionBudget {
 public:
  // XML compresses well, but not this well: a workbook may grow to 100
  // times its file, plus a base for small files, never beyond 2 GiB.
  static constexpr std::uint64_t kRatio = 100;
  static constexpr std::uint64_t kBase = std::uint64_t{64} << 20;
  static constexpr std::uint64_t kMax = std::uint64_t{2} << 30;

  explicit ExpansionBudget(std::uint64_t fileSize)
      : left_(std::min(kMax, kBase + kRatio * std::min(fileSize, kMax))) {}

  std::uint64_t Left() const { return left_; }
  // Takes bytes from what is left; false, taking nothing, when fewer are left.
  bool Take(std::uint64_t bytes) {
    if (bytes > left_) return false;
    left_ -= bytes;
    return true;
  }
  // Takes the bytes of a text that one more cell shows; throws WorkbookError
  // when they are more than left.
  void TakeShownText(std::uint64_t bytes) {
    if (!Take(bytes)) FailShownText();
  }
  // Takes the room of cells kept; throws WorkbookError when it is more than left.
  void TakeCells(std::uint64_t bytes) {
    if (!Take(bytes)) FailCells();
  }

 private:
  [[noreturn]] static void FailShownText();
  [[noreturn]] static void FailCells();

  std::uint64_t left_;
};

}  // namespace workbook
