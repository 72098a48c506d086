// Verbs whose work comes with later parts of the host.
#include <cstdio>

#include "hostapp/Verbs.h"

namespace qh {

namespace {
int NotYet(const char* verb) {
  std::fprintf(stderr, "quorhost: %s is not available in this build\n", verb);
  return 3;
}
}  // namespace

int VerbPublish(const TGlobalOptions&, const std::vector<std::string>&) { return NotYet("publish"); }

}  // namespace qh
