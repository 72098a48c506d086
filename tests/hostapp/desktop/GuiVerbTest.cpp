// quorhost gui on the command line, and the verbs that must keep working
// with no display at all.
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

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
      {"gui --maximized", 2, "", "unknown option --maximized for gui"},
      {"--help", 0, "quorhost gui [FILE...]", ""},
      // Headless verbs never need a window.
      {"show examples/component-system/Schematic/Analog.SchLib", 0, "LM358", ""},
      {"records 'examples/component-system/Component Record/ICs Component Record.xls'", 0, "\"records\"", ""},
      {"run RunTestMode \"\"", 0, "", ""},
      // A command that shows a window says why it cannot.
      {"run RunQuorLibMaker", 3, "", "needs a window, but the host has no display"},
  };
  for (const Case& c : cases) {
    const quortest::TQuorhostRun run = quortest::RunQuorhost(c.args, {.NoDisplay = true});
    EXPECT_EQ(run.Status, c.status) << c.args << "\n" << run.Err;
    EXPECT_NE(run.Out.find(c.outContains), std::string::npos) << c.args << "\n" << run.Out;
    EXPECT_NE(run.Err.find(c.errContains), std::string::npos) << c.args << "\n" << run.Err;
  }
}

}  // namespace
