#include "plugin/FormsLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "shell/HostServices.h"

namespace quor {

namespace {

// The plug-in's own file, as the loader mapped it.
std::filesystem::path PluginFile() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<const void*>(&FormsCommands), &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

// The library beside the plug-in, by absolute path only: neither the current
// folder nor the loader's search path may put another in its place.
QuorLibMakerForms_Commands_Fn LoadFormsLibrary() {
  const std::filesystem::path plugin = PluginFile();
  if (!plugin.is_absolute())
    throw EHostError(std::string("cannot find ") + cFormsLibrary + ": the plug-in's folder is unknown");
  const std::string path = (plugin.parent_path() / cFormsLibrary).string();
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) throw EHostError("cannot load the plug-in's dialogs: " + std::string(dlerror()));
  return reinterpret_cast<QuorLibMakerForms_Commands_Fn>(dlsym(library, cFormsEntryPoint));
}

const TFormsCommands* FindFormsCommands() {
  // Programs that link the dialogs in (tests) carry the entry point.
  auto entry = reinterpret_cast<QuorLibMakerForms_Commands_Fn>(dlsym(RTLD_DEFAULT, cFormsEntryPoint));
  if (!entry) entry = LoadFormsLibrary();
  const TFormsCommands* commands = entry ? entry(cFormsInterfaceVersion) : nullptr;
  if (!commands) throw EHostError(std::string(cFormsLibrary) + " does not belong to this plug-in");
  return commands;
}

}  // namespace

const TFormsCommands& FormsCommands() {
  static const TFormsCommands* commands = FindFormsCommands();
  return *commands;
}

}  // namespace quor
