#include "frontend/WorkbookPublisher.h"

#include <exception>
#include <filesystem>
#include <stdexcept>

#include "common/Files.h"
#include "common/Text.h"
#include "components/DiagnosticCells.h"
#include "components/QuorComponent.h"
#include "libraries/LibrariesMerger.h"
#include "shell/Cancellation.h"
#include "shell/MessageLogger.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

constexpr const char* cErrorLog = "Error Log.txt";
constexpr const char* cSuccessLog = "Success Log.txt";

void DeleteFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
}

// The system's reason, in the words of the step that failed.
[[noreturn]] void ThrowLogFailure(const std::string& path, const TWriteFailure& failure) {
  const char* verb = failure.Step == TWriteFailure::eWrite ? "Cannot write file " : "Cannot create file ";
  throw std::runtime_error(verb + Quoted(path) + ": " + failure.Reason.message());
}

std::string LogText(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 1;
  std::string text;
  text.reserve(size);
  for (const std::string& line : lines) text.append(line).append(1, '\n');
  return text;
}

void WriteLog(TAtomicFile& log, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (const TWriteFailure failure = log.Write(LogText(lines))) ThrowLogFailure(log.Path(), failure);
}

}  // namespace

void CreateTargetFolder(const std::string& folder) {
  if (folder.empty()) throw std::runtime_error("Cannot create folder \"\" (no target folder was given)");
  if (CreateFolders(folder)) throw std::runtime_error("Cannot create folder " + Quoted(folder));
}

