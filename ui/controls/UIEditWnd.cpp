/*
 * Implements a child host window that edits one line for a CEditUI. Open links the two, copies the
 * owner's settings and text into m_buffer and shows the window, and Detach unlinks them again.
 * Keys, characters and mouse messages change the buffer, and each change goes through TextChanged
 * or CaretMoved, which keep the caret in view, redraw and report the new text to the owner. Paint
 * draws the background, the text, the selection and a blinking caret into a private bitmap. The
 * object deletes itself, through OnWindowGone or DestroyEditor, so any method that calls outward
 * copies the shared m_pAlive flag first and stops when the destructor has cleared it.
 */
#include "ui/controls/UIEditWnd.h"

#include <algorithm>

#include "platform/Clipboard.h"
#include "platform/TextLayout.h"
#include "ui/controls/UIEdit.h"
#include "ui/core/UIManager.h"

using namespace platform;

CEditWnd::CEditWnd(CEditUI* pOwner) : m_pOwner(pOwner) {}

// Every copy of m_pAlive held on the stack now reads false.
CEditWnd::~CEditWnd() { *m_pAlive = false; }

CEditWnd* CEditWnd::Open(CEditUI* pOwner, const RECT& rc)
{
    CUIManager* pManager = pOwner->GetManager();
    IWindowHost* pParent = pManager != nullptr ? pManager->GetHost() : nullptr;
    if (pParent == nullptr) return nullptr;
    auto* pWindow = new CEditWnd(pOwner);
    // The owner is linked before Create, so a window lost while it is being created still passes
    // through Detach, which clears m_pWindow.
    pOwner->m_pWindow = pWindow;
    pWindow->m_rcInParent = rc;
    pWindow->m_bCreating = true;
    // An empty rect still needs a real window. Example: rc {10,20,10,20} becomes {10,20,11,21},
    // and the window is then kept hidden.
    const RECT rcWindow = IsRectEmpty(rc) ? RECT{rc.left, rc.top, rc.left + 1, rc.top + 1} : rc;
    IWindowHost* pHost = pWindow->Create(pParent, nullptr, kWindowStyleChild, 0, rcWindow);
    pWindow->m_bCreating = false;
    // OnWindowGone skips the delete while m_bCreating is set, so the clean-up happens here.
    if (pHost == nullptr || pWindow->m_bGone) {
        pWindow->Detach(pHost);
        delete pWindow;
        return nullptr;
    }
    pWindow->TakeOwnerSettings();
    pHost->Show(IsRectEmpty(rc) ? HostShowCommand::kHide : HostShowCommand::kShowNoActivate);
    pHost->FocusWindow();
    if (pOwner->IsAutoSelAll()) {
        pWindow->m_buffer.SelectAll();
    } else {
        // Without auto-select-all the caret starts after the last character.
        pWindow->m_buffer.MoveCaret(pWindow->m_buffer.Length(), false);
    }
    pWindow->CaretMoved();
    return pWindow;
}

const wchar_t* CEditWnd::ClassName() const { return L"EditWnd"; }

// Our window has no system class below it to ask for double clicks, so it asks itself.
uint32_t CEditWnd::ClassStyle() const { return kClassStyleDoubleClicks; }

std::unique_ptr<IWindowHost> CEditWnd::MakeHost(const HostWindowParams& params)
{
    // Without a parent no host is made.
    if (params.pParent == nullptr) return nullptr;
    return params.pParent->CreateChildHost(*this, params);
}

HostWindowId CEditWnd::GetId() const { return GetHost() != nullptr ? GetHost()->GetId() : 0; }

void CEditWnd::TakeOwnerSettings()
{
    m_buffer.SetLimit(m_pOwner->GetMaxChar());
    m_buffer.SetNumberOnly(m_pOwner->IsNumberOnly());
    m_bPassword = m_pOwner->IsPasswordMode();
    m_buffer.SetText(m_pOwner->GetText().View());
    m_bReadOnly = m_pOwner->IsReadOnly();
    GetHost()->EnableInput(m_pOwner->IsEnabled());
}

// Either way this object is deleted, so a caller must not touch it after this call.
void CEditWnd::DestroyEditor()
{
    if (GetHost() != nullptr && GetHost()->Exists()) {
        GetHost()->Destroy();  // ends in OnWindowGone, which deletes this object
        return;
    }
    Detach(GetHost());
    delete this;
}

