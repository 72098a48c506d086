#include "hostapp/paint/Application.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

#include "hostapp/server/Desktop.h"

namespace qh {

namespace {

// QApplication keeps references to argc and argv for its whole life.
int gArgc = 1;
char gProgramName[] = "quorhost";
char* gArgv[] = {gProgramName, nullptr};

QtMessageHandler gQtHandler = nullptr;

// Qt's note that no runtime folder is set says nothing a user can act on.
void FilterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  if (gQtHandler) return gQtHandler(type, context, message);
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

QMessageBox::Icon BoxIcon(int icon) {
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

bool MakeWidgetsApplication() {
  if (WidgetsApplicationExists()) return true;
  if (QCoreApplication::instance() || !HasDisplay()) return false;
  gQtHandler = qInstallMessageHandler(FilterQtMessage);
  new QApplication(gArgc, gArgv);  // lives as long as the process
  QApplication::setApplicationName(QStringLiteral("quorhost"));
  return true;
}

bool MakeDrawingApplication() {
  if (QCoreApplication::instance()) return true;
  if (!HasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return MakeWidgetsApplication();
}

bool WidgetsApplicationExists() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ExecMessageBox(const std::string& caption, const std::string& text, int icon) {
  QMessageBox box(BoxIcon(icon), QString::fromStdString(caption), QString::fromStdString(text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace qh
