#pragma once
// Accessors of the host services. Each yields an empty reference when the
// service is missing; host failure statuses become exceptions at call sites.
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "host/Host.h"

namespace quor {

// A host call that returned a failure status, or a missing host service.
class EHostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises EHostError with what when status is a failure. A fixed text
// becomes a string only then: most checks guard calls made per object.
inline void Check(host::HResult status, std::string_view what) {
  if (host::Failed(status)) throw EHostError(std::string(what));
}
// The same with the text made only on failure, for calls made per object of
// a large run.
template <class What>
  requires std::is_invocable_r_v<std::string, What>
void Check(host::HResult status, What what) {
  if (host::Failed(status)) throw EHostError(what());
}

// The client handed to ServerFactory, kept process-wide.
host::Ref<host::IClient> HostClient();
void SetHostClient(host::Ref<host::IClient> client);

// Server module "SCH" or "PCB" (empty when not loaded).
host::Ref<host::IInterface> HostServerModule(const std::string& name);
// The schematic and PCB editors' interfaces of the "SCH" and "PCB" modules.
host::Ref<host::ISch_ServerInterface> SchServer();
host::Ref<host::IPCB_ServerInterface> PcbServer();
host::Ref<host::IWorkspace> HostWorkspace();
host::Ref<host::IMessagesPanel> HostMessages();
host::Ref<host::ILibraryManager> LibraryManager();
host::Ref<host::IOptionsManager> HostOptions();
// Opens a document of kind through the client; raises on failure.
host::Ref<host::IServerDocument> HostDocument(const std::string& kind, const std::string& fileName);

// Looks up a function exported by the host process; nullptr when missing.
void* FindHostExport(const char* name);
template <class Fn>
Fn HostExport(const char* name) {
  return reinterpret_cast<Fn>(FindHostExport(name));
}

// Lets the host process pending window messages (no-op without a client).
void ProcessPendingMessages();
// The common message box; does nothing when the host has none. When the
// machine-wide key cTestModeKey exists no box is shown: the line
// "ShowDialogWithCaption with<caption> <text>" goes to standard output and
// the process ends at once with exit code 1.
void HostMessageBox(const std::string& caption, const std::string& text,
                    host::EBoxIcon icon = host::eBoxInformation);
constexpr const char* cTestModeKey = "\\Software\\Velmora\\TestMode";
// Whether a machine-wide registry key exists (false without the host's test).
bool MachineKeyExists(const std::string& key);
// Makes sure the host can show windows for what (e.g. "The library
// builder"); raises EHostError when the host has no display.
void RequireWindows(const std::string& what);
// Copies a file through the host's file copy; raises on failure.
void HostCopyFile(const std::string& source, const std::string& target);

}  // namespace quor
