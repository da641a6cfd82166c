/*
 * Draws and runs the installer's own folder chooser in a host window it paints itself through an
 * off-screen bitmap. ShowOwnFolderChooser builds a CChooserWindow, creates its host, centres it
 * over the owner or work area, and runs a modal loop until Finish sets the done flag; OK hands
 * back the CFolderList's current folder. Mouse and keyboard share one state: a focus slot, hover
 * targets, and a held and pressed button, and each change repaints the whole window. Positions
 * come from LayoutOwnFolderChooser; right to left changes placement and reading order only.
 */
#include "Window/OwnFolderChooser.h"

#include <algorithm>
#include <memory>

#include "Window/FolderList.h"
#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/ModalRun.h"
#include "platform/WindowHost.h"

using namespace platform;

namespace {

constexpr uint32_t kBackground = 0xFFFFFFFF;
constexpr uint32_t kBorder = 0xFF6E6E6E;
constexpr uint32_t kText = 0xFF1B1B1B;
constexpr uint32_t kMutedText = 0xFF5F5F5F;
constexpr uint32_t kBand = 0xFFF3F3F3;
constexpr uint32_t kLine = 0xFFE1E1E1;
constexpr uint32_t kListBorder = 0xFFC4C4C4;
constexpr uint32_t kAccent = 0xFF0067C0;
constexpr uint32_t kSelectedInactive = 0xFFE5E5E5;
constexpr uint32_t kHoverRow = 0xFFF0F6FC;
constexpr uint32_t kButtonFace = 0xFFFDFDFD;
constexpr uint32_t kButtonHover = 0xFFE5F1FB;
constexpr uint32_t kButtonPressed = 0xFFCCE4F7;
constexpr uint32_t kButtonDisabledText = 0xFFA0A0A0;
constexpr uint32_t kFolderTab = 0xFFE0B040;
constexpr uint32_t kFolderBody = 0xFFF2C94C;
// Rows scrolled per wheel notch, whatever the size of the wheel delta.
constexpr int kWheelRows = 3;

// Focus slots in Tab order; kFocusCount is the modulus used to wrap between them.
enum EFocus { kFocusList, kFocusUp, kFocusOk, kFocusCancel, kFocusCount };

// Owns the two fonts built from the stock GUI face, 13 for text and 14 for the caption, and
// deletes both on destruction; copying is deleted so each handle is freed once.
class CChooserFonts {
public:
    CChooserFonts() {
        const StockFontDesc desc = GetStockGuiFontDesc();
        m_hText = CreateFontHandle(desc.strFace.c_str(), 13, false, false, false);
        m_hCaption = CreateFontHandle(desc.strFace.c_str(), 14, true, false, false);
    }
    ~CChooserFonts() {
        DeleteFontHandle(m_hText);
        DeleteFontHandle(m_hCaption);
    }
    CChooserFonts(const CChooserFonts&) = delete;
    CChooserFonts& operator=(const CChooserFonts&) = delete;
    FontHandle Text() const { return m_hText; }
    FontHandle Caption() const { return m_hCaption; }

private:
    FontHandle m_hText = nullptr;
    FontHandle m_hCaption = nullptr;
};

class CChooserWindow final : public IWindowHostSink {
public:
    // The list's visible row count comes from the layout: list height less its 2-pixel border,
    // over the row height, (262 - 2) / 26 = 10 rows. m_layout is declared before m_list, so it is
    // ready here.
    explicit CChooserWindow(const OwnFolderChooserParams& params)
        : m_params(params),
          m_layout(LayoutOwnFolderChooser(params.bRightToLeft)),
          m_list(params.strInitial, (RectHeight(m_layout.rcList) - 2) / m_layout.nRowHeight) {}

