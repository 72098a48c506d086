#pragma once
// The single reporting call: every message goes to the host's message panel
// and to a CSV log file that always holds exactly the current lines.
#include <string>
#include <vector>

namespace quor {

constexpr const char* cSourceName = "QuorLibMaker";

struct TLogOptions {
  // False writes the log file only.
  bool PostToPanel = true;
  // Passed on to the panel: the message redraws the progress line.
  bool Progress = false;
};

void LogMessage(const std::string& messageClass, const std::string& source, const std::string& text,
                TLogOptions options = {});
// Shorthands with source "QuorLibMaker", posted to the panel.
void LogNote(const std::string& text);
void LogStatus(const std::string& text);  // carries the progress flag
void LogWarning(const std::string& text);
void LogError(const std::string& text);
// Status messages posted as LogStatus posts each, in order, with one event
// round and one write of the log file for all of them: for runs of
// thousands, where a round each would cost more than the work.
void LogStatuses(const std::vector<std::string>& texts);

// An error or warning as it was logged.
struct TLoggedMessage {
  std::string Class;
  std::string Text;
};

// Keeps the errors and warnings logged while it lives, for reports that
// count them. One at a time.
class TLoggedTrouble {
 public:
  TLoggedTrouble();
  ~TLoggedTrouble();
  TLoggedTrouble(const TLoggedTrouble&) = delete;
  TLoggedTrouble& operator=(const TLoggedTrouble&) = delete;
  const std::vector<TLoggedMessage>& Messages() const { return messages_; }
  void Keep(const std::string& messageClass, const std::string& text);

 private:
  std::vector<TLoggedMessage> messages_;
};

void ClearMessages();
void SetLogFile(const std::string& path);

const std::string& LogFilePath();
const std::vector<std::string>& LogLines();
// Back to the state of library start (for tests).
void ResetMessageLog();

}  // namespace quor
