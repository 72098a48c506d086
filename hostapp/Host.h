#pragma once
// The standalone host's process-wide object model.
#include <string>

#include "hostapp/Client.h"
#include "hostapp/Workspace.h"

namespace qh {

class THost {
 public:
  THost();
  THostClient& Client() { return *client_; }
  TWorkspace& Workspace() { return *workspace_; }
  TLibraryManager& LibraryManager() { return *libraryManager_; }
  host::Ref<THostClient> ClientRef() { return client_; }
  host::Ref<TWorkspace> WorkspaceRef() { return workspace_; }
  host::Ref<TLibraryManager> LibraryManagerRef() { return libraryManager_; }

  // The thread's error information last set by the plug-in.
  void SetErrorInfo(std::string source, std::string description);
  const std::string& ErrorDescription() const { return errorDescription_; }
  const std::string& ErrorSource() const { return errorSource_; }
  void ClearErrorInfo();

 private:
  host::Ref<THostClient> client_;
  host::Ref<TWorkspace> workspace_;
  host::Ref<TLibraryManager> libraryManager_;
  std::string errorSource_;
  std::string errorDescription_;
};

THost& TheHost();
// Replaces the host by a fresh one (tests).
void ResetHost();

}  // namespace qh
