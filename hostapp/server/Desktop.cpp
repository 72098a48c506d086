/*
 * Decides whether windows or drawing are possible and routes message boxes. Windows need a display
 * variable and the desktop module. Message boxes go to a test hook first, then to a modal box in
 * desktop mode, else to standard error. Machine keys are looked up as files below one folder.
 */
#include "hostapp/server/Desktop.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/server/DesktopModule.h"
#include "hostapp/server/Host.h"
#include "hostapp/server/Messages.h"

namespace qh {

namespace {

bool EnvironmentSet(const char* name) {
  // A variable set to an empty string counts as unset.
  const char* value = std::getenv(name);
  return value && *value;
}

TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

}  // namespace

bool HasDisplay() {
  return EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

IDesktopModule* WindowsModule() {
  // Without a display Qt is not even loaded: only an application made
  // earlier can show windows.
  if (!HasDisplay()) return DesktopMode() ? LoadedDesktopModule() : nullptr;
  IDesktopModule* module = DesktopModule();
  // The first DesktopModule call may load the library and print why it failed.
  return module && module->EnsureWidgetsApplication() ? module : nullptr;
}

bool EnsureWidgetsApplication() { return WindowsModule() != nullptr; }

// Checks no display, so this works headless.
bool EnsureDrawingApplication() {
  IDesktopModule* module = DesktopModule();
  return module && module->EnsureDrawingApplication();
}

bool DesktopMode() {
  IDesktopModule* module = LoadedDesktopModule();
  return module && module->HasWidgetsApplication();
}

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

void ShowMessageBox(const std::string& caption, const std::string& text, int icon) {
  // A hook, once set, takes every box, even in desktop mode.
  if (Hook()) return Hook()(caption, text, icon);
  if (!DesktopMode()) {
    // No window in a terminal run: the box is printed and taken as confirmed.
    TheHost().Workspace().Messages().FinishProgressLine();
    std::fprintf(stderr, "%s: %s\n", TerminalSafe(caption).c_str(), TerminalSafe(text).c_str());
    return;
  }
  // DesktopMode being true means a module is loaded, so this pointer is not null.
  LoadedDesktopModule()->ShowModalMessageBox(caption, text, icon);
}

std::string MachineKeysFolder() {
  const char* root = std::getenv("QUORHOST_MACHINE_KEYS");
  // An empty variable falls back to the default folder.
  return quor::IncludeTrailingPathDelimiter(root && *root ? root : "/etc/quorhost/machine-keys");
}

bool MachineKeyExists(const std::string& key) {
  std::string relative = quor::NormalizePathDelims(key);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  // A key of only slashes or nothing answers false, rather than testing the folder itself.
  if (relative.empty()) return false;
  std::error_code error;
  // The error_code overload reports file system errors as false instead of throwing.
  return std::filesystem::exists(MachineKeysFolder() + relative, error);
}

}  // namespace qh
