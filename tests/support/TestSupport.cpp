#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/Text.h"

namespace quortest {

std::string MakeTempFolder(const std::string& hint) {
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
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

std::string SourceDir() {
  const char* dir = std::getenv("QUOR_SOURCE_DIR");
  return quor::IncludeTrailingPathDelimiter(dir ? dir : QUOR_SOURCE_DIR_DEFAULT);
}

std::string BinaryDir() {
  const char* dir = std::getenv("QUOR_BINARY_DIR");
  return quor::IncludeTrailingPathDelimiter(dir ? dir : QUOR_BINARY_DIR_DEFAULT);
}

}  // namespace quortest
