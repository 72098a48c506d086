#pragma once
// Loads the plug-in library, calls its ServerFactory with the host client
// and launches commands through the module's command launcher.
#include <string>

#include "host/Client.h"

namespace qh {

class TPluginLoader {
 public:
  // Loads path, or the default copy next to the executable when empty.
  // Returns an error text or "".
  std::string Load(const std::string& path);
  // Launches a command; returns the launcher's status.
  host::HResult Launch(const std::string& command, const std::string& parameters);
  host::IServerModule* Module() const { return module_.Get(); }
  ~TPluginLoader();

  // Candidates for the default plug-in path, in the order they are tried.
  static std::string DefaultPluginPath();

 private:
  host::Ref<host::IServerModule> module_;
};

}  // namespace qh
