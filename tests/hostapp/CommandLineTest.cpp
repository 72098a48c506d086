/*
 * Runs the built quorhost binary with each set of arguments, and checks its exit status and a
 * piece of what it wrote to standard error. Status 0 is for help, version and runs; 2 is for usage
 * errors; 3 is when a plug-in cannot be loaded.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "tests/support/TestSupport.h"

namespace {

struct RunResult {
  int status;
  std::string err;
};

// Standard error goes to a file in a fresh temporary folder and standard output is discarded. A
// process that did not exit normally, for example one killed by a signal, gives status -1.
RunResult Quorhost(const std::string& args) {
  const std::string errFile = quortest::MakeTempFolder("cli") + "stderr";
  const std::string command = quortest::BinaryDir() + "bin/quorhost " + args + " 2>" + errFile + " >/dev/null";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, quortest::ReadFile(errFile)};
}

}  // namespace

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
      {"run", 2, "run needs a COMMAND"},
      {"--plugin", 2, "--plugin needs a PATH"},
      {"--plugin /nowhere/lib.so run X", 3, "cannot load plug-in"},
  };
  for (const Case& c : cases) {
    const RunResult r = Quorhost(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    // An empty expected text is found in any output, because find("") returns 0, so those cases
    // check only the status.
    EXPECT_NE(r.err.find(c.errContains), std::string::npos) << c.args << "\n" << r.err;
  }
}
