#pragma once
// The host's one Qt application object, created only when something needs
// windows or drawing: headless verbs never make one, nor load Qt
// (hostapp/DesktopModule.h).
#include <functional>
#include <string>

namespace qh {

// A display the window system can use: $QT_QPA_PLATFORM, $DISPLAY or
// $WAYLAND_DISPLAY is set.
bool HasDisplay();

// The widgets application, created on first use; false (and nothing made)
// when there is no display.
bool EnsureWidgetsApplication();

// An application for drawing without a display: the offscreen platform is
// chosen when there is none. False when the desktop library cannot be loaded.
bool EnsureDrawingApplication();

// Whether windows are shown (a widgets application exists): the message box
// is then a real modal box.
bool DesktopMode();

// Tests replace the modal message box by a recorder (nullptr: the box).
using TMessageBoxHook = std::function<void(const std::string& caption, const std::string& text, int icon)>;
void SetMessageBoxHook(TMessageBoxHook hook);
// The common message box: a modal box in desktop mode, else "Caption: text"
// on standard error; taken as confirmed.
void ShowMessageBox(const std::string& caption, const std::string& text, int icon);

// The folder tree of machine-wide registry keys: $QUORHOST_MACHINE_KEYS,
// else /etc/quorhost/machine-keys; key "\A\B" is the entry A/B below it.
std::string MachineKeysFolder();
bool MachineKeyExists(const std::string& key);

}  // namespace qh
