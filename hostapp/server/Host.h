#pragma once
// The standalone host's process-wide object model.
#include <functional>
#include <string>
#include <vector>

#include "hostapp/server/Client.h"
#include "hostapp/server/LibraryManager.h"
#include "hostapp/server/Workspace.h"
#include "hostapp/formats/host/IntLibValues.h"

namespace qh {

// One compile of a library package during this process.
struct TCompileOutcome {
  std::string Package;
  bool Written = false;       // the integrated library was written
  std::size_t Components = 0;  // components it holds
  std::size_t Aliases = 0;     // their aliases
};

// Takes each integrated library written, while its values are at hand.
using TCompiledSink = std::function<void(const std::string& package, const TIntLibrary& library)>;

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

  // Every package compiled, in order (the publish summary counts them).
  void NoteCompile(TCompileOutcome outcome) { compiles_.push_back(std::move(outcome)); }
  const std::vector<TCompileOutcome>& Compiles() const { return compiles_; }
  // What the sink (none: nobody) is given of every package compiled from here on.
  void SetCompiledSink(TCompiledSink sink) { compiledSink_ = std::move(sink); }
  void NoteCompiled(const std::string& package, const TIntLibrary& library) {
    if (compiledSink_) compiledSink_(package, library);
  }

 private:
  host::Ref<THostClient> client_;
  host::Ref<TWorkspace> workspace_;
  host::Ref<TLibraryManager> libraryManager_;
  std::string errorSource_;
  std::string errorDescription_;
  std::vector<TCompileOutcome> compiles_;
  TCompiledSink compiledSink_;
};

THost& TheHost();
// Replaces the host by a fresh one, which knows of no saved texts (tests).
void ResetHost();

}  // namespace qh
