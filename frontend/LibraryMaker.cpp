#include "frontend/LibraryMaker.h"

#include "shell/HostServices.h"

namespace quor {

void RunLibraryBuilder() {
  RequireWindows("The library builder");
  throw EHostError("The library builder is not available in this build");
}

}  // namespace quor
