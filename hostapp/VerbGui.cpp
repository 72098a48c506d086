// quorhost gui [FILE...]: the host as a desktop program.
#include <QApplication>

#include <cstdio>

#include "hostapp/Desktop.h"
#include "hostapp/Host.h"
#include "hostapp/PluginLoader.h"
#include "hostapp/Verbs.h"
#include "hostapp/desktop/MainWindow.h"

namespace qh {

const char* const cGuiHelp =
    "usage: quorhost gui [FILE...]\n"
    "\n"
    "The host window: the plug-in's commands in the QuorLibMaker menu, documents in\n"
    "tabs, the message panel at the bottom. Quit with Ctrl+Q.\n"
    "\n"
    "  FILE         a .SchLib, .PcbLib, .IntLib or text file (.txt, .log, .csv) to open\n"
    "  -h, --help   this text\n"
    "\n"
    "Needs a display; without one, run it under a virtual X server.\n"
    "\n"
    "exit status: 0 the window was closed, 3 there is no display.\n"
    "\n"
    "example:\n"
    "  xvfb-run -a quorhost gui examples/component-system/Schematic/Analog.SchLib\n";

namespace {


struct TGuiOptions {
  std::vector<std::string> Files;
  bool Help = false;
};

TGuiOptions ParseGuiOptions(const std::vector<std::string>& args) {
  TGuiOptions options;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h")
      options.Help = true;
    else if (!arg.empty() && arg[0] == '-')
      throw EUsage{"gui: unknown option " + arg};
    else
      options.Files.push_back(arg);
  }
  return options;
}

void ReportLoadFailure(TMainWindow& window, const std::string& error) {
  // The window still shows documents; only the commands are withdrawn.
  TheHost().Workspace().Messages().AddMessage("Error", error, "quorhost", "", "", "", 0, false, "", "");
  window.SetCommandsAvailable(false);
}

}  // namespace

int VerbGui(const TGlobalOptions& options, const std::vector<std::string>& args) {
  const TGuiOptions gui = ParseGuiOptions(args);
  if (gui.Help) {
    std::fputs(cGuiHelp, stdout);
    return 0;
  }
  if (!EnsureWidgetsApplication()) {
    std::fputs("quorhost: gui needs a display: set DISPLAY, or run it under xvfb-run -a\n", stderr);
    return 3;
  }
  TPluginLoader loader;  // outlives the window, whose commands it launches
  TMainWindow window(TheHost().Workspace().Messages(),
                     {[&loader](const std::string& command) { return loader.Launch(command, ""); }});
  // The plug-in asks for its dialogs' owner when it is loaded: the window comes first.
  window.AttachTo(TheHost().Client());
  window.RestoreGeometry();
  window.show();
  for (const std::string& file : gui.Files) window.OpenFile(QString::fromStdString(file));
  if (const std::string error = loader.Load(options.PluginPath); !error.empty()) ReportLoadFailure(window, error);
  return QApplication::exec();
}

}  // namespace qh
