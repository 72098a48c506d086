#include <csignal>

#include "hostapp/cli/Verbs.h"

int main(int argc, char** argv) {
  // A file-size limit makes writes fail with a message instead of killing
  // the process.
  std::signal(SIGXFSZ, SIG_IGN);
  return qh::QuorHostMain(argc, argv);
}
