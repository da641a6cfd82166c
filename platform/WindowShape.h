#pragma once
// Round window corners as the rectangles IWindowHost::SetShape takes.
#include <vector>

#include "platform/GraphicsTypes.h"

namespace platform {

// The hard-edged round rectangle from (0, 0) to (nWidth + 1, nHeight + 1) with corner
// ellipses of the given diameters, leaving out the right and bottom edge as the classic
// round-rectangle region does: one span per run of rows with equal extent, covering exactly
// the window's nWidth × nHeight pixels or fewer. Empty when a size is below 1.
std::vector<RECT> BuildRoundRectSpans(int nWidth, int nHeight, int nEllipseWidth, int nEllipseHeight);

}  // namespace platform
