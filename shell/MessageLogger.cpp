#include "shell/MessageLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/Text.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"

namespace quor {

namespace {

constexpr const char* cHeader = "MessageClass,MessageSource,MessageText";

// The file must always hold exactly the current lines. Rewriting it after
// every message would make logging quadratic, and reopening it per message
// costs more than the message itself, so the file stays open while it is
// known to hold the first `written` lines and only new lines are appended.
struct LogState {
  std::vector<std::string> lines;
  std::string path;
  std::size_t written = 0;
  int file = -1;  // open on path and holding lines[0, written), or -1
  dev_t device = 0;
  ino_t inode = 0;

  explicit LogState(std::string where) : path(std::move(where)) { CreateFolders(ExtractFilePath(path)); }
  LogState(const LogState&) = delete;
  LogState& operator=(const LogState&) = delete;
  ~LogState() { Close(); }

  void Close() {
    if (file >= 0) close(file);
    file = -1;
    written = 0;
  }
};

LogState& State() {
  static LogState state(SystemTempFolder() + "QuorLibMaker.log");
  return state;
}

std::string Reason() { return std::strerror(errno); }

// Still our file: not removed, renamed or replaced (by a link or otherwise)
// since it was opened.
bool StillOurs(const LogState& s) {
  struct stat status {};
  return s.file >= 0 && lstat(s.path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         status.st_dev == s.device && status.st_ino == s.inode;
}

// A link planted where the log goes is replaced, never written through.
void Reopen(LogState& s) {
  s.Close();
  struct stat status {};
  if (lstat(s.path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) unlink(s.path.c_str());
  const int file = open(s.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (file < 0) throw std::runtime_error("Cannot create file \"" + s.path + "\": " + Reason());
  fstat(file, &status);
  s.file = file;
  s.device = status.st_dev;
  s.inode = status.st_ino;
}

bool WriteAll(int file, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(file, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SaveLog(LogState& s) {
  if (!StillOurs(s)) Reopen(s);
  std::string text;
  for (std::size_t i = s.written; i < s.lines.size(); ++i) text.append(s.lines[i]).append("\r\n");
  errno = 0;
  if (!WriteAll(s.file, text)) {
    const std::string why = errno ? Reason() : "short write";
    s.Close();
    throw std::runtime_error("Cannot write file \"" + s.path + "\": " + why);
  }
  s.written = s.lines.size();
}

}  // namespace

void LogMessage(const std::string& messageClass, const std::string& source, const std::string& text,
                TLogOptions options) {
  if (options.PostToPanel) {
    auto panel = HostMessages();
    if (panel)
      Check(panel->AddMessage(messageClass, text, source, "", "", "", 0, options.Progress, "", ""),
            "The message panel refused a message");
    ProcessPendingMessages();
  }
  LogState& s = State();
  if (s.lines.empty()) s.lines.emplace_back(cHeader);
  // Written verbatim inside the quotes, inner quotes and commas too: readers
  // of these logs expect the text exactly as it was posted.
  s.lines.push_back("\"" + messageClass + "\",\"" + source + "\",\"" + text + "\"");
  SaveLog(s);
}

void LogNote(const std::string& text) { LogMessage("Note", cSourceName, text); }
void LogStatus(const std::string& text) { LogMessage("Status", cSourceName, text, {.Progress = true}); }
void LogWarning(const std::string& text) { LogMessage("Warning", cSourceName, text); }
void LogError(const std::string& text) { LogMessage("Error", cSourceName, text); }

void ClearMessages() {
  if (auto panel = HostMessages()) Check(panel->ClearMessages(), "The message panel could not be cleared");
  LogState& s = State();
  s.lines.clear();
  // The file keeps its content until the next message rewrites it whole.
  s.Close();
  ProcessPendingMessages();
}

void SetLogFile(const std::string& path) {
  LogState& s = State();
  if (path != s.path) {
    s.Close();
    s.path = path;
  }
  const std::string folder = ExtractFilePath(path);
  if (folder.empty()) return;
  if (CreateFolders(folder)) throw std::runtime_error("Cannot create folder " + Quoted(folder));
}

const std::string& LogFilePath() { return State().path; }
const std::vector<std::string>& LogLines() { return State().lines; }

void ResetMessageLog() {
  LogState& s = State();
  s.Close();
  s.lines.clear();
  s.path = SystemTempFolder() + "QuorLibMaker.log";
}

}  // namespace quor
