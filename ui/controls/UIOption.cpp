/*
 * Extends the button with a selected flag, mirrored into the kStateSelected bit of the button
 * state, and an optional named group whose member list the manager holds. An option joins its
 * group when it is attached with bInitialize set or when SetGroup names a group, and leaves it
 * when the group changes or the option is destroyed. A click reaches CanActivate, which after the
 * button's own handling calls SetSelected; SetSelected deselects the other group members and
 * raises "selectchanged". Painting uses the selected images or colour while selected and otherwise
 * falls back to the button's painting with the pushed bit masked out.
 */
#include "ui/controls/UIOption.h"

#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

COptionUI::COptionUI() = default;

COptionUI::~COptionUI()
{
    // Takes this option out of the manager's group list so that the list does not keep pointing at
    // it after destruction.
    if (!m_strGroup.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_strGroup.GetData(), this);
}

const wchar_t* COptionUI::GetTypeName() const { return L"Option"; }

void* COptionUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Option") == 0) return this;
    return CButtonUI::CastByName(pName);
}

void COptionUI::AttachManager(CUIManager* pManager, CControlUI* pParent, bool bInitialize)
{
    CButtonUI::AttachManager(pManager, pParent, bInitialize);
    // The base attach runs first so that m_pManager is already the new manager when the group is
    // registered, and registration happens only when bInitialize is set.
    if (bInitialize && !m_strGroup.IsEmpty() && m_pManager != nullptr) {
        m_pManager->AddOptionGroup(m_strGroup.GetData(), this);
    }
}

void COptionUI::SetGroup(const wchar_t* pGroupName)
{
    // Null is treated as the empty name, so SetGroup(nullptr) leaves the group; an unchanged name
    // returns before anything is removed or re-added.
    const wchar_t* pName = pGroupName != nullptr ? pGroupName : L"";
    if (m_strGroup == pName) return;
    // The option leaves the old group before joining the new one; with no manager only the name is
    // stored, and AttachManager registers it later.
    if (!m_strGroup.IsEmpty() && m_pManager != nullptr) m_pManager->RemoveOptionGroup(m_strGroup.GetData(), this);
    m_strGroup = pName;
    if (!m_strGroup.IsEmpty() && m_pManager != nullptr) m_pManager->AddOptionGroup(m_strGroup.GetData(), this);
}

void COptionUI::SetSelected(bool bSelected, bool bNotify)
{
    // Returning on no change also ends the recursion below: members that are already unselected
    // return here at once.
    if (m_bSelected == bSelected) return;
    m_bSelected = bSelected;
    m_uButtonState = bSelected ? (m_uButtonState | kStateSelected) : (m_uButtonState & ~kStateSelected);
    if (m_pManager != nullptr && !m_strGroup.IsEmpty()) {
        // Deselecting a grouped option only repaints it and never raises "selectchanged", so a
        // group switch notifies only the newly selected member.
        if (!bSelected) {
            Invalidate();
            return;
        }
        // Example: A is selected and B is clicked; B sets its bit, A receives SetSelected(false)
        // and takes the early repaint branch, and then only B raises "selectchanged".
        if (CUIPtrArray* pGroup = m_pManager->GetOptionGroup(m_strGroup.GetData())) {
            for (int i = 0; i < pGroup->GetSize(); ++i) {
                auto* pOther = static_cast<COptionUI*>(pGroup->GetAt(i));
                if (pOther != this) pOther->SetSelected(false, bNotify);
            }
        }
    }
    if (m_pManager != nullptr && bNotify) {
        // The notification handler may delete this option, so the token is checked before
        // Invalidate touches any member.
        const std::shared_ptr<bool> pAlive = AliveToken();
        m_pManager->RaiseNotify(this, L"selectchanged", 0, 0);
        if (!*pAlive) return;
    }
    Invalidate();
}

bool COptionUI::CanActivate()
{
    const std::shared_ptr<bool> pAlive = AliveToken();
    if (!CButtonUI::CanActivate()) return false;
    // The "click" handler may have closed the window or deleted this option.
    if (!*pAlive) return true;
    // Without a group the click toggles the option, as a check box does; inside a group a click
    // only selects and never deselects.
    SetSelected(m_strGroup.IsEmpty() ? !m_bSelected : true, true);
    return true;
}

