// The emulated window frame of WindowImplBase: caption and sizing border by hit testing, the
// size limits, the round corners and the system commands.
#include <cwchar>

#include "platform/WindowShape.h"
#include "ui/core/UIControl.h"
#include "ui/core/WindowImplBase.h"

using namespace platform;

namespace {

// Presses on these stay with the control even inside the caption band.
bool IsClickableInCaption(const wchar_t* pTypeName)
{
    // Matched case-insensitively against the control's type name, so "button" counts; a control
    // without a type name does not.
    static const wchar_t* const kClickable[] = {L"Button", L"Option", L"Text"};
    if (pTypeName == nullptr) {
        return false;
    }
    for (const wchar_t* pName : kClickable) {
        if (CUIString(pTypeName).CompareNoCase(pName) == 0) {
            return true;
        }
    }
    return false;
}

intptr_t SizeBoxRow(int x, const RECT& rcClient, const RECT& rcSizeBox, intptr_t nLeft, intptr_t nRight,
                    intptr_t nMiddle)
{
    // Strict comparisons: with a client of 0..800 and a size box of left 4, right 4, x 3 is left,
    // x 797 is right and x 4 through 796 are middle.
    if (x < rcClient.left + rcSizeBox.left) {
        return nLeft;
    }
    if (x > rcClient.right - rcSizeBox.right) {
        return nRight;
    }
    return nMiddle;
}

}  // namespace

intptr_t WindowImplBase::OnWmNcActivate(const HostMessage& msg, bool& bHandled)
{
    // A minimised window also leaves the message to the default handling.
    if (GetHost() != nullptr && GetHost()->IsMinimized()) {
        bHandled = false;
    }
    // Answers 1 only when wParam is 0.
    return msg.wParam == 0 ? 1 : 0;
}

intptr_t WindowImplBase::OnWmNcCalcSize(const HostMessage&, bool&)
{
    // The host draws no frame: the whole window is client area, maximised or not.
    return 0;
}

// Leaving bHandled untouched makes OnMessage treat the message as handled, so no non-client area
// is painted.
intptr_t WindowImplBase::OnWmNcPaint(const HostMessage&, bool&) { return 0; }

intptr_t WindowImplBase::OnWmNcHitTest(const HostMessage& msg, bool&)
{
    // The host gives the point in client coordinates already.
    return HitTestClientPoint(msg.pt);
}

intptr_t WindowImplBase::HitTestClientPoint(POINT pt) const
{
    IWindowHost* pWindow = GetHost();
    if (pWindow == nullptr) {
        // Without a host every point is client.
        return kHitClient;
    }
    const RECT rcClient = pWindow->GetClientArea();
    // A maximised window has no sizing border, so only the caption test applies.
    if (!pWindow->IsMaximized()) {
        const RECT rcSizeBox = m_pm.GetSizeBox();
        // The top and bottom bands take precedence over the caption, and their corners are chosen
        // by x; with a size box of 4 on every side, y 2 and x 2 give kHitTopLeft.
        if (pt.y < rcClient.top + rcSizeBox.top) {
            return SizeBoxRow(pt.x, rcClient, rcSizeBox, kHitTopLeft, kHitTopRight, kHitTop);
        }
        if (pt.y > rcClient.bottom - rcSizeBox.bottom) {
            return SizeBoxRow(pt.x, rcClient, rcSizeBox, kHitBottomLeft, kHitBottomRight, kHitBottom);
        }
        const intptr_t nSide = SizeBoxRow(pt.x, rcClient, rcSizeBox, kHitLeft, kHitRight, kHitClient);
        if (nSide != kHitClient) {
            return nSide;
        }
    }
    const RECT rcCaption = m_pm.GetCaptionRect();
    // rcCaption.left and rcCaption.right are margins that cut the caption band at the sides.
    // Vertically the band runs from rcCaption.top to rcCaption.bottom in client coordinates, so
    // "0,0,0,30" covers rows 0 to 29 across the full width.
    if (pt.x < rcClient.left + rcCaption.left || pt.x >= rcClient.right - rcCaption.right) {
        return kHitClient;
    }
    if (pt.y >= rcCaption.top && pt.y < rcCaption.bottom) {
        const CControlUI* pControl = m_pm.FindAtPoint(pt);
        // A point with no control under it, or over a button, option or text control, stays client
        // so presses reach the control.
        if (pControl != nullptr && !IsClickableInCaption(pControl->GetTypeName())) {
            return kHitCaption;
        }
    }
    return kHitClient;
}