std::string FormatElapsed(TStageClock::duration elapsed) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  return Format("%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void TWorkbookPublisher::Run(const std::vector<TWorkbookToPublish>& workbooks) {
  std::exception_ptr failure;
  try {
    const int count = static_cast<int>(workbooks.size());
    for (int i = 0; i < count; ++i) {
      if (options_.WorkbookStarted) options_.WorkbookStarted(i, count, workbooks[i].Name);
      Publish(workbooks[i]);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  WriteLogs();
  if (failure) std::rethrow_exception(failure);
}

void TWorkbookPublisher::Publish(const TWorkbookToPublish& workbook) {
  std::vector<std::string> errors;
  TStageClock::duration elapsed{};
  if (!IsRegularFile(workbook.Path)) {
    errors.push_back("ERROR: Could not find component record >> " + workbook.Path);
  } else {
    try {
      // A stop asked for between two workbooks still names the next one.
      TCancellation::StopHere();
      MergeAndBuild(workbook, errors, elapsed);
    } catch (const ECancelled& e) {
      AddOutcome(workbook.Path, {e.what()}, elapsed);
      throw;
    } catch (const std::exception& e) {
      // The run stops here; the error log still names the workbook, so that
      // an unreadable workbook is never taken for a successful run.
      AddOutcome(workbook.Path, {"Exception occurred loading " + workbook.Name + "(" + e.what() + ")"}, elapsed);
      throw;
    }
  }
  AddOutcome(workbook.Path, errors, elapsed);
}

void TWorkbookPublisher::MergeAndBuild(const TWorkbookToPublish& workbook, std::vector<std::string>& errors,
                                       TStageClock::duration& elapsed) const {
  const TStageClock::time_point start = TStageClock::now();
  std::exception_ptr loadFailure;
  {
    TLibrariesMerger merger(options_.Spreadsheet);
    try {
      merger.SetIsFpga(options_.IsFpgaRecord);
      merger.SetUsePackageRefCodes(options_.UseMfrPkgCodes);
      merger.SetOpenPackages(true);
      merger.SetCompilePackages(true);
      merger.SetReleaseExportedCopies(true);
      // The full path: a path cut short would name no file (or another one),
      // and the workbook would pass for published without a single component.
      merger.LoadWorkbook(workbook.Path);
      CheckReading(merger, errors);
      Merge(merger, workbook.Name, errors, start);
      if (errors.empty()) Build(merger, workbook.Name, errors);
    } catch (...) {
      loadFailure = std::current_exception();
    }
    elapsed = TStageClock::now() - start;
    NoteTime("Total completion time  = ", elapsed);
    TLibrariesMerger::CleanWorkingFolder();
  }
  if (loadFailure) std::rethrow_exception(loadFailure);
}

// A workbook read only in part, or whose rows would collapse into one
// component, is never published as if it were whole.
void TWorkbookPublisher::CheckReading(TLibrariesMerger& merger, std::vector<std::string>& errors) const {
  const TReadReport& report = merger.RecordSheet().Report();
  if (!report.Failure.empty()) errors.push_back("ERROR: Reading stopped at " + report.Failure);
  for (const TDuplicateName& duplicate : report.DuplicateNames) errors.push_back("ERROR: " + duplicate.Text);
}

void TWorkbookPublisher::Merge(TLibrariesMerger& merger, const std::string& name, std::vector<std::string>& errors,
                               TStageClock::time_point start) const {
  try {
    merger.BuildComponents();
    // Warnings are written too, so a workbook with any diagnostic is not built.
    // Each diagnostic line is followed by its cell and full text.
    for (const auto& component : merger.Components())
      WriteLocatedDiagnosticLines(*component, merger.RecordSheet(), errors);
    NoteTime("Total Merge time  = ", TStageClock::now() - start);
  } catch (const ECancelled&) {
    throw;
  } catch (const std::exception& e) {
    errors.push_back("Exception occurred merging " + name + "(" + e.what() + ")");
  }
}

void TWorkbookPublisher::Build(TLibrariesMerger& merger, const std::string& name,
                               std::vector<std::string>& errors) const {
  try {
    const TStageClock::time_point start = TStageClock::now();
    merger.ExportPackages(options_.TargetFolder, &errors);
    NoteTime("Total Build time  = ", TStageClock::now() - start);
  } catch (const EWriteError&) {
    throw;  // a file of the target that could not be written stops the run
  } catch (const ECancelled&) {
    throw;
  } catch (const std::exception& e) {
    errors.push_back("Exception occurred building " + name + "(" + e.what() + ")");
  }
}

void TWorkbookPublisher::AddOutcome(const std::string& path, const std::vector<std::string>& errors,
                                    TStageClock::duration elapsed) {
  const std::string time = options_.ReportTimes ? "(" + FormatElapsed(elapsed) + ") " : std::string();
  if (errors.empty()) {
    successLines_.push_back(time + path);
    return;
  }
  errorLines_.push_back("Errors Occurred processing " + time + path);
  errorLines_.insert(errorLines_.end(), errors.begin(), errors.end());
  errorLines_.emplace_back();
}

void TWorkbookPublisher::NoteTime(const std::string& text, TStageClock::duration elapsed) const {
  if (options_.ReportTimes) LogNote(text + FormatElapsed(elapsed));
}

void TWorkbookPublisher::WriteLogs() {
  CreateTargetFolder(options_.TargetFolder);
  if (!errorLines_.empty())
    errorLines_.push_back(options_.ErrorsClosingLine);
  else
    successLines_.push_back(options_.SuccessClosingLine);
  TAtomicFile errorLog(options_.TargetFolder + cErrorLog);
  TAtomicFile successLog(options_.TargetFolder + cSuccessLog);
  // Both new logs are complete before either replaces an earlier one; a log
  // this run has nothing for goes.
  WriteLog(errorLog, errorLines_);
  WriteLog(successLog, successLines_);
  PlaceLog(errorLog, errorLines_);
  PlaceLog(successLog, successLines_);
}

void TWorkbookPublisher::PlaceLog(TAtomicFile& log, const std::vector<std::string>& lines) const {
  if (lines.empty()) {
    DeleteFile(log.Path());
    return;
  }
  if (const TWriteFailure failure = log.Place()) ThrowLogFailure(log.Path(), failure);
  if (options_.LogWritten) options_.LogWritten(log.Path());
}

}  // namespace quor
