// Two publishes at the same time sharing one temporary folder give what
// each gives alone: neither sees the other's working copies.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string PublishCommand(const std::string& system, const std::string& workbook, const std::string& target) {
  return Quoted(quortest::QuorhostPath()) + " --quiet publish " + Quoted(system + "Component Record/" + workbook) +
         " --component-system " + Quoted(system) + " --target " + Quoted(target) + " >/dev/null 2>&1";
}

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Every file below folder with its content.
std::vector<std::pair<std::string, std::string>> Files(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files.emplace_back(fs::relative(entry.path(), folder).string(), quortest::ReadFile(entry.path().string()));
  std::sort(files.begin(), files.end());
  return files;
}

TEST(ConcurrentPublish, TwoRunsSharingATemporaryFolderGiveTheirSoloResults) {
  const std::string system = quortest::MakeTempFolder("cs");
  fs::copy(quortest::SourceDir() + "/examples/component-system", system, fs::copy_options::recursive);
  const std::string out = quortest::MakeTempFolder("out");
  // Both workbooks use the same footprint libraries, so their working copies
  // have the same names.
  const std::vector<std::string> workbooks = {"ICs Component Record.xls", "Discretes Component Record.xls"};
  for (std::size_t i = 0; i < workbooks.size(); ++i)
    ASSERT_EQ(Shell(PublishCommand(system, workbooks[i], out + "solo" + std::to_string(i))), 0);
  for (int round = 0; round < 3; ++round) {
    const std::string both = "(" + PublishCommand(system, workbooks[0], out + "a") + ") & (" +
                             PublishCommand(system, workbooks[1], out + "b") + ") & wait";
    ASSERT_EQ(Shell(both), 0);
    EXPECT_EQ(Files(out + "a"), Files(out + "solo0")) << "round " << round;
    EXPECT_EQ(Files(out + "b"), Files(out + "solo1")) << "round " << round;
  }
}

}  // namespace
