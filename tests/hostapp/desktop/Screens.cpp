// desktop_screens OUT-FOLDER: pictures of quorhost's main window for the
// README. It publishes the example's IC workbook into a scratch folder,
// replays that run's message log into the message panel and opens the
// example's libraries and one published integrated library in tabs.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "hostapp/server/Desktop.h"
#include "hostapp/server/Host.h"
#include "hostapp/desktop/DocumentTabs.h"
#include "hostapp/desktop/MainWindow.h"
#include "hostapp/desktop/MessageDock.h"

namespace {

// QUOR_SOURCE_DIR comes from the build; the trailing slash lets the example paths below be
// appended directly.
const std::string cSystem = std::string(QUOR_SOURCE_DIR) + "/examples/component-system/";

// Single quotes keep shell words together, as in "Component Record" and "ICs Component
// Record.xls".
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Publishes the IC workbook into folder; returns false when quorhost failed.
bool PublishExample(const std::string& folder) {
  // quorhost is expected in the same folder as this program.
  const std::string quorhost = QCoreApplication::applicationDirPath().toStdString() + "/quorhost";
  const std::string command = Quoted(quorhost) + " --quiet publish " +
                              Quoted(cSystem + "Component Record/ICs Component Record.xls") +
                              " --component-system " + Quoted(cSystem) + " --target " + Quoted(folder) +
                              " >/dev/null";
  const int status = std::system(command.c_str());
  // system gives -1 when no shell could run; exit codes 0 and 1 both count as published, while a
  // signal or a higher code does not.
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

// A workbook's message log ("Class","Source","Text" lines) posted again.
void ReplayLog(const std::string& path) {
  std::ifstream log(path);
  std::string line;
  std::getline(log, line);  // the column names
  while (std::getline(log, line)) {
    // Drops the CR of a CRLF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t first = line.find("\",\"");
    // Finds the two "," separators; for "Error","QuorLibMaker","x", first is 6 and second is 21.
    const std::size_t second = first == std::string::npos ? first : line.find("\",\"", first + 3);
    // Lines with fewer than three fields, or no room left for a closing quote, are skipped.
    if (second == std::string::npos || line.size() < second + 4) continue;
    const std::string messageClass = line.substr(1, first - 1);
    const std::string source = line.substr(first + 3, second - first - 3);
    // Continuing the example: class is substr(1, 5) "Error", source substr(9, 12) "QuorLibMaker",
    // and with size 26 the text is substr(24, 1) "x", without its closing quote.
    const std::string text = line.substr(second + 3, line.size() - second - 4);
    // Status messages are posted as progress messages, as the host's own run would show them.
    qh::TheHost().Workspace().Messages().AddMessage(messageClass, text, source, "", "", "", 0,
                                                    messageClass == "Status", "", "");
  }
}

QString FirstIntLib(const QString& folder) {
  // Subfolders are searched too; the first match found is used, and an empty string means none.
  QDirIterator it(folder, {QStringLiteral("*AMP OPAMP.IntLib")}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

bool Save(QWidget& window, const QString& folder, const char* name) {
  // Waiting lets pending layout and painting finish before the grab.
  QTest::qWait(50);
  const QString path = folder + '/' + name;
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", path.toUtf8().constData());
  return saved;
}

void Select(qh::TDocumentTab* tab, const char* name) {
  // Only library tabs can select an item; other tabs, and the null tab of a failed open, are
  // passed over because dynamic_cast of null gives null.
  if (auto* library = dynamic_cast<qh::TLibraryTab*>(tab)) library->Select(QString::fromUtf8(name));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: desktop_screens OUT-FOLDER\n", stderr);
    // Wrong argument count exits with status 2.
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(out);
  // The pictures never see the user's options or messages on a terminal.
  const QString scratch = QDir::temp().filePath(QStringLiteral("desktop-screens-%1").arg(QCoreApplication::applicationPid()));
  QDir().mkpath(scratch + "/config");
  setenv("QUORHOST_CONFIG_DIR", (scratch + "/config").toLocal8Bit().constData(), 1);
  qh::EnsureDrawingApplication();
  qh::TheHost().Workspace().Messages().SetEcho(false);

  const std::string published = (scratch + "/published/").toStdString();
  // If publishing fails, pictures are still taken of the two example libraries, but with no
  // replayed messages and no integrated library tab.
  const bool havePublished = PublishExample(published);
  if (havePublished) ReplayLog(published + "ICs Component Record.log");

  // The launcher reports success without running anything.
  qh::TMainWindow window(qh::TheHost().Workspace().Messages(), {[](const std::string&) { return host::S_Ok; }});
  window.resize(1280, 800);
  window.show();
  const QString system = QString::fromStdString(cSystem);
  // Tab order is symbols, footprints, then the integrated library; the indexes used for saving
  // rely on this order.
  Select(window.OpenFile(system + "Schematic/Analog.SchLib"), "LM358");
  Select(window.OpenFile(system + "Footprint/ICs.PcbLib"), "SOIC-8");
  const QString intLib = havePublished ? FirstIntLib(QString::fromStdString(published)) : QString();
  if (!intLib.isEmpty()) Select(window.OpenFile(intLib), "LM358DR");

  // The messages came before the window had its size: show the latest.
  QTest::qWait(50);
  window.MessageDock()->List()->scrollToBottom();
  // Combined with &=, every picture is attempted even after one fails to save.
  bool saved = true;
  window.Documents()->setCurrentIndex(0);
  saved &= Save(window, out, "main-window-symbols.png");
  window.Documents()->setCurrentIndex(1);
  saved &= Save(window, out, "main-window-footprints.png");
  // The third tab exists only when an integrated library was found and opened.
  if (window.Documents()->count() > 2) {
    window.Documents()->setCurrentIndex(2);
    saved &= Save(window, out, "main-window-intlib.png");
  }
  window.close();
  QDir(scratch).removeRecursively();
  // Exits 1 if any picture could not be written.
  return saved ? 0 : 1;
}
