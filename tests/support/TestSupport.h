#pragma once
// Helpers for tests: fresh folders, whole-file reads and writes, paths.
#include <string>

namespace quortest {

// A new empty folder below the test run's temporary root, with a trailing "/".
std::string MakeTempFolder(const std::string& hint = "t");
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
bool FileExists(const std::string& path);
// The source tree and the build tree ($QUOR_SOURCE_DIR, $QUOR_BINARY_DIR).
std::string SourceDir();
std::string BinaryDir();

// How a run of the built quorhost ended and what it printed.
struct TQuorhostRun {
  int Status = -1;  // -1 when it did not exit normally
  std::string Out;
  std::string Err;
};
struct TQuorhostOptions {
  // Without DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
  bool NoDisplay = false;
  // Shell commands run first in quorhost's shell ("ulimit -f 64; "), whose
  // limits it inherits.
  std::string Before = "";
};
// The built quorhost, for command lines a test puts together itself.
std::string QuorhostPath();
// Runs the built quorhost in the source tree with args, a command line tail
// whose paths the caller quotes, and no input.
TQuorhostRun RunQuorhost(const std::string& args, TQuorhostOptions options = {});

}  // namespace quortest
