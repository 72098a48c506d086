#pragma once
// quorhost render's pictures, drawn with the host's painters.
#include "hostapp/DesktopModule.h"

namespace qh {

// Writes the picture request asks for; messages on standard error. Returns
// the exit status (0 written, 3 an unknown name, nothing to draw, or a
// picture that cannot be written). Needs the drawing application.
int RenderPicture(const TRenderRequest& request);

}  // namespace qh
