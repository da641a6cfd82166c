/*
 * Turns the skin's window attributes into UI manager state. ApplyWindowAttribute matches each name
 * and parses the text value with the helpers below: decimal lists for sizes and rects, hex for
 * colours, clamped decimals for opacity and "true" for flags. It then either stores the result in
 * a field or calls one of the setters here, and names it does not know are kept as custom
 * attributes. The opacity and layered setters share m_nOpacity, m_bLayered and m_bLayeredChanged,
 * and ask for a full repaint when a change takes effect.
 */
#include <cwchar>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

// Reads up to nCount decimal numbers, each starting one character after the end of the
// previous one, so any single separator works. Numbers missing at the end stay 0.
void ReadNumbers(const wchar_t* pValue, long* pNumbers, int nCount)
{
    const wchar_t* p = pValue;
    for (int i = 0; i < nCount; ++i) {
        pNumbers[i] = 0;
    }
    // Stops once nCount numbers are read or the text ends; with "10,20" the first pass reads 10,
    // steps over the comma, and the second pass reads 20.
    for (int i = 0; i < nCount && p != nullptr && *p != L'\0'; ++i) {
        wchar_t* pEnd = nullptr;
        pNumbers[i] = std::wcstol(p, &pEnd, 10);
        if (*pEnd == L'\0') {
            break;
        }
        // When wcstol parses nothing, pEnd equals p, so this still advances one character and the
        // loop cannot stall on the same position.
        p = pEnd + 1;
    }
}

// Pins values outside the 32-bit int range to its bounds, which matters where long is wider than
// 32 bits; for example, 5000000000 becomes 2147483647.
int ClampToInt(long nValue)
{
    if (nValue > INT32_MAX) {
        return INT32_MAX;
    }
    if (nValue < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int>(nValue);
}

// Width then height; "200" alone gives {200, 0}.
SIZE ReadSize(const wchar_t* pValue)
{
    long numbers[2];
    ReadNumbers(pValue, numbers, 2);
    return SIZE{ClampToInt(numbers[0]), ClampToInt(numbers[1])};
}

// Four numbers in left, top, right, bottom order; any missing at the end are 0.
RECT ReadRect(const wchar_t* pValue)
{
    long numbers[4];
    ReadNumbers(pValue, numbers, 4);
    return RECT{ClampToInt(numbers[0]), ClampToInt(numbers[1]), ClampToInt(numbers[2]), ClampToInt(numbers[3])};
}

// Hexadecimal with an optional leading '#'; text that is not hex gives 0.
uint32_t ReadColor(const wchar_t* pValue)
{
    if (*pValue == L'#') {
        ++pValue;
    }
    return static_cast<uint32_t>(std::wcstoul(pValue, nullptr, 16));
}

// Decimal clamped to 0..255: "300" gives 255, while "-5" and non-numbers give 0.
uint8_t ReadOpacity(const wchar_t* pValue)
{
    const long nValue = std::wcstol(pValue, nullptr, 10);
    return static_cast<uint8_t>(nValue < 0 ? 0 : (nValue > 255 ? 255 : nValue));
}

// Case-insensitive match of the whole value, so "TRUE" is true but "1" or "yes" is false.
bool IsTrue(const wchar_t* pValue)
{
    return CUIString(pValue).CompareNoCase(L"true") == 0;
}

}  // namespace

void CUIManager::SetInitSize(int cx, int cy)
{
    // Always recorded, even when the window is not resized now.
    m_szInitWindowSize = SIZE{cx, cy};
    // While the skin is being built the window takes its size at once, keeping its place.
    if (m_pRoot == nullptr && m_pHost != nullptr && m_pHost->Exists()) {
        const RECT rcWindow = m_pHost->GetWindowArea();
        m_pHost->SetWindowArea(RECT{rcWindow.left, rcWindow.top, rcWindow.left + cx, rcWindow.top + cy});
    }
}

void CUIManager::ApplyOpacity(uint8_t nOpacity)
{
    // The value is stored even when no host can apply it.
    m_nOpacity = nOpacity;
    if (m_pHost == nullptr) {
        m_bLayered = false;
        return;
    }
    // When the host refuses, the layered flag and the painted state are left as they were.
    if (!m_pHost->SetOpacity(nOpacity)) {
        return;
    }
    // Whole-window opacity replaces layered drawing.
    m_bLayered = false;
    InvalidateAll();
}

