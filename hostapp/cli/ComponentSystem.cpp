/*
 * Checks and describes the inputs that publish and check share. Paths are made absolute and
 * normalised. The component system root must hold four source folders. Records must be a workbook
 * or a folder, and no path may hold "|". SourceParameterText joins the records path and the four
 * folder paths into one "|"-separated parameter string. CheckComponentSystem and
 * SourceParameterText both take the root as FolderPath gives it, ending in a separator, because
 * they append folder names to it directly.
 */
#include "hostapp/cli/ComponentSystem.h"

#include <cstdio>
#include <filesystem>

#include "hostapp/cli/Verbs.h"
#include "common/Files.h"
#include "common/Text.h"

namespace qh {

namespace fs = std::filesystem;

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // If fs::absolute fails, the path is normalised as it was given instead of throwing. For
  // example, "/a/b/../c/./d" becomes "/a/c/d".
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

std::string FolderPath(const std::string& path) { return quor::IncludeTrailingPathDelimiter(AbsolutePath(path)); }

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

bool CheckComponentSystem(const std::string& root) {
  bool complete = true;
  for (const char* name : {"Schematic", "Footprint", "SIM Model", "PCB3D"}) {
    // Every missing folder is named, not just the first. root needs its trailing separator here,
    // or "cs" + "Schematic" would test "csSchematic".
    if (IsFolder(root + name)) continue;
    std::fprintf(stderr, "quorhost: the component system has no folder %s%s/\n", root.c_str(), name);
    complete = false;
  }
  return complete;
}

std::string RecordsProblem(const std::string& records) {
  // Only workbook files are taken; another file would pass for an empty run.
  const std::string extension = quor::ExtractFileExt(records);
  // A folder passes whatever its name. The extension is tested before existence, so a missing
  // "x.txt" is a usage error rather than a missing workbook.
  if (!IsFolder(records) && !quor::SameText(extension, ".xls") && !quor::SameText(extension, ".xlsx") &&
      !quor::SameText(extension, ".ods"))
    throw EUsage{records + " is not an .xls, .xlsx or .ods workbook"};
  std::error_code error;
  if (!fs::exists(records, error)) return "no workbook or folder " + records;
  return {};
}

void RejectSeparator(const std::string& path) {
  // SourceParameterText separates its fields with "|", so a path holding one would split into two
  // values.
  if (path.find('|') != std::string::npos) throw EUsage{"cannot take a path with \"|\": " + path};
}

namespace {

// The workbook itself, or the folder with a trailing separator so that
// every workbook in it is taken.
std::string RecordsValue(const std::string& records) {
  const std::string path = AbsolutePath(records);
  return IsFolder(path) ? quor::IncludeTrailingPathDelimiter(path) : path;
}

}  // namespace

std::string SourceParameterText(const TSourceOptions& options) {
  const std::string root = FolderPath(options.ComponentSystem);
  // UseMfrPkgCodes is the inverse of FootprintNames: with --footprint-names it is "False".
  return "FileName=" + RecordsValue(options.Records) + "|SchLibSourcePath=" + root + "Schematic/" +
         "|PcbLibSourcePath=" + root + "Footprint/" + "|SimSourcePath=" + root + "SIM Model/" +
         "|Pcb3dSourcePath=" + root + "PCB3D/" + "|IsFPGARecord=" + (options.Fpga ? "True" : "False") +
         "|UseMfrPkgCodes=" + (options.FootprintNames ? "False" : "True");
}

}  // namespace qh