void COptionUI::SetEnabled(bool bEnabled)
{
    CControlUI::SetEnabled(bEnabled);
    // A disabled option keeps only the selected bit, which drops hot, pushed and any other state
    // bits.
    if (!IsEnabled()) m_uButtonState = m_bSelected ? kStateSelected : 0;
}

void COptionUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    const auto Is = [pName](const wchar_t* pWant) { return std::wcscmp(pName, pWant) == 0; };
    if (Is(L"group")) {
        SetGroup(pValue);
    } else if (Is(L"selected")) {
        SetSelected(markup::IsTrue(pValue), true);
    } else if (Is(L"selectedimage")) {
        SetSelectedImage(pValue);
    } else if (Is(L"selectedhotimage")) {
        SetSelectedHotImage(pValue);
    } else if (Is(L"foreimage")) {
        SetOptionForeImage(pValue);
    } else if (Is(L"selectedbkcolor")) {
        SetSelectedBkColor(markup::ReadColor(pValue, false));
    } else if (Is(L"selectedtextcolor")) {
        SetSelectedTextColor(markup::ReadColor(pValue, false));
    } else {
        CButtonUI::ApplyAttribute(pName, pValue);
    }
}

// The order is the selected-hot image (only while hot), then the selected image, then the selected
// background colour, where zero counts as unset; false tells the caller that nothing was drawn.
bool COptionUI::DrawSelectedState(platform::CCanvas& canvas)
{
    if (!m_bSelected) return false;
    const bool bHot = (m_uButtonState & kStateHot) != 0;
    if ((bHot && DrawWithFade(canvas, m_diSelectedHot, 255)) || DrawWithFade(canvas, m_diSelected, 255)) return true;
    if (m_dwSelectedBkColor == 0) return false;
    CRenderKit::FillColor(canvas, m_rcPaint, AdjustColor(m_dwSelectedBkColor));
    return true;
}

void COptionUI::PaintStateImage(platform::CCanvas& canvas)
{
    if (!DrawSelectedState(canvas)) {
        // The pushed bit is hidden only while the base class paints, so the base draws the option
        // as if it were not pushed, and it is restored afterwards so the real state survives.
        const uint32_t uPushed = m_uButtonState & kStatePushed;
        m_uButtonState &= ~kStatePushed;
        CButtonUI::PaintStateImage(canvas);
        m_uButtonState |= uPushed;
    }
    // The fore image is drawn over whichever state was painted, whether or not the option is
    // selected.
    DrawImageString(&canvas, m_diOptionFore);
}

void COptionUI::PaintText(platform::CCanvas& canvas)
{
    // This is the same masking of the pushed bit as in PaintStateImage, used for an unselected
    // option's text.
    if (!m_bSelected) {
        const uint32_t uPushed = m_uButtonState & kStatePushed;
        m_uButtonState &= ~kStatePushed;
        CButtonUI::PaintText(canvas);
        m_uButtonState |= uPushed;
        return;
    }
    RefreshStateBits();
    // The manager's default colours are filled in before the choice is made; a zero selected text
    // colour falls back to the normal colour, and a disabled option always uses the disabled
    // colour.
    TakeDefaultColors();
    uint32_t dwColor = m_dwSelectedTextColor != 0 ? m_dwSelectedTextColor : m_dwTextColor;
    if (!IsEnabled()) dwColor = m_dwDisabledTextColor;
    DrawButtonText(canvas, dwColor);
    PaintFocusMark(canvas, dwColor);
}

const wchar_t* CCheckBoxUI::GetTypeName() const { return L"CheckBox"; }

void* CCheckBoxUI::CastByName(const wchar_t* pName)
{
    // The cast chain answers "CheckBox" here and passes other names on to the option and then the
    // button.
    if (pName != nullptr && std::wcscmp(pName, L"CheckBox") == 0) return this;
    return COptionUI::CastByName(pName);
}
