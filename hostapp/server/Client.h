#pragma once
// The host client: documents (one open document per full path), server
// modules, options, status bar, current object and host processes.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Client.h"
#include "hostapp/formats/DocumentPath.h"
#include "hostapp/server/Options.h"

namespace qh {

// Opens (or creates in memory, when the file does not exist) a document of
// one kind; on failure returns E_Fail with error naming file and problem.
using TDocumentFactory = std::function<host::HResult(
    const std::string& path, host::Ref<host::IServerDocument>& document, std::string& error)>;

// Shows a document in a window (the desktop host's tabs); false when it has
// no window for the document, which is then shown as in a terminal run.
using TDocumentViewer = std::function<bool(host::IServerDocument& document)>;

class TStatusBar final : public host::Object<host::IStatusBar> {
 public:
  host::HResult SetPanelText(int panel, const std::string& text) override;
  std::string PanelText(int panel) const;

 private:
  std::map<int, std::string> texts_;
};

class THostClient;

// What every new client is given before first use: the document kinds and
// editors of the layers above the server. They add themselves when the
// program starts (documents/DocumentKinds.cpp), so that the client names none
// of them.
using TClientSetUp = void (*)(THostClient& client);
void AddClientSetUp(TClientSetUp setUp);

class THostClient final : public host::Object<host::IClient> {
 public:
  THostClient();

  host::HResult GetMainWindowHandle(void*& handle) override;
  host::HResult GetServerModuleByName(const std::string& name, host::Ref<host::IInterface>& module) override;
  host::HResult GetOptionsManager(host::Ref<host::IOptionsManager>& manager) override;
  host::HResult GetCurrentObject(host::Ref<host::IHostObject>& object) override;
  host::HResult GetStatusBar(host::Ref<host::IStatusBar>& bar) override;
  host::HResult OpenDocument(const std::string& kind, const std::string& fileName,
                             host::Ref<host::IServerDocument>& document) override;
  host::HResult ShowDocument(host::IServerDocument* document) override;
  host::HResult RunProcess(const std::string& process, const std::string& parameters) override;
  host::HResult ProcessPendingMessages() override;

  void RegisterDocumentKind(const std::string& kind, TDocumentFactory factory);
  void RegisterServerModule(const std::string& name, host::Ref<host::IInterface> module);
  // The desktop host's main window (a QWidget*): plug-in dialogs are owned by it.
  void SetMainWindowHandle(void* handle) { mainWindow_ = handle; }
  void SetDocumentViewer(TDocumentViewer viewer) { documentViewer_ = std::move(viewer); }
  void SetCurrentObject(host::Ref<host::IHostObject> object) { currentObject_ = std::move(object); }
  void SetEventPump(std::function<void()> pump) { eventPump_ = std::move(pump); }

  // Drops an open document from the table (its Close calls this).
  void ForgetDocument(const std::string& fileName);
  // Closes every open document, dropping unsaved changes.
  void CloseAllDocuments();
  std::vector<host::Ref<host::IServerDocument>> OpenDocuments() const;
  TStatusBar& StatusBar() { return *statusBar_; }
  const std::vector<std::pair<std::string, std::string>>& ProcessesRun() const { return processes_; }
  const std::string& LastError() const { return lastError_; }

 private:
  void* mainWindow_ = nullptr;
  std::map<std::string, host::Ref<host::IInterface>> modules_;
  std::map<std::string, TDocumentFactory> factories_;  // upper-case kind
  std::map<std::string, host::Ref<host::IServerDocument>> documents_;
  host::Ref<TOptionsManager> options_;
  host::Ref<TStatusBar> statusBar_;
  host::Ref<host::IHostObject> currentObject_;
  std::function<void()> eventPump_;
  TDocumentViewer documentViewer_;
  std::vector<std::pair<std::string, std::string>> processes_;
  std::string lastError_;
};

}  // namespace qh