intptr_t WindowImplBase::OnWmGetMinMaxInfo(const HostMessage& msg, bool& bHandled)
{
    // Cleared so the default handling still runs after these fields are filled.
    bHandled = false;
    auto* pInfo = static_cast<HostMinMaxInfo*>(msg.pData);
    if (pInfo == nullptr || GetHost() == nullptr) {
        return 0;
    }
    // One monitor whose origin is the screen's: the work area is already relative to it.
    const RECT rcWork = GetHost()->GetWorkArea();
    pInfo->ptMaxPosition = POINT{rcWork.left, rcWork.top};
    // The maximised window is as large as the work area; the minimum comes from the skin's
    // mininfo.
    pInfo->ptMaxTrackSize = POINT{rcWork.right - rcWork.left, rcWork.bottom - rcWork.top};
    const SIZE szMin = m_pm.GetMinInfo();
    pInfo->ptMinTrackSize = POINT{szMin.cx, szMin.cy};
    return 0;
}

intptr_t WindowImplBase::OnWmSize(const HostMessage&, bool& bHandled)
{
    // Never claims the message, so default size handling still runs.
    bHandled = false;
    IWindowHost* pWindow = GetHost();
    const SIZE szRound = m_pm.GetRoundCorner();
    // No shape is set while minimised or when the skin gives no round corner.
    if (pWindow == nullptr || pWindow->IsMinimized() || (szRound.cx == 0 && szRound.cy == 0)) {
        return 0;
    }
    const RECT rcWindow = pWindow->GetWindowArea();
    // Rebuilt from the current window size on every resize; 400 by 300 with roundcorner 6,6 gives
    // spans for a 400 by 300 rectangle with 6 by 6 corners.
    const std::vector<RECT> spans = BuildRoundRectSpans(rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top,
                                                        szRound.cx, szRound.cy);
    pWindow->SetShape(spans.data(), spans.size());
    return 0;
}

intptr_t WindowImplBase::OnWmSysCommand(const HostMessage& msg, bool& bHandled)
{
    // The low four bits of wParam are masked off before the command is compared.
    if ((msg.wParam & 0xFFF0) == kSysCommandClose) {
        bHandled = true;
        // Close becomes a kMsgClose sent now, so it goes through OnWmClose and the derived
        // window's handling.
        SendMsg(kMsgClose, 0, 0);
        return 0;
    }
    IWindowHost* pWindow = GetHost();
    // Remembered before the default handler runs, so a change of state can be detected.
    const bool bWasMaximized = pWindow != nullptr && pWindow->IsMaximized();
    const intptr_t lResult = CWindowWnd::OnMessage(msg);
    // Read again because handling the command may have unbound the host.
    pWindow = GetHost();
    if (pWindow != nullptr && pWindow->IsMaximized() != bWasMaximized) {
        ToggleMaximizeButtons(bWasMaximized);
    }
    return lResult;
}

void WindowImplBase::ToggleMaximizeButtons(bool bWasMaximized)
{
    CControlUI* pMax = m_pm.FindByName(L"maxbtn");
    CControlUI* pRestore = m_pm.FindByName(L"restorebtn");
    if (pMax != nullptr && pRestore != nullptr) {
        // Coming out of maximise shows maxbtn and hides restorebtn, and going in does the reverse;
        // nothing changes unless both buttons exist.
        pMax->SetVisible(bWasMaximized);
        pRestore->SetVisible(!bWasMaximized);
    }
}
