/*
 * Keeps one process-wide run count in a function-local static. Begin resets it and starts
 * counting, Plan and Done add only while a run is active, and each change is reported to the
 * observer. End clears everything, observer included.
 */
#include "shell/RunSteps.h"

namespace quor {

namespace {

struct TRunState {
  bool Running = false;
  int Done = 0;
  int Planned = 0;
  TRunSteps::TObserver Observer;

  void Tell() const {
    if (Observer) Observer(Done, Planned);
  }
};

TRunState& State() {
  static TRunState state;
  return state;
}

}  // namespace

void TRunSteps::Begin(TObserver observer) {
  // The observer hears (0, 0) once as the run starts.
  State() = TRunState{true, 0, 0, std::move(observer)};
  State().Tell();
}

void TRunSteps::End() { State() = TRunState(); }

void TRunSteps::Plan(int steps) {
  TRunState& state = State();
  // Calls outside a run and counts of zero or less change nothing and notify no one.
  if (!state.Running || steps <= 0) return;
  state.Planned += steps;
  state.Tell();
}

void TRunSteps::Done(int steps) {
  TRunState& state = State();
  if (!state.Running || steps <= 0) return;
  state.Done += steps;
  state.Tell();
}

int TRunSteps::DoneCount() { return State().Done; }
int TRunSteps::Planned() { return State().Planned; }

}  // namespace quor
