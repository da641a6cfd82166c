/*
 * Keeps the field's text and settings and lets a CEditWnd do the editing while the field has
 * focus. Focus gain, or a click on a focused field, calls OpenEditor, and CEditWnd::Open stores
 * itself in m_pWindow. From then on the setters pass their values to the editor, PlaceAt and
 * MoveBy move it with ComputeEditorRect, and the editor reports back through EditorTextChanged and
 * EditorGone. Hiding, disabling or losing focus closes the editor, and EditorGone clears
 * m_pWindow. Painting picks a state image by priority and leaves out the text while an editor is
 * open, because the editor paints it.
 */
#include "ui/controls/UIEdit.h"

#include <cwchar>

#include "ui/controls/UIEditWnd.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

CEditUI::CEditUI()
{
    m_rcTextPadding = RECT{4, 3, 4, 3};
    m_dwBackColor = 0xFFFFFFFF;
}

// The editor goes first: it reports to this control and to the manager while it closes.
CEditUI::~CEditUI() { CloseEditor(); }

const wchar_t* CEditUI::GetTypeName() const { return L"Edit"; }

void* CEditUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Edit") == 0) return this;
    return CLabelUI::CastByName(pName);
}

// A disabled field returns 0, so it is neither a tab stop nor asked for its cursor.
uint32_t CEditUI::GetBehaviourFlags() const { return IsEnabled() ? kBehaviourTabStop | kBehaviourSetCursor : 0U; }

// Without an open editor this returns 0, so there is no hosted window to report.
platform::HostWindowId CEditUI::GetHostedWindow() const { return m_pWindow != nullptr ? m_pWindow->GetId() : 0; }

// With an open editor, CEditWnd::SetText goes through TextChanged, so setting the text from code
// also calls EditorTextChanged and raises "textchanged" once the editor is initialised.
void CEditUI::SetText(const wchar_t* pText)
{
    m_strText = pText;
    MarkEstimateStale();
    if (m_pWindow != nullptr) m_pWindow->SetText(pText);
    Invalidate();
}

void CEditUI::SetMaxChar(uint32_t uMax)
{
    m_uMaxChar = uMax;
    if (m_pWindow != nullptr) m_pWindow->SetLimit(uMax);
}

void CEditUI::SetReadOnly(bool bReadOnly)
{
    if (m_bReadOnly == bReadOnly) return;
    m_bReadOnly = bReadOnly;
    if (m_pWindow != nullptr) m_pWindow->SetReadOnly(bReadOnly);
    Invalidate();
}

// Only the style bit changes; an open editor reads IsNumberOnly just once, in TakeOwnerSettings at
// Open, so the new value reaches it when it is next opened.
void CEditUI::SetNumberOnly(bool bNumberOnly)
{
    if (bNumberOnly) {
        m_uWindowStyle |= kNumberOnlyStyle;
    } else {
        m_uWindowStyle &= ~kNumberOnlyStyle;
    }
}

// As with number-only, an open editor copies the password flag only when it opens.
void CEditUI::SetPasswordMode(bool bPassword)
{
    if (m_bPasswordMode == bPassword) return;
    m_bPasswordMode = bPassword;
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t ch)
{
    if (m_cPasswordChar == ch) return;
    m_cPasswordChar = ch;
    Invalidate();
}

void CEditUI::SetImage(ImageDrawDesc& desc, const wchar_t* pImage)
{
    // Skips the work only when the string matches and an image is already loaded; otherwise it
    // sets the draw string again and repaints.
    if (desc.strDrawString == (pImage != nullptr ? pImage : L"") && desc.pImage != nullptr) return;
    desc.SetDrawString(pImage);
    Invalidate();
}

// Example: the text "abc" with mask '*' gives "***", one mask per unit of the stored string.
CUIString CEditUI::DisplayText() const
{
    if (!m_bPasswordMode) return m_strText;
    CUIString strMasked;
    for (int i = 0; i < m_strText.GetLength(); ++i) strMasked += m_cPasswordChar;
    return strMasked;
}

// Example of the centring: a text rect 30 high and a font 16 high move top down by (30 - 16) / 2 =
// 7 and set bottom to top + 16. An equal or taller font leaves the rect as it is.
RECT CEditUI::ComputeEditorRect() const
{
    RECT rc = TextRect();
    if (m_pManager != nullptr) {
        const int nFontHeight = m_pManager->GetFontRecord(m_nFont)->tm.nHeight;
        if (nFontHeight < RectHeight(rc)) {
            rc.top += (RectHeight(rc) - nFontHeight) / 2;
            rc.bottom = rc.top + nFontHeight;
        }
    }
    for (CControlUI* pAncestor = m_pParent; pAncestor != nullptr; pAncestor = pAncestor->GetParent()) {
        RECT rcClipped{};
        // Returning an empty rect makes Open create a hidden 1x1 window and makes
        // CEditWnd::PlaceAt hide it.
        if (!pAncestor->IsVisible() || !IntersectRect(rcClipped, rc, pAncestor->GetContentRect())) return RECT{};
        rc = rcClipped;
    }
    return rc;
}