void CUIManager::SetLayeredOpacity(uint8_t nOpacity)
{
    // No host call here: only the changed flag tells the next paint to pick up the new value.
    m_nOpacity = nOpacity;
    m_bLayeredChanged = true;
    InvalidateAll();
}

void CUIManager::SwitchLayered(bool bLayered)
{
    // Repeating the current mode does nothing, so no timer is restarted and nothing is
    // invalidated.
    if (m_bLayered == bLayered) {
        return;
    }
    if (m_pHost != nullptr) {
        // Child windows and hosts that refuse keep the old mode, and none of the state below
        // changes.
        if (m_pHost->IsChild() || !m_pHost->SetLayered(bLayered)) {
            return;
        }
        if (bLayered) {
            // Layered windows get a periodic host timer, which is stopped again when layering
            // ends.
            m_pHost->SetHostTimer(kLayeredTimerId, kLayeredTimerMs);
        } else {
            m_pHost->KillHostTimer(kLayeredTimerId);
        }
    }
    // Without a host the mode is still recorded.
    m_bLayered = bLayered;
    m_bLayeredChanged = true;
    // Every mode switch marks the tree for relayout and the whole window for repaint.
    if (m_pRoot != nullptr) {
        m_pRoot->NeedRelayout();
    }
    m_bUpdateNeeded = true;
    InvalidateAll();
}

void CUIManager::ApplyWindowAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    // A missing name or value is ignored rather than stored as a custom attribute.
    if (pName == nullptr || pValue == nullptr) {
        return;
    }
    const CUIString strName(pName);
    if (strName.CompareNoCase(L"size") == 0) {
        const SIZE size = ReadSize(pValue);
        SetInitSize(size.cx, size.cy);
    } else if (strName.CompareNoCase(L"sizebox") == 0) {
        m_rcSizeBox = ReadRect(pValue);
    } else if (strName.CompareNoCase(L"caption") == 0) {
        m_rcCaption = ReadRect(pValue);
    } else if (strName.CompareNoCase(L"roundcorner") == 0) {
        m_szRoundCorner = ReadSize(pValue);
    } else if (strName.CompareNoCase(L"mininfo") == 0) {
        m_szMinWindow = ReadSize(pValue);
    } else if (strName.CompareNoCase(L"maxinfo") == 0) {
        m_szMaxWindow = ReadSize(pValue);
    } else if (strName.CompareNoCase(L"showdirty") == 0) {
        m_bShowDirty = IsTrue(pValue);
    } else if (strName == L"noactivate") {
        m_bNoActivate = IsTrue(pValue);
    } else if (strName.CompareNoCase(L"opacity") == 0) {
        ApplyOpacity(ReadOpacity(pValue));
    } else if (strName == L"layeredopacity") {
        SetLayeredOpacity(ReadOpacity(pValue));
    } else if (strName == L"layeredimage") {
        // Layering is switched on before the image string is stored and handed to the renderer
        // with no canvas and empty rects.
        SwitchLayered(true);
        m_layeredImage.SetDrawString(pValue);
        const RECT rcEmpty{};
        CRenderKit::DrawImageDesc(nullptr, this, rcEmpty, rcEmpty, m_layeredImage);
    } else if (strName.CompareNoCase(L"disabledfontcolor") == 0) {
        m_colors.dwDisabled = ReadColor(pValue);
    } else if (strName.CompareNoCase(L"defaultfontcolor") == 0) {
        m_colors.dwText = ReadColor(pValue);
    } else if (strName.CompareNoCase(L"linkfontcolor") == 0) {
        m_colors.dwLink = ReadColor(pValue);
    } else if (strName.CompareNoCase(L"linkhoverfontcolor") == 0) {
        m_colors.dwLinkHover = ReadColor(pValue);
    } else if (strName.CompareNoCase(L"selectedcolor") == 0) {
        m_colors.dwSelectedBk = ReadColor(pValue);
    } else {
        // Any unmatched name, including a misspelt one, is kept as a custom attribute instead of
        // being rejected.
        AddWindowCustomAttribute(pName, pValue);
    }
}
