/*
 * Builds the main window and routes files and host documents into its tab widget. OpenFile and
 * ShowDocument both look for an existing tab through TabKey before adding one, so a path already
 * open is brought forward or refreshed rather than opened twice. The QuorLibMaker menu runs
 * plug-in commands through options_.LaunchCommand. The commandRunning_ flag, set around that call,
 * is also read by SetCommandsAvailable and closeEvent, which keeps the menu disabled and quitting
 * refused while a command runs. AttachTo registers this window and ShowDocument with the client;
 * the destructor withdraws both. Geometry and dock state are stored as Base64 strings under the
 * "quorhost" server's "MainWindow" section.
 */
#include "hostapp/desktop/MainWindow.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

#include "common/Text.h"
#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "common/Files.h"
#include "hostapp/documents/TextDocument.h"
#include "hostapp/desktop/DocumentTabs.h"
#include "hostapp/desktop/MessageDock.h"

namespace qh {

namespace {

// The plug-in's commands as the design environment offers them.
struct TPluginCommand {
  // The menu text, with & marking the mnemonic letter.
  const char* Caption;
  // The name handed to LaunchCommand, also kept as the action's data.
  const char* Command;
};

constexpr TPluginCommand cPluginCommands[] = {
    {"&Library Builder...", "RunQuorLibMaker"},
    {"&Batch Mode...", "RunBatchMode"},
};

// The host's own options: the window's geometry and dock layout.
constexpr const char* cOptionsServer = "quorhost";
constexpr const char* cWindowSection = "MainWindow";
constexpr const char* cGeometryKey = "Geometry";
constexpr const char* cStateKey = "State";
// The icon argument given to ShowMessageBox for every failure this window reports.
constexpr int cErrorIcon = 2;

// Returns the decoded value, or an empty array when the manager, the reader or the read fails;
// callers treat empty as nothing stored.
QByteArray ReadOption(const char* key) {
  host::Ref<host::IOptionsManager> manager;
  host::Ref<host::IOptionsReader> reader;
  std::string value;
  if (host::Failed(TheHost().Client().GetOptionsManager(manager)) || !manager ||
      host::Failed(manager->GetOptionsReader(cOptionsServer, 0, reader)) || !reader ||
      host::Failed(reader->ReadString(cWindowSection, key, "", value)))
    return {};
  // The store holds strings while saveGeometry and saveState produce binary data, hence the Base64
  // round trip with WriteOption.
  return QByteArray::fromBase64(QByteArray::fromStdString(value));
}

// Without a manager or writer the value is silently dropped; the result of WriteString is not
// looked at.
void WriteOption(const char* key, const QByteArray& value) {
  host::Ref<host::IOptionsManager> manager;
  host::Ref<host::IOptionsWriter> writer;
  if (host::Failed(TheHost().Client().GetOptionsManager(manager)) || !manager ||
      host::Failed(manager->GetOptionsWriter(cOptionsServer, writer)) || !writer)
    return;
  writer->WriteString(cWindowSection, key, value.toBase64().toStdString());
}

// Tabs are matched by DocumentKey of the path, so two paths compare by that key rather than as raw
// text.
QString TabKey(const QString& path) { return QString::fromStdString(DocumentKey(path.toStdString())); }

}  // namespace

// MakeCommandsMenu must run before SetCommandsAvailable below, which dereferences commandsMenu_.
TMainWindow::TMainWindow(TMessagesPanel& messages, TMainWindowOptions options) : options_(std::move(options)) {
  setWindowTitle(QStringLiteral("quorhost"));
  setObjectName(QStringLiteral("MainWindow"));
  tabs_ = new QTabWidget;
  tabs_->setDocumentMode(true);
  tabs_->setTabsClosable(true);
  tabs_->setMovable(true);
  connect(tabs_, &QTabWidget::tabCloseRequested, this, [this](int index) { CloseTab(index); });
  setCentralWidget(tabs_);
  dock_ = new TMessageDock(messages, this);
  addDockWidget(Qt::BottomDockWidgetArea, dock_);
  MakeFileMenu();
  MakeCommandsMenu();
  menuBar()->addMenu(QStringLiteral("&View"))->addAction(dock_->toggleViewAction());
  SetCommandsAvailable(static_cast<bool>(options_.LaunchCommand));
  resize(1200, 800);
}

// Only an attached window unregisters; the empty viewer and null handle stop the client calling
// into a destroyed window.
TMainWindow::~TMainWindow() {
  if (!client_) return;
  client_->SetDocumentViewer({});
  client_->SetMainWindowHandle(nullptr);
}

void TMainWindow::AttachTo(THostClient& client) {
  client_ = &client;
  client.SetMainWindowHandle(static_cast<QWidget*>(this));
  // The lambda captures this; the destructor clears it so it never outlives the window.
  client.SetDocumentViewer([this](host::IServerDocument& document) { return ShowDocument(document); });
}

void TMainWindow::MakeFileMenu() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Open..."), QKeySequence::Open, this, [this] { ChooseFiles(); });
  file->addAction(QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_W), this,
                  [this] { CloseTab(tabs_->currentIndex()); });
  file->addSeparator();
  QAction* quit = file->addAction(QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, [this] { close(); });
  // An application-wide shortcut, so Ctrl+Q also quits while a floating dock has focus.
  quit->setShortcutContext(Qt::ApplicationShortcut);
}

