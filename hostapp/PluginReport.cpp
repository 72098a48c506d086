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

// The plug-in writes its reports whole or fails the command; parsing them
// again only to print them would cost more than writing them did.
bool LooksLikeJsonObject(const std::string& text) {
  return text.size() >= 3 && text.front() == '{' && text.compare(text.size() - 2, 2, "}\n") == 0;
}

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
  else if (!LooksLikeJsonObject(text))
    problem = "it is no JSON object";
  if (!problem) return cExitOk;
  std::fprintf(stderr, "quorhost: the plug-in's report of %s is unusable: %s\n", command.c_str(), problem);
  return cExitFailure;
}

}  // namespace qh