// Unregisters the id, tells the owner only if this is still its editor, then drops the owner, so a
// second call does nothing.
void CEditWnd::Detach(IWindowHost*)
{
    if (m_pOwner == nullptr) return;
    CUIManager* pManager = m_pOwner->GetManager();
    if (pManager != nullptr && m_id != 0) pManager->UnregisterChildWindow(m_id);
    if (m_pOwner->m_pWindow == this) m_pOwner->EditorGone();
    m_pOwner = nullptr;
}

void CEditWnd::OnWindowGone(IWindowHost* pWindow)
{
    // Makes repeated reports of the same loss harmless.
    if (m_bGone) return;
    m_bGone = true;
    Detach(pWindow);
    // While the window is still being made, Open cleans up.
    if (!m_bCreating) delete this;
}

void CEditWnd::PlaceAt(const RECT& rc)
{
    IWindowHost* pHost = GetHost();
    if (pHost == nullptr) return;
    // The rect is kept in parent coordinates; PaintBackground uses it to find the area under the
    // editor in the offscreen bitmap.
    m_rcInParent = rc;
    if (IsRectEmpty(rc)) {
        pHost->Show(HostShowCommand::kHide);
        return;
    }
    // The seam places every window in screen coordinates.
    IWindowHost* pParent = pHost->GetParentHost();
    // Example: a parent client origin at screen (300,200) and rc {10,5,110,25} give a window area
    // of {310,205,410,225}.
    const POINT ptScreen = pParent != nullptr ? pParent->ClientToScreenPoint(POINT{rc.left, rc.top}) : POINT{rc.left, rc.top};
    pHost->SetWindowArea(RECT{ptScreen.x, ptScreen.y, ptScreen.x + RectWidth(rc), ptScreen.y + RectHeight(rc)});
    pHost->Show(HostShowCommand::kShowNoActivate);
    KeepCaretInView();
    Redraw();
}

void CEditWnd::SetText(const wchar_t* pText)
{
    m_buffer.SetText(pText != nullptr ? std::wstring_view(pText) : std::wstring_view());
    TextChanged();
}

void CEditWnd::SetLimit(uint32_t nLimit) { m_buffer.SetLimit(nLimit); }

void CEditWnd::SetReadOnly(bool bReadOnly)
{
    m_bReadOnly = bReadOnly;
    Redraw();
}

void CEditWnd::Select(int nAnchor, int nCaret)
{
    m_buffer.Select(nAnchor, nCaret);
    CaretMoved();
}

bool CEditWnd::IsRtl() const { return m_pOwner != nullptr && (m_pOwner->GetTextStyle() & DT_RTLREADING) != 0; }

CUIString CEditWnd::ShownText() const
{
    if (!m_bPassword) return CUIString(std::wstring_view(m_buffer.Text()));
    CUIString strMasked;
    const wchar_t chMask = m_pOwner != nullptr ? m_pOwner->GetPasswordChar() : L'*';
    for (int i = 0; i < m_buffer.Length(); ++i) strMasked += chMask;
    return strMasked;
}

namespace {

FontHandle OwnerFont(const CEditUI* pOwner)
{
    CUIManager* pManager = pOwner != nullptr ? pOwner->GetManager() : nullptr;
    return pManager != nullptr ? pManager->GetFont(pOwner->GetFont()) : nullptr;
}

int ClientWidth(const IWindowHost* pHost) { return pHost ? RectWidth(pHost->GetClientArea()) : 0; }

}  // namespace

int CEditWnd::TextWidth() const
{
    const CUIString strShown = ShownText();
    return MeasureTextLine(OwnerFont(m_pOwner), strShown.GetData(), strShown.GetLength()).cx;
}

// Example: a client width of 101 gives nView 100. A 60-pixel text starts at 20 when centred, at 40
// when right aligned and at 0 otherwise; a 150-pixel text starts at -m_nScroll.
int CEditWnd::TextOriginX() const
{
    const int nView = ClientWidth(GetHost()) - 1;  // one pixel stays free for the caret
    const int nWidth = TextWidth();
    if (nWidth > nView) return -m_nScroll;
    const uint32_t uStyle = m_pOwner != nullptr ? m_pOwner->GetTextStyle() : 0;
    if (uStyle & DT_CENTER) return (nView - nWidth) / 2;
    if (uStyle & DT_RIGHT) return nView - nWidth;
    return 0;
}

