#include "shell/MessageLogger.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/HostServices.h"
#include "shell/Settings.h"
#include "shell/Text.h"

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
    std::error_code ignored;
    std::filesystem::create_directories(ExtractFilePath(s.path), ignored);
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

void SaveLog(LogState& s) {
  const bool append = s.inSync;
  std::FILE* file = std::fopen(s.path.c_str(), append ? "ab" : "wb");
  if (!file) {
    s.inSync = false;
    throw std::runtime_error("Cannot create file \"" + s.path + "\"");
  }
  WriteLines(file, s.lines, append ? s.written : 0);
  const bool ok = std::fflush(file) == 0;
  if (std::fclose(file) != 0 || !ok) {
    s.inSync = false;
    throw std::runtime_error("Cannot write file \"" + s.path + "\"");
  }
  s.written = s.lines.size();
  s.inSync = true;
}

}  // namespace

void LogMessage(const std::string& messageClass, const std::string& source,
                const std::string& text, bool postToPanel, bool progress) {
  if (postToPanel) {
    auto panel = HostMessages();
    if (panel)
      Check(panel->AddMessage(messageClass, text, source, "", "", "", 0, progress, "", ""),
            "The message panel refused a message");
    ProcessPendingMessages();
  }
  LogState& s = State();
  if (s.lines.empty()) s.lines.emplace_back(cHeader);
  s.lines.push_back("\"" + messageClass + "\",\"" + source + "\",\"" + text + "\"");
  SaveLog(s);
}

void LogNote(const std::string& text) { LogMessage("Note", cSourceName, text, true, false); }
void LogStatus(const std::string& text) { LogMessage("Status", cSourceName, text, true, true); }
void LogWarning(const std::string& text) { LogMessage("Warning", cSourceName, text, true, false); }
void LogError(const std::string& text) { LogMessage("Error", cSourceName, text, true, false); }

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
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder))
    throw std::runtime_error("Cannot create folder \"" + folder + "\"");
}

const std::string& LogFilePath() { return State().path; }
const std::vector<std::string>& LogLines() { return State().lines; }

void ResetMessageLog() {
  LogState& s = State();
  s = LogState{};
  s.path = SystemTempFolder() + "QuorLibMaker.log";
}

}  // namespace quor
