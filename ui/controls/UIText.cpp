/*
 * Draws the label's text either plain or formatted. A formatted paint refreshes the link
 * rectangles and targets, which the mouse handling then hit-tests to track a hot link, show a hand
 * pointer and raise "link" with the link's index. Most events over no link fall through to the
 * label.
 */
#include "ui/controls/UIText.h"

#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

CTextUI::CTextUI()
{
    m_uTextStyle = DT_WORDBREAK;
    m_rcTextPadding = RECT{2, 0, 2, 0};
}

CTextUI::~CTextUI() = default;

const wchar_t* CTextUI::GetTypeName() const { return L"Text"; }

void* CTextUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Text") == 0) return this;
    return CLabelUI::CastByName(pName);
}

// m_nLinks comes from the last paint, so until a paint finds links no cursor behaviour is asked
// for.
uint32_t CTextUI::GetBehaviourFlags() const { return IsEnabled() && m_nLinks > 0 ? kBehaviourSetCursor : 0; }

int CTextUI::LinkAt(POINT pt) const
{
    for (int i = 0; i < m_nLinks; ++i) {
        // Where rectangles overlap, the lowest index wins.
        if (PtInRect(m_rcLinks[i], pt)) return i;
    }
    return -1;
}

void CTextUI::HandleEvent(UIEvent& event)
{
    if (PassOnWhenMouseDisabled(event)) return;
    if (HandleLinkEvent(event)) return;
    CLabelUI::HandleEvent(event);
}

// True when the event was a link's and needs nothing more.
bool CTextUI::HandleLinkEvent(UIEvent& event)
{
    const int nLink = LinkAt(event.ptMouse);
    switch (event.nType) {
    case CursorQuery:
        if (nLink < 0 || m_pManager == nullptr || m_pManager->GetHost() == nullptr) return false;
        m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kHand);
        return true;
    case ButtonDown:
    case DoubleClick:
        // A press over a link only repaints, even on a disabled control; a double-click on a
        // disabled one goes to the label.
        if (nLink < 0 || (event.nType == DoubleClick && !IsEnabled())) return false;
        Invalidate();
        return true;
    case ButtonUp:
        if (nLink < 0 || !IsEnabled()) return false;
        if (m_pManager != nullptr) m_pManager->RaiseNotify(this, L"link", static_cast<uintptr_t>(nLink), 0);
        return true;
    case ContextMenu:
        // Context menus are swallowed whether or not a link is under the pointer.
        return true;
    case MouseMove:
        if (!IsEnabled() || m_nLinks == 0) return false;
        if (nLink != m_nHotLink) {
            m_nHotLink = nLink;
            Invalidate();
            return true;
        }
        return false;
    case MouseLeave:
        if (!IsEnabled() || m_nLinks == 0 || m_nHotLink < 0) return false;
        // A repaint can lower the link count, so the hot index is checked against it. While the
        // pointer still lies in the hot link, the leave watch is kept and the link stays hot.
        if (m_nHotLink < m_nLinks && PtInRect(m_rcLinks[m_nHotLink], event.ptMouse)) {
            if (m_pManager != nullptr) m_pManager->AddLeaveWatcher(this);
            return true;
        }
        m_nHotLink = -1;
        Invalidate();
        if (m_pManager != nullptr) m_pManager->RemoveLeaveWatcher(this);
        return false;
    default:
        return false;
    }
}

void CTextUI::PaintText(platform::CCanvas& canvas)
{
    if (m_strText.IsEmpty()) {
        m_nLinks = 0;
        return;
    }
    TakeDefaultColors();
    RECT rc = TextRect();
    const uint32_t dwColor = IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
    if (!m_bShowHtml) {
        m_nLinks = 0;
        CRenderKit::DrawPlainText(&canvas, m_pManager, rc, m_strText.GetData(), dwColor, m_nFont, m_uTextStyle);
        return;
    }
    // The count goes in as the arrays' capacity and comes back as the number of links found; it is
    // clamped in case more are reported.
    m_nLinks = kMaxLinks;
    CRenderKit::DrawMarkupText(&canvas, m_pManager, rc, m_strText.GetData(), dwColor, m_rcLinks, m_strLinks, m_nLinks,
                               m_nFont, m_uTextStyle);
    if (m_nLinks > kMaxLinks) m_nLinks = kMaxLinks;
}