int CEditWnd::CaretX(int nIndex) const
{
    const CUIString strShown = ShownText();
    return TextLineCaretX(OwnerFont(m_pOwner), strShown.GetData(), strShown.GetLength(), nIndex, IsRtl());
}

int CEditWnd::IndexAtX(int x) const
{
    const CUIString strShown = ShownText();
    return TextLineIndexAtX(OwnerFont(m_pOwner), strShown.GetData(), strShown.GetLength(), x - TextOriginX(),
                            IsRtl());
}

// Example: with nView 100, text width 300, scroll 0 and the caret at x 250, the caret lies past
// the view, so m_nScroll becomes 150; the clamp keeps it within 0..200.
void CEditWnd::KeepCaretInView()
{
    const int nView = ClientWidth(GetHost()) - 1;
    const int nWidth = TextWidth();
    // Text that fits, or a window with no room, is never scrolled.
    if (nWidth <= nView || nView <= 0) {
        m_nScroll = 0;
        return;
    }
    const int x = CaretX(m_buffer.Caret());
    if (x - m_nScroll < 0) m_nScroll = x;
    if (x - m_nScroll > nView) m_nScroll = x - nView;
    m_nScroll = std::clamp(m_nScroll, 0, nWidth - nView);
}

void CEditWnd::Redraw()
{
    if (GetHost() != nullptr && GetHost()->Exists()) GetHost()->Invalidate(GetHost()->GetClientArea());
}

void CEditWnd::CaretMoved()
{
    // The caret is shown at once and the blink timer is set again, so the caret stays visible just
    // after a move.
    m_bCaretVisible = true;
    if (GetHost() != nullptr && GetHost()->Exists()) GetHost()->SetHostTimer(kCaretTimerId, kCaretBlinkMs);
    KeepCaretInView();
    Redraw();
}

void CEditWnd::TextChanged()
{
    KeepCaretInView();
    Redraw();
    // Changes before MarkInitialised, or after Detach, are neither copied back nor reported.
    if (!m_bInitialised || m_pOwner == nullptr) return;
    m_pOwner->EditorTextChanged(CUIString(std::wstring_view(m_buffer.Text())));
    // A "textchanged" handler that sets the text again gets its text, but no second report
    // from inside its own: otherwise such a handler would call itself without end.
    if (m_bNotifying) return;
    CUIManager* pManager = m_pOwner->GetManager();
    if (pManager == nullptr) return;
    // A "textchanged" handler may close the editor and delete this object, so the member is reset
    // only when the flag shows it still exists.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    m_bNotifying = true;
    pManager->RaiseNotify(m_pOwner, L"textchanged", 0, 0);
    if (*pAlive) m_bNotifying = false;
}

void CEditWnd::InsertText(const std::wstring& strText)
{
    if (m_bReadOnly) return;
    // The field is repainted and reported only when Insert says the buffer changed.
    if (m_buffer.Insert(strText)) {
        m_bCaretVisible = true;
        TextChanged();
    }
}

// Offers the selection as the primary selection, which is never done in password mode.
void CEditWnd::OfferPrimary()
{
    if (m_bPassword || !m_buffer.HasSelection()) return;
    OfferClipboardText(ClipboardSelection::kPrimary, m_buffer.SelectedText());
}

void CEditWnd::Copy()
{
    // A password never leaves the field.
    if (m_bPassword || !m_buffer.HasSelection()) return;
    OfferClipboardText(ClipboardSelection::kClipboard, m_buffer.SelectedText());
}

void CEditWnd::Cut()
{
    if (m_bPassword || m_bReadOnly || !m_buffer.HasSelection()) return;
    // Copy comes first, so the text is offered before it is removed.
    Copy();
    if (m_buffer.DeleteSelection()) TextChanged();
}

void CEditWnd::Paste(bool bPrimary)
{
    if (m_bReadOnly) return;
    std::wstring strText;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const bool bGot = FetchClipboardText(bPrimary ? ClipboardSelection::kPrimary : ClipboardSelection::kClipboard,
                                         strText);
    // The flag copied before the fetch shows whether this object still exists after it.
    if (!*pAlive || !bGot) return;
    InsertText(strText);
}

