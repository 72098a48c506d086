#pragma once
// quorhost's main window: the plug-in's commands in a menu, documents in
// tabs, the message panel docked at the bottom. Its geometry is kept in the
// host's options store.
#include <QMainWindow>
#include <functional>

#include "host/Status.h"

class QMenu;
class QTabWidget;

namespace host {
class IServerDocument;
}

namespace qh {

class TDocumentTab;
class THostClient;
class TMessageDock;
class TMessagesPanel;

struct TMainWindowOptions {
  // Launches a plug-in command by name; empty when no plug-in is loaded.
  std::function<host::HResult(const std::string& command)> LaunchCommand;
};

class TMainWindow final : public QMainWindow {
 public:
  TMainWindow(TMessagesPanel& messages, TMainWindowOptions options);
  ~TMainWindow() override;

  // Becomes the client's main window (the owner of plug-in dialogs) and its
  // viewer of shown TEXT documents, until destroyed.
  void AttachTo(THostClient& client);

  // Opens a file in a tab (or brings its open tab forward); a file that
  // cannot be read is named in a message box. Returns the tab or nullptr.
  TDocumentTab* OpenFile(const QString& path);
  // Shows a TEXT document of the host in a read-only tab; false for other kinds.
  bool ShowDocument(host::IServerDocument& document);
  // Launches a plug-in command; a failure is shown in a message box.
  void RunCommand(const std::string& command);
  // Offers or withdraws the plug-in's commands.
  void SetCommandsAvailable(bool available);

  QTabWidget* Documents() const { return tabs_; }
  TMessageDock* MessageDock() const { return dock_; }
  QMenu* CommandsMenu() const { return commandsMenu_; }

  // Geometry and dock layout, read from and written to the options store.
  void RestoreGeometry();
  void SaveGeometry();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void MakeFileMenu();
  void MakeCommandsMenu();
  void ChooseFiles();
  int TabOf(const QString& path) const;
  void AddTab(TDocumentTab* tab);
  void CloseTab(int index);

  TMainWindowOptions options_;
  THostClient* client_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  TMessageDock* dock_ = nullptr;
  QMenu* commandsMenu_ = nullptr;
  bool commandRunning_ = false;
};

}  // namespace qh
