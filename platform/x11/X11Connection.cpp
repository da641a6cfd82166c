/*
 * Opens one Xlib connection per thread on first request and keeps it until the thread ends. Before
 * the first connection in the process it sets up Xlib threading, the error handler and the locale
 * once. The constructor caches the screen, root window, interned atoms, shape extension and input
 * method. Cursors are created on first use and freed with the connection. Work-area,
 * window-manager and compositor queries read root properties and selection owners afresh on every
 * call. X errors from all connections go into one mutex-guarded list, which X11ErrorCount and
 * X11ErrorTexts read.
 */
#include "platform/x11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/x11/X11Diagnostics.h"

namespace platform::x11 {

namespace {

// The error handler is process-wide, so every thread's connection reports into this one list;
// g_errorLock guards each access.
std::mutex g_errorLock;
std::vector<std::string> g_errors;

// Xlib ignores the handler's return value, so an error is printed to stderr and recorded, and the
// failing request's thread carries on.
int RecordXError(Display* pDisplay, XErrorEvent* pError) {
    char szText[256] = {};
    XGetErrorText(pDisplay, pError->error_code, szText, sizeof(szText));
    char szLine[400];
    std::snprintf(szLine, sizeof(szLine), "X error %d (%s), request %d.%d, resource 0x%lx", pError->error_code, szText,
                  pError->request_code, pError->minor_code, pError->resourceid);
    std::fprintf(stderr, "%s\n", szLine);
    std::lock_guard<std::mutex> lock(g_errorLock);
    g_errors.emplace_back(szLine);
    return 0;
}

// Xlib keeps process-wide state (error handler, input-method registry), and every thread
// that shows a window has a connection of its own, so the library must be made thread-aware
// before the first connection opens.
void PrepareXlibOnce() {
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        XInitThreads();
        XSetErrorHandler(RecordXError);
        // The input method converts key presses to text in the character set of LC_CTYPE;
        // the program's own text is UTF-8, so a locale Xlib cannot serve gets a UTF-8 one.
        const char* pLocale = std::setlocale(LC_CTYPE, "");
        // Falls back to C.UTF-8 when the environment's locale cannot be set (null) or when Xlib
        // has no support for it.
        if (!pLocale || !XSupportsLocale()) std::setlocale(LC_CTYPE, "C.UTF-8");
        // An empty modifier string lets the XMODIFIERS environment variable choose the input
        // method.
        XSetLocaleModifiers("");
    });
}

// Indexed by the HostCursor value. The order must match that enum, and the 11 entries must match
// the size of m_cursors.
constexpr unsigned int kCursorShapes[] = {XC_left_ptr,         XC_hand2,
                                          XC_xterm,            XC_watch,
                                          XC_crosshair,        XC_sb_v_double_arrow,
                                          XC_sb_h_double_arrow, XC_bottom_right_corner,
                                          XC_bottom_left_corner, XC_fleur,
                                          XC_X_cursor};

// t_bTried makes the open a one-time attempt per thread: after a failed XOpenDisplay, later calls
// on that thread return null without trying again.
thread_local std::unique_ptr<CX11Connection> t_pConnection;
thread_local bool t_bTried = false;

}  // namespace

std::size_t X11ErrorCount() {
    std::lock_guard<std::mutex> lock(g_errorLock);
    return g_errors.size();
}

std::vector<std::string> X11ErrorTexts() {
    std::lock_guard<std::mutex> lock(g_errorLock);
    return g_errors;
}

CX11Connection* CX11Connection::ForThisThread() {
    if (!t_bTried) {
        t_bTried = true;
        PrepareXlibOnce();
        Display* pDisplay = XOpenDisplay(nullptr);
        if (!pDisplay) {
            std::fprintf(stderr, "ERR:cannot open the X display \"%s\"\n", XDisplayName(nullptr));
            return nullptr;
        }
        // The constructor is private, so the connection is built with new here rather than through
        // make_unique.
        t_pConnection.reset(new CX11Connection(pDisplay));
    }
    return t_pConnection.get();
}

