/*
 * Decides whether quorhost runs with a window system and creates the single QApplication when it
 * can. For drawing, the offscreen platform is chosen when no display is set. Message boxes go to
 * an installed hook first, otherwise to stderr in terminal runs, otherwise to a modal Qt box.
 * Machine keys are files under a folder taken from QUORHOST_MACHINE_KEYS or a fixed default.
 */
#include "hostapp/Desktop.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/Text.h"
#include "hostapp/Host.h"
#include "hostapp/Messages.h"

namespace qh {

namespace {

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return value && *value;
}

// QApplication keeps references to argc and argv for its whole life.
int gArgc = 1;
char gProgramName[] = "quorhost";
char* gArgv[] = {gProgramName, nullptr};

TMessageBoxHook& Hook() {
  static TMessageBoxHook hook;
  return hook;
}

QtMessageHandler gQtHandler = nullptr;

// Qt's note that no runtime folder is set says nothing a user can act on.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Dropped before chaining. Other messages go to the handler that was installed before; without
  // one, they are printed in Qt's log format.
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  if (gQtHandler) return gQtHandler(type, context, message);
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QMessageBox::Icon BoxIcon(int icon) {
  // Any other code, 0 included, shows the information icon.
  switch (icon) {
    case 1:
      return QMessageBox::Warning;
    case 2:
      return QMessageBox::Critical;
    default:
      return QMessageBox::Information;
  }
}

}  // namespace

bool HasDisplay() {
  return EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

bool EnsureWidgetsApplication() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  // An existing core application that is not a QApplication cannot be replaced, so the function
  // gives up; it also gives up when no display is set.
  if (QCoreApplication::instance() || !HasDisplay()) return false;
  // The previous handler is kept so that FilterQtMessage can pass the other messages on to it.
  gQtHandler = qInstallMessageHandler(FilterQtMessage);
  new QApplication(gArgc, gArgv);  // lives as long as the process
  QApplication::setApplicationName(QStringLiteral("quorhost"));
  return true;
}

void EnsureDrawingApplication() {
  if (QCoreApplication::instance()) return;
  // Runs only when no display variable is set, so QT_QPA_PLATFORM was empty or unset and nothing
  // meaningful is overwritten.
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EnsureWidgetsApplication();
}

bool DesktopMode() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void SetMessageBoxHook(TMessageBoxHook hook) { Hook() = std::move(hook); }

void ShowMessageBox(const std::string& caption, const std::string& text, int icon) {
  // An installed hook takes priority even in desktop mode.
  if (Hook()) return Hook()(caption, text, icon);
  if (!DesktopMode()) {
    // No window in a terminal run: the box is printed and taken as confirmed.
    TheHost().Workspace().Messages().FinishProgressLine();
    std::fprintf(stderr, "%s: %s\n", TerminalSafe(caption).c_str(), TerminalSafe(text).c_str());
    return;
  }
  QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

std::string MachineKeysFolder() {
  const char* root = std::getenv("QUORHOST_MACHINE_KEYS");
  // An empty QUORHOST_MACHINE_KEYS counts as unset; either way the folder ends with a delimiter.
  return quor::IncludeTrailingPathDelimiter(root && *root ? root : "/etc/quorhost/machine-keys");
}

bool MachineKeyExists(const std::string& key) {
  std::string relative = quor::NormalizePathDelims(key);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  if (relative.empty()) return false;
  std::error_code error;
  // The error_code overload turns a filesystem error into false instead of an exception.
  return std::filesystem::exists(MachineKeysFolder() + relative, error);
}

}  // namespace qh
