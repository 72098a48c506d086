// quorhost gui on the command line, and the verbs that must keep working
// with no display at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "tests/support/TestSupport.h"

namespace {

struct TRun {
  int Status;
  std::string Out;
  std::string Err;
};

// Runs quorhost with no display of any kind.
TRun HeadlessQuorhost(const std::string& args) {
  const std::string folder = quortest::MakeTempFolder("gui");
  const std::string command = "cd '" + quortest::SourceDir() +
                              "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" + quortest::BinaryDir() +
                              "bin/quorhost' " + args + " >'" + folder + "out' 2>'" + folder + "err' </dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, quortest::ReadFile(folder + "out"), quortest::ReadFile(folder + "err")};
}

TEST(desktopCommandLine, VerbsWithoutADisplay) {
  struct Case {
    const char* args;
    int status;
    const char* outContains;
    const char* errContains;
  };
  const Case cases[] = {
      {"gui", 3, "", "gui needs a display"},
      {"gui examples/component-system/Schematic/Analog.SchLib", 3, "", "xvfb-run"},
      {"gui --help", 0, "xvfb-run -a quorhost gui", ""},
      {"gui --maximized", 2, "", "gui: unknown option --maximized"},
      {"--help", 0, "quorhost gui [FILE...]", ""},
      // Headless verbs never need a window.
      {"show examples/component-system/Schematic/Analog.SchLib", 0, "LM358", ""},
      {"records 'examples/component-system/Component Record/ICs Component Record.xls'", 0, "\"records\"", ""},
      {"run RunTestMode \"\"", 0, "", ""},
      // A command that shows a window says why it cannot.
      {"run RunQuorLibMaker", 3, "", "needs a window, but the host has no display"},
  };
  for (const Case& c : cases) {
    const TRun run = HeadlessQuorhost(c.args);
    EXPECT_EQ(run.Status, c.status) << c.args << "\n" << run.Err;
    EXPECT_NE(run.Out.find(c.outContains), std::string::npos) << c.args << "\n" << run.Out;
    EXPECT_NE(run.Err.find(c.errContains), std::string::npos) << c.args << "\n" << run.Err;
  }
}

}  // namespace
