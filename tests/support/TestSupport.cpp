/*
 * Gives tests per-run temporary folders, whole-file reads and writes, source and build paths, and
 * a way to run the built quorhost through the shell. RunQuorhost captures quorhost's output in
 * files inside a fresh temporary folder and reads them back. Paths come from environment
 * variables, with fallbacks.
 */
#include "tests/support/TestSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/Text.h"

namespace quortest {

namespace {

// A path as one shell word (test paths hold no single quote).
std::string InQuotes(const std::string& path) { return "'" + path + "'"; }

}  // namespace

std::string MakeTempFolder(const std::string& hint) {
  // The counter makes each folder name unique within the process: hint "xls" gives "xls-1/", then
  // "xls-2/". remove_all clears anything already at that path.
  static int counter = 0;
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = quor::IncludeTrailingPathDelimiter(tmp && *tmp ? tmp : "/tmp");
  const std::string folder = root + hint + "-" + std::to_string(++counter) + "/";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Throws rather than returning "", so a missing file cannot pass for an empty one.
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  // Parent folders are created first, so a test can write to a path in a folder that does not
  // exist yet.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Checked after writing, so a failure to open and a failure to write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string SourceDir() {
  const char* dir = std::getenv("QUOR_SOURCE_DIR");
  // Only an unset variable falls back to the default macro; a set value is used as given.
  return quor::IncludeTrailingPathDelimiter(dir ? dir : QUOR_SOURCE_DIR_DEFAULT);
}

std::string BinaryDir() {
  const char* dir = std::getenv("QUOR_BINARY_DIR");
  return quor::IncludeTrailingPathDelimiter(dir ? dir : QUOR_BINARY_DIR_DEFAULT);
}

std::string QuorhostPath() { return BinaryDir() + "bin/quorhost"; }

TQuorhostRun RunQuorhost(const std::string& args, TQuorhostOptions options) {
  const std::string folder = MakeTempFolder("quorhost");
  const std::string environment = options.NoDisplay ? "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " : "";
  // Stdout and stderr go to files in the fresh folder, and stdin is /dev/null. options.Before runs
  // first in the same shell, so limits it sets apply to quorhost.
  const std::string command = options.Before + "cd " + InQuotes(SourceDir()) + " && " + environment + InQuotes(QuorhostPath()) +
                              " " + args + " >" + InQuotes(folder + "out") + " 2>" +
                              InQuotes(folder + "err") + " </dev/null";
  const int raw = std::system(command.c_str());
  // Status is the exit code only for a normal exit; a signal gives -1. ReadFile throws if an
  // output file is missing.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(folder + "out"), ReadFile(folder + "err")};
}

}  // namespace quortest
