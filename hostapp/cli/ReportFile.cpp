#include "hostapp/cli/ReportFile.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "hostapp/server/Places.h"

namespace qh {

namespace {

constexpr const char* cPrefix = "quorhost-report-";
constexpr int cEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t cSignalCount = std::size(cEndingSignals);

// What the handler removes, kept where a handler may read it: it must not
// allocate.
char gArmedPath[4096];
volatile sig_atomic_t gArmed = 0;
struct sigaction gPrevious[cSignalCount];
bool gInstalled[cSignalCount];

// Removes the file, then the signal ends the process as it would have: the
// handler resets itself, and the raised signal waits until it returns.
extern "C" void RemoveReportAndEnd(int signal) {
  if (gArmed) unlink(gArmedPath);
  raise(signal);
}

// Signals somebody else handles or ignores are left to them.
void Arm(const std::string& path) {
  if (gArmed || path.size() >= sizeof gArmedPath) return;
  std::memcpy(gArmedPath, path.c_str(), path.size() + 1);
  gArmed = 1;
  struct sigaction remove {};
  remove.sa_handler = &RemoveReportAndEnd;
  remove.sa_flags = SA_RESETHAND;
  sigemptyset(&remove.sa_mask);
  for (std::size_t i = 0; i < cSignalCount; ++i) {
    gInstalled[i] = sigaction(cEndingSignals[i], nullptr, &gPrevious[i]) == 0 &&
                    gPrevious[i].sa_handler == SIG_DFL && sigaction(cEndingSignals[i], &remove, nullptr) == 0;
  }
}

void Disarm() {
  for (std::size_t i = 0; i < cSignalCount; ++i)
    if (gInstalled[i]) sigaction(cEndingSignals[i], &gPrevious[i], nullptr);
  gArmed = 0;
}

// Holds back the ending signals while it lives.
class TSignalsHeld {
 public:
  TSignalsHeld() {
    sigset_t held;
    sigemptyset(&held);
    for (int signal : cEndingSignals) sigaddset(&held, signal);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~TSignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  TSignalsHeld(const TSignalsHeld&) = delete;
  TSignalsHeld& operator=(const TSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// "quorhost-report-<pid>-XXXXXX" of a process that no longer runs.
bool IsAbandoned(const std::string& name) {
  const std::size_t prefix = std::strlen(cPrefix);
  if (name.compare(0, prefix, cPrefix) != 0) return false;
  char* end = nullptr;
  const long pid = std::strtol(name.c_str() + prefix, &end, 10);
  if (pid <= 0 || *end != '-' || pid == getpid()) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool OwnFile(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == getuid();
}

}  // namespace

void ClearAbandonedReportFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string path = it->path().string();
    if (IsAbandoned(it->path().filename().string()) && OwnFile(path)) unlink(path.c_str());
  }
}

TReportFile::TReportFile() {
  const std::string folder = TemporaryFolder();
  if (const std::error_code error = MakeTemporaryFolder()) {
    problem_ = folder + ": " + error.message();
    return;
  }
  ClearAbandonedReportFiles(folder);
  // A signal that comes while the file is made waits until it is armed.
  const TSignalsHeld held;
  std::string pattern = folder + cPrefix + std::to_string(getpid()) + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    problem_ = folder + ": " + std::strerror(errno);
    return;
  }
  close(fd);
  path_ = pattern;
  Arm(path_);
}

TReportFile::~TReportFile() {
  if (path_.empty()) return;
  unlink(path_.c_str());
  if (gArmed && path_ == gArmedPath) Disarm();
}

}  // namespace qh