void CEditUI::OpenEditor(bool bFromFocus)
{
    // Guards against a second editor and against having no host window to parent it.
    if (m_pWindow != nullptr || m_pManager == nullptr || m_pManager->GetHost() == nullptr) return;
    CEditWnd* pWindow = CEditWnd::Open(this, ComputeEditorRect());
    if (pWindow == nullptr) return;
    // TextChanged reports to this field only after MarkInitialised, so this call comes after Open
    // has loaded the text.
    pWindow->MarkInitialised();
    if (bFromFocus) Invalidate();
}

// DestroyEditor ends in Detach, which calls EditorGone; m_pWindow is null once this returns.
void CEditUI::CloseEditor()
{
    if (m_pWindow != nullptr) m_pWindow->DestroyEditor();
}

void CEditUI::PlaceEditor()
{
    if (m_pWindow != nullptr) m_pWindow->PlaceAt(ComputeEditorRect());
}

// No Invalidate here, because PaintText draws nothing while the editor is open.
void CEditUI::EditorTextChanged(const CUIString& strText)
{
    m_strText = strText;
    MarkEstimateStale();
}

// The repaint shows the stored text again now that no editor covers it.
void CEditUI::EditorGone()
{
    m_pWindow = nullptr;
    Invalidate();
}

void CEditUI::PlaceAt(RECT rc, bool bInvalidate)
{
    // The base places the control first, because ComputeEditorRect reads the new text rect.
    CLabelUI::PlaceAt(rc, bInvalidate);
    PlaceEditor();
}

void CEditUI::MoveBy(int cx, int cy, bool bInvalidate)
{
    CLabelUI::MoveBy(cx, cy, bInvalidate);
    PlaceEditor();
}

void CEditUI::SetVisible(bool bVisible)
{
    if (!bVisible) CloseEditor();
    CLabelUI::SetVisible(bVisible);
}

void CEditUI::SetParentVisible(bool bVisible)
{
    if (!bVisible) CloseEditor();
    CLabelUI::SetParentVisible(bVisible);
}

void CEditUI::SetEnabled(bool bEnabled)
{
    if (!bEnabled) CloseEditor();
    CLabelUI::SetEnabled(bEnabled);
    // Clears the hot bit along with any other bits, so a disabled field does not stay hot.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CEditUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    const auto Is = [pName](const wchar_t* pWant) { return std::wcscmp(pName, pWant) == 0; };
    if (Is(L"readonly")) {
        SetReadOnly(markup::IsTrue(pValue));
    } else if (Is(L"numberonly")) {
        SetNumberOnly(markup::IsTrue(pValue));
    } else if (Is(L"password")) {
        SetPasswordMode(markup::IsTrue(pValue));
    } else if (Is(L"autoselall")) {
        SetAutoSelAll(markup::IsTrue(pValue));
    } else if (Is(L"maxchar")) {
        // A negative value wraps in the cast: -1 becomes 4294967295.
        SetMaxChar(static_cast<uint32_t>(markup::ReadInt(pValue)));
    } else if (Is(L"normalimage")) {
        SetNormalImage(pValue);
    } else if (Is(L"hotimage")) {
        SetHotImage(pValue);
    } else if (Is(L"focusedimage")) {
        SetFocusedImage(pValue);
    } else if (Is(L"disabledimage")) {
        SetDisabledImage(pValue);
    } else if (Is(L"nativebkcolor")) {
        SetNativeEditBkColor(markup::ReadColor(pValue, false));
    } else {
        CLabelUI::ApplyAttribute(pName, pValue);
    }
}

SIZE CEditUI::MeasureSize(SIZE szAvailable) { return MeasureOneLine(szAvailable); }

void CEditUI::HandleMouseLeave(UIEvent& event)
{
    // The base handler sees the event only when LeaveHotState returns true.
    if (!LeaveHotState(event, m_uButtonState, kStateHot)) return;
    CLabelUI::HandleEvent(event);
}

