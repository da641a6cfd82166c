/*
 * Implements a push button on top of CLabelUI. State bits track hot, pushed and captured: a press
 * sets pushed and captured, moves while captured toggle pushed, and a release inside raises
 * "click" through the manager. A fade timer steps m_nFadeAlpha on each tick after the hot state
 * changes. A five-status image strip is cut into one fifth per state once the manager exists. A
 * shared alive flag lets Activate tell whether the click handler deleted the button.
 */
#include "ui/controls/UIButton.h"

#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

// The caption is centred on one line by default.
CButtonUI::CButtonUI() { m_uTextStyle = DT_CENTER | DT_VCENTER | DT_SINGLELINE; }

// Copies of m_pAlive held by Activate outlive the button and see that it was destroyed.
CButtonUI::~CButtonUI() { *m_pAlive = false; }

const wchar_t* CButtonUI::GetTypeName() const { return L"Button"; }

// Matches "Button" by exact name, and other names go to the label.
void* CButtonUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Button") == 0) return this;
    return CLabelUI::CastByName(pName);
}

uint32_t CButtonUI::GetBehaviourFlags() const
{
    // A tab stop only while keyboard input is enabled, and a cursor shape only while the button is
    // enabled.
    return (IsKeyboardEnabled() ? kBehaviourTabStop : 0U) | (IsEnabled() ? kBehaviourSetCursor : 0U);
}

bool CButtonUI::CanActivate()
{
    if (!CLabelUI::CanActivate()) return false;
    // Raised only when the label allows activation. True is returned even when there is no
    // manager.
    if (m_pManager != nullptr) m_pManager->RaiseNotify(this, L"click", 0, 0);
    return true;
}

bool CButtonUI::Activate()
{
    // The copy keeps the flag alive if the "click" handler deletes this button, so reading it
    // afterwards is defined. False then means the button is gone.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    CanActivate();
    return *pAlive;
}

void CButtonUI::SetEnabled(bool bEnabled)
{
    CLabelUI::SetEnabled(bEnabled);
    // Disabling clears every state bit, so no hot or pushed look remains.
    if (!IsEnabled()) m_uButtonState = 0;
}

void CButtonUI::SetImage(ImageDrawDesc& desc, const wchar_t* pImage)
{
    // The same string with an image already loaded causes no reset and no repaint.
    if (desc.strDrawString == (pImage != nullptr ? pImage : L"") && desc.pImage != nullptr) return;
    desc.SetDrawString(pImage);
    Invalidate();
}

void CButtonUI::SetFiveStatusImage(const wchar_t* pImage)
{
    for (ImageDrawDesc* pDesc : {&m_diNormal, &m_diPushed, &m_diHot, &m_diFocused, &m_diDisabled}) {
        pDesc->SetDrawString(pImage);
    }
    // The cut is tried at once. It stays pending until a manager exists, and OnInitialize tries it
    // again.
    m_bFifthsPending = true;
    CutFifths();
    Invalidate();
}

// The image's width is known only once it is loaded, which needs the manager: until then the
// cut waits for the first paint.
void CButtonUI::CutFifths()
{
    if (!m_bFifthsPending || m_pManager == nullptr) return;
    m_bFifthsPending = false;
    ImageDrawDesc* const slots[] = {&m_diNormal, &m_diPushed, &m_diHot, &m_diFocused, &m_diDisabled};
    for (int k = 0; k < 5; ++k) {
        ImageDrawDesc& desc = *slots[k];
        // Slots for which DrawImageString with no target returns false or leaves no image keep
        // their previous source.
        if (!DrawImageString(nullptr, desc) || desc.pImage == nullptr) continue;
        // Slot k takes the k-th fifth of the strip, in the order normal, pushed, hot, focused,
        // disabled. A 500-wide image gives 100-wide slices, with the hot one from x 200 to 300,
        // while a width of 502 leaves the last 2 columns unused.
        const int nFifth = desc.pImage->nWidth / 5;
        desc.rcSource = RECT{nFifth * k, 0, nFifth * (k + 1), desc.pImage->nHeight};
        // A floating button with no fixed size takes the size of one slice.
        if (k == 0 && IsFloat() && m_cxFixed == 0 && m_cyFixed == 0) {
            SetFixedWidth(nFifth);
            SetFixedHeight(desc.pImage->nHeight);
        }
    }
}

void CButtonUI::OnInitialize()
{
    CLabelUI::OnInitialize();
    // Runs the deferred cut once the control is attached.
    CutFifths();
}

void CButtonUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    const auto Is = [pName](const wchar_t* pWant) { return std::wcscmp(pName, pWant) == 0; };
    if (Is(L"normalimage")) {
        SetNormalImage(pValue);
    } else if (Is(L"hotimage")) {
        SetHotImage(pValue);
    } else if (Is(L"pushedimage")) {
        SetPushedImage(pValue);
    } else if (Is(L"focusedimage")) {
        SetFocusedImage(pValue);
    } else if (Is(L"disabledimage")) {
        SetDisabledImage(pValue);
    } else if (Is(L"hotforeimage")) {
        SetHotForeImage(pValue);
    } else if (Is(L"foreimage")) {
        SetForeImage(pValue);
    } else if (Is(L"fivestatusimage")) {
        SetFiveStatusImage(pValue);
    } else if (Is(L"fadedelta")) {
        // Only the low 8 bits of the number are kept.
        SetFadeStep(static_cast<uint8_t>(markup::ReadInt(pValue) & 0xFF));
    } else if (Is(L"hotbkcolor")) {
        SetHotBkColor(markup::ReadColor(pValue, false));
    } else if (Is(L"hottextcolor")) {
        SetHotTextColor(markup::ReadColor(pValue, false));
    } else if (Is(L"pushedtextcolor")) {
        SetPushedTextColor(markup::ReadColor(pValue, false));
    } else if (Is(L"focusedtextcolor")) {
        SetFocusedTextColor(markup::ReadColor(pValue, false));
    } else {
        CLabelUI::ApplyAttribute(pName, pValue);
    }
}

