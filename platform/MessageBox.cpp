/*
 * Runs a modal message box: a window object builds its layout once from the parameters, turns host
 * messages into pointer, key and activation handlers that update a shared BoxState, and repaints
 * the whole box into an off-screen bitmap on each paint. Every path to an answer goes through
 * Finish, which records only the first answer and destroys the host window. ShowMessageBox creates
 * the window, places it, and runs RunModalWindow until Answered turns true. When the loop ends
 * with no answer, the set's cancel answer is returned instead, or kMessageBoxFailed where the set
 * has none.
 */
#include "platform/MessageBox.h"

#include <algorithm>
#include <memory>

#include "platform/MessageBoxParts.h"
#include "platform/ModalRun.h"
#include "platform/WindowHost.h"

namespace platform {

namespace {

using messagebox::BoxState;
using messagebox::CBoxFonts;

// The pointer resting on a button this long would show a tip; the box only needs the leave.
constexpr uint32_t kTrackHoverMs = 400;

// Sink for one box's host window; it owns the host and the bitmap and keeps, besides BoxState,
// which button or close button the mouse holds, whether Space is down and whether leave tracking
// is armed.
class CMessageBoxWindow final : public IWindowHostSink {
public:
    // m_fonts is declared before m_layout, so the fonts exist when Layout measures with them;
    // reordering the members would hand Layout unmade fonts. The clamp keeps the default index on
    // a real button: with Yes/No, 5 becomes 1 and -2 becomes 0.
    explicit CMessageBoxWindow(const MessageBoxParams& params)
        : m_params(params), m_layout(messagebox::Layout(params, m_fonts)), m_answers(MessageBoxAnswers(params.buttons)) {
        m_state.nFocus = std::clamp(params.nDefaultButton, 0, static_cast<int>(m_answers.size()) - 1);
    }

    // Returns false when no host could be made; the caller then reports kMessageBoxFailed.
    bool Create(const RECT& rcScreen) {
        HostWindowParams hostParams;
        hostParams.pOwner = m_params.pOwner;
        hostParams.pTitle = m_params.strCaption.c_str();
        hostParams.rc = rcScreen;
        hostParams.bDoubleClicks = false;
        m_pHost = CreateWindowHost(*this, hostParams);
        return m_pHost != nullptr;
    }

    IWindowHost& Host() { return *m_pHost; }
    SIZE WindowSize() const { return m_layout.szWindow; }
    // Zero means unanswered, which works because the only answer constant equal to 0 is
    // kMessageBoxFailed.
    bool Answered() const { return m_nAnswer != 0; }
    int Answer() const { return m_nAnswer; }

    bool OnHostMessage(const HostMessage& msg, intptr_t& lResult) override {
        switch (msg.nMessage) {
            case kMsgPaint:
                OnPaint(msg.rc);
                return true;
            case kMsgNcHitTest:
                // Only the caption band outside the close button reports kHitCaption, the handle
                // for moving the box; everything else, the close button included, stays client so
                // the box receives its clicks.
                lResult = HitTest(m_pHost->ScreenToClientPoint(msg.ptScreen));
                return true;
            case kMsgMouseMove:
                OnMouseMove(msg.pt);
                return true;
            case kMsgMouseLeave:
                // Clearing the flag lets the next mouse move arm tracking again.
                m_bTracking = false;
                SetHover(-1, false);
                return true;
            case kMsgLButtonDown:
            // A double click counts as one more press.
            case kMsgLButtonDblClk:
                OnButtonDown(msg.pt);
                return true;
            case kMsgLButtonUp:
                OnButtonUp(msg.pt);
                return true;
            case kMsgKeyDown:
                OnKeyDown(msg.nKey, (msg.dwKeyState & kKeyStateShift) != 0);
                return true;
            case kMsgKeyUp:
                OnKeyUp(msg.nKey);
                return true;
            case kMsgActivate:
                // Active state recolours the border, caption text and close mark, so the whole box
                // is redrawn.
                m_state.bActive = msg.wParam != 0;
                Redraw();
                return true;
            case kMsgClose:
                // The desktop's close button answers like Escape, and only where that has a meaning.
                if (const int nCancel = MessageBoxCancelAnswer(m_params.buttons)) Finish(nCancel);
                return true;
            default:
                return false;
        }
    }

private:
    // Finish destroys the host, so messages arriving later must not invalidate a window that is
    // gone.
    void Redraw() {
        if (m_pHost && m_pHost->Exists()) m_pHost->Invalidate(m_pHost->GetClientArea());
    }

