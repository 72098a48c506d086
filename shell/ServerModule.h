#pragma once
// The plug-in framework's server module, command launcher and process
// control, as the host sees them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/Text.h"
#include "host/Host.h"

namespace quor {

// Runs f at the host boundary: any exception becomes E_Fail, with its
// message handed to the host as the thread's error information.
host::HResult HostBoundary(const std::function<void()>& f);
// Source name used for error information: the plug-in library's file name.
std::string PluginFileName();

using TRunHandler = std::function<void(host::IInterface* context, const std::string& parameters)>;
using TStatusHandler =
    std::function<void(host::IInterface* context, host::ICommandLauncher::CommandStatus& status)>;

struct TCommandHandler {
  TRunHandler Run;
  TStatusHandler Status;  // absent for all commands of this plug-in
};

class TCommandLauncher final : public host::Object<host::ICommandLauncher> {
 public:
  explicit TCommandLauncher(std::string moduleName) : moduleName_(std::move(moduleName)) {}

  // A second registration of the same name (letter case ignored) is ignored.
  void RegisterCommand(const std::string& name, TRunHandler run, TStatusHandler status = {});
  bool HasCommand(const std::string& name) const;

  host::HResult LaunchCommand(const std::string& command, const std::string& parameters,
                              int further, host::IInterface* context) override;
  host::HResult GetCommandStatus(const std::string& command, host::IInterface* context,
                                 CommandStatus& status) override;

 private:
  struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
      return CompareText(a, b) < 0;
    }
  };
  void PostCommandStep();

  std::string moduleName_;
  std::map<std::string, std::unique_ptr<TCommandHandler>, NameLess> commands_;
};

class TProcessControl final : public host::Object<host::IProcessControl> {
 public:
  host::HResult GetProcessDepth(int& depth) override;
  host::HResult SetProcessDepth(int depth) override;
  host::HResult IncrementProcessDepth() override;
  host::HResult DecrementProcessDepth() override;

 private:
  int depth_ = 0;
};

class TServerModule : public host::Object<host::IServerModule, host::IPreferencePages> {
 public:
  TServerModule(host::Ref<host::IClient> client, std::string name);
  ~TServerModule() override;

  TCommandLauncher& CommandLauncher() { return *launcher_; }

  // IServerModule
  host::HResult ReceiveIdle() override;
  host::HResult ReceiveNotification(host::IInterface* notification) override;
  host::HResult CreateDocument(const std::string& kind, const std::string& fileName,
                               host::Ref<host::IServerDocument>& document) override;
  host::HResult DestroyDocument(host::IServerDocument* document) override;
  host::HResult GetClient(host::Ref<host::IClient>& client) override;
  host::HResult GetCommandLauncher(host::Ref<host::ICommandLauncher>& launcher) override;
  host::HResult GetDocumentCount(int& count) override;
  host::HResult GetDocument(int index, host::Ref<host::IServerDocument>& document) override;
  host::HResult GetModuleHandle(void*& handle) override;
  host::HResult GetModuleName(std::string& name) override;
  host::HResult GetProcessControl(host::Ref<host::IProcessControl>& control) override;
  host::HResult GetPanelCount(int& count) override;
  host::HResult GetPanel(int index, host::Ref<host::IServerPanel>& panel) override;
  host::HResult CreateOptionsView(const std::string& kind, host::Ref<host::IInterface>& view) override;
  host::HResult CreateServerPanel(host::IInterface* form, host::Ref<host::IInterface>& panel) override;
  host::HResult CreateServerView(host::IInterface* form, host::IInterface* document,
                                 host::Ref<host::IInterface>& view) override;
  host::HResult RemovePanel(host::IServerPanel* panel) override;
  host::HResult AddPanel(host::IServerPanel* panel) override;
  host::HResult CreateDocumentShowOrHide(const std::string& kind, const std::string& fileName,
                                         bool show, host::Ref<host::IServerDocument>& document) override;

  // IPreferencePages
  host::HResult GetPreferencePage(const std::string& name, host::Ref<host::IInterface>& page) override;
  host::HResult GetPreferencePageCount(int& count) override;
  host::HResult SetPreferencesChanged(int& result) override;

 protected:
  // The module's document factory; this plug-in creates no documents.
  virtual host::Ref<host::IServerDocument> NewDocument(const std::string& kind,
                                                       const std::string& fileName);

 private:
  host::Ref<host::IClient> client_;
  std::vector<host::Ref<host::IServerDocument>> documents_;
  std::string name_;
  std::vector<host::Ref<host::IServerPanel>> panels_;
  std::unique_ptr<std::map<std::string, host::Ref<host::IInterface>>> preferencePages_;
  host::Ref<TCommandLauncher> launcher_;
  host::Ref<TProcessControl> processControl_;
};

// Process-wide references kept while a module exists.
TServerModule* CurrentServerModule();
// The window that owns the plug-in's dialogs (the host's main window).
void* OwnerWindowHandle();

}  // namespace quor
