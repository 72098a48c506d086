#pragma once
// Stopping a running stage at its next record, source library, package or
// workbook: the dialogs ask for it (Cancel, Escape, closing the window), the
// host when it was told to stop (an interrupt or terminate signal). Whatever
// was written before the stop stays whole.
#include <stdexcept>
#include <string>

namespace quor {

// What a stage says when it stopped before writing anything more.
constexpr const char* cCancelledText = "Cancelled; nothing more was written";

// Raised at the point where a stage stopped; its text says what was written.
class ECancelled : public std::runtime_error {
 public:
  explicit ECancelled(const std::string& text = cCancelledText) : std::runtime_error(text) {}
};

class TCancellation {
 public:
  // Asks the running stage to stop; the request stands until Clear.
  static void Request();
  // Before a stage starts: forgets an earlier request of the plug-in's own
  // (a stop the host was told of stays).
  static void Clear();
  static bool Requested();
  // Raises ECancelled with text when a stop was asked for.
  static void StopHere(const char* text = cCancelledText);
};

// A stop asked for belongs to the run it was asked of: a run forgets earlier
// requests when it starts and its own when it ends.
class TCancellableRun {
 public:
  TCancellableRun() { TCancellation::Clear(); }
  ~TCancellableRun() { TCancellation::Clear(); }
  TCancellableRun(const TCancellableRun&) = delete;
  TCancellableRun& operator=(const TCancellableRun&) = delete;
};

}  // namespace quor
