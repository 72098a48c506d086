// Entry point of the plug-in's dialog library.
#include "frontend/LibraryMaker.h"
#include "frontend/LibraryMaker_Batch.h"
#include "plugin/FormsLibrary.h"

extern "C" __attribute__((visibility("default"), used)) const quor::TFormsCommands* QuorLibMakerForms_Commands(
    int interfaceVersion) {
  static constexpr quor::TFormsCommands commands{quor::RunLibraryBuilder, quor::RunBatchMode};
  // A caller built for another interface version gets nullptr, which FindFormsCommands turns into
  // an EHostError naming the library.
  return interfaceVersion == quor::cFormsInterfaceVersion ? &commands : nullptr;
}
