// quorhost publish: test mode for a component system in the usual layout,
// with every folder spelled out for the command.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Text.h"
#include "hostapp/Verbs.h"

namespace qh {

namespace {

namespace fs = std::filesystem;

struct TPublishOptions {
  std::string Records;
  std::string ComponentSystem;
  std::string Target;
  bool Fpga = false;
  bool FootprintNames = false;
};

TPublishOptions ParsePublishArgs(const std::vector<std::string>& args) {
  TPublishOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--fpga") {
      options.Fpga = true;
    } else if (arg == "--footprint-names") {
      options.FootprintNames = true;
    } else if (arg == "--component-system" || arg == "--target") {
      if (i + 1 >= args.size()) throw EUsage{arg + " needs a DIR"};
      (arg == "--target" ? options.Target : options.ComponentSystem) = args[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      throw EUsage{"unknown option " + arg + " for publish"};
    } else if (options.Records.empty()) {
      options.Records = arg;
    } else {
      throw EUsage{"publish takes one RECORDS workbook or folder"};
    }
  }
  if (options.Records.empty()) throw EUsage{"publish needs RECORDS"};
  if (options.ComponentSystem.empty()) throw EUsage{"publish needs --component-system DIR"};
  if (options.Target.empty()) throw EUsage{"publish needs --target DIR"};
  return options;
}

// Absolute, with "." and ".." resolved, so that the logs name full paths.
std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  return (error ? fs::path(path) : absolute).lexically_normal().string();
}

std::string Folder(const std::string& path) { return quor::IncludeTrailingPathDelimiter(AbsolutePath(path)); }

bool IsFolder(const std::string& path) {
  std::error_code error;
  return fs::is_directory(path, error);
}

// The source folders a component system must have, each named when missing.
bool CheckComponentSystem(const std::string& root) {
  bool complete = true;
  for (const char* name : {"Schematic", "Footprint", "SIM Model", "PCB3D"}) {
    if (IsFolder(root + name)) continue;
    std::fprintf(stderr, "quorhost: the component system has no folder %s%s/\n", root.c_str(), name);
    complete = false;
  }
  return complete;
}

// The workbook itself, or the folder with a trailing separator so that
// every workbook in it is taken.
std::string RecordsValue(const std::string& records) {
  const std::string path = AbsolutePath(records);
  return IsFolder(path) ? quor::IncludeTrailingPathDelimiter(path) : path;
}

std::string ParameterText(const TPublishOptions& options) {
  const std::string root = Folder(options.ComponentSystem);
  return "FileName=" + RecordsValue(options.Records) + "|SchLibSourcePath=" + root + "Schematic/" +
         "|PcbLibSourcePath=" + root + "Footprint/" + "|SimSourcePath=" + root + "SIM Model/" +
         "|Pcb3dSourcePath=" + root + "PCB3D/" + "|TargetDirectory=" + Folder(options.Target) +
         "|IsFPGARecord=" + (options.Fpga ? "True" : "False") +
         "|UseMfrPkgCodes=" + (options.FootprintNames ? "False" : "True");
}

// A parameter text separates its entries with "|"; a path holding one
// cannot be handed over.
void RejectSeparator(const std::string& path) {
  if (path.find('|') != std::string::npos) throw EUsage{"publish cannot take a path with \"|\": " + path};
}

}  // namespace

int VerbPublish(const TGlobalOptions& options, const std::vector<std::string>& args) {
  const TPublishOptions publish = ParsePublishArgs(args);
  for (const std::string* path : {&publish.Records, &publish.ComponentSystem, &publish.Target}) RejectSeparator(*path);
  std::error_code error;
  if (!fs::exists(publish.Records, error)) {
    std::fprintf(stderr, "quorhost: no workbook or folder %s\n", publish.Records.c_str());
    return 2;
  }
  // Test mode takes only ".xls" files; another file would pass for an empty run.
  if (!IsFolder(publish.Records) && !quor::SameText(quor::ExtractFileExt(publish.Records), ".xls")) {
    std::fprintf(stderr, "quorhost: %s is not an .xls workbook\n", publish.Records.c_str());
    return 2;
  }
  if (!CheckComponentSystem(Folder(publish.ComponentSystem))) return 2;
  const std::string target = Folder(publish.Target);
  fs::create_directories(target, error);
  if (!IsFolder(target)) {
    std::fprintf(stderr, "quorhost: cannot create the target folder %s\n", target.c_str());
    return 3;
  }
  const int status = LaunchPluginCommand(options, "RunTestMode", ParameterText(publish));
  if (status != 0) return status;
  const bool errors = fs::exists(target + "Error Log.txt", error);
  std::printf("Output: %s\n", target.c_str());
  if (errors) std::printf("Errors: %sError Log.txt\n", target.c_str());
  if (fs::exists(target + "Success Log.txt", error)) std::printf("Published: %sSuccess Log.txt\n", target.c_str());
  return errors ? 1 : 0;
}

}  // namespace qh
