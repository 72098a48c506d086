#include "hostapp/PluginReport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "hostapp/ExitStatus.h"
#include "hostapp/Ini.h"
#include "common/Text.h"

namespace qh {

namespace {

// A fresh empty file in the temporary folder, removed with this object.
class TReportFile {
 public:
  TReportFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = quor::IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp") + "quorhost-report-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return;
    close(fd);
    path_ = pattern;
  }
  ~TReportFile() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove(path_, error);
  }
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int LaunchReportCommand(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                        TJson& report) {
  const TReportFile file;
  if (file.Path().empty()) {
    std::fputs("quorhost: cannot create a temporary file for the report\n", stderr);
    return cExitFailure;
  }
  const int status = LaunchPluginCommand(options, command, parameters + "|ReportFile=" + file.Path());
  if (status != cExitOk) return status;
  std::string text;
  try {
    if (!ReadFileText(file.Path(), text)) throw std::runtime_error("it cannot be read");
    report = TJson::parse(text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorhost: the plug-in's report of %s is unusable: %s\n", command.c_str(), e.what());
    return cExitFailure;
  }
  return cExitOk;
}

}  // namespace qh
