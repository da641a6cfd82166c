#pragma once
// Copies part of a premultiplied 32-bit bitmap to a window or pixmap of the default visual.
#include <X11/Xlib.h>

#include "platform/GraphicsTypes.h"

namespace platform {
class CBitmap;
}

namespace platform::x11 {

// rcPart lies inside the bitmap; it lands at the same place of the drawable.
void PutBitmapPixels(Display* pDisplay, Drawable drawable, GC gc, const CBitmap& bitmap, const RECT& rcPart);
// The same, with the bitmap's origin placed at ptOrigin of the drawable.
void PutBitmapPixelsAt(Display* pDisplay, Drawable drawable, GC gc, const CBitmap& bitmap, const RECT& rcPart,
                       POINT ptOrigin);

}  // namespace platform::x11
