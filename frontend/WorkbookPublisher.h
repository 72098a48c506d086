#pragma once
// Publishing record workbooks one after the other without a review step, as
// batch and test mode do: each workbook is loaded and merged and, when none
// of its components has a diagnostic, built; the outcome of each goes into
// an error log or a success log, written into the target folder at the end.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "records/RecordSheet.h"

namespace quor {

class TAtomicFile;
class TLibrariesMerger;

using TStageClock = std::chrono::steady_clock;

// Creates folder with its missing parents; raises when that fails, also for
// an empty text.
void CreateTargetFolder(const std::string& folder);

// A wall-clock duration as "hh:nn:ss".
std::string FormatElapsed(TStageClock::duration elapsed);

struct TPublishOptions {
  std::string TargetFolder;  // published files and the two logs
  bool IsFpgaRecord = false;
  bool UseMfrPkgCodes = false;
  // Notes each workbook's merge, build and completion times and puts its
  // time into its log line.
  bool ReportTimes = false;
  // Last line of the error log, and of the success log when nothing failed.
  std::string ErrorsClosingLine;
  std::string SuccessClosingLine;
  // Called before each workbook: its index (from 0), the count and its name.
  std::function<void(int index, int count, const std::string& name)> WorkbookStarted;
  // Called with each log file once it is written.
  std::function<void(const std::string& path)> LogWritten;
  // The spreadsheet application that reads the workbooks.
  TSpreadsheetFactory Spreadsheet = HostSpreadsheetApplication;
};

// A workbook to publish: its full path, and how exception lines name it.
struct TWorkbookToPublish {
  std::string Path;
  std::string Name;
};

class TWorkbookPublisher {
 public:
  explicit TWorkbookPublisher(TPublishOptions options) : options_(std::move(options)) {}

  // Publishes every workbook in order, then writes the two logs, also when a
  // workbook's loading raised (that exception leaves afterwards).
  void Run(const std::vector<TWorkbookToPublish>& workbooks);

  const std::vector<std::string>& ErrorLines() const { return errorLines_; }
  const std::vector<std::string>& SuccessLines() const { return successLines_; }

 private:
  void Publish(const TWorkbookToPublish& workbook);
  void MergeAndBuild(const TWorkbookToPublish& workbook, std::vector<std::string>& errors,
                     TStageClock::duration& elapsed) const;
  void CheckReading(TLibrariesMerger& merger, std::vector<std::string>& errors) const;
  void Merge(TLibrariesMerger& merger, const std::string& name, std::vector<std::string>& errors,
             TStageClock::time_point start) const;
  void Build(TLibrariesMerger& merger, const std::string& name, std::vector<std::string>& errors) const;
  void AddOutcome(const std::string& path, const std::vector<std::string>& errors, TStageClock::duration elapsed);
  void NoteTime(const std::string& text, TStageClock::duration elapsed) const;
  void WriteLogs();
  void PlaceLog(TAtomicFile& log, const std::vector<std::string>& lines) const;

  TPublishOptions options_;
  std::vector<std::string> errorLines_;
  std::vector<std::string> successLines_;
};

}  // namespace quor