    void OnPaint(const RECT& rcPaint) {
        // The bitmap is made once at the fixed window size and repainted in full on every paint;
        // if it cannot be made, nothing is presented.
        if (!m_pBitmap) m_pBitmap = CBitmap::Create(m_layout.szWindow.cx, m_layout.szWindow.cy);
        if (!m_pBitmap) return;
        messagebox::Paint(*m_pBitmap, m_params, m_layout, m_fonts, m_state);
        m_pHost->Present(*m_pBitmap, rcPaint);
    }

    // Indexes m_layout.buttons, which lines up with m_answers; -1 when the point is on no button.
    int ButtonAt(POINT pt) const {
        for (size_t i = 0; i < m_layout.buttons.size(); ++i) {
            if (PtInRect(m_layout.buttons[i], pt)) return static_cast<int>(i);
        }
        return -1;
    }

    intptr_t HitTest(POINT pt) const {
        if (PtInRect(m_layout.rcCaption, pt) && !PtInRect(m_layout.rcClose, pt)) return kHitCaption;
        return kHitClient;
    }

    // Repaints only when the hover target changes, since mouse moves arrive far more often than
    // that.
    void SetHover(int nButton, bool bClose) {
        if (nButton == m_state.nHover && bClose == m_state.bHoverClose) return;
        m_state.nHover = nButton;
        m_state.bHoverClose = bClose;
        Redraw();
    }

    void OnMouseMove(POINT pt) {
        if (!m_bTracking) {
            m_bTracking = true;
            m_pHost->TrackMouse(kTrackHoverMs);
        }
        // While a press is held under capture, hover is frozen and only the pressed look follows
        // the pointer.
        if (m_nHeld >= 0) {
            // A held button looks pressed only while the pointer is on it.
            const int nPressed = ButtonAt(pt) == m_nHeld ? m_nHeld : -1;
            if (nPressed != m_state.nPressed) {
                m_state.nPressed = nPressed;
                Redraw();
            }
            return;
        }
        if (m_bHeldClose) {
            const bool bOnClose = PtInRect(m_layout.rcClose, pt);
            if (bOnClose != m_state.bPressedClose) {
                m_state.bPressedClose = bOnClose;
                Redraw();
            }
            return;
        }
        SetHover(ButtonAt(pt), PtInRect(m_layout.rcClose, pt));
    }

    // Focus moves to the pressed button, and capture keeps the up message coming even when the
    // pointer is released outside the box.
    void OnButtonDown(POINT pt) {
        const int nButton = ButtonAt(pt);
        if (nButton >= 0) {
            m_nHeld = nButton;
            m_state.nPressed = nButton;
            m_state.nFocus = nButton;
            m_pHost->CaptureMouse();
            Redraw();
        } else if (PtInRect(m_layout.rcClose, pt)) {
            m_bHeldClose = true;
            m_state.bPressedClose = true;
            m_pHost->CaptureMouse();
            Redraw();
        }
    }

    void OnButtonUp(POINT pt) {
        // An up without a matching down on a button or the close button does nothing.
        const bool bWasHeld = m_nHeld >= 0 || m_bHeldClose;
        if (!bWasHeld) return;
        m_pHost->ReleaseMouse();
        const int nHeld = m_nHeld;
        const bool bHeldClose = m_bHeldClose;
        // The hold is cleared and redrawn before Finish, because Finish destroys the host and
        // Redraw would then be skipped. An answer fires only if the pointer is released over what
        // it went down on, so dragging off abandons the press.
        m_nHeld = -1;
        m_bHeldClose = false;
        m_state.nPressed = -1;
        m_state.bPressedClose = false;
        Redraw();
        if (nHeld >= 0 && ButtonAt(pt) == nHeld) {
            Finish(m_answers[static_cast<size_t>(nHeld)]);
        } else if (bHeldClose && PtInRect(m_layout.rcClose, pt)) {
            if (const int nCancel = MessageBoxCancelAnswer(m_params.buttons)) Finish(nCancel);
        }
    }

    // Wraps both ways; the extra + nCount turns a negative remainder positive, e.g. focus 0, step
    // -1, three buttons: (-1 % 3 + 3) % 3 = 2.
    void MoveFocus(int nStep) {
        const int nCount = static_cast<int>(m_answers.size());
        m_state.nFocus = ((m_state.nFocus + nStep) % nCount + nCount) % nCount;
        Redraw();
    }

