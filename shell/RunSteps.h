#pragma once
// The steps of a whole run, for an overall "N of M" beside each stage's own
// count: a run plans the steps of a part as soon as it knows them (a
// refresh its source libraries and records once the workbook is read, a
// build the symbols, footprints and model files of all its packages) and
// counts each one done. Outside a run nothing is counted.
#include <functional>

namespace quor {

class TRunSteps {
 public:
  // Hears of every plan and step: done, planned.
  using TObserver = std::function<void(int done, int planned)>;

  // Counts from nothing until the run ends; observer may be empty.
  static void Begin(TObserver observer);
  static void End();
  static void Plan(int steps);
  static void Done(int steps = 1);
  static int DoneCount();
  static int Planned();
};

// A run counted while it lives.
class TCountedRun {
 public:
  explicit TCountedRun(TRunSteps::TObserver observer = {}) { TRunSteps::Begin(std::move(observer)); }
  ~TCountedRun() { TRunSteps::End(); }
  TCountedRun(const TCountedRun&) = delete;
  TCountedRun& operator=(const TCountedRun&) = delete;
};

}  // namespace quor
