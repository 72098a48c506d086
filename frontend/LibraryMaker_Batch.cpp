#include "frontend/LibraryMaker_Batch.h"

#include "shell/HostServices.h"

namespace quor {

void RunBatchMode() {
  RequireWindows("Batch mode");
  throw EHostError("Batch mode is not available in this build");
}

}  // namespace quor
