/*
 * Runs quorhost through the test support with each set of arguments, and checks its exit status
 * and a piece of its standard error. A bare "run" exits 0 and lists the plug-in's commands instead
 * of failing as a usage error.
 */
#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

TEST(CommandLine, ExitStatuses) {
  struct Case {
    const char* args;
    int status;
    const char* errContains;
  };
  const Case cases[] = {
      {"--help", 0, ""},
      {"--version", 0, ""},
      {"run NoSuchCommand", 0, ""},
      {"run RunTestMode \"\"", 0, ""},
      {"", 2, "missing verb"},
      {"frobnicate", 2, "unknown verb frobnicate"},
      {"run", 0, ""},  // lists the plug-in's commands
      {"--plugin", 2, "--plugin needs a PATH"},
      {"--plugin /nowhere/lib.so run X", 3, "cannot load plug-in"},
  };
  // An empty expected text matches any output, so those cases check only the status.
  for (const Case& c : cases) {
    const quortest::TQuorhostRun r = quortest::RunQuorhost(c.args);
    EXPECT_EQ(r.Status, c.status) << c.args << "\n" << r.Err;
    EXPECT_NE(r.Err.find(c.errContains), std::string::npos) << c.args << "\n" << r.Err;
  }
}