    // The host is made at the given rectangle and moved later by ShowOwnFolderChooser once the
    // work area is known; false when no host could be made.
    bool Create(const RECT& rcScreen) {
        HostWindowParams hostParams;
        hostParams.pOwner = m_params.pOwner;
        hostParams.pTitle = m_params.strTitle.c_str();
        hostParams.rc = rcScreen;
        m_pHost = CreateWindowHost(*this, hostParams);
        return m_pHost != nullptr;
    }

    IWindowHost& Host() { return *m_pHost; }
    SIZE WindowSize() const { return m_layout.szWindow; }
    bool Done() const { return m_bDone; }
    bool Chosen() const { return m_bChosen; }
    const std::wstring& Folder() const { return m_list.Current(); }

    // Returns true for every message it handles and false for the rest.
    bool OnHostMessage(const HostMessage& msg, intptr_t& lResult) override {
        switch (msg.nMessage) {
            case kMsgPaint:
                OnPaint(msg.rc);
                return true;
            case kMsgNcHitTest:
                // Points in the caption band are reported as caption hits; all others as client.
                lResult = PtInRect(m_layout.rcCaption, m_pHost->ScreenToClientPoint(msg.ptScreen)) ? kHitCaption
                                                                                                    : kHitClient;
                return true;
            case kMsgMouseMove:
                OnMouseMove(msg.pt);
                return true;
            case kMsgMouseLeave:
                // TrackMouse in OnMouseMove asks for this leave notice; clearing m_bTracking lets
                // the next move ask again.
                m_bTracking = false;
                SetHover(-1, -1);
                return true;
            case kMsgLButtonDown:
                OnButtonDown(msg.pt, false);
                return true;
            case kMsgLButtonDblClk:
                OnButtonDown(msg.pt, true);
                return true;
            case kMsgLButtonUp:
                OnButtonUp(msg.pt);
                return true;
            case kMsgMouseWheel:
                // Any positive delta scrolls three rows up, any other value three rows down.
                m_list.Scroll(msg.nWheelDelta > 0 ? -kWheelRows : kWheelRows);
                Redraw();
                return true;
            case kMsgKeyDown:
                OnKeyDown(msg.nKey, (msg.dwKeyState & kKeyStateShift) != 0);
                return true;
            case kMsgKeyUp:
                OnKeyUp(msg.nKey);
                return true;
            case kMsgActivate:
                // Focus and selection are drawn differently while inactive, so activation changes
                // repaint.
                m_bActive = msg.wParam != 0;
                Redraw();
                return true;
            case kMsgClose:
                // A close from the system counts as Cancel.
                Finish(false);
                return true;
            default:
                return false;
        }
    }

private:
    void Redraw() {
        // Does nothing without a live host; otherwise the whole client area is invalidated.
        if (m_pHost && m_pHost->Exists()) m_pHost->Invalidate(m_pHost->GetClientArea());
    }

    // Right to left gives RTL reading order and right alignment; left to right keeps the default
    // flags.
    uint32_t Reading() const { return m_params.bRightToLeft ? (DT_RTLREADING | DT_RIGHT) : 0; }
    // Paths and folder names read left to right whatever the language (a leading "/" stays first).
    uint32_t PathAlignment() const { return m_params.bRightToLeft ? DT_RIGHT : 0; }

    // Hit targets: list rows are 0.., buttons are negative focus codes.
    int ButtonAt(POINT pt) const {
        // Gives kFocusUp, kFocusOk or kFocusCancel, all above zero, or -1 when no button is under
        // the point; rows come from RowAt.
        if (PtInRect(m_layout.rcUp, pt)) return kFocusUp;
        if (PtInRect(m_layout.rcOk, pt)) return kFocusOk;
        if (PtInRect(m_layout.rcCancel, pt)) return kFocusCancel;
        return -1;
    }

