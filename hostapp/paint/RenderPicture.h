#pragma once
// quorhost render's pictures, drawn with the host's painters.
#include "hostapp/server/DesktopModule.h"

namespace qh {

// Writes the picture request asks for; messages on standard error. Returns
// the exit status (0 written, 2 a sheet of several pages without a page or
// a page it does not have, 3 an unknown name, nothing to draw, or a picture
// that cannot be written or that Qt could not draw whole). Needs the
// drawing application.
int RenderPicture(const TRenderRequest& request);

}  // namespace qh
