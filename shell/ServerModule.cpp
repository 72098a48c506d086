/*
 * Implements the module objects the host talks to: the server module owns a command launcher, a
 * process control and lists of documents and panels, and records itself and the host's main window
 * for CurrentServerModule and OwnerWindowHandle. Entry points that can throw run inside
 * HostBoundary, which turns any exception into E_Fail with error information for the host. A
 * launched command is found by name with letter case ignored, run with its parameter text, and
 * then followed by a step that invokes the host's current object or else clears the status bar.
 */
#include "shell/ServerModule.h"

#include <dlfcn.h>

#include <climits>

#include "shell/HostServices.h"

namespace quor {

namespace {
// Set by each module's constructor and cleared only by that same module's destructor, so a newer
// module replaces an older one here.
TServerModule* gModule = nullptr;
void* gOwnerWindow = nullptr;

// When the host does not export the error-info function, the message is dropped.
void SetErrorInfo(const std::string& message) {
  if (const auto set = HostExport<QuorHost_SetErrorInfo_Fn>(host::exports::SetErrorInfo))
    set(PluginFileName().c_str(), message.c_str());
}

template <class T>
host::HResult Element(const std::vector<host::Ref<T>>& list, int index, host::Ref<T>& out) {
  // An index out of range returns E_Fail and leaves out as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return host::E_Fail;
  out = list[static_cast<std::size_t>(index)];
  return host::S_Ok;
}
}  // namespace

std::string PluginFileName() {
  // dladdr on this function's own address finds the shared object that contains it; if that lookup
  // fails the fixed library name is returned.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PluginFileName), &info) && info.dli_fname)
    return ExtractFileName(info.dli_fname);
  return "libquorlibmaker.so";
}

// A std::exception hands its what() text to the host and any other exception "Unknown error"; both
// return E_Fail.
host::HResult HostBoundary(const std::function<void()>& f) {
  try {
    f();
    return host::S_Ok;
  } catch (const std::exception& e) {
    SetErrorInfo(e.what());
  } catch (...) {
    SetErrorInfo("Unknown error");
  }
  return host::E_Fail;
}

// ---- TCommandLauncher ----

void TCommandLauncher::RegisterCommand(const std::string& name, TRunHandler run,
                                       TStatusHandler status) {
  // try_emplace keeps the first handler for a key, and NameLess ignores letter case, so "Build"
  // then "BUILD" leaves the first one.
  commands_.try_emplace(name, std::make_unique<TCommandHandler>(TCommandHandler{std::move(run), std::move(status)}));
}

bool TCommandLauncher::HasCommand(const std::string& name) const { return commands_.count(name) > 0; }

host::HResult TCommandLauncher::LaunchCommand(const std::string& command, const std::string& parameters,
                                              int /*further*/, host::IInterface* context) {
  return HostBoundary([&] {
    const auto it = commands_.find(command);
    // An unknown command returns S_Ok without running anything or the step after it.
    if (it == commands_.end()) return;
    it->second->Run(context, parameters);
    // Reached only when Run returns normally; if Run throws, this step is skipped and the host
    // gets E_Fail.
    PostCommandStep();
  });
}

void TCommandLauncher::PostCommandStep() {
  auto client = HostClient();
  if (!client) return;
  host::Ref<host::IHostObject> current;
  client->GetCurrentObject(current);
  // With a current object, it is invoked and the status bar is left alone.
  if (current) {
    Check(current->Invoke(), "The host's current object failed");
    return;
  }
  host::Ref<host::IStatusBar> bar;
  client->GetStatusBar(bar);
  if (!bar) return;
  // Panels 1 to 3 are cleared; panel 0 is not touched.
  for (int panel = 1; panel <= 3; ++panel) bar->SetPanelText(panel, "");
}

host::HResult TCommandLauncher::GetCommandStatus(const std::string& command, host::IInterface* context,
                                                 CommandStatus& status) {
  return HostBoundary([&] {
    // Reset first, so an unknown command or one without a status handler reports the default
    // status.
    status = CommandStatus{};
    const auto it = commands_.find(command);
    if (it != commands_.end() && it->second->Status) it->second->Status(context, status);
  });
}

// ---- TProcessControl ----

host::HResult TProcessControl::GetProcessDepth(int& depth) {
  depth = depth_;
  return host::S_Ok;
}

host::HResult TProcessControl::SetProcessDepth(int depth) {
  depth_ = depth;
  return host::S_Ok;
}

host::HResult TProcessControl::IncrementProcessDepth() {
  return HostBoundary([&] {
    // Checked before incrementing because signed overflow is undefined; the throw becomes E_Fail
    // and depth stays at INT_MAX.
    if (depth_ == INT_MAX) throw std::overflow_error("Integer overflow");
    ++depth_;
  });
}

host::HResult TProcessControl::DecrementProcessDepth() {
  return HostBoundary([&] {
    if (depth_ == INT_MIN) throw std::overflow_error("Integer overflow");
    --depth_;
  });
}

// ---- TServerModule ----

TServerModule::TServerModule(host::Ref<host::IClient> client, std::string name) {
  // The globals and the host client are set before the members, so they already name this module
  // while the rest is built.
  gModule = this;
  SetHostClient(client);
  client_ = std::move(client);
  name_ = std::move(name);
  launcher_ = host::MakeRef<TCommandLauncher>(name_);
  processControl_ = host::MakeRef<TProcessControl>();
  // Without a client the owner window keeps whatever value it had before.
  if (client_) {
    void* handle = nullptr;
    client_->GetMainWindowHandle(handle);
    gOwnerWindow = handle;
  }
}

TServerModule::~TServerModule() {
  // A module that was already replaced leaves the newer module's reference in place.
  if (gModule == this) gModule = nullptr;
}

host::HResult TServerModule::ReceiveIdle() {
  // The host's own event loop serves the plug-in's windows too, so there is
  // no separate queue to wake up here.
  return host::S_Ok;
}

host::HResult TServerModule::ReceiveNotification(host::IInterface*) { return host::S_Ok; }

host::HResult TServerModule::CreateDocument(const std::string& kind, const std::string& fileName,
                                            host::Ref<host::IServerDocument>& document) {
  return CreateDocumentShowOrHide(kind, fileName, true, document);
}

host::HResult TServerModule::DestroyDocument(host::IServerDocument* document) {
  return HostBoundary([&] {
    // A null document returns S_Ok with nothing done.
    if (!document) return;
    Check(document->ShutDown(), "The document could not be shut down");
    // Removed by pointer identity only after the Check call returns; a document not in the list
    // leaves it unchanged.
    std::erase_if(documents_, [&](const auto& d) { return d.Get() == document; });
  });
}

host::HResult TServerModule::GetClient(host::Ref<host::IClient>& client) {
  client = client_;
  return host::S_Ok;
}

host::HResult TServerModule::GetCommandLauncher(host::Ref<host::ICommandLauncher>& launcher) {
  launcher = launcher_;
  return host::S_Ok;
}

host::HResult TServerModule::GetDocumentCount(int& count) {
  count = static_cast<int>(documents_.size());
  return host::S_Ok;
}

host::HResult TServerModule::GetDocument(int index, host::Ref<host::IServerDocument>& document) {
  return Element(documents_, index, document);
}

host::HResult TServerModule::GetModuleHandle(void*& handle) {
  Dl_info info{};
  handle = nullptr;
  // dli_fbase is the base address where the library is loaded; if the lookup fails the handle
  // stays null.
  if (dladdr(reinterpret_cast<void*>(&PluginFileName), &info)) handle = info.dli_fbase;
  return host::S_Ok;
}

host::HResult TServerModule::GetModuleName(std::string& name) {
  name = name_;
  return host::S_Ok;
}

host::HResult TServerModule::GetProcessControl(host::Ref<host::IProcessControl>& control) {
  control = processControl_;
  return host::S_Ok;
}

host::HResult TServerModule::GetPanelCount(int& count) {
  count = static_cast<int>(panels_.size());
  return host::S_Ok;
}

host::HResult TServerModule::GetPanel(int index, host::Ref<host::IServerPanel>& panel) {
  return Element(panels_, index, panel);
}

host::HResult TServerModule::CreateOptionsView(const std::string&, host::Ref<host::IInterface>& view) {
  view.Reset();
  return host::S_Ok;
}

host::HResult TServerModule::CreateServerPanel(host::IInterface*, host::Ref<host::IInterface>& panel) {
  panel.Reset();
  return host::S_Ok;
}

host::HResult TServerModule::CreateServerView(host::IInterface*, host::IInterface*,
                                              host::Ref<host::IInterface>& view) {
  view.Reset();
  return host::S_Ok;
}

host::HResult TServerModule::RemovePanel(host::IServerPanel* panel) {
  // Every entry with this pointer goes, so a panel added twice is removed once for both; an
  // unknown panel changes nothing.
  std::erase_if(panels_, [&](const auto& p) { return p.Get() == panel; });
  return host::S_Ok;
}

host::HResult TServerModule::AddPanel(host::IServerPanel* panel) {
  panels_.emplace_back(panel);
  return host::S_Ok;
}

host::HResult TServerModule::CreateDocumentShowOrHide(const std::string& kind, const std::string& fileName,
                                                      bool /*show*/,
                                                      host::Ref<host::IServerDocument>& document) {
  return HostBoundary([&] {
    // The base NewDocument returns an empty reference, so document comes back empty, nothing is
    // stored and the result is S_Ok; the show flag is ignored.
    document = NewDocument(kind, fileName);
    if (document) documents_.push_back(document);
  });
}

host::Ref<host::IServerDocument> TServerModule::NewDocument(const std::string&, const std::string&) {
  return {};
}

host::HResult TServerModule::GetPreferencePage(const std::string& name, host::Ref<host::IInterface>& page) {
  page.Reset();
  if (preferencePages_) {
    // Keys are compared ignoring case while the map itself orders by exact text, so if two keys
    // match, the later one in map order wins.
    for (const auto& [key, factory] : *preferencePages_)
      if (SameText(key, name)) page = factory;
  }
  return host::S_Ok;
}

host::HResult TServerModule::GetPreferencePageCount(int& count) {
  count = 0;
  return host::S_Ok;
}

host::HResult TServerModule::SetPreferencesChanged(int& result) {
  result = 0;
  return host::S_Ok;
}

TServerModule* CurrentServerModule() { return gModule; }
void* OwnerWindowHandle() { return gOwnerWindow; }

}  // namespace quor
