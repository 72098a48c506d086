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

  // The default plug-in, relative to the executable: beside it, in the
  // installed library folder, else in the build tree's lib/; the installed
  // place when there is none.
  static std::string DefaultPluginPath();
  // The same places for another of quorhost's private libraries.
  static std::string PrivateLibraryPath(const std::string& file);

 private:
  host::Ref<host::IServerModule> module_;
};

}  // namespace qh