    int RowAt(POINT pt) const {
        // Rows sit inside the list's 1-pixel border: with row height 26 and first visible row 5, a
        // point 60 pixels below the inner top gives 5 + 2 = 7, or -1 when there are no more than 7
        // names.
        const RECT rcRows{m_layout.rcList.left + 1, m_layout.rcList.top + 1, m_layout.rcList.right - 1,
                          m_layout.rcList.bottom - 1};
        if (!PtInRect(rcRows, pt)) return -1;
        const int nRow = m_list.FirstVisible() + (pt.y - rcRows.top) / m_layout.nRowHeight;
        return nRow < static_cast<int>(m_list.Names().size()) ? nRow : -1;
    }

    void SetHover(int nButton, int nRow) {
        // Repaints only when a hover target actually changes, so motion within one target costs no
        // redraw.
        if (nButton == m_nHoverButton && nRow == m_nHoverRow) return;
        m_nHoverButton = nButton;
        m_nHoverRow = nRow;
        Redraw();
    }

    void OnMouseMove(POINT pt) {
        if (!m_bTracking) {
            m_bTracking = true;
            m_pHost->TrackMouse(400);
        }
        // While a button is held, only its pressed look follows whether the pointer is still over
        // it; hover stays frozen until release.
        if (m_nHeld >= 0) {
            const int nPressed = ButtonAt(pt) == m_nHeld ? m_nHeld : -1;
            if (nPressed != m_nPressed) {
                m_nPressed = nPressed;
                Redraw();
            }
            return;
        }
        SetHover(ButtonAt(pt), RowAt(pt));
    }

    void OnButtonDown(POINT pt, bool bDouble) {
        const int nButton = ButtonAt(pt);
        if (nButton >= 0) {
            // A click on Up at the top folder is ignored entirely, with no focus change or
            // capture.
            if (nButton == kFocusUp && !m_list.CanGoUp()) return;
            // The button becomes held, pressed and focused, and the mouse is captured so the
            // release still arrives when it happens outside the window; the action waits for the
            // release.
            m_nHeld = m_nPressed = m_nFocus = nButton;
            m_pHost->CaptureMouse();
            Redraw();
            return;
        }
        const int nRow = RowAt(pt);
        // Points on no button and no name do nothing; a double click selects the row first, then
        // opens it.
        if (nRow < 0) return;
        m_nFocus = kFocusList;
        m_list.Select(nRow);
        if (bDouble) OpenSelected();
        Redraw();
    }

    void OnButtonUp(POINT pt) {
        // Releases with no held button, such as after a list click, are ignored.
        if (m_nHeld < 0) return;
        m_pHost->ReleaseMouse();
        // State is cleared and repainted before Press, since Press may finish and destroy the
        // host.
        const int nHeld = m_nHeld;
        m_nHeld = m_nPressed = -1;
        Redraw();
        // The held button acts only when released over itself; dragging off it cancels the press.
        if (ButtonAt(pt) == nHeld) Press(nHeld);
    }

    void Press(int nButton) {
        if (nButton == kFocusUp) GoUp();
        if (nButton == kFocusOk) Finish(true);
        if (nButton == kFocusCancel) Finish(false);
    }

    void OpenSelected() {
        // Hover is reset after moving into or out of a folder, because the rows under the pointer
        // now hold other names.
        if (m_list.OpenSelected()) {
            m_nHoverRow = -1;
            Redraw();
        }
    }

    void GoUp() {
        if (m_list.GoUp()) {
            m_nHoverRow = -1;
            Redraw();
        }
    }

    void MoveFocus(int nStep) {
        // The double modulo wraps negative steps: from kFocusList (0) with -1, (-1 % 4 + 4) % 4 =
        // 3, kFocusCancel. Landing on Up when it is disabled steps once more the same way: Tab
        // from the list gives 1, then 2, OK.
        m_nFocus = ((m_nFocus + nStep) % kFocusCount + kFocusCount) % kFocusCount;
        if (m_nFocus == kFocusUp && !m_list.CanGoUp()) m_nFocus = (m_nFocus + nStep + kFocusCount) % kFocusCount;
        Redraw();
    }