CX11Connection::CX11Connection(Display* pDisplay) : m_pDisplay(pDisplay) {
    m_nScreen = DefaultScreen(pDisplay);
    m_root = RootWindow(pDisplay, m_nScreen);
    InternAtoms();
    int nErrorBase = 0;
    // The shape event base is kept so that shape-extension events can be told apart from core
    // events; the error base is discarded.
    m_bHasShape = XShapeQueryExtension(pDisplay, &m_nShapeEventBase, &nErrorBase);
    // Held keys then repeat as presses only, as the classic key messages expect.
    Bool bSupported = False;
    XkbSetDetectableAutoRepeat(pDisplay, True, &bSupported);
    // Asks for root-window property changes, so events arrive on this connection when properties
    // such as the work area or the active window change.
    XSelectInput(pDisplay, m_root, PropertyChangeMask);
    OpenInputMethod();
}

CX11Connection::~CX11Connection() {
    // A zero entry is a cursor shape that was never requested, so it has nothing to free.
    for (Cursor cursor : m_cursors) {
        if (cursor) XFreeCursor(m_pDisplay, cursor);
    }
    // The input method was opened on this display, so it is closed before the display is.
    if (m_inputMethod) XCloseIM(m_inputMethod);
    XCloseDisplay(m_pDisplay);
}

void CX11Connection::InternAtoms() {
    static const char* const kNames[] = {
        "WM_PROTOCOLS",          "WM_DELETE_WINDOW",
        "WM_STATE",              "WM_CHANGE_STATE",
        "_NET_WM_PING",          "_MOTIF_WM_HINTS",
        "_NET_WM_NAME",          "UTF8_STRING",
        "_NET_WM_ICON",          "_NET_WM_MOVERESIZE",
        "_NET_SUPPORTED",        "_NET_SUPPORTING_WM_CHECK",
        "_NET_WORKAREA",         "_NET_CURRENT_DESKTOP",
        "_NET_WM_STATE",         "_NET_WM_STATE_MAXIMIZED_VERT",
        "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_HIDDEN",
        "_NET_WM_WINDOW_OPACITY", "_NET_WM_WINDOW_TYPE",
        "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_DIALOG",
        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_ACTIVE_WINDOW",
        "_NET_WM_PID",
    };
    // There are 25 names. The static_assert ties their count to the Atoms fields, and because
    // memcpy copies by position, the names must stay in the same order as the fields.
    constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
    static_assert(kCount * sizeof(Atom) == sizeof(Atoms), "one name per atom");
    Atom atoms[kCount] = {};
    // All atoms are fetched in one round trip; with only_if_exists False, missing atoms are
    // created.
    XInternAtoms(m_pDisplay, const_cast<char**>(kNames), kCount, False, atoms);
    std::memcpy(&m_atoms, atoms, sizeof(atoms));
}

void CX11Connection::OpenInputMethod() {
    m_inputMethod = XOpenIM(m_pDisplay, nullptr, nullptr, nullptr);
    if (!m_inputMethod) {
        // The built-in method still composes text from key symbols.
        XSetLocaleModifiers("@im=none");
        m_inputMethod = XOpenIM(m_pDisplay, nullptr, nullptr, nullptr);
    }
}

Cursor CX11Connection::GetCursor(HostCursor cursor) {
    const size_t nIndex = static_cast<size_t>(cursor);
    // A HostCursor beyond the table gives None, which leaves the window's default cursor.
    if (nIndex >= m_cursors.size()) return None;
    if (!m_cursors[nIndex]) m_cursors[nIndex] = XCreateFontCursor(m_pDisplay, kCursorShapes[nIndex]);
    return m_cursors[nIndex];
}

RECT CX11Connection::GetScreenArea() const {
    return RECT{0, 0, DisplayWidth(m_pDisplay, m_nScreen), DisplayHeight(m_pDisplay, m_nScreen)};
}

