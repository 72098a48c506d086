/*
 * Holds the host client for the whole process and reaches the host's services through it, or
 * through functions the host process exports, looked up by name. Most accessors give an empty
 * reference when the client or the export is missing. HostDocument, RequireWindows and
 * HostCopyFile raise EHostError instead. In test mode, HostMessageBox ends the process rather than
 * waiting for a click.
 */
#include "shell/HostServices.h"

#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace quor {

namespace {
host::Ref<host::IClient>& ClientSlot() {
  // A function-local static is created on first use, so SetHostClient works no matter when it is
  // first called.
  static host::Ref<host::IClient> client;
  return client;
}
}  // namespace

host::Ref<host::IClient> HostClient() { return ClientSlot(); }

void SetHostClient(host::Ref<host::IClient> client) { ClientSlot() = std::move(client); }

host::Ref<host::IInterface> HostServerModule(const std::string& name) {
  host::Ref<host::IInterface> module;
  if (auto client = HostClient()) client->GetServerModuleByName(name, module);
  return module;
}

host::Ref<host::ISch_ServerInterface> SchServer() {
  // Empty when the module is not loaded or does not offer the schematic interface.
  return HostServerModule("SCH").As<host::ISch_ServerInterface>();
}

host::Ref<host::IPCB_ServerInterface> PcbServer() {
  return HostServerModule("PCB").As<host::IPCB_ServerInterface>();
}

// RTLD_DEFAULT searches the global symbols of the process and of the libraries it has loaded, and
// yields nullptr when the name is absent.
void* FindHostExport(const char* name) { return dlsym(RTLD_DEFAULT, name); }

host::Ref<host::IWorkspace> HostWorkspace() {
  // The workspace module is loaded with the host; look it up once.
  static const auto accessor = HostExport<QuorHost_GetWorkspace_Fn>(host::exports::GetWorkspace);
  host::Ref<host::IWorkspace> workspace;
  // The accessor fills the reference through Put. Without the export, the workspace stays empty.
  if (accessor) accessor(workspace.Put());
  return workspace;
}

host::Ref<host::IMessagesPanel> HostMessages() {
  host::Ref<host::IMessagesPanel> panel;
  if (auto workspace = HostWorkspace()) workspace->GetMessagesPanel(panel);
  return panel;
}

host::Ref<host::ILibraryManager> LibraryManager() {
  const auto accessor = HostExport<QuorHost_GetLibraryManager_Fn>(host::exports::GetLibraryManager);
  host::Ref<host::ILibraryManager> manager;
  if (accessor) accessor(manager.Put());
  return manager;
}

host::Ref<host::IOptionsManager> HostOptions() {
  host::Ref<host::IOptionsManager> options;
  if (auto client = HostClient()) client->GetOptionsManager(options);
  return options;
}

host::Ref<host::IServerDocument> HostDocument(const std::string& kind, const std::string& fileName) {
  auto client = HostClient();
  if (!client) throw EHostError("The host client is not available");
  host::Ref<host::IServerDocument> document;
  Check(client->OpenDocument(kind, fileName, document), "Could not open " + fileName);
  // A success status that yields no document raises too.
  if (!document) throw EHostError("Could not open " + fileName);
  return document;
}

void ProcessPendingMessages() {
  if (auto client = HostClient()) client->ProcessPendingMessages();
}

void HostMessageBox(const std::string& caption, const std::string& text, host::EBoxIcon icon) {
  if (MachineKeyExists(cTestModeKey)) {
    // Scripted test runs of the host must never wait for a click.
    std::fputs(("ShowDialogWithCaption with" + caption + " " + text + "\n").c_str(), stdout);
    // std::_Exit runs no exit handlers and does not flush streams, so the line is flushed first.
    std::fflush(stdout);
    std::_Exit(1);
  }
  if (const auto box = HostExport<QuorHost_MessageBox_Fn>(host::exports::MessageBox))
    box(caption.c_str(), text.c_str(), icon);
}

bool MachineKeyExists(const std::string& key) {
  const auto exists = HostExport<QuorHost_MachineKeyExists_Fn>(host::exports::MachineKeyExists);
  bool found = false;
  // A missing export or a failed call both read as a key that does not exist.
  return exists && host::Succeeded(exists(key.c_str(), &found)) && found;
}

void RequireWindows(const std::string& what) {
  // A host without this export always has its windows.
  const auto require = HostExport<QuorHost_RequireWindows_Fn>(host::exports::RequireWindows);
  // Only a failed status raises. A missing export means windows are taken as available.
  if (require && host::Failed(require()))
    throw EHostError(what + " needs a window, but the host has no display "
                            "(set DISPLAY, or run the host under xvfb-run)");
}

void HostCopyFile(const std::string& source, const std::string& target) {
  const auto copy = HostExport<QuorHost_CopyFile_Fn>(host::exports::CopyFile);
  if (!copy) throw EHostError("The host's file copy is not available");
  Check(copy(source.c_str(), target.c_str()), "Could not copy " + source + " to " + target);
}

}  // namespace quor