    void OnListKey(uint32_t nKey) {
        // Left and right follow the screen: in a mirrored chooser "into" points left.
        const uint32_t nInto = m_params.bRightToLeft ? kKeyLeft : kKeyRight;
        const uint32_t nOut = m_params.bRightToLeft ? kKeyRight : kKeyLeft;
        // A page is one row less than is visible, at least one: with 10 visible rows it moves 9.
        const int nPage = std::max(1, m_list.VisibleRows() - 1);
        if (nKey == kKeyDown) m_list.MoveSelection(1);
        else if (nKey == kKeyUp) m_list.MoveSelection(-1);
        else if (nKey == kKeyPageDown) m_list.MoveSelection(nPage);
        else if (nKey == kKeyPageUp) m_list.MoveSelection(-nPage);
        else if (nKey == kKeyHome) m_list.Select(0);
        else if (nKey == kKeyEnd) m_list.Select(static_cast<int>(m_list.Names().size()) - 1);
        else if (nKey == kKeyReturn || nKey == nInto) OpenSelected();
        else if (nKey == kKeyBack || nKey == nOut) GoUp();
        // Repaints after every key, including those that changed nothing.
        Redraw();
    }

    // Escape and Tab work from any focus; other keys go to the list when it has focus, else Enter
    // presses the focused button at once and Space presses it on release.
    void OnKeyDown(uint32_t nKey, bool bShift) {
        if (nKey == kKeyEscape) return Finish(false);
        if (nKey == kKeyTab) return MoveFocus(bShift ? -1 : 1);
        if (m_nFocus == kFocusList) return OnListKey(nKey);
        if (nKey == kKeyReturn) return Press(m_nFocus);
        if (nKey == kKeySpace) {
            m_bSpaceHeld = true;
            m_nPressed = m_nFocus;
            Redraw();
        }
    }

    void OnKeyUp(uint32_t nKey) {
        // A Space release without a press seen here is ignored.
        if (nKey != kKeySpace || !m_bSpaceHeld) return;
        m_bSpaceHeld = false;
        m_nPressed = -1;
        Redraw();
        Press(m_nFocus);
    }

    void Finish(bool bChosen) {
        // Only the first call records an answer; later ones, such as a close arriving after OK,
        // are ignored.
        if (m_bDone) return;
        m_bDone = true;
        m_bChosen = bChosen;
        m_pHost->Destroy();
    }

    void OnPaint(const RECT& rcPaint) {
        // Made on first paint at full window size and reused; the whole window is redrawn into it
        // and only the damaged rectangle is presented. If it cannot be made, nothing is drawn.
        if (!m_pBitmap) m_pBitmap = CBitmap::Create(m_layout.szWindow.cx, m_layout.szWindow.cy);
        if (!m_pBitmap) return;
        Paint(*m_pBitmap);
        m_pHost->Present(*m_pBitmap, rcPaint);
    }

    void PaintButton(CCanvas& canvas, int nButton, const RECT& rc, const std::wstring& strCaption, bool bEnabled) {
        // Pressed wins over hover, and hover shows only on enabled buttons.
        const bool bPressed = m_nPressed == nButton;
        const bool bHover = bEnabled && m_nHoverButton == nButton;
        canvas.FillRect(rc, bPressed ? kButtonPressed : bHover ? kButtonHover : kButtonFace);
        const bool bFocus = m_nFocus == nButton && m_bActive;
        // Focus or press draws a 2-pixel accent frame with a dotted rectangle 4 pixels inside;
        // otherwise a 1-pixel border, accented on hover.
        if (bFocus || bPressed) {
            canvas.StrokeRect(rc, 2, kAccent, PS_SOLID);
            canvas.StrokeRect(RECT{rc.left + 4, rc.top + 4, rc.right - 4, rc.bottom - 4}, 1, kText, PS_DOT);
        } else {
            canvas.StrokeRect(rc, 1, bHover ? kAccent : kListBorder, PS_SOLID);
        }
        RECT rcText = rc;
        canvas.DrawText(strCaption.c_str(), static_cast<int>(strCaption.size()), rcText, m_fonts.Text(),
                        bEnabled ? kText : kButtonDisabledText,
                        DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                            (m_params.bRightToLeft ? DT_RTLREADING : 0));
    }

