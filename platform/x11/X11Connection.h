#pragma once
// One X connection per thread that makes windows (the UI thread, or a worker showing a
// message box): the display, the atoms, the input method, cursors and the questions asked of
// the window manager. Only the owning thread touches it.
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <array>
#include <string>

#include "platform/GraphicsTypes.h"
#include "platform/WindowHost.h"

namespace platform::x11 {

struct Atoms {
    Atom wmProtocols;
    Atom wmDeleteWindow;
    Atom wmState;
    Atom wmChangeState;
    Atom netWmPing;
    Atom motifWmHints;
    Atom netWmName;
    Atom utf8String;
    Atom netWmIcon;
    Atom netWmMoveResize;
    Atom netSupported;
    Atom netSupportingWmCheck;
    Atom netWorkArea;
    Atom netCurrentDesktop;
    Atom netWmState;
    Atom netWmStateMaximizedVert;
    Atom netWmStateMaximizedHorz;
    Atom netWmStateHidden;
    Atom netWmWindowOpacity;
    Atom netWmWindowType;
    Atom netWmWindowTypeTooltip;
    Atom netWmWindowTypeDialog;
    Atom netWmWindowTypeNormal;
    Atom netActiveWindow;
    Atom netWmPid;
};

class CX11Connection {
public:
    // Null (with a record on standard error) when no display can be opened.
    static CX11Connection* ForThisThread();
    ~CX11Connection();
    CX11Connection(const CX11Connection&) = delete;
    CX11Connection& operator=(const CX11Connection&) = delete;

    Display* GetDisplay() const { return m_pDisplay; }
    int GetScreen() const { return m_nScreen; }
    ::Window GetRoot() const { return m_root; }
    const Atoms& GetAtoms() const { return m_atoms; }
    XIM GetInputMethod() const { return m_inputMethod; }
    int GetShapeEventBase() const { return m_nShapeEventBase; }
    bool HasShape() const { return m_bHasShape; }

    Cursor GetCursor(HostCursor cursor);
    // The screen rectangle, and the desktop's usable part of it when the window manager
    // publishes one.
    RECT GetScreenArea() const;
    RECT GetWorkArea() const;
    // A window manager that follows the extended hints runs and supports the atom.
    bool WindowManagerSupports(Atom atom) const;
    bool HasWindowManager() const;
    bool HasCompositor() const;

    // The X server's time of the last event seen, for requests that want one.
    Time GetLastEventTime() const { return m_lastEventTime; }
    void NoteEventTime(Time time) {
        if (time != CurrentTime) m_lastEventTime = time;
    }

private:
    explicit CX11Connection(Display* pDisplay);
    void InternAtoms();
    void OpenInputMethod();

    Display* m_pDisplay = nullptr;
    int m_nScreen = 0;
    ::Window m_root = 0;
    Atoms m_atoms{};
    XIM m_inputMethod = nullptr;
    bool m_bHasShape = false;
    int m_nShapeEventBase = 0;
    Time m_lastEventTime = CurrentTime;
    std::array<Cursor, 11> m_cursors{};
};

}  // namespace platform::x11
