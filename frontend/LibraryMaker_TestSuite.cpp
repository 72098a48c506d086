#include "frontend/LibraryMaker_TestSuite.h"

#include <fnmatch.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "components/QuorComponent.h"
#include "libraries/LibMerger.h"
#include "shell/ParameterList.h"
#include "shell/Settings.h"
#include "shell/Text.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

constexpr const char* cErrorLog = "Error Log.txt";
constexpr const char* cSuccessLog = "Success Log.txt";

bool IsFolder(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(path, error);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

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
  for (fs::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (NameMatches(pattern, name) && UpperCase(ExtractFileExt(name)) == ".XLS") names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return names;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) file << line << '\n';
  file.flush();
  if (!file) throw std::runtime_error("Cannot create file \"" + path + "\"");
}

void CreateFolder(const std::string& folder) {
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  if (!IsFolder(folder)) throw std::runtime_error("Cannot create folder \"" + folder + "\"");
}

void DeleteFile(const std::string& path) {
  std::error_code error;
  fs::remove(path, error);
}

std::string FolderValue(const TParameterList& parameters, const char* name) {
  std::string value;
  parameters.FindValue(name, value);
  return IncludeTrailingPathDelimiter(NormalizePathDelims(value));
}

// Deletes the intermediate PCB libraries when a workbook is done with,
// however it ended; the engine itself is released after it.
class TWorkingFolderCleanUp {
 public:
  ~TWorkingFolderCleanUp() { TLibrariesMerger::CleanWorkingFolder(); }
};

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

TTestSuiteLibraryMaker::TTestSuiteLibraryMaker(const std::vector<std::string>& workbooks,
                                               const TTestFolders& folders, bool isFpgaRecord,
                                               bool useMfrPkgCodes)
    : workbooks_(workbooks) {
  valid_ = IsFolder(folders.SchLibSource) && IsFolder(folders.PcbLibSource) && IsFolder(folders.SimSource) &&
           IsFolder(folders.Pcb3dSource);
  if (!valid_) return;
  isFpgaRecord_ = isFpgaRecord;
  useMfrPkgCodes_ = useMfrPkgCodes;
  targetFolder_ = folders.Target;
  TSettings& settings = Settings();
  settings.PublishedFolder = folders.Target;
  settings.SchematicSourceFolder = folders.SchLibSource;
  settings.FootprintSourceFolder = folders.PcbLibSource;
  settings.SimModelSourceFolder = folders.SimSource;
  settings.Pcb3dSourceFolder = folders.Pcb3dSource;
}

void TTestSuiteLibraryMaker::Run() {
  if (!valid_) return;
  std::exception_ptr failure;
  try {
    for (const std::string& workbook : workbooks_) PublishWorkbook(workbook);
  } catch (...) {
    failure = std::current_exception();
  }
  WriteLogs();
  if (failure) std::rethrow_exception(failure);
}

void TTestSuiteLibraryMaker::PublishWorkbook(const std::string& path) {
  std::vector<std::string> errors;
  if (!IsFile(path)) {
    errors.push_back("ERROR: Could not find component record >> " + path);
  } else {
    try {
      MergeAndBuild(path, errors);
    } catch (const std::exception& e) {
      // The run stops here; the error log still names the workbook, so that
      // an unreadable workbook is never taken for a successful run.
      errorLines_.push_back("Errors Occurred processing " + path);
      errorLines_.push_back("Exception occurred loading " + path + "(" + e.what() + ")");
      errorLines_.emplace_back();
      throw;
    }
  }
  if (errors.empty()) {
    successLines_.push_back(path);
    return;
  }
  errorLines_.push_back("Errors Occurred processing " + path);
  errorLines_.insert(errorLines_.end(), errors.begin(), errors.end());
  errorLines_.emplace_back();
}

void TTestSuiteLibraryMaker::MergeAndBuild(const std::string& path, std::vector<std::string>& errors) const {
  TLibrariesMerger merger;
  const TWorkingFolderCleanUp cleanUp;
  merger.SetIsFpga(isFpgaRecord_);
  merger.SetUsePackageRefCodes(useMfrPkgCodes_);
  merger.SetOpenPackages(true);
  merger.SetCompilePackages(true);
  // The full path: a path cut short would name no file (or another one), and
  // the workbook would pass for published without a single component.
  merger.LoadWorkbook(path);
  try {
    merger.BuildComponents();
    for (const auto& component : merger.Components()) component->WriteDiagnosticLines(errors);
  } catch (const std::exception& e) {
    errors.push_back("Exception occurred merging " + path + "(" + e.what() + ")");
  }
  if (!errors.empty()) return;
  try {
    merger.ExportPackages(targetFolder_, &errors);
  } catch (const std::exception& e) {
    errors.push_back("Exception occurred building " + path + "(" + e.what() + ")");
  }
}

void TTestSuiteLibraryMaker::WriteLogs() {
  CreateFolder(targetFolder_);
  DeleteFile(targetFolder_ + cErrorLog);
  DeleteFile(targetFolder_ + cSuccessLog);
  if (!errorLines_.empty()) {
    errorLines_.emplace_back("ERRORS OCCURRED DURING TEST PUBLISH OPERATION");
    WriteLines(targetFolder_ + cErrorLog, errorLines_);
  } else {
    successLines_.emplace_back("Test publish operation was successful");
  }
  if (!successLines_.empty()) WriteLines(targetFolder_ + cSuccessLog, successLines_);
}

// ---- the command's driver ----

void RunTestSuite(const TParameterList& parameters) {
  TTestFolders folders;
  folders.SchLibSource = FolderValue(parameters, "SchLibSourcePath");
  folders.PcbLibSource = FolderValue(parameters, "PcbLibSourcePath");
  folders.SimSource = FolderValue(parameters, "SimSourcePath");
  folders.Pcb3dSource = FolderValue(parameters, "Pcb3dSourcePath");
  folders.Target = FolderValue(parameters, "TargetDirectory");
  bool isFpgaRecord = true;
  bool useMfrPkgCodes = true;
  parameters.FindBoolean("IsFPGARecord", isFpgaRecord);
  parameters.FindBoolean("UseMfrPkgCodes", useMfrPkgCodes);

  std::vector<std::string> workbooks;
  std::string fileName;
  if (parameters.FindValue("FileName", fileName) && !fileName.empty()) workbooks = TestWorkbooks(fileName);

  TTestSuiteLibraryMaker suite(workbooks, folders, isFpgaRecord, useMfrPkgCodes);
  suite.Run();
}

}  // namespace quor
