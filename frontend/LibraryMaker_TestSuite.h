#pragma once
// Test mode: publishes the workbooks named in a command's parameter text
// against fixed folders, without any dialog, and writes "Error Log.txt" and
// "Success Log.txt" into the target folder.
#include <string>
#include <vector>

#include "frontend/WorkbookPublisher.h"

namespace quor {

class TParameterList;

// Folders of a test run, each ending with a separator (empty when not given).
struct TTestFolders {
  std::string SchLibSource;
  std::string PcbLibSource;
  std::string SimSource;
  std::string Pcb3dSource;
  std::string Target;
};

// The sheet options of a test run.
struct TTestSheetOptions {
  bool IsFpgaRecord = false;
  bool UseMfrPkgCodes = false;
};

// The workbooks a "FileName" value names: a workbook path, a wildcard
// pattern (folder followed by "*.xls") or a folder ending with a separator.
// Only files whose extension is ".xls" in any letter case are taken, sorted
// by name.
std::vector<std::string> TestWorkbooks(const std::string& fileName);

class TTestSuiteLibraryMaker {
 public:
  // Valid exactly when the four source folders exist; only then are the
  // options kept and the process-wide folders set.
  TTestSuiteLibraryMaker(std::vector<std::string> workbooks, const TTestFolders& folders, TTestSheetOptions sheet);

  bool Valid() const { return valid_; }
  // Publishes every workbook, then writes the two logs, also when a
  // workbook's loading raised (the exception leaves afterwards). An invalid
  // driver does nothing at all.
  void Run();

  const std::vector<std::string>& ErrorLines() const { return publisher_.ErrorLines(); }
  const std::vector<std::string>& SuccessLines() const { return publisher_.SuccessLines(); }

 private:
  bool valid_ = false;
  std::vector<std::string> workbooks_;
  TWorkbookPublisher publisher_;
};

// The driver of the command "RunTestMode": reads the folders, the two sheet
// options and "FileName" from parameters and runs the test suite.
void RunTestSuite(const TParameterList& parameters);

}  // namespace quor