SIZE CButtonUI::MeasureSize(SIZE szAvailable) { return MeasureOneLine(szAvailable); }

void CButtonUI::StartFade()
{
    // A fade step of 0 turns fading off.
    if (m_nFadeStep != 0 && m_pManager != nullptr) m_pManager->StartTimer(this, kFadeTimerId, kFadeTimerMs);
}

void CButtonUI::HandleMouseEnter(UIEvent& event)
{
    // The button becomes hot only once, only inside the item and only while enabled. The label
    // sees the event either way.
    if (PtInRect(m_rcItem, event.ptMouse) && IsEnabled() && (m_uButtonState & kStateHot) == 0) {
        m_uButtonState |= kStateHot;
        Invalidate();
        StartFade();
    }
    CLabelUI::HandleEvent(event);
}

void CButtonUI::HandleMouseLeave(UIEvent& event)
{
    // When LeaveHotState returns false, the event goes no further, not even to the label.
    if (!LeaveHotState(event, m_uButtonState, kStateHot)) return;
    StartFade();
    CLabelUI::HandleEvent(event);
}

void CButtonUI::HandleFadeTick()
{
    bool bDone = false;
    if ((m_uButtonState & kStateHot) != 0) {
        // While hot, the alpha falls by the step toward 0, and otherwise it rises toward 255. A
        // step of 40 from 255 gives 215, 175 and so on down to 15, then 0, and the timer stops.
        // Clamping keeps the byte from wrapping.
        if (m_nFadeAlpha > m_nFadeStep) {
            m_nFadeAlpha = static_cast<uint8_t>(m_nFadeAlpha - m_nFadeStep);
        } else {
            m_nFadeAlpha = 0;
            bDone = true;
        }
    } else if (m_nFadeAlpha < 255 - m_nFadeStep) {
        m_nFadeAlpha = static_cast<uint8_t>(m_nFadeAlpha + m_nFadeStep);
    } else {
        m_nFadeAlpha = 255;
        bDone = true;
    }
    if (bDone && m_pManager != nullptr) m_pManager->StopTimer(this, kFadeTimerId);
    Invalidate();
}

void CButtonUI::HandleEvent(UIEvent& event)
{
    // When PassOnWhenMouseDisabled returns true, the button does nothing more with the event.
    if (PassOnWhenMouseDisabled(event)) return;
    const bool bInside = PtInRect(m_rcItem, event.ptMouse);
    switch (event.nType) {
    case FocusGained:
    case FocusLost:
        Invalidate();
        CLabelUI::HandleEvent(event);
        return;
    case KeyDown:
        // Space or Return activates without setting any pushed state.
        if (IsKeyboardEnabled() && IsEnabled() && (event.chKey == platform::kKeySpace || event.chKey == platform::kKeyReturn)) {
            Activate();
            return;
        }
        break;
    case ButtonDown:
    case DoubleClick:
        if (bInside && IsEnabled()) {
            // Captured marks a press that began inside this button, and only such a press can end
            // in a click.
            m_uButtonState |= kStatePushed | kStateCaptured;
            Invalidate();
        }
        return;
    case MouseMove:
        if ((m_uButtonState & kStateCaptured) != 0) {
            // While captured, pushed follows whether the pointer is inside.
            m_uButtonState = bInside ? (m_uButtonState | kStatePushed) : (m_uButtonState & ~kStatePushed);
            Invalidate();
        }
        return;
    case ButtonUp:
        if ((m_uButtonState & kStateCaptured) != 0) {
            // The state is settled before the click: its handler may delete this button.
            const bool bActivate = bInside && IsEnabled();
            m_uButtonState &= ~(kStatePushed | kStateCaptured);
            Invalidate();
            if (bActivate) Activate();
        }
        return;
    case ContextMenu:
        // Context menus are reported as "menu" with the event's parameters.
        if (HasContextMenu() && IsEnabled() && m_pManager != nullptr) {
            m_pManager->RaiseNotify(this, L"menu", event.wParam, event.lParam);
        }
        return;
    case MouseEnter:
        HandleMouseEnter(event);
        return;
    case MouseLeave:
        HandleMouseLeave(event);
        return;
    case CursorQuery:
        // The hand cursor is set through the host when there is one.
        if (m_pManager != nullptr && m_pManager->GetHost() != nullptr) {
            m_pManager->GetHost()->SetCursorShape(platform::HostCursor::kHand);
        }
        return;
    case TimerTick:
        // Other timers go on to the label.
        if (event.wParam == kFadeTimerId) {
            HandleFadeTick();
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}
