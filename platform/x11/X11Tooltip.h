#pragma once
// The small tip a window shows near the pointer: an override-redirect popup whose picture is
// its background, so the server repaints it without us.
#include <X11/Xlib.h>

#include <string>

#include "platform/GraphicsTypes.h"

namespace platform::x11 {

class CX11Connection;

class CX11Tooltip {
public:
    explicit CX11Tooltip(CX11Connection& connection);
    ~CX11Tooltip();
    CX11Tooltip(const CX11Tooltip&) = delete;
    CX11Tooltip& operator=(const CX11Tooltip&) = delete;

    // Lines are separated by CR LF; nMaxWidth > 0 wraps longer lines at words.
    void Show(const std::wstring& strText, POINT ptScreen, int nMaxWidth);
    void Hide();
    bool IsShown() const { return m_bShown; }
    ::Window NativeWindow() const { return m_window; }

private:
    CX11Connection& m_connection;
    Display* m_pDisplay;
    ::Window m_window = 0;
    Pixmap m_pixmap = 0;
    bool m_bShown = false;
    std::wstring m_strShown;
    POINT m_ptShown{};
};

}  // namespace platform::x11
