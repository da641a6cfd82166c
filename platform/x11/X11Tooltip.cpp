/*
 * Shows a text tip as an override-redirect window near a screen point. The text is drawn once into
 * a CBitmap, copied into a server pixmap, and that pixmap becomes the window's background, so the
 * server repaints it. Show measures and paints the text, places the tip below the point (or above
 * it when it would pass the screen bottom), and creates the window on first use; Hide only unmaps
 * it. The window and pixmap last until destruction, and the remembered text and point make a
 * repeated Show with the same values do nothing.
 */
#include "platform/x11/X11Tooltip.h"

#include <X11/Xatom.h>

#include <algorithm>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/TextLayout.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11PutPixels.h"

namespace platform::x11 {

namespace {

constexpr uint32_t kTipBackground = 0xFFFFFFFF;
constexpr uint32_t kTipBorder = 0xFF767676;
constexpr uint32_t kTipText = 0xFF1F1F1F;
constexpr int kTipPaddingX = 7;
constexpr int kTipPaddingY = 4;
constexpr int kTipFontPx = 12;
// Below the pointer's hot spot, clear of the usual arrow shape.
constexpr int kTipOffsetY = 20;
constexpr int kUnlimitedWidth = 4000;

// Drops the CR of each CR LF pair, so "a\r\nb" becomes "a\nb"; a CR with no LF after it is kept.
std::wstring WithNewlines(const std::wstring& strText) {
    std::wstring out;
    for (size_t i = 0; i < strText.size(); ++i) {
        if (strText[i] == L'\r' && i + 1 < strText.size() && strText[i + 1] == L'\n') continue;
        out.push_back(strText[i]);
    }
    return out;
}

}  // namespace

CX11Tooltip::CX11Tooltip(CX11Connection& connection)
    : m_connection(connection), m_pDisplay(connection.GetDisplay()) {}

// The pixmap is the window's background, so it is freed before the window; both may still be 0 if
// Show never built them.
CX11Tooltip::~CX11Tooltip() {
    if (m_pixmap) XFreePixmap(m_pDisplay, m_pixmap);
    if (m_window) XDestroyWindow(m_pDisplay, m_window);
}

// Empty text hides the tip instead of showing an empty box.
void CX11Tooltip::Show(const std::wstring& strText, POINT ptScreen, int nMaxWidth) {
    if (strText.empty()) {
        Hide();
        return;
    }
    // A visible tip with the same text and point is left as it is; m_strShown holds the
    // unconverted text so this comparison matches.
    if (m_bShown && strText == m_strShown && ptScreen.x == m_ptShown.x && ptScreen.y == m_ptShown.y) return;
    const std::wstring strLines = WithNewlines(strText);
    FontHandle hFont = CreateFontHandle(GetStockGuiFontDesc().strFace.c_str(), kTipFontPx, false, false, false);
    const uint32_t dwFlags = DT_NOPREFIX | DT_WORDBREAK;
    // A max width of 0 or less allows lines up to 4000 px before wrapping.
    RECT rcText{0, 0, nMaxWidth > 0 ? nMaxWidth : kUnlimitedWidth, 0};
    CalcTextRect(hFont, strLines.c_str(), static_cast<int>(strLines.size()), rcText, dwFlags);
    // Padding goes on both sides: text measured at 100x15 makes a 114x23 tip.
    const int nWidth = RectWidth(rcText) + 2 * kTipPaddingX;
    const int nHeight = RectHeight(rcText) + 2 * kTipPaddingY;
    std::unique_ptr<CBitmap> pBitmap = CBitmap::Create(nWidth, nHeight);
    if (!pBitmap) {
        DeleteFontHandle(hFont);
        return;
    }
    {
        // The canvas lives only in this block, so it is gone before the bitmap's pixels are read
        // below.
        CCanvas canvas(*pBitmap);
        canvas.FillRect(RECT{0, 0, nWidth, nHeight}, kTipBackground);
        canvas.StrokeRect(RECT{0, 0, nWidth, nHeight}, 1, kTipBorder, PS_SOLID);
        RECT rcDraw{kTipPaddingX, kTipPaddingY, nWidth - kTipPaddingX, nHeight - kTipPaddingY};
        canvas.DrawText(strLines.c_str(), static_cast<int>(strLines.size()), rcDraw, hFont, kTipText, dwFlags);
    }
    DeleteFontHandle(hFont);

    const RECT rcScreen = m_connection.GetScreenArea();
    // Keeps the tip on screen horizontally: on a 0..1920 screen a 200 px tip at x 1800 moves to
    // 1720; the max keeps the upper bound at least left when the tip is wider than the screen.
    int nX = std::clamp<int>(ptScreen.x, rcScreen.left, std::max<int>(rcScreen.left, rcScreen.right - nWidth));
    int nY = ptScreen.y + kTipOffsetY;
    // A tip that would pass the bottom goes above the point with a 4 px gap, but never above the
    // screen top.
    if (nY + nHeight > rcScreen.bottom) nY = std::max<int>(rcScreen.top, ptScreen.y - nHeight - 4);

    if (!m_window) {
        XSetWindowAttributes attributes{};
        // Override-redirect keeps the window manager from framing or placing the window; the
        // window-type property below marks it as a tooltip.
        attributes.override_redirect = True;
        attributes.save_under = True;
        m_window = XCreateWindow(m_pDisplay, m_connection.GetRoot(), nX, nY, nWidth, nHeight, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect | CWSaveUnder, &attributes);
        const Atoms& atoms = m_connection.GetAtoms();
        Atom type = atoms.netWmWindowTypeTooltip;
        XChangeProperty(m_pDisplay, m_window, atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&type), 1);
    }
    // The size can change on every Show, so the old pixmap is freed and a new one is made at the
    // tip's size.
    if (m_pixmap) XFreePixmap(m_pDisplay, m_pixmap);
    const int nScreen = m_connection.GetScreen();
    m_pixmap = XCreatePixmap(m_pDisplay, m_window, nWidth, nHeight, DefaultDepth(m_pDisplay, nScreen));
    GC gc = XCreateGC(m_pDisplay, m_pixmap, 0, nullptr);
    PutBitmapPixels(m_pDisplay, m_pixmap, gc, *pBitmap, RECT{0, 0, nWidth, nHeight});
    XFreeGC(m_pDisplay, gc);
    XSetWindowBackgroundPixmap(m_pDisplay, m_window, m_pixmap);
    XMoveResizeWindow(m_pDisplay, m_window, nX, nY, nWidth, nHeight);
    // Repaints at once with the new background rather than waiting for an expose.
    XClearWindow(m_pDisplay, m_window);
    XMapRaised(m_pDisplay, m_window);
    m_bShown = true;
    m_strShown = strText;
    m_ptShown = ptScreen;
}

// The window and pixmap are kept for the next Show, and m_bShown being false makes that Show
// redraw even with the same text.
void CX11Tooltip::Hide() {
    if (!m_bShown) return;
    XUnmapWindow(m_pDisplay, m_window);
    m_bShown = false;
}

}  // namespace platform::x11
