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

int LaunchReportCommandText(const TGlobalOptions& options, const std::string& command, const std::string& parameters,
                            std::string& text) {
  const TReportFile file;
  if (file.Path().empty()) {
    std::fputs("quorhost: cannot create a temporary file for the report\n", stderr);
    return cExitFailure;
  }
  const int status = LaunchPluginCommand(options, command, parameters + "|ReportFile=" + file.Path());
  if (status != cExitOk) return status;
  const char* problem = nullptr;
  if (!ReadFileText(file.Path(), text))
    problem = "it cannot be read";
  else if (!TJson::accept(text))
    problem = "it is no JSON document";
  if (!problem) return cExitOk;
  std::fprintf(stderr, "quorhost: the plug-in's report of %s is unusable: %s\n", command.c_str(), problem);
  return cExitFailure;
}

}  // namespace qh
