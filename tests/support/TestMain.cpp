// Every test program runs with fresh temporary, config and share folders,
// so that no test sees the user's options or another run's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/quortest-XXXXXX";
  if (!mkdtemp(pattern.data())) return 1;
  const std::string root = pattern;
  for (const char* sub : {"tmp", "config", "share"})
    std::filesystem::create_directories(root + "/" + sub);
  setenv("TMPDIR", (root + "/tmp").c_str(), 1);
  setenv("QUORHOST_CONFIG_DIR", (root + "/config").c_str(), 1);
  setenv("QUORLIB_SHARE_ROOT", (root + "/share/").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  if (!std::getenv("QUORTEST_KEEP")) {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  return result;
}
