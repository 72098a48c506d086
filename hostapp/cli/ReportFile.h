#pragma once
// The temporary file a plug-in report is written to: made in the temporary
// folder (created when missing), removed when this object goes and when
// the process is ended by SIGINT, SIGTERM or SIGHUP. Its name carries the
// process id, so that the files of processes that were killed are cleared
// by the next one.
#include <string>

namespace qh {

class TReportFile {
 public:
  TReportFile();
  ~TReportFile();
  TReportFile(const TReportFile&) = delete;
  TReportFile& operator=(const TReportFile&) = delete;

  // Empty when the file could not be made; Problem() then says why.
  const std::string& Path() const { return path_; }
  const std::string& Problem() const { return problem_; }

 private:
  std::string path_;
  std::string problem_;
};

// Removes the report files below folder of processes that no longer run
// and belonged to this user.
void ClearAbandonedReportFiles(const std::string& folder);

}  // namespace qh