    void PaintFolderGlyph(CCanvas& canvas, const RECT& rcRow) {
        // The 16 by 12 glyph is centred vertically, 7 pixels below the top of a 26-pixel row, and
        // sits 8 pixels from the leading edge; right to left it starts 24 in from the right edge.
        const int nTop = rcRow.top + (RectHeight(rcRow) - 12) / 2;
        const int nLeft = m_params.bRightToLeft ? rcRow.right - 24 : rcRow.left + 8;
        canvas.FillRect(RECT{nLeft, nTop, nLeft + 7, nTop + 3}, kFolderTab);
        canvas.FillRect(RECT{nLeft, nTop + 2, nLeft + 16, nTop + 12}, kFolderBody);
    }

    void PaintRows(CCanvas& canvas) {
        const RECT& rcList = m_layout.rcList;
        canvas.FillRect(rcList, kBackground);
        canvas.StrokeRect(rcList, 1, m_nFocus == kFocusList && m_bActive ? kAccent : kListBorder, PS_SOLID);
        const auto& names = m_list.Names();
        if (names.empty()) return;
        // Draws at most VisibleRows rows from FirstVisible and stops at the last name.
        for (int nRow = 0; nRow < m_list.VisibleRows(); ++nRow) {
            const int nIndex = m_list.FirstVisible() + nRow;
            if (nIndex >= static_cast<int>(names.size())) break;
            const RECT rcRow{rcList.left + 1, rcList.top + 1 + nRow * m_layout.nRowHeight, rcList.right - 1,
                             rcList.top + 1 + (nRow + 1) * m_layout.nRowHeight};
            const bool bSelected = nIndex == m_list.Selection();
            // The selection gets the accent fill and background-coloured text only while the list
            // has focus and the window is active, else the inactive shade; a selected row never
            // shows the hover shade.
            const bool bStrong = bSelected && m_nFocus == kFocusList && m_bActive;
            if (bSelected) canvas.FillRect(rcRow, bStrong ? kAccent : kSelectedInactive);
            else if (nIndex == m_nHoverRow) canvas.FillRect(rcRow, kHoverRow);
            PaintFolderGlyph(canvas, rcRow);
            // Names leave 32 pixels on the glyph side and 8 on the other.
            RECT rcName = m_params.bRightToLeft ? RECT{rcRow.left + 8, rcRow.top, rcRow.right - 32, rcRow.bottom}
                                                : RECT{rcRow.left + 32, rcRow.top, rcRow.right - 8, rcRow.bottom};
            const std::wstring& strName = names[static_cast<size_t>(nIndex)];
            canvas.DrawText(strName.c_str(), static_cast<int>(strName.size()), rcName, m_fonts.Text(),
                            bStrong ? kBackground : kText,
                            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | PathAlignment());
        }
    }