void TMainWindow::MakeCommandsMenu() {
  commandsMenu_ = menuBar()->addMenu(QStringLiteral("&QuorLibMaker"));
  for (const TPluginCommand& command : cPluginCommands) {
    const std::string name = command.Command;
    // name is captured by value because the loop's local string ends with each iteration.
    QAction* action = commandsMenu_->addAction(QString::fromUtf8(command.Caption), this, [this, name] { RunCommand(name); });
    action->setData(QString::fromStdString(name));
    action->setStatusTip(QStringLiteral("Launches the plug-in command %1").arg(QString::fromStdString(name)));
  }
}

void TMainWindow::SetCommandsAvailable(bool available) {
  // All three conditions must hold: with no LaunchCommand the menu stays disabled even when
  // RunCommand passes true.
  commandsMenu_->setEnabled(available && options_.LaunchCommand && !commandRunning_);
}

void TMainWindow::RunCommand(const std::string& command) {
  // The command runs the event loop while it works: it must not start twice.
  if (commandRunning_ || !options_.LaunchCommand) return;
  commandRunning_ = true;
  SetCommandsAvailable(false);
  statusBar()->showMessage(QStringLiteral("Running %1...").arg(QString::fromStdString(command)));
  // Blocks until the command returns; commandRunning_ is cleared only afterwards.
  const host::HResult status = options_.LaunchCommand(command);
  commandRunning_ = false;
  SetCommandsAvailable(true);
  statusBar()->clearMessage();
  if (host::Succeeded(status)) return;
  // Falls back to a sentence naming the command when the host gives no description.
  const std::string& why = TheHost().ErrorDescription();
  ShowMessageBox(command, why.empty() ? "The command " + command + " failed." : why, cErrorIcon);
}

void TMainWindow::ChooseFiles() {
  const QStringList paths =
      QFileDialog::getOpenFileNames(this, QStringLiteral("Open"), QString(), OpenFileFilter());
  // Each chosen file opens on its own; one that fails shows its own message box and the others
  // still open.
  for (const QString& path : paths) OpenFile(path);
}

int TMainWindow::TabOf(const QString& path) const {
  const QString key = TabKey(path);
  for (int i = 0; i < tabs_->count(); ++i)
    if (TabKey(static_cast<TDocumentTab*>(tabs_->widget(i))->Path()) == key) return i;
  return -1;
}

void TMainWindow::AddTab(TDocumentTab* tab) {
  const int index = tabs_->addTab(tab, QFileInfo(tab->Path()).fileName());
  tabs_->setTabToolTip(index, tab->Path());
  tabs_->setCurrentIndex(index);
}

void TMainWindow::CloseTab(int index) {
  QWidget* tab = tabs_->widget(index);
  if (!tab) return;
  // removeTab does not delete the widget; deleteLater destroys it once control returns to the
  // event loop, not while one of its own events may still be running.
  tabs_->removeTab(index);
  tab->deleteLater();
}

TDocumentTab* TMainWindow::OpenFile(const QString& path) {
  // An open file is only brought forward; it is not read again.
  if (const int open = TabOf(path); open >= 0) {
    tabs_->setCurrentIndex(open);
    return static_cast<TDocumentTab*>(tabs_->widget(open));
  }
  QString error;
  TDocumentTab* tab = MakeDocumentTab(path, error);
  if (!tab) {
    ShowMessageBox("Open", error.toStdString(), cErrorIcon);
    return nullptr;
  }
  AddTab(tab);
  return tab;
}

bool TMainWindow::ShowDocument(host::IServerDocument& document) {
  // Other kinds return false and leave the tabs untouched.
  if (!quor::SameText(document.Kind(), "TEXT")) return false;
  const QString path = QString::fromStdString(document.FileName());
  std::string text;
  // A TTextDocument supplies its text from memory; any other TEXT document is read from its file.
  if (const auto* textDocument = dynamic_cast<TTextDocument*>(&document))
    text = textDocument->Text();
  else
    quor::ReadFileText(document.FileName(), text);
  const int open = TabOf(path);
  // A tab for the same path that is not a text tab, such as a library tab, is closed and replaced;
  // an existing text tab is refreshed in place.
  auto* tab = open >= 0 ? dynamic_cast<TTextTab*>(tabs_->widget(open)) : nullptr;
  if (tab) {
    tab->SetText(QString::fromStdString(text));
    tabs_->setCurrentWidget(tab);
  } else {
    if (open >= 0) CloseTab(open);
    AddTab(new TTextTab(path, QString::fromStdString(text)));
  }
  return true;
}

void TMainWindow::RestoreGeometry() {
  const QByteArray geometry = ReadOption(cGeometryKey);
  // An empty value means nothing stored or a failed read, and the window keeps the 1200x800 size
  // from the constructor.
  if (!geometry.isEmpty()) restoreGeometry(geometry);
  const QByteArray state = ReadOption(cStateKey);
  if (!state.isEmpty()) restoreState(state);
}

void TMainWindow::SaveGeometry() {
  WriteOption(cGeometryKey, saveGeometry());
  WriteOption(cStateKey, saveState());
}

void TMainWindow::closeEvent(QCloseEvent* event) {
  // A running command owns the event loop; quitting waits until it returned.
  if (commandRunning_) {
    statusBar()->showMessage(QStringLiteral("A command is running; quit when it has finished."));
    event->ignore();
    return;
  }
  // Geometry is saved only when the close is accepted.
  SaveGeometry();
  event->accept();
}

}  // namespace qh
