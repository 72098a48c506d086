// Functions the host exports by name for the plug-in (looked up with dlsym).
#include <cstdio>
#include <filesystem>

#include "common/Files.h"
#include "common/Text.h"
#include "host/Exports.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/server/DesktopModule.h"
#include "hostapp/server/Host.h"
#include "hostapp/server/StopSignal.h"

// C linkage keeps the names unmangled for dlsym, default visibility exports them, and "used" keeps
// them from being dropped.
#define QUORHOST_EXPORT extern "C" __attribute__((visibility("default"), used))

QUORHOST_EXPORT host::HResult QuorHost_GetWorkspace(host::IWorkspace** workspace) {
  if (!workspace) return host::E_Fail;
  *workspace = host::Ref<host::IWorkspace>(qh::TheHost().WorkspaceRef()).Detach();
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_GetLibraryManager(host::ILibraryManager** manager) {
  if (!manager) return host::E_Fail;
  *manager = host::Ref<host::ILibraryManager>(qh::TheHost().LibraryManagerRef()).Detach();
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_CopyFile(const char* source, const char* target) {
  if (!source || !target) return host::E_Fail;
  return quor::CopyFileAtomically(source, target) ? host::E_Fail : host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_GetRelativePath(const char* basePath, const char* path,
                                                      std::string* relative) {
  if (!basePath || !path || !relative) return host::E_Fail;
  const std::filesystem::path base(quor::NormalizePathDelims(basePath));
  const std::filesystem::path target(quor::NormalizePathDelims(path));
  // Both paths are normalized first, so base "/a/b" and path "/a/c/d.txt" give "../c/d.txt".
  const auto result = target.lexically_normal().lexically_relative(base.lexically_normal());
  *relative = result.empty() ? target.generic_string() : result.generic_string();
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_MessageBox(const char* caption, const char* text, int icon) {
  // Null strings are shown as empty.
  qh::ShowMessageBox(caption ? caption : "", text ? text : "", icon);
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_RequireWindows() {
  // May create the widgets application; fails when there is no display or no desktop module.
  return qh::EnsureWidgetsApplication() ? host::S_Ok : host::E_Fail;
}

QUORHOST_EXPORT host::HResult QuorHost_MachineKeyExists(const char* key, bool* exists) {
  if (!key || !exists) return host::E_Fail;
  *exists = qh::MachineKeyExists(key);
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_StopRequested(bool* requested) {
  if (!requested) return host::E_Fail;
  *requested = qh::StopSignal() != 0;
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_SetErrorInfo(const char* source, const char* description) {
  // Null arguments are stored as empty strings.
  qh::TheHost().SetErrorInfo(source ? source : "", description ? description : "");
  return host::S_Ok;
}

QUORHOST_EXPORT host::HResult QuorHost_PcbCreatePainter(host::IExternalForm** painter) {
  if (!painter) return host::E_Fail;
  host::Ref<host::IExternalForm> form;
  qh::IDesktopModule* desktop = qh::WindowsModule();
  // WindowsModule may create the widgets application; without windows the painter is not made.
  const host::HResult status = desktop ? desktop->CreateFootprintPainter(form) : host::E_Fail;
  *painter = form.Detach();
  return status;
}

QUORHOST_EXPORT host::HResult QuorHost_PcbExportToPainter(host::IExternalForm* painter, const char* footprintName,
                                                         const char* libraryPath) {
  if (!painter || !footprintName || !libraryPath) return host::E_Fail;
  // Only a painter the desktop library made can draw.
  qh::IDesktopModule* desktop = qh::LoadedDesktopModule();
  // No desktop module loaded means no painter could have been made.
  return desktop ? desktop->ExportFootprintToPainter(painter, footprintName, libraryPath) : host::E_Fail;
}