    void OnKeyDown(uint32_t nKey, bool bShift) {
        // Left and right follow the screen; in a mirrored box the reading order runs leftwards.
        const int nRightStep = m_params.bRightToLeft ? -1 : 1;
        switch (nKey) {
            case kKeyTab:
                MoveFocus(bShift ? -1 : 1);
                break;
            case kKeyRight:
                MoveFocus(nRightStep);
                break;
            case kKeyLeft:
                MoveFocus(-nRightStep);
                break;
            case kKeyDown:
                MoveFocus(1);
                break;
            case kKeyUp:
                MoveFocus(-1);
                break;
            case kKeyReturn:
                Finish(m_answers[static_cast<size_t>(m_state.nFocus)]);
                break;
            case kKeySpace:
                // Space only shows the press here; the answer comes on key up.
                m_bSpaceHeld = true;
                m_state.nPressed = m_state.nFocus;
                Redraw();
                break;
            case kKeyEscape:
                if (const int nCancel = MessageBoxCancelAnswer(m_params.buttons)) Finish(nCancel);
                break;
            default:
                break;
        }
    }

    void OnKeyUp(uint32_t nKey) {
        // Ignores a Space release whose press this box never saw.
        if (nKey != kKeySpace || !m_bSpaceHeld) return;
        m_bSpaceHeld = false;
        m_state.nPressed = -1;
        Finish(m_answers[static_cast<size_t>(m_state.nFocus)]);
    }

    // Only the first answer counts; clicks or keys arriving during teardown are dropped.
    void Finish(int nAnswer) {
        if (m_nAnswer) return;
        m_nAnswer = nAnswer;
        m_pHost->Destroy();
    }

    MessageBoxParams m_params;
    CBoxFonts m_fonts;
    MessageBoxLayout m_layout;
    std::vector<int> m_answers;
    BoxState m_state;
    std::unique_ptr<IWindowHost> m_pHost;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nAnswer = 0;
    int m_nHeld = -1;
    bool m_bHeldClose = false;
    bool m_bSpaceHeld = false;
    bool m_bTracking = false;
};

// Centred on the owner, or on the work area when there is none or it is minimised, and kept
// inside the work area.
RECT PlaceBox(const MessageBoxParams& params, SIZE szBox, const RECT& rcWork) {
    // The owner is used only while it exists, is visible and is not minimised. The clamps keep the
    // box inside the work area, with the left or top edge winning when the box is larger: a
    // 400-wide box around an owner spanning -100..300 in a 0..1920 work area centres at -100 and
    // is moved to 0.
    RECT rcAround = rcWork;
    if (params.pOwner && params.pOwner->Exists() && !params.pOwner->IsMinimized() && params.pOwner->IsVisible()) {
        rcAround = params.pOwner->GetWindowArea();
    }
    int nLeft = rcAround.left + (RectWidth(rcAround) - szBox.cx) / 2;
    int nTop = rcAround.top + (RectHeight(rcAround) - szBox.cy) / 2;
    nLeft = std::max<int>(rcWork.left, std::min<int>(nLeft, rcWork.right - szBox.cx));
    nTop = std::max<int>(rcWork.top, std::min<int>(nTop, rcWork.bottom - szBox.cy));
    return RECT{nLeft, nTop, nLeft + szBox.cx, nTop + szBox.cy};
}

}  // namespace

int ShowMessageBox(const MessageBoxParams& params) {
    CMessageBoxWindow box(params);
    // The box is made off-screen first: its size is known, the work area only once a window exists.
    const SIZE szBox = box.WindowSize();
    if (!box.Create(RECT{0, 0, szBox.cx, szBox.cy})) return kMessageBoxFailed;
    IWindowHost& host = box.Host();
    host.SetWindowArea(PlaceBox(params, szBox, host.GetWorkArea()));
    // The loop runs until the predicate sees an answer, which Finish sets from inside the message
    // handlers.
    RunModalWindow(host, params.pOwner, false, [&box] { return box.Answered(); });
    if (box.Answered()) return box.Answer();
    // Reached when the loop ends unanswered; Yes/No and Abort/Retry/Ignore then give
    // kMessageBoxFailed, while OK and OK/Cancel give their cancel answer.
    const int nCancel = MessageBoxCancelAnswer(params.buttons);
    return nCancel ? nCancel : kMessageBoxFailed;
}

}  // namespace platform
