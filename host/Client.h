#pragma once
// The host client and the server-module side of the plug-in framework.
#include <string>

#include "host/Interface.h"

namespace host {

class IServerDocument;
class IServerPanel;
class IOptionsManager;
class ICommandLauncher;
class IProcessControl;

// An object the host treats as "current" after a command (the post-command
// step invokes its single argument-less operation).
class IHostObject : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A01}"};
  virtual HResult Invoke() = 0;
};

class IStatusBar : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A02}"};
  virtual HResult SetPanelText(int panel, const std::string& text) = 0;
};

// A document opened by the client (kinds "SchLib", "PcbLib", "TEXT",
// "IntegratedLibrary"; compared without regard to case).
class IServerDocument : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A03}"};
  virtual std::string FileName() = 0;
  virtual std::string Kind() = 0;
  virtual bool Modified() = 0;
  virtual HResult SetModified(bool modified) = 0;
  virtual HResult Save() = 0;
  // Drops unsaved changes and forgets the document.
  virtual HResult Close() = 0;
  // Argument-less shut-down operation called when a server module destroys
  // one of its documents.
  virtual HResult ShutDown() = 0;
};

// A document that can be made the active one of the workspace (the
// argument-less activation of an opened library package).
class IActivatable : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A0B}"};
  virtual HResult Activate() = 0;
};

class IServerPanel : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A04}"};
  virtual std::string Name() = 0;
};

class IClient : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A05}"};
  virtual HResult GetMainWindowHandle(void*& handle) = 0;
  // "SCH" or "PCB"; the module is then asked for its editor interface.
  virtual HResult GetServerModuleByName(const std::string& name, Ref<IInterface>& module) = 0;
  virtual HResult GetOptionsManager(Ref<IOptionsManager>& manager) = 0;
  // Empty reference when there is no current object.
  virtual HResult GetCurrentObject(Ref<IHostObject>& object) = 0;
  virtual HResult GetStatusBar(Ref<IStatusBar>& bar) = 0;
  virtual HResult OpenDocument(const std::string& kind, const std::string& fileName,
                               Ref<IServerDocument>& document) = 0;
  virtual HResult ShowDocument(IServerDocument* document) = 0;
  // Runs a host process such as "WorkspaceManager:CloseObject" with its
  // parameter text.
  virtual HResult RunProcess(const std::string& process, const std::string& parameters) = 0;
  // Lets the host's event loop run once when there is one.
  virtual HResult ProcessPendingMessages() = 0;
};

// Options store: per server name a reader and a writer of text values.
class IOptionsReader : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A06}"};
  virtual HResult ReadString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::string& value) = 0;
};

class IOptionsWriter : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A07}"};
  virtual HResult WriteString(const std::string& section, const std::string& key,
                              const std::string& value) = 0;
};

class IOptionsManager : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A08}"};
  virtual HResult GetOptionsReader(const std::string& serverName, int flags,
                                   Ref<IOptionsReader>& reader) = 0;
  virtual HResult GetOptionsWriter(const std::string& serverName, Ref<IOptionsWriter>& writer) = 0;
};

// The plug-in side, answered by TServerModule.
class ICommandLauncher : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A09}"};
  virtual HResult LaunchCommand(const std::string& command, const std::string& parameters,
                                int further, IInterface* context) = 0;
  struct CommandStatus {
    int a = -1;
    int b = 0;
    int c = -1;
    bool checked = false;
    bool enabled = false;
  };
  virtual HResult GetCommandStatus(const std::string& command, IInterface* context,
                                   CommandStatus& status) = 0;
};

class IProcessControl : public IInterface {
 public:
  static constexpr Iid IID{"{6A5D3C40-8E1B-4C9D-9F1A-2B7E4C0D1A0A}"};
  virtual HResult GetProcessDepth(int& depth) = 0;
  virtual HResult SetProcessDepth(int depth) = 0;
  virtual HResult IncrementProcessDepth() = 0;
  virtual HResult DecrementProcessDepth() = 0;
};

// The main server-module interface, operations in the host's order.
class IServerModule : public IInterface {
 public:
  static constexpr Iid IID{"{CF7702C4-5044-49E3-BE46-37B9F8FB8203}"};
  virtual HResult ReceiveIdle() = 0;                                            // 1
  virtual HResult ReceiveNotification(IInterface* notification) = 0;            // 2
  virtual HResult CreateDocument(const std::string& kind, const std::string& fileName,
                                 Ref<IServerDocument>& document) = 0;          // 3
  virtual HResult DestroyDocument(IServerDocument* document) = 0;              // 4
  virtual HResult GetClient(Ref<IClient>& client) = 0;                         // 5
  virtual HResult GetCommandLauncher(Ref<ICommandLauncher>& launcher) = 0;     // 6
  virtual HResult GetDocumentCount(int& count) = 0;                            // 7
  virtual HResult GetDocument(int index, Ref<IServerDocument>& document) = 0;  // 8
  virtual HResult GetModuleHandle(void*& handle) = 0;                          // 9
  virtual HResult GetModuleName(std::string& name) = 0;                        // 10
  virtual HResult GetProcessControl(Ref<IProcessControl>& control) = 0;        // 11
  virtual HResult GetPanelCount(int& count) = 0;                               // 12
  virtual HResult GetPanel(int index, Ref<IServerPanel>& panel) = 0;           // 13
  virtual HResult CreateOptionsView(const std::string& kind, Ref<IInterface>& view) = 0;  // 14
  virtual HResult CreateServerPanel(IInterface* form, Ref<IInterface>& panel) = 0;        // 15
  virtual HResult CreateServerView(IInterface* form, IInterface* document,
                                   Ref<IInterface>& view) = 0;                 // 16
  virtual HResult RemovePanel(IServerPanel* panel) = 0;                        // 17
  virtual HResult AddPanel(IServerPanel* panel) = 0;                           // 18
  virtual HResult CreateDocumentShowOrHide(const std::string& kind, const std::string& fileName,
                                           bool show, Ref<IServerDocument>& document) = 0;  // 19
};

class IPreferencePages : public IInterface {
 public:
  static constexpr Iid IID{"{37898B64-0BA4-498D-8C2F-9355A98BAA40}"};
  virtual HResult GetPreferencePage(const std::string& name, Ref<IInterface>& page) = 0;
  virtual HResult GetPreferencePageCount(int& count) = 0;
  virtual HResult SetPreferencesChanged(int& result) = 0;
};

}  // namespace host
