#include "hostapp/server/DesktopModule.h"

#include <dlfcn.h>

#include <cstdio>

#include "hostapp/server/PluginLoader.h"

namespace qh {

namespace {

struct TLoadedModule {
  IDesktopModule* Module = nullptr;
  bool Tried = false;
};

TLoadedModule& Loaded() {
  static TLoadedModule loaded;
  return loaded;
}

// The library beside the executable, by absolute path only: neither the
// current folder nor the loader's search path may put another in its place.
IDesktopModule* LoadLibraryModule(std::string& error) {
  const std::string path = TPluginLoader::PrivateLibraryPath(cDesktopLibrary);
  if (path.empty() || path.front() != '/') {
    error = std::string("cannot find ") + cDesktopLibrary + ": quorhost's own folder is unknown";
    return nullptr;
  }
  // Stays loaded for the life of the process, as the Qt application does.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = "cannot load " + path + ": " + dlerror();
    return nullptr;
  }
  const auto entry = reinterpret_cast<QuorHostDesktop_Module_Fn>(dlsym(library, cDesktopEntryPoint));
  IDesktopModule* module = entry ? entry(cDesktopInterfaceVersion) : nullptr;
  if (!module) error = path + " does not belong to this quorhost";
  return module;
}

IDesktopModule* FindModule(std::string& error) {
  // Programs that link the desktop code in (tests) carry the entry point.
  if (const auto linked = reinterpret_cast<QuorHostDesktop_Module_Fn>(dlsym(RTLD_DEFAULT, cDesktopEntryPoint)))
    return linked(cDesktopInterfaceVersion);
  return LoadLibraryModule(error);
}

}  // namespace

IDesktopModule* DesktopModule() {
  TLoadedModule& loaded = Loaded();
  if (loaded.Tried) return loaded.Module;
  loaded.Tried = true;
  std::string error;
  loaded.Module = FindModule(error);
  if (!loaded.Module)
    std::fprintf(stderr, "quorhost: %s; windows and pictures are not available\n", error.c_str());
  return loaded.Module;
}

IDesktopModule* LoadedDesktopModule() { return Loaded().Module; }

}  // namespace qh
