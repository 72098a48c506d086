#include "hostapp/cli/PluginReport.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "hostapp/server/ExitStatus.h"
#include "common/Files.h"
#include "hostapp/cli/ReportFile.h"
#include "common/Text.h"

namespace qh {

namespace {

// A file opened for reading, closed with this object.
class TReadFd {
 public:
  explicit TReadFd(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~TReadFd() {
    if (fd_ >= 0) close(fd_);
  }
  TReadFd(const TReadFd&) = delete;
  TReadFd& operator=(const TReadFd&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

// The plug-in writes its reports whole or fails the command; parsing them
// again only to print them would cost more than writing them did.
bool LooksLikeJsonObject(const std::string& text) {
  return text.size() >= 3 && text.front() == '{' && text.compare(text.size() - 2, 2, "}\n") == 0;
}

// The same test on the file's first byte and last two, without reading the rest.
bool FileLooksLikeJsonObject(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0 || status.st_size < 3) return false;
  char first = 0, last[2] = {};
  return pread(fd, &first, 1, 0) == 1 && pread(fd, last, 2, status.st_size - 2) == 2 && first == '{' &&
         last[0] == '}' && last[1] == '\n';
}

// Reports run to a hundred megabytes: the kernel moves the pages to
// standard output itself where it can, else they go in large pieces.
bool CopyToStandardOutput(int fd) {
  if (std::fflush(stdout) != 0) return false;
  constexpr std::size_t cPiece = 1 << 20;
  off_t offset = 0;
  for (;;) {
    const ssize_t sent = sendfile(STDOUT_FILENO, fd, &offset, cPiece);
    if (sent == 0) return true;
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0) break;
  }
  if (offset != 0 || (errno != EINVAL && errno != ENOSYS)) return false;
  std::vector<char> buffer(cPiece);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (!quor::WriteAll(STDOUT_FILENO, std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
  }
}

int Unusable(const std::string& command, const char* problem) {
  std::fprintf(stderr, "quorhost: the plug-in's report of %s is unusable: %s\n", command.c_str(), problem);
  return cExitFailure;
}

int LaunchIntoFile(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                   const TReportFile& file) {
  if (file.Path().empty()) {
    std::fprintf(stderr, "quorhost: cannot create a temporary file for the report in %s\n", file.Problem().c_str());
    return cExitFailure;
  }
  return LaunchPluginCommand(options, command, parameters + "|ReportFile=" + file.Path());
}

}  // namespace

int LaunchReportCommandText(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                            std::string& text) {
  const TReportFile file;
  if (const int status = LaunchIntoFile(options, command, parameters, file); status != cExitOk) return status;
  if (!quor::ReadFileText(file.Path(), text)) return Unusable(command, "it cannot be read");
  if (!LooksLikeJsonObject(text)) return Unusable(command, "it is no JSON object");
  return cExitOk;
}

int PrintReportCommand(const TGlobalOptions& options, const std::string& command, const std::string& parameters) {
  const TReportFile file;
  if (const int status = LaunchIntoFile(options, command, parameters, file); status != cExitOk) return status;
  const TReadFd report(file.Path());
  if (report.Fd() < 0) return Unusable(command, "it cannot be read");
  if (!FileLooksLikeJsonObject(report.Fd())) return Unusable(command, "it is no JSON object");
  if (CopyToStandardOutput(report.Fd())) return cExitOk;
  std::fputs("quorhost: the report could not be written to standard output\n", stderr);
  return cExitFailure;
}

}  // namespace qh
