#include "frontend/LibraryMaker_TestSuite.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "common/Files.h"
#include "common/Text.h"
#include "shell/Cancellation.h"
#include "shell/ParameterList.h"
#include "shell/Settings.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// Wildcards match like the file system's search: only "*" and "?" are
// special, letter case is ignored and "*.*" stands for every name, also one
// without a dot.
bool NameMatches(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*") return true;
  std::string escaped;
  for (const char c : pattern) {
    if (c == '[' || c == ']') escaped += '\\';
    escaped += c;
  }
  return fnmatch(escaped.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code error;
  const std::string listed = folder.empty() ? "." : folder;
  // A folder that is missing holds no workbook; one that cannot be read is
  // an error, never an empty and therefore successful run.
  if (!fs::exists(listed, error)) return names;
  fs::directory_iterator it(listed, error);
  if (error) throw std::runtime_error("Cannot read the folder \"" + listed + "\": " + error.message());
  for (fs::directory_iterator end; !error && it != end; it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (NameMatches(pattern, name) && IsWorkbookFileName(name)) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return names;
}

std::string FolderValue(const TParameterList& parameters, const char* name) {
  std::string value;
  parameters.FindValue(name, value);
  return IncludeTrailingPathDelimiter(NormalizePathDelims(value));
}

// No stage times, and the logs are left for the script that ran the test.
TPublishOptions TestPublishOptions(const std::string& targetFolder, TTestSheetOptions sheet) {
  TPublishOptions options;
  options.TargetFolder = targetFolder;
  options.IsFpgaRecord = sheet.IsFpgaRecord;
  options.UseMfrPkgCodes = sheet.UseMfrPkgCodes;
  options.ErrorsClosingLine = "ERRORS OCCURRED DURING TEST PUBLISH OPERATION";
  options.SuccessClosingLine = "Test publish operation was successful";
  return options;
}

}  // namespace

std::vector<std::string> TestWorkbooks(const std::string& fileName) {
  const std::string value = NormalizePathDelims(fileName);
  const std::size_t delim = value.find_last_of(PathDelim);
  // Without a folder the name is looked for in the current folder.
  const std::string folder = delim == std::string::npos ? std::string() : value.substr(0, delim);
  const std::string name = delim == std::string::npos ? value : value.substr(delim + 1);
  const std::string prefix = delim == std::string::npos ? std::string() : folder + PathDelim;
  std::vector<std::string> workbooks;
  for (const std::string& entry : MatchingFiles(delim == 0 ? "/" : folder, name.empty() ? "*.*" : name))
    workbooks.push_back(prefix + entry);
  return workbooks;
}

// ---- TTestSuiteLibraryMaker ----

TTestSuiteLibraryMaker::TTestSuiteLibraryMaker(std::vector<std::string> workbooks, const TTestFolders& folders,
                                               TTestSheetOptions sheet)
    : workbooks_(std::move(workbooks)), publisher_(TestPublishOptions(folders.Target, sheet)) {
  valid_ = IsFolder(folders.SchLibSource) && IsFolder(folders.PcbLibSource) && IsFolder(folders.SimSource) &&
           IsFolder(folders.Pcb3dSource);
  if (!valid_) return;
  TSettings& settings = Settings();
  settings.PublishedFolder = folders.Target;
  settings.SchematicSourceFolder = folders.SchLibSource;
  settings.FootprintSourceFolder = folders.PcbLibSource;
  settings.SimModelSourceFolder = folders.SimSource;
  settings.Pcb3dSourceFolder = folders.Pcb3dSource;
}

void TTestSuiteLibraryMaker::Run() {
  if (!valid_) return;
  // Refused before anything is written: the workbooks' logs would land in
  // the current folder.
  if (Trim(Settings().PublishedFolder).empty()) throw std::runtime_error("No TargetDirectory was given");
  std::vector<TWorkbookToPublish> workbooks;
  // Exception lines name a workbook by its full path, as every other line does.
  for (const std::string& path : workbooks_) workbooks.push_back({path, path});
  publisher_.Run(workbooks);
}

// ---- the command's driver ----

void RunTestSuite(const TParameterList& parameters) {
  TTestFolders folders;
  folders.SchLibSource = FolderValue(parameters, "SchLibSourcePath");
  folders.PcbLibSource = FolderValue(parameters, "PcbLibSourcePath");
  folders.SimSource = FolderValue(parameters, "SimSourcePath");
  folders.Pcb3dSource = FolderValue(parameters, "Pcb3dSourcePath");
  folders.Target = FolderValue(parameters, "TargetDirectory");
  // Both true when not given.
  TTestSheetOptions sheet{.IsFpgaRecord = true, .UseMfrPkgCodes = true};
  parameters.FindBoolean("IsFPGARecord", sheet.IsFpgaRecord);
  parameters.FindBoolean("UseMfrPkgCodes", sheet.UseMfrPkgCodes);

  std::vector<std::string> workbooks;
  std::string fileName;
  if (parameters.FindValue("FileName", fileName) && !fileName.empty()) workbooks = TestWorkbooks(fileName);

  TTestSuiteLibraryMaker suite(workbooks, folders, sheet);
  const TCancellableRun cancellable;
  suite.Run();
}

}  // namespace quor