namespace {

// Reads a property of 32-bit items (handed out by Xlib as longs).
std::vector<long> ReadLongProperty(Display* pDisplay, ::Window window, Atom property, Atom type) {
    std::vector<long> values;
    Atom actualType = None;
    int nFormat = 0;
    unsigned long nItems = 0, nAfter = 0;
    unsigned char* pData = nullptr;
    // Reads at most 1024 32-bit items from offset 0 and returns an empty vector on failure, on a
    // type mismatch or on a format other than 32.
    if (XGetWindowProperty(pDisplay, window, property, 0, 1024, False, type, &actualType, &nFormat, &nItems, &nAfter,
                           &pData) == Success &&
        pData) {
        if (nFormat == 32 && actualType == type) {
            const long* pLongs = reinterpret_cast<const long*>(pData);
            values.assign(pLongs, pLongs + nItems);
        }
        XFree(pData);
    }
    return values;
}

}  // namespace

RECT CX11Connection::GetWorkArea() const {
    const RECT rcScreen = GetScreenArea();
    // Without a live window manager, the root's work-area property may be a stale leftover, so the
    // whole screen is used.
    if (!HasWindowManager()) return rcScreen;
    const std::vector<long> desktop = ReadLongProperty(m_pDisplay, m_root, m_atoms.netCurrentDesktop, XA_CARDINAL);
    const std::vector<long> areas = ReadLongProperty(m_pDisplay, m_root, m_atoms.netWorkArea, XA_CARDINAL);
    // _NET_WORKAREA holds x, y, width and height for each desktop. For desktop 1 it needs at least
    // 8 values and uses values 4 to 7. For example, {0, 27, 1920, 1053} becomes the RECT {0, 27,
    // 1920, 1080}.
    const size_t nDesktop = desktop.empty() ? 0 : static_cast<size_t>(desktop[0]);
    if (areas.size() < (nDesktop + 1) * 4) return rcScreen;
    const long* pArea = &areas[nDesktop * 4];
    const RECT rcWork{static_cast<int32_t>(pArea[0]), static_cast<int32_t>(pArea[1]),
                      static_cast<int32_t>(pArea[0] + pArea[2]), static_cast<int32_t>(pArea[1] + pArea[3])};
    RECT rcUsable;
    // Clipping to the screen trims an area that reaches past it; when IntersectRect reports no
    // overlap, the whole screen is returned.
    return IntersectRect(rcUsable, rcWork, rcScreen) ? rcUsable : rcScreen;
}

bool CX11Connection::HasWindowManager() const {
    const std::vector<long> check = ReadLongProperty(m_pDisplay, m_root, m_atoms.netSupportingWmCheck, XA_WINDOW);
    if (check.empty()) return false;
    // A stale property left by a window manager that has gone names a window that no longer
    // points at itself.
    const std::vector<long> self =
        ReadLongProperty(m_pDisplay, static_cast<::Window>(check[0]), m_atoms.netSupportingWmCheck, XA_WINDOW);
    return !self.empty() && self[0] == check[0];
}

bool CX11Connection::WindowManagerSupports(Atom atom) const {
    // Each call costs the two reads of the window-manager check plus a read of _NET_SUPPORTED.
    if (!HasWindowManager()) return false;
    for (long value : ReadLongProperty(m_pDisplay, m_root, m_atoms.netSupported, XA_ATOM)) {
        if (static_cast<Atom>(value) == atom) return true;
    }
    return false;
}

bool CX11Connection::HasCompositor() const {
    char szName[32];
    // A compositing manager owns the selection named after the screen; screen 0 gives
    // "_NET_WM_CM_S0". When nobody owns it, the owner is None.
    std::snprintf(szName, sizeof(szName), "_NET_WM_CM_S%d", m_nScreen);
    const Atom selection = XInternAtom(m_pDisplay, szName, False);
    return XGetSelectionOwner(m_pDisplay, selection) != None;
}

}  // namespace platform::x11
