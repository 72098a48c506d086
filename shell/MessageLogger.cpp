#include "shell/MessageLogger.h"

#include <fcntl.h>
#include <liburing.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#include "common/Files.h"
#include "common/Text.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"

namespace quor {

namespace {

constexpr const char* cHeader = "MessageClass,MessageSource,MessageText";

// Tells whether the open log file, or a folder above it, may have been
// removed, moved or replaced, without looking the path up for every message
// (a run logs tens of thousands): the kernel reports such changes to the
// watched file and folders. Only an absolute path whose folders are no links
// can be watched so; any other is looked up for every message.
//
// Asking the watch costs a system call per message, as much as writing the
// line. Where io_uring is allowed, a poll on the watch posts to a ring shared
// with the kernel instead, so asking is a memory read. The kernel posts it
// before the change's own system call returns to a thread of this process,
// and otherwise on the next entry of this thread into the kernel.
class TLogWatch {
 public:
  TLogWatch() = default;
  TLogWatch(const TLogWatch&) = delete;
  TLogWatch& operator=(const TLogWatch&) = delete;
  ~TLogWatch() { Stop(); }

  void Start(const std::string& path) {
    path_ = path;
    watchable_ = IsPlainAbsolute(path);
    Arm();
  }
  // Watches again after a change that left the file in place.
  void Arm() {
    Stop();
    if (!watchable_) return;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    bool watched = fd_ >= 0 && Watch(path_, IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
    for (std::string folder = ParentOf(path_); watched && !folder.empty(); folder = ParentOf(folder)) {
      struct stat status {};
      watched = lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
                Watch(folder, IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR);
    }
    if (!watched) {
      Stop();
      watchable_ = false;
      return;
    }
    ringed_ = PollOnRing();
  }
  // True when the watch runs and has seen nothing since it was last asked.
  bool Quiet() {
    if (fd_ < 0) return false;
    if (ringed_) return io_uring_cq_ready(&ring_) == 0;
    alignas(inotify_event) char events[4096];
    bool quiet = true;
    for (;;) {
      const ssize_t n = read(fd_, events, sizeof events);
      if (n > 0) quiet = false;
      if (n > 0 || (n < 0 && errno == EINTR)) continue;
      if (n < 0 && errno != EAGAIN) quiet = false;
      return quiet;
    }
  }
  bool Running() const { return fd_ >= 0; }
  void Stop() {
    // The ring holds the watch open while its poll stands: it goes first.
    if (ringed_) io_uring_queue_exit(&ring_);
    ringed_ = false;
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  bool Watch(const std::string& path, std::uint32_t mask) const {
    return inotify_add_watch(fd_, path.c_str(), mask | IN_DONT_FOLLOW) >= 0;
  }
  // A poll that stays armed and posts whenever the watch has events. False
  // where io_uring is missing or refused (old kernels, sandboxes).
  bool PollOnRing() {
    if (io_uring_queue_init(2, &ring_, 0) < 0) return false;
    io_uring_sqe* sqe = io_uring_get_sqe(&ring_);
    io_uring_prep_poll_multishot(sqe, fd_, POLLIN);
    if (io_uring_submit(&ring_) == 1) return true;
    io_uring_queue_exit(&ring_);
    return false;
  }
  // "/a/b" for "/a/b/c", "/" for "/a", "" for "/".
  static std::string ParentOf(const std::string& path) {
    if (path == "/") return {};
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
  }
  // Absolute, and its text names the folders the lookup passes: no empty,
  // "." or ".." part.
  static bool IsPlainAbsolute(const std::string& path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
    for (std::size_t begin = 1; begin <= path.size();) {
      const std::size_t end = std::min(path.find('/', begin), path.size());
      const std::string_view part(path.data() + begin, end - begin);
      if (part.empty() || part == "." || part == "..") return false;
      begin = end + 1;
    }
    return true;
  }

  std::string path_;
  bool watchable_ = false;
  int fd_ = -1;
  bool ringed_ = false;
  io_uring ring_{};
};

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
  TLogWatch watch;  // runs while file is open
  std::string unwritten;  // room for the lines a save writes

  explicit LogState(std::string where) : path(std::move(where)) { CreateFolders(ExtractFilePath(path)); }
  LogState(const LogState&) = delete;
  LogState& operator=(const LogState&) = delete;
  ~LogState() { Close(); }

  void Close() {
    watch.Stop();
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
  s.watch.Start(s.path);
}

// Looked up again only when the watch cannot tell or saw something happen.
bool StillOpenOnPath(LogState& s) {
  if (s.watch.Quiet()) return true;
  if (!StillOurs(s)) return false;
  if (s.watch.Running()) s.watch.Arm();
  return true;
}

void SaveLog(LogState& s) {
  if (!StillOpenOnPath(s)) Reopen(s);
  std::string& text = s.unwritten;
  text.clear();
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

namespace {
TLoggedTrouble* gTrouble = nullptr;
}  // namespace

TLoggedTrouble::TLoggedTrouble() { gTrouble = this; }
TLoggedTrouble::~TLoggedTrouble() { gTrouble = nullptr; }

void TLoggedTrouble::Keep(const std::string& messageClass, const std::string& text) {
  if (messageClass == "Error" || messageClass == "Warning") messages_.push_back({messageClass, text});
}

namespace {

// The message on the panel (when asked) and among the log's lines, neither
// the event round nor the write of the file.
void PostMessage(const std::string& messageClass, const std::string& source, const std::string& text,
                 TLogOptions options) {
  if (gTrouble) gTrouble->Keep(messageClass, text);
  if (options.PostToPanel) {
    auto panel = HostMessages();
    if (panel)
      Check(panel->AddMessage(messageClass, text, source, "", "", "", 0, options.Progress, "", ""),
            "The message panel refused a message");
  }
  LogState& s = State();
  if (s.lines.empty()) s.lines.emplace_back(cHeader);
  // Written verbatim inside the quotes, inner quotes and commas too: readers
  // of these logs expect the text exactly as it was posted.
  std::string& line = s.lines.emplace_back();
  line.reserve(messageClass.size() + source.size() + text.size() + 8);
  line.append(1, '"').append(messageClass).append("\",\"").append(source).append("\",\"").append(text).append(1, '"');
}

}  // namespace

void LogMessage(const std::string& messageClass, const std::string& source, const std::string& text,
                TLogOptions options) {
  PostMessage(messageClass, source, text, options);
  if (options.PostToPanel) ProcessPendingMessages();
  SaveLog(State());
}

void LogStatuses(const std::vector<std::string>& texts) {
  if (texts.empty()) return;
  for (const std::string& text : texts) PostMessage("Status", cSourceName, text, {.Progress = true});
  ProcessPendingMessages();
  SaveLog(State());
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
  // The folder comes first: a log path that cannot be written must not be
  // kept, or every later message (and so every later run) would fail on it.
  const std::string folder = ExtractFilePath(path);
  if (!folder.empty() && CreateFolders(folder)) throw std::runtime_error("Cannot create folder " + Quoted(folder));
  LogState& s = State();
  if (path == s.path) return;
  s.Close();
  s.path = path;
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