void CEditWnd::StepCaret(bool bToRight, bool bWord, bool bExtend)
{
    if (!bExtend && m_buffer.HasSelection() && !bWord) {
        // A selection collapses to its end on the side of the arrow.
        const bool bToLogicalEnd = bToRight != IsRtl();
        m_buffer.MoveCaret(bToLogicalEnd ? m_buffer.SelEnd() : m_buffer.SelStart(), false);
        return;
    }
    int nIndex = m_buffer.Caret();
    if (bWord) {
        const bool bForward = bToRight != IsRtl();
        // Word steps follow the buffer's logical order; character steps ask the text layout, which
        // can follow visual order.
        nIndex = bForward ? m_buffer.NextWordStart(nIndex) : m_buffer.PreviousWordStart(nIndex);
    } else {
        const CUIString strShown = ShownText();
        nIndex = TextLineStepCaret(OwnerFont(m_pOwner), strShown.GetData(), strShown.GetLength(), nIndex, bToRight,
                                   IsRtl());
    }
    m_buffer.MoveCaret(nIndex, bExtend);
}

void CEditWnd::OnKeyDown(const HostMessage& msg)
{
    const bool bShift = (msg.dwKeyState & kKeyStateShift) != 0;
    const bool bControl = (msg.dwKeyState & kKeyStateControl) != 0;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    switch (msg.nKey) {
    case kKeyReturn:
        if (m_pOwner != nullptr && m_pOwner->GetManager() != nullptr) {
            m_pOwner->GetManager()->RaiseNotify(m_pOwner, L"return", 0, 0);
        }
        // Return only raises the notification; it returns before the caret update.
        return;
    case kKeyLeft:
    case kKeyRight:
        StepCaret(msg.nKey == kKeyRight, bControl, bShift);
        break;
    case kKeyHome:
        m_buffer.MoveCaret(0, bShift);
        break;
    case kKeyEnd:
        m_buffer.MoveCaret(m_buffer.Length(), bShift);
        break;
    case kKeyBack:
        if (!m_bReadOnly && m_buffer.DeleteBackward(bControl)) TextChanged();
        break;
    case kKeyDelete:
        if (bShift) {
            Cut();
        } else if (!m_bReadOnly && m_buffer.DeleteForward(bControl)) {
            TextChanged();
        }
        break;
    case kKeyInsert:
        if (bControl) Copy();
        if (bShift) Paste(false);
        break;
    case 'A':
        // Letters without Ctrl come through OnChar as text.
        if (!bControl) return;
        m_buffer.SelectAll();
        OfferPrimary();
        break;
    case 'C':
        if (bControl) Copy();
        // Copy changes nothing, so the caret is left as it is.
        return;
    case 'X':
        if (bControl) Cut();
        break;
    case 'V':
        if (bControl) Paste(false);
        break;
    default:
        return;
    }
    // Cut, Paste and TextChanged can reach handlers that delete this object.
    if (!*pAlive) return;
    // Shift+Delete and Shift+Insert are cut and paste, not selection moves, so they do not offer
    // the primary selection.
    if (bShift && msg.nKey != kKeyDelete && msg.nKey != kKeyInsert) OfferPrimary();
    CaretMoved();
}

void CEditWnd::OnChar(char32_t ch, uint32_t dwKeyState)
{
    // Control characters come with their keys; Ctrl with a letter is a command, not text.
    if (ch < 0x20 || ch == 0x7F) return;
    // Ctrl with Alt still inserts text.
    if ((dwKeyState & kKeyStateControl) != 0 && (dwKeyState & kKeyStateAlt) == 0) return;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    InsertText(std::wstring(1, static_cast<wchar_t>(ch)));
    if (*pAlive) CaretMoved();
}

void CEditWnd::PressAt(POINT pt, uint32_t dwKeyState, bool bDouble)
{
    const int nIndex = IndexAtX(pt.x);
    // A double click selects the word and starts no drag; a single press moves the caret
    // (extending the selection with Shift) and starts a drag.
    if (bDouble) {
        m_buffer.SelectWordAt(nIndex);
        m_bDragging = false;
        OfferPrimary();
    } else {
        m_buffer.MoveCaret(nIndex, (dwKeyState & kKeyStateShift) != 0);
        m_bDragging = true;
    }
    CaretMoved();
}