void CEditUI::ForwardClick(UIEvent& event)
{
    if (!IsEnabled()) return;
    // Capture is released before the click is handed on.
    if (m_pManager != nullptr) m_pManager->ReleaseCaptureMouse();
    // A focused field whose editor has closed opens it again; that click is not passed to the new
    // editor.
    if (IsFocused() && m_pWindow == nullptr) {
        OpenEditor(false);
        return;
    }
    if (m_pWindow == nullptr) return;
    // With auto-select-all the selection made by Open stays; otherwise the click places the caret.
    // The low 16 bits of wParam go to PressAt as the key state.
    if (!m_bAutoSelAll) {
        m_pWindow->Select(0, 0);
        // The point relative to where the editor really stands (it may be centred or clipped).
        const RECT rcEditor = ComputeEditorRect();
        // Example: an editor whose left edge is at 100 and a mouse at x 130 gives x 30 in editor
        // coordinates.
        m_pWindow->PressAt(POINT{event.ptMouse.x - rcEditor.left, event.ptMouse.y - rcEditor.top},
                           event.wParam & 0xFFFF, event.nType == DoubleClick);
    }
}

void CEditUI::HandleEvent(UIEvent& event)
{
    if (PassOnWhenMouseDisabled(event)) return;
    switch (event.nType) {
    case CursorQuery:
        if (IsEnabled()) {
            if (m_pManager != nullptr && m_pManager->GetHost() != nullptr) {
                m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kIBeam);
            }
            return;
        }
        break;
    case WindowSize:
        // A resize asks the manager to restore focus to this field while its editor is open.
        if (m_pWindow != nullptr && m_pManager != nullptr) m_pManager->FocusNeeded(this);
        break;
    case ScrollWheel:
        // The wheel is swallowed while an editor is open.
        if (m_pWindow != nullptr) return;
        break;
    case FocusGained:
        if (IsEnabled()) {
            if (m_pWindow != nullptr) return;
            OpenEditor(true);
            Invalidate();
        }
        break;
    case FocusLost:
        if (IsEnabled()) Invalidate();
        // The editor would close on the loss of the keyboard focus that follows; closing it
        // here keeps the order the same on every window system.
        CloseEditor();
        break;
    case ButtonDown:
    case DoubleClick:
    case RightButtonDown:
        ForwardClick(event);
        return;
    case MouseMove:
    case ButtonUp:
        // A drag that began with a press passed to the editor goes on there.
        if (m_pWindow != nullptr) {
            const RECT rcEditor = ComputeEditorRect();
            m_pWindow->DragTo(POINT{event.ptMouse.x - rcEditor.left, event.ptMouse.y - rcEditor.top},
                              event.nType == ButtonUp);
        }
        // These events never reach the label's handler.
        return;
    case ContextMenu:
        return;
    case MouseEnter:
        // Only a pointer inside the item sets the hot bit, and the repaint happens only on that
        // change.
        if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled() && (m_uButtonState & kStateHot) == 0) {
            m_uButtonState |= kStateHot;
            Invalidate();
        }
        break;
    case MouseLeave:
        HandleMouseLeave(event);
        return;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

void CEditUI::PaintStateImage(platform::CCanvas& canvas)
{
    // Focus and disabled bits are recomputed from the current state at each paint; the hot bit is
    // kept as events left it.
    m_uButtonState = IsFocused() ? (m_uButtonState | kStateFocused) : (m_uButtonState & ~kStateFocused);
    m_uButtonState = !IsEnabled() ? (m_uButtonState | kStateDisabled) : (m_uButtonState & ~kStateDisabled);
    // Priority is disabled, then focused, then hot, then normal.
    ImageDrawDesc* pChosen = &m_diNormal;
    if ((m_uButtonState & kStateDisabled) != 0) {
        pChosen = &m_diDisabled;
    } else if ((m_uButtonState & kStateFocused) != 0) {
        pChosen = &m_diFocused;
    } else if ((m_uButtonState & kStateHot) != 0) {
        pChosen = &m_diHot;
    }
    // When the chosen image does not draw (DrawImageString returns false), the normal image is
    // drawn instead.
    if (pChosen != &m_diNormal && DrawImageString(&canvas, *pChosen)) return;
    DrawImageString(&canvas, m_diNormal);
}

void CEditUI::PaintText(platform::CCanvas& canvas)
{
    // Default colours are taken before the early return, so they are set even when no text is
    // drawn.
    TakeDefaultColors();
    // An open editor shows the text itself; what lies under a see-through editor is the field
    // without its text.
    if (m_strText.IsEmpty() || m_pWindow != nullptr) return;
    RECT rc = TextRect();
    const CUIString strShown = DisplayText();
    CRenderKit::DrawPlainText(&canvas, m_pManager, rc, strShown.GetData(),
                              IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor, m_nFont,
                              m_uTextStyle | DT_SINGLELINE);
}
