/*
 * Copies a rectangle of a CBitmap's 32-bit pixels to an X drawable, at the part's own bitmap
 * coordinates shifted by an origin. When the default visual lays out pixels the way the bitmap
 * stores its words, an XImage is wrapped around the bitmap's own memory and sent with one
 * XPutImage. Otherwise the part is repacked pixel by pixel into a separately allocated image, with
 * each channel scaled to the visual's masks. The bitmap only lends its memory, so it must stay
 * alive for the call.
 */
#include "platform/x11/X11PutPixels.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/Canvas.h"

namespace platform::x11 {

namespace {

// The bitmap's words are 0xAARRGGBB in native order; a 24-bit true-colour visual with
// 32-bit little-endian pixels reads them as they are (the alpha byte is padding to it).
bool VisualTakesBitmapWords(Display* pDisplay, const XImage& image) {
    // The colour masks come from the screen's default visual, while bits per pixel and byte order
    // are what XCreateImage chose for the image.
    const Visual* pVisual = DefaultVisual(pDisplay, DefaultScreen(pDisplay));
    return image.bits_per_pixel == 32 && image.byte_order == LSBFirst && pVisual->red_mask == 0xFF0000 &&
           pVisual->green_mask == 0x00FF00 && pVisual->blue_mask == 0x0000FF;
}

}  // namespace

// With origin {0,0}, bitmap coordinates are drawable coordinates.
void PutBitmapPixels(Display* pDisplay, Drawable drawable, GC gc, const CBitmap& bitmap, const RECT& rcPart) {
    PutBitmapPixelsAt(pDisplay, drawable, gc, bitmap, rcPart, POINT{0, 0});
}

void PutBitmapPixelsAt(Display* pDisplay, Drawable drawable, GC gc, const CBitmap& bitmap, const RECT& rcPart,
                       POINT ptOrigin) {
    // An empty part returns before any X request is made.
    if (IsRectEmpty(rcPart)) return;
    const int nScreen = DefaultScreen(pDisplay);
    // The const is cast away only because XCreateImage takes a char*; the image is only read from,
    // by XPutImage.
    char* pData = reinterpret_cast<char*>(const_cast<uint32_t*>(bitmap.Pixels()));
    XImage* pImage = XCreateImage(pDisplay, DefaultVisual(pDisplay, nScreen), DefaultDepth(pDisplay, nScreen), ZPixmap,
                                  0, pData, bitmap.Width(), bitmap.Height(), 32, bitmap.StridePixels() * 4);
    if (!pImage) return;
    if (VisualTakesBitmapWords(pDisplay, *pImage)) {
        XPutImage(pDisplay, drawable, gc, pImage, rcPart.left, rcPart.top, ptOrigin.x + rcPart.left,
                  ptOrigin.y + rcPart.top, RectWidth(rcPart), RectHeight(rcPart));
        // XDestroyImage frees an image's data, so the pointer is cleared first to leave the
        // bitmap's memory with the bitmap.
        pImage->data = nullptr;
        XDestroyImage(pImage);
        return;
    }
    // Any other visual: convert the part pixel by pixel into an image of its own.
    pImage->data = nullptr;
    XDestroyImage(pImage);
    // A bytes_per_line of 0 lets Xlib work out the row length for the part's width; the buffer
    // below is sized from that value.
    XImage* pConverted = XCreateImage(pDisplay, DefaultVisual(pDisplay, nScreen), DefaultDepth(pDisplay, nScreen),
                                      ZPixmap, 0, nullptr, RectWidth(rcPart), RectHeight(rcPart), 32, 0);
    if (!pConverted) return;
    // This buffer is released together with the image by XDestroyImage at the end.
    pConverted->data = static_cast<char*>(malloc(static_cast<size_t>(pConverted->bytes_per_line) * pConverted->height));
    if (!pConverted->data) {
        XDestroyImage(pConverted);
        return;
    }
    const Visual* pVisual = DefaultVisual(pDisplay, nScreen);
    // Rescales an 8-bit channel to the width of a mask and moves it into place, rounding to
    // nearest: for a 0xF800 red mask the shift is 11 and the maximum 31, so 255 gives 31 << 11 =
    // 0xF800 and 128 gives (3968 + 127) / 255 = 16.
    auto scale = [](uint32_t nChannel, unsigned long nMask) -> unsigned long {
        if (!nMask) return 0;
        int nShift = 0;
        while (!((nMask >> nShift) & 1)) ++nShift;
        const unsigned long nMax = nMask >> nShift;
        return ((nChannel * nMax + 127) / 255) << nShift;
    };
    for (int y = 0; y < RectHeight(rcPart); ++y) {
        for (int x = 0; x < RectWidth(rcPart); ++x) {
            // Source coordinates are offset by the part's top-left corner, while the converted
            // image starts at 0,0.
            const uint32_t dwPixel = bitmap.GetPixel(rcPart.left + x, rcPart.top + y);
            const unsigned long nValue = scale((dwPixel >> 16) & 0xFF, pVisual->red_mask) |
                                         scale((dwPixel >> 8) & 0xFF, pVisual->green_mask) |
                                         scale(dwPixel & 0xFF, pVisual->blue_mask);
            XPutPixel(pConverted, x, y, nValue);
        }
    }
    XPutImage(pDisplay, drawable, gc, pConverted, 0, 0, ptOrigin.x + rcPart.left, ptOrigin.y + rcPart.top,
              RectWidth(rcPart), RectHeight(rcPart));
    XDestroyImage(pConverted);
}

}  // namespace platform::x11
