#include "records/models/SimModelFile.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/Files.h"
#include "common/Text.h"
#include "host/Exports.h"
#include "shell/HostServices.h"
#include "shell/Settings.h"

namespace quor {

namespace {

namespace fs = std::filesystem;

// Locations come from workbooks: "\", "/" and a drive colon all end a folder.
std::size_t FileNameStart(std::string_view location) {
  for (std::size_t i = location.size(); i > 0; --i)
    if (IsPathDelim(location[i - 1]) || location[i - 1] == ':') return i;
  return 0;
}

std::string_view WithoutPlaceholder(std::string_view location) {
  return StartsWithModelPath(location) ? location.substr(cModelPathPlaceholder.size()) : location;
}

std::string FileNameOf(std::string_view location) {
  const std::string_view rest = WithoutPlaceholder(location);
  return std::string(rest.substr(FileNameStart(rest)));
}

std::string RelativeFolderOf(std::string_view location) {
  const std::string cut = CutTo(location);
  std::string_view rest(cut);
  if (StartsWithModelPath(rest)) {
    rest.remove_prefix(cModelPathPlaceholder.size());
    if (!rest.empty() && IsPathDelim(rest.front())) rest.remove_prefix(1);
  }
  return NormalizePathDelims(rest.substr(0, FileNameStart(rest)));
}

// The host's file copy, looked up once; copying does nothing without it.
QuorHost_CopyFile_Fn HostFileCopy() {
  static const auto copy = HostExport<QuorHost_CopyFile_Fn>(host::exports::CopyFile);
  return copy;
}

void CreateFolder(const std::string& folder) {
  if (const std::error_code error = CreateFolders(folder))
    throw std::runtime_error("Could not create the folder " + folder + ": " + error.message());
}

}  // namespace

bool StartsWithModelPath(std::string_view location) {
  return StartsWithText(location, cModelPathPlaceholder);
}

TSimModelFile::TSimModelFile(std::string location)
    : modelPath_(std::move(location)),
      fileName_(FileNameOf(modelPath_)),
      relativeFolder_(RelativeFolderOf(modelPath_)) {}

void TSimModelFile::CopyTo(const std::string& folder) const {
  std::error_code error;
  if (sourcePath_.empty() || !fs::is_regular_file(sourcePath_, error)) return;
  // A location from a cell never brings a file from outside the model folder.
  if (!IsInsideFolder(Settings().SimModelSourceFolder, sourcePath_)) return;
  if (folder.empty()) throw std::runtime_error("No folder to copy " + sourcePath_ + " into");
  const std::string destination = IncludeTrailingPathDelimiter(folder);
  CreateFolder(destination);
  const auto copy = HostFileCopy();
  if (!copy) return;
  // The host replaces the earlier copy whole or leaves it as it was.
  const std::string target = destination + ExtractFileName(sourcePath_);
  if (!host::Succeeded(copy(sourcePath_.c_str(), target.c_str())))
    throw EWriteError("Could not copy " + sourcePath_ + " to " + target);
}

}  // namespace quor
