#pragma once
// Batch mode (command "RunBatchMode"): publishes the record workbooks chosen
// in the batch settings dialog, each with its own run engine, and writes the
// error and success logs into the target folder and opens them in the host.
#include <string>
#include <vector>

#include "shell/Settings.h"

namespace quor {

class TBatchLibraryMaker {
 public:
  // The share's component system, its "Component Record/" folder and the
  // temporary folder's "batchpublish/" until the stored folders are loaded.
  TBatchLibraryMaker();

  // Loads the stored folders and asks for the run's settings; when they are
  // confirmed, sets the process-wide folders, stores the folders, publishes
  // every chosen workbook and writes and opens the logs, also when a
  // workbook's loading raised (that exception leaves afterwards).
  void Run();

 private:
  bool AskSettings();
  void SetProcessFolders() const;
  void PublishWorkbooks() const;

  TBatchFolders folders_;
  std::vector<std::string> workbooks_;  // names in the record folder
  bool isFpgaRecord_ = false;
  bool useMfrPkgCodes_ = false;
};

// Creates the batch driver, runs it and releases it. Needs the host's
// windows (RequireWindows).
void RunBatchMode();

}  // namespace quor
