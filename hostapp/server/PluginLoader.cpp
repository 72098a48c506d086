/*
 * Finds, loads and holds one plug-in module. Load opens the shared library, looks up
 * ServerFactory, calls it with the host's client and keeps the module it returns. Launch fails
 * until a Load has succeeded. Load reports its errors as text rather than as a status.
 */
#include "hostapp/server/PluginLoader.h"

#include <dlfcn.h>

#include <filesystem>

#include "common/Text.h"
#include "hostapp/server/Host.h"

namespace qh {

namespace {
using ServerFactoryFn = host::HResult (*)(host::IClient*, host::IServerModule**);
constexpr const char* cPluginFile = "libquorlibmaker.so";
}  // namespace

std::string TPluginLoader::DefaultPluginPath() { return PrivateLibraryPath(cPluginFile); }

std::string TPluginLoader::PrivateLibraryPath(const std::string& file) {
  std::error_code error;
  // /proc/self/exe is the Linux link to the running executable. When it cannot be read, the bare
  // file name is returned, which leaves dlopen to its own library search.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return file;
  const auto folder = exe.parent_path();
  const auto installed = folder / QUOR_PLUGIN_DIR / file;
  // Tried in order: beside the executable, in QUOR_PLUGIN_DIR below it, then in ../lib. The first
  // that exists wins.
  for (const auto& candidate : {folder / file, installed, folder / ".." / "lib" / file})
    if (std::filesystem::exists(candidate, error)) return candidate.lexically_normal().string();
  return installed.lexically_normal().string();
}

std::string TPluginLoader::Load(const std::string& path) {
  // An absolute path, by which the plug-in finds the libraries beside it.
  const std::string file = path.empty() ? DefaultPluginPath() : std::filesystem::absolute(path).string();
  // The library stays loaded for the life of the process, as in the host.
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  // dlerror describes the failed dlopen just made.
  if (!library) return "cannot load plug-in " + file + ": " + dlerror();
  const auto factory = reinterpret_cast<ServerFactoryFn>(dlsym(library, "ServerFactory"));
  // A library without the ServerFactory symbol stays loaded but leaves module_ unchanged.
  if (!factory) return "plug-in " + file + " exports no ServerFactory";
  host::IServerModule* raw = nullptr;
  // A failed status and a null module both count as failure; the host's error description is
  // appended when it has one.
  if (host::Failed(factory(&TheHost().Client(), &raw)) || !raw) {
    const std::string why = TheHost().ErrorDescription();
    return "ServerFactory of " + file + " failed" + (why.empty() ? "" : ": " + why);
  }
  // From here on the module is held by module_; a later Load replaces it.
  module_ = host::Ref<host::IServerModule>::Adopt(raw);
  return {};
}

host::HResult TPluginLoader::Launch(const std::string& command, const std::string& parameters) {
  if (!module_) return host::E_Fail;
  host::Ref<host::ICommandLauncher> launcher;
  if (host::Failed(module_->GetCommandLauncher(launcher)) || !launcher) return host::E_Fail;
  // Clears the error info first, so that an ErrorDescription read afterwards speaks only of this
  // command.
  TheHost().ClearErrorInfo();
  return launcher->LaunchCommand(command, parameters, 0, nullptr);
}

// Drops the module reference explicitly; the library itself is never unloaded.
TPluginLoader::~TPluginLoader() { module_.Reset(); }

}  // namespace qh
