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

}  // namespace quortest
