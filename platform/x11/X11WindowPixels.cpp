// What the host puts on the screen: presented pixels, the window's shape and its icon.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <vector>

#include "platform/Canvas.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PutPixels.h"
#include "platform/x11/X11WindowHost.h"

namespace platform::x11 {

// Draws only the part of rcClient covered by both the bitmap and the client area; e.g. rcClient
// {0,0,500,500} with a 300x200 bitmap on a 400x400 window draws {0,0,300,200}. The GC is made on
// first use and freed in DestroyNative.
void CX11WindowHost::Present(const CBitmap& bitmap, const RECT& rcClient) {
    if (!Exists()) return;
    RECT rcBitmap{0, 0, bitmap.Width(), bitmap.Height()};
    RECT rcPart;
    if (!IntersectRect(rcPart, rcClient, rcBitmap) || !IntersectRect(rcPart, rcPart, GetClientArea())) return;
    if (!m_gc) m_gc = XCreateGC(m_pDisplay, m_window, 0, nullptr);
    PutBitmapPixels(m_pDisplay, m_window, m_gc, bitmap, rcPart);
}

// A null or empty list removes the shape and the window is rectangular again. Empty spans are
// skipped, so if every span is empty the shape becomes empty. Coordinates are narrowed to X's
// 16-bit rectangle fields.
void CX11WindowHost::SetShape(const RECT* pSpans, size_t nCount) {
    if (!Exists() || !m_connection.HasShape()) return;
    if (!pSpans || nCount == 0) {
        XShapeCombineMask(m_pDisplay, m_window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rects;
    rects.reserve(nCount);
    for (size_t i = 0; i < nCount; ++i) {
        const RECT& rc = pSpans[i];
        if (IsRectEmpty(rc)) continue;
        rects.push_back(XRectangle{static_cast<short>(rc.left), static_cast<short>(rc.top),
                                   static_cast<unsigned short>(RectWidth(rc)),
                                   static_cast<unsigned short>(RectHeight(rc))});
    }
    XShapeCombineRectangles(m_pDisplay, m_window, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
}

void CX11WindowHost::SetIcon(const CBitmap& icon) {
    // Only top-level windows get an icon.
    if (!Exists() || m_pParent) return;
    const int nWidth = icon.Width();
    const int nHeight = icon.Height();
    // The property holds width, height and then straight (not premultiplied) ARGB pixels,
    // each in a long as Xlib passes 32-bit items.
    std::vector<unsigned long> data;
    data.reserve(2 + static_cast<size_t>(nWidth) * nHeight);
    data.push_back(static_cast<unsigned long>(nWidth));
    data.push_back(static_cast<unsigned long>(nHeight));
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const uint32_t dwPixel = icon.GetPixel(x, y);
            const uint32_t nAlpha = dwPixel >> 24;
            uint32_t dwStraight = 0;
            if (nAlpha) {
                // Rounded division undoes premultiplication and caps at 255; e.g. alpha 128 and
                // channel 64 give (64*255+64)/128 = 128. Fully transparent pixels are written as
                // 0.
                auto unpremultiply = [nAlpha](uint32_t nChannel) { return std::min(255u, (nChannel * 255 + nAlpha / 2) / nAlpha); };
                dwStraight = (nAlpha << 24) | (unpremultiply((dwPixel >> 16) & 0xFF) << 16) |
                             (unpremultiply((dwPixel >> 8) & 0xFF) << 8) | unpremultiply(dwPixel & 0xFF);
            }
            data.push_back(dwStraight);
        }
    }
    XChangeProperty(m_pDisplay, m_window, m_connection.GetAtoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

}  // namespace platform::x11
