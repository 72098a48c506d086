#include "shell/MessageLogger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "common/Text.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"

namespace quor {

namespace {

constexpr const char* cHeader = "MessageClass,MessageSource,MessageText";

// The file must always hold exactly the current lines. Rewriting it after
// every message would make logging quadratic, so while the path stays the
// same and the file is known to hold the first `written` lines, only the new
// lines are appended.
struct LogState {
  std::vector<std::string> lines;
  std::string path;
  std::size_t written = 0;
  bool inSync = false;  // file at path holds exactly lines[0, written)
};

LogState& State() {
  static LogState state = [] {
    LogState s;
    s.path = SystemTempFolder() + "QuorLibMaker.log";
    CreateFolders(ExtractFilePath(s.path));
    return s;
  }();
  return state;
}

void WriteLines(std::FILE* file, const std::vector<std::string>& lines, std::size_t from) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    std::fwrite(lines[i].data(), 1, lines[i].size(), file);
    std::fwrite("\r\n", 1, 2, file);
  }
}

bool IsLink(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A link planted where the log goes is replaced, never written through.
std::FILE* OpenLog(const std::string& path, bool append) {
  if (!append && IsLink(path)) unlink(path.c_str());
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
  const int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, append ? "ab" : "wb");
  if (!file) close(fd);
  return file;
}

std::string Reason() { return std::strerror(errno); }

void SaveLog(LogState& s) {
  const bool append = s.inSync && !IsLink(s.path);
  std::FILE* file = OpenLog(s.path, append);
  if (!file) {
    s.inSync = false;
    throw std::runtime_error("Cannot create file \"" + s.path + "\": " + Reason());
  }
  WriteLines(file, s.lines, append ? s.written : 0);
  const bool ok = std::fflush(file) == 0;
  const std::string why = ok ? std::string() : Reason();
  if (std::fclose(file) != 0 || !ok) {
    s.inSync = false;
    throw std::runtime_error("Cannot write file \"" + s.path + "\": " + (why.empty() ? Reason() : why));
  }
  s.written = s.lines.size();
  s.inSync = true;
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
  s.inSync = false;
  s.written = 0;
  ProcessPendingMessages();
}

void SetLogFile(const std::string& path) {
  LogState& s = State();
  if (path != s.path) {
    s.path = path;
    s.inSync = false;
    s.written = 0;
  }
  const std::string folder = ExtractFilePath(path);
  if (folder.empty()) return;
  if (CreateFolders(folder)) throw std::runtime_error("Cannot create folder " + Quoted(folder));
}

const std::string& LogFilePath() { return State().path; }
const std::vector<std::string>& LogLines() { return State().lines; }

void ResetMessageLog() {
  LogState& s = State();
  s = LogState{};
  s.path = SystemTempFolder() + "QuorLibMaker.log";
}

}  // namespace quor