void CEditWnd::DragTo(POINT pt, bool bEnd)
{
    // Moves outside a drag are ignored.
    if (!m_bDragging) return;
    m_buffer.MoveCaret(IndexAtX(pt.x), true);
    if (bEnd) {
        // Release ends the drag through OnButtonUp, which offers the selection and updates the
        // caret.
        OnButtonUp();
        return;
    }
    CaretMoved();
}

void CEditWnd::OnButtonUp()
{
    if (!m_bDragging) return;
    m_bDragging = false;
    OfferPrimary();
    CaretMoved();
}

void CEditWnd::OnMiddleButton(const HostMessage& msg)
{
    // The caret goes to the click point first, so the primary selection is pasted there.
    m_buffer.MoveCaret(IndexAtX(msg.pt.x), false);
    const std::shared_ptr<bool> pAlive = m_pAlive;
    Paste(true);
    if (*pAlive) CaretMoved();
}

void CEditWnd::OnKillFocus(const HostMessage& msg)
{
    m_bCaretVisible = false;
    if (GetHost() != nullptr) GetHost()->KillHostTimer(kCaretTimerId);
    CUIManager* pManager = m_pOwner != nullptr ? m_pOwner->GetManager() : nullptr;
    IWindowHost* pParent = pManager != nullptr ? pManager->GetHost() : nullptr;
    const std::shared_ptr<bool> pAlive = m_pAlive;
    // When focus goes anywhere but the parent host, the parent is sent a kill-focus message. That
    // call can close the editor, so the flag is checked before DestroyEditor.
    if (pParent != nullptr && msg.hOtherWindow != pParent->GetId()) {
        pParent->SendHostMessage(MakeFocusMessage(kMsgKillFocus, msg.hOtherWindow));
        if (!*pAlive) return;
    }
    DestroyEditor();
}

void CEditWnd::PaintBackground(CCanvas& canvas, const RECT& rcClient)
{
    const uint32_t dwColor = m_pOwner != nullptr ? m_pOwner->GetNativeEditBkColor() : CEditUI::kSystemBackColor;
    const uint32_t nAlpha = dwColor >> 24;
    // Below full alpha the area under the editor is copied from the manager's offscreen bitmap, or
    // white is used without one. The colour is laid over it at its own alpha and left out at alpha
    // 0; with alpha 128 the copied area shows half through.
    if (nAlpha < 0xFF) {
        // See-through: what the window drew under the editor, then the colour at its own alpha.
        CUIManager* pManager = m_pOwner != nullptr ? m_pOwner->GetManager() : nullptr;
        const CBitmap* pUnder = pManager != nullptr ? pManager->GetOffscreenBitmap() : nullptr;
        if (pUnder != nullptr) {
            const RECT rcSource{m_rcInParent.left, m_rcInParent.top, m_rcInParent.left + RectWidth(rcClient),
                                m_rcInParent.top + RectHeight(rcClient)};
            canvas.DrawBitmap(*pUnder, rcSource, rcClient, false, 255);
        } else {
            canvas.FillRect(rcClient, CEditUI::kSystemBackColor);
        }
        if (nAlpha != 0) canvas.FillRect(rcClient, dwColor);
        return;
    }
    canvas.FillRect(rcClient, dwColor);
}

