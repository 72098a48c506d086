// quorhost gui [FILE...]: the host as a desktop program.
#include <cstdio>

#include "hostapp/server/Desktop.h"
#include "hostapp/server/DesktopModule.h"
#include "hostapp/cli/Verbs.h"

namespace qh {

const TVerbHelp cGuiHelp = {
    "usage: quorhost gui [FILE...]\n"
    "\n"
    "The host window: the plug-in's commands in the QuorLibMaker menu, documents in\n"
    "tabs, the message panel at the bottom. Quit with Ctrl+Q. Each FILE, a .SchLib,\n"
    ".PcbLib, .IntLib, .LibPkg, .PCB3DLib, KiCad library (.kicad_sym, .kicad_mod, .pretty)\n"
    "or text file (.txt, .log, .csv), opens in a tab.\n",
    {},
    "Needs a display; without one, run it under a virtual X server.\n"
    "\n"
    "exit status: 0 the window was closed, 3 there is no display.\n"
    "\n"
    "example:\n"
    "  xvfb-run -a quorhost gui examples/component-system/Schematic/Analog.SchLib\n"};

namespace {

const char* const cNeedsDisplay = "quorhost: gui needs a display: set DISPLAY, or run it under xvfb-run -a\n";

}  // namespace

int VerbGui(const TGlobalOptions& options, const std::vector<std::string>& args) {
  // Only the operands are used, and RunGui receives them as the files to open.
  const TVerbArgs gui = ParseVerbArgs("gui", cGuiHelp, args);
  // Qt is loaded only once a display is known to exist.
  if (!HasDisplay()) {
    std::fputs(cNeedsDisplay, stderr);
    // 3 is the status the help text gives for "there is no display".
    return 3;
  }
  IDesktopModule* desktop = DesktopModule();
  // A missing module returns 3 without printing anything here.
  if (!desktop) return 3;
  // A display may be known and the widgets application still fail to start. That case gets the
  // same message.
  if (!desktop->EnsureWidgetsApplication()) {
    std::fputs(cNeedsDisplay, stderr);
    return 3;
  }
  // The command's exit status is whatever RunGui returns once the window closes.
  return desktop->RunGui(options.PluginPath, gui.Operands());
}

}  // namespace qh
