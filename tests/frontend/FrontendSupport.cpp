/*
 * Builds the standalone host session that the frontend tests run against, and prepares their
 * files: a copy of the example component system and the dialog folders stored in the options. The
 * session records message boxes through a hook that it installs and removes again in its
 * destructor.
 */
#include "tests/frontend/FrontendSupport.h"

#include <cstdlib>
#include <filesystem>

#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "shell/HostServices.h"
#include "shell/MessageLogger.h"
#include "shell/Settings.h"

namespace quorfront {

THostSession::THostSession(const std::string& configFolder) {
  // Set ahead of the resets below; the 1 overwrites a folder left by an earlier session.
  setenv("QUORHOST_CONFIG_DIR", configFolder.c_str(), 1);
  qh::EnsureWidgetsApplication();
  qh::ResetHost();
  qh::TheHost().Workspace().Messages().SetEcho(false);
  quor::SetHostClient(qh::TheHost().ClientRef());
  quor::ResetSettings();
  quor::ResetMessageLog();
  qh::SetMessageBoxHook([this](const std::string& caption, const std::string& text, int icon) {
    boxes_.push_back({caption, text, icon});
  });
}

THostSession::~THostSession() {
  // The hook's lambda captures this, so the hook is removed before the session goes away.
  qh::SetMessageBoxHook(nullptr);
  quor::SetHostClient({});
}

std::string CopyExampleSystem(const std::string& sourceDir, const std::string& folder) {
  // folder must end with a separator, because "cs/" is appended to it directly.
  const std::string system = folder + "cs/";
  std::filesystem::copy(sourceDir + "/examples/component-system", system, std::filesystem::copy_options::recursive);
  return system;
}

void StoreDialogFolders(const std::string& system, const std::string& workbook, const std::string& target) {
  quor::TDialogFolders folders;
  folders.RecordWorkbook = workbook;
  folders.SchLib = system + "Schematic/";
  folders.PcbLib = system + "Footprint/";
  folders.SimModels = system + "SIM Model/";
  folders.Published = target;
  folders.Pcb3dLib = system + "PCB3D/";
  quor::SaveDialogFolders(folders);
}

}  // namespace quorfront
