// quorhost gui [FILE...]: the host as a desktop program.
#include <cstdio>

#include "hostapp/Desktop.h"
#include "hostapp/DesktopModule.h"
#include "hostapp/Verbs.h"

namespace qh {

const char* const cGuiHelp =
    "usage: quorhost gui [FILE...]\n"
    "\n"
    "The host window: the plug-in's commands in the QuorLibMaker menu, documents in\n"
    "tabs, the message panel at the bottom. Quit with Ctrl+Q.\n"
    "\n"
    "  FILE         a .SchLib, .PcbLib, .IntLib, .LibPkg, .PCB3DLib, KiCad library\n"
    "               (.kicad_sym, .kicad_mod, .pretty) or text file (.txt, .log, .csv) to open\n"
    "  -h, --help   this text\n"
    "\n"
    "Needs a display; without one, run it under a virtual X server.\n"
    "\n"
    "exit status: 0 the window was closed, 3 there is no display.\n"
    "\n"
    "example:\n"
    "  xvfb-run -a quorhost gui examples/component-system/Schematic/Analog.SchLib\n";

namespace {

const char* const cNeedsDisplay = "quorhost: gui needs a display: set DISPLAY, or run it under xvfb-run -a\n";

struct TGuiOptions {
  std::vector<std::string> Files;
  bool Help = false;
};

// Every argument not starting with '-' becomes a file, kept in the given order. Parsing goes on
// after --help, so an unknown option later on the line still throws EUsage.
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

}  // namespace

int VerbGui(const TGlobalOptions& options, const std::vector<std::string>& args) {
  // Arguments are parsed before the display check, so --help and usage errors work without a
  // display.
  const TGuiOptions gui = ParseGuiOptions(args);
  if (gui.Help) {
    std::fputs(cGuiHelp, stdout);
    return 0;
  }
  // Qt is loaded only once a display is known to exist.
  if (!HasDisplay()) {
    std::fputs(cNeedsDisplay, stderr);
    return 3;
  }
  // A null module gives status 3 with no message. The two display failures both print
  // cNeedsDisplay first.
  IDesktopModule* desktop = DesktopModule();
  if (!desktop) return 3;
  if (!desktop->EnsureWidgetsApplication()) {
    std::fputs(cNeedsDisplay, stderr);
    return 3;
  }
  // The status RunGui returns becomes the verb's exit status, and the plug-in path comes from the
  // global options.
  return desktop->RunGui(options.PluginPath, gui.Files);
}

}  // namespace qh
