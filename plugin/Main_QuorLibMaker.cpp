// Entry point of the plug-in library.
#include "host/Host.h"
#include "plugin/Commands_QuorLibMaker.h"

extern "C" __attribute__((visibility("default"))) host::HResult ServerFactory(
    host::IClient* client, host::IServerModule** module) {
  // The out-pointer is cleared before the module is built, so it stays null if creating the module
  // fails.
  if (!module) return host::E_Fail;
  *module = nullptr;
  return quor::HostBoundary([&] {
    auto created = host::MakeRef<quor::TQuorLibMakerServerModule>(host::Ref<host::IClient>(client));
    *module = host::Ref<host::IServerModule>(created).Detach();
  });
}
