#pragma once
// The workspace's message panel: keeps the messages and prints them on
// standard error as "Class: text", with one live progress line on a terminal.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Workspace.h"

namespace qh {

struct TMessage {
  std::string Class;
  std::string Text;
  std::string Source;
  bool Progress = false;
};

// Told of every change of the panel (the desktop's message dock).
struct TMessagesObserver {
  std::function<void(const TMessage&)> Added;
  std::function<void()> Cleared;
};

class TMessagesPanel final : public host::Object<host::IMessagesPanel> {
 public:
  host::HResult AddMessage(const std::string& messageClass, const std::string& text,
                           const std::string& source, const std::string& document,
                           const std::string& callbackProcess, const std::string& callbackParameters,
                           int imageIndex, bool progress, const std::string& details1,
                           const std::string& details2) override;
  host::HResult ClearMessages() override;
  host::HResult GetMessageCount(int& count) override;
  host::HResult GetMessage(int index, std::string& messageClass, std::string& source,
                           std::string& text) override;

  const std::vector<TMessage>& Messages() const { return messages_; }
  // By default warnings and errors, and status lines only redraw the
  // progress line on a terminal. Quiet: only warnings and errors. Verbose:
  // notes too, and every status line as a line of its own.
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void SetVerbose(bool verbose) { verbose_ = verbose; }
  void SetEcho(bool echo) { echo_ = echo; }
  // Ends a pending progress line (before other output).
  void FinishProgressLine();
  // One observer at a time; an empty one detaches.
  void SetObserver(TMessagesObserver observer) { observer_ = std::move(observer); }

 private:
  void Print(const TMessage& message);
  void RedrawProgressLine(const TMessage& message);

  std::vector<TMessage> messages_;
  bool quiet_ = false;
  bool verbose_ = false;
  bool echo_ = true;
  bool progressLineOpen_ = false;
  TMessagesObserver observer_;
};

// N / M (at most 1) for a text holding "N of M" with M > 0.
std::optional<double> ProgressFraction(const std::string& text);
// text with its control characters (but line breaks and tabs) written as
// escapes ("\r", "\x1b"), so that cell values can neither overwrite nor
// colour the terminal.
std::string TerminalSafe(std::string_view text);

// "[#####     ]" for a text holding "N of M", or "" when it has none.
std::string ProgressBar(const std::string& text, int width = 20);

}  // namespace qh
