#pragma once
// The Qt application object of the desktop library: made on first need and
// kept for the life of the process.
#include <string>

namespace qh {

// The widgets application; false (and nothing made) when there is no display.
bool MakeWidgetsApplication();
// An application for drawing: the offscreen platform when there is no display.
bool MakeDrawingApplication();
bool WidgetsApplicationExists();
// A modal box owned by the active window.
void ExecMessageBox(const std::string& caption, const std::string& text, int icon);

}  // namespace qh