    // Drawn back to front: background, caption, divider, path, Up, list, button band, OK and
    // Cancel, and last the outer border so nothing covers it.
    void Paint(CBitmap& bitmap) {
        CCanvas canvas(bitmap);
        const RECT rcAll{0, 0, m_layout.szWindow.cx, m_layout.szWindow.cy};
        canvas.FillRect(rcAll, kBackground);
        // The caption text is inset 16 pixels on each side.
        RECT rcCaption{m_layout.rcCaption.left + 16, m_layout.rcCaption.top, m_layout.rcCaption.right - 16,
                       m_layout.rcCaption.bottom};
        canvas.DrawText(m_params.strTitle.c_str(), static_cast<int>(m_params.strTitle.size()), rcCaption,
                        m_fonts.Caption(), m_bActive ? kText : kMutedText,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | Reading());
        canvas.FillRect(RECT{0, m_layout.rcCaption.bottom, rcAll.right, m_layout.rcCaption.bottom + 1}, kLine);
        RECT rcPath = m_layout.rcPath;
        const std::wstring& strPath = m_list.Current();
        canvas.DrawText(strPath.c_str(), static_cast<int>(strPath.size()), rcPath, m_fonts.Text(), kText,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS | PathAlignment());
        PaintButton(canvas, kFocusUp, m_layout.rcUp, m_params.strUp, m_list.CanGoUp());
        PaintRows(canvas);
        // The band starts 10 pixels below the list and runs to the window's bottom.
        const RECT rcBand{0, m_layout.rcList.bottom + 10, rcAll.right, rcAll.bottom};
        canvas.FillRect(rcBand, kBand);
        canvas.FillRect(RECT{rcBand.left, rcBand.top, rcBand.right, rcBand.top + 1}, kLine);
        PaintButton(canvas, kFocusOk, m_layout.rcOk, m_params.strOk, true);
        PaintButton(canvas, kFocusCancel, m_layout.rcCancel, m_params.strCancel, true);
        canvas.StrokeRect(rcAll, 1, kBorder, PS_SOLID);
    }

    OwnFolderChooserParams m_params;
    OwnFolderChooserLayout m_layout;
    CChooserFonts m_fonts;
    CFolderList m_list;
    std::unique_ptr<IWindowHost> m_pHost;
    std::unique_ptr<CBitmap> m_pBitmap;
    int m_nFocus = kFocusList;
    int m_nHoverButton = -1;
    int m_nHoverRow = -1;
    int m_nHeld = -1;
    int m_nPressed = -1;
    bool m_bSpaceHeld = false;
    bool m_bTracking = false;
    bool m_bActive = true;
    bool m_bDone = false;
    bool m_bChosen = false;
};

// Centres on the owner when it exists, is visible and is not minimised, else on the work area,
// then clamps into the work area. With a work area from 0 to 1920 and an owner at -300 that is 600
// wide, -300 + (600 - 480) / 2 = -240, clamped to 0.
RECT PlaceChooser(IWindowHost* pOwner, SIZE sz, const RECT& rcWork) {
    RECT rcAround = rcWork;
    if (pOwner && pOwner->Exists() && pOwner->IsVisible() && !pOwner->IsMinimized()) rcAround = pOwner->GetWindowArea();
    int nLeft = rcAround.left + (RectWidth(rcAround) - sz.cx) / 2;
    int nTop = rcAround.top + (RectHeight(rcAround) - sz.cy) / 2;
    nLeft = std::max<int>(rcWork.left, std::min<int>(nLeft, rcWork.right - sz.cx));
    nTop = std::max<int>(rcWork.top, std::min<int>(nTop, rcWork.bottom - sz.cy));
    return RECT{nLeft, nTop, nLeft + sz.cx, nTop + sz.cy};
}

}  // namespace

bool ShowOwnFolderChooser(const OwnFolderChooserParams& params, std::wstring& strChosen) {
    // The chooser lives on the stack for the whole modal run; the loop ends once Finish sets Done,
    // and a failed host creation answers false as Cancel does.
    CChooserWindow chooser(params);
    const SIZE sz = chooser.WindowSize();
    if (!chooser.Create(RECT{0, 0, sz.cx, sz.cy})) return false;
    IWindowHost& host = chooser.Host();
    // Placed only after creation, because the work area is asked of the created host.
    host.SetWindowArea(PlaceChooser(params.pOwner, sz, host.GetWorkArea()));
    RunModalWindow(host, params.pOwner, true, [&chooser] { return chooser.Done(); });
    if (!chooser.Chosen()) return false;
    // strChosen is written only on OK; otherwise the caller's value stays.
    strChosen = chooser.Folder();
    return true;
}