void CEditWnd::Paint(const RECT&)
{
    IWindowHost* pHost = GetHost();
    if (pHost == nullptr || m_pOwner == nullptr) return;
    const RECT rcClient = pHost->GetClientArea();
    // Sizes are at least 1, and the bitmap is made again only when the client size changes.
    const int nWidth = std::max(1, RectWidth(rcClient));
    const int nHeight = std::max(1, RectHeight(rcClient));
    if (!m_pBitmap || m_pBitmap->Width() != nWidth || m_pBitmap->Height() != nHeight) {
        m_pBitmap = CBitmap::Create(nWidth, nHeight);
        if (!m_pBitmap) return;
    }
    CCanvas canvas(*m_pBitmap);
    PaintBackground(canvas, rcClient);

    const FontHandle hFont = OwnerFont(m_pOwner);
    TextMetrics metrics;
    GetFontTextMetrics(hFont, metrics);
    const CUIString strShown = ShownText();
    const bool bRtl = IsRtl();
    const bool bEnabled = m_pOwner->IsEnabled();
    uint32_t dwText = bEnabled ? m_pOwner->GetTextColor() : m_pOwner->GetDisabledTextColor();
    // A text colour of 0 is drawn as 0xFF000000.
    if (dwText == 0) dwText = 0xFF000000;
    const int x0 = TextOriginX();
    // Example: a client 20 high and a font 14 high put the text at y 3.
    const int y0 = (nHeight - metrics.nHeight) / 2;
    canvas.TextOut(x0, y0, strShown.GetData(), strShown.GetLength(), hFont, dwText, false, 0, bRtl);

    if (m_buffer.HasSelection()) {
        // For each selection span the whole line is drawn again in the selected colour, clipped to
        // that span, so glyphs that cross a span edge change colour exactly at the edge.
        for (const TextSpan& span : TextLineRangeSpans(hFont, strShown.GetData(), strShown.GetLength(),
                                                       m_buffer.SelStart(), m_buffer.SelEnd(), bRtl)) {
            const RECT rcSpan{x0 + span.xLeft, 0, x0 + span.xRight, nHeight};
            ClipRecord clip;
            canvas.SaveClip(clip);
            canvas.IntersectClipRect(rcSpan);
            canvas.FillRect(rcSpan, kSelectionColor);
            canvas.TextOut(x0, y0, strShown.GetData(), strShown.GetLength(), hFont, kSelectedTextColor, false, 0,
                           bRtl);
            canvas.RestoreClip(clip);
        }
    }
    if (m_bCaretVisible && bEnabled) {
        const int x = x0 + CaretX(m_buffer.Caret());
        // The caret is one pixel wide and drawn at full alpha in the text colour, and only while
        // the field is enabled.
        canvas.FillRect(RECT{x, 0, x + 1, nHeight}, dwText | 0xFF000000);
    }
    pHost->Present(*m_pBitmap, rcClient);
}

intptr_t CEditWnd::OnMessage(const HostMessage& msg)
{
    switch (msg.nMessage) {
    case kMsgCreate:
        // Registering the id with the owner's manager links this window to its field.
        m_id = msg.pHost != nullptr ? msg.pHost->GetId() : 0;
        if (m_pOwner != nullptr && m_pOwner->GetManager() != nullptr && m_id != 0) {
            m_pOwner->GetManager()->RegisterChildWindow(m_pOwner, m_id);
        }
        return DefaultMessage(msg);
    case kMsgPaint:
        Paint(msg.rc);
        return 0;
    case kMsgEraseBackground:
        // Paint covers the whole client area from the bitmap, so erasing is reported as done.
        return 1;
    case kMsgSize:
        KeepCaretInView();
        Redraw();
        return 0;
    case kMsgSetFocus:
        m_bCaretVisible = true;
        if (GetHost() != nullptr) GetHost()->SetHostTimer(kCaretTimerId, kCaretBlinkMs);
        Redraw();
        return 0;
    case kMsgKillFocus:
        OnKillFocus(msg);
        return 0;
    case kMsgTimer:
        if (msg.nTimerId != kCaretTimerId) return DefaultMessage(msg);
        // Each tick of the caret timer flips the caret; other timers go to the default handler.
        m_bCaretVisible = !m_bCaretVisible;
        Redraw();
        return 0;
    case kMsgKeyDown:
        OnKeyDown(msg);
        return 0;
    case kMsgChar:
        OnChar(msg.chChar, msg.dwKeyState);
        return 0;
    case kMsgLButtonDown:
    case kMsgLButtonDblClk:
        PressAt(msg.pt, msg.dwKeyState, msg.nMessage == kMsgLButtonDblClk);
        return 0;
    case kMsgMouseMove:
        // Moves and releases matter only during a drag started by PressAt.
        if (m_bDragging) DragTo(msg.pt, false);
        return 0;
    case kMsgLButtonUp:
        if (m_bDragging) DragTo(msg.pt, true);
        return 0;
    case kMsgMButtonDown:
        OnMiddleButton(msg);
        return 0;
    case kMsgSetCursor:
        if (GetHost() != nullptr) GetHost()->SetCursorShape(HostCursor::kIBeam);
        return 1;
    default:
        return DefaultMessage(msg);
    }
}
