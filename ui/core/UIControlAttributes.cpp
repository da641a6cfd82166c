#include <cwchar>

#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace markup {

int ReadInt(const wchar_t* p, const wchar_t** ppEnd)
{
    if (ppEnd != nullptr) {
        *ppEnd = p;
    }
    if (p == nullptr) {
        return 0;
    }
    while (*p == L' ' || (*p >= L'\t' && *p <= L'\r')) {
        ++p;
    }
    bool bNegative = false;
    if (*p == L'-' || *p == L'+') {
        bNegative = (*p == L'-');
        ++p;
    }
    if (*p < L'0' || *p > L'9') {
        return 0;
    }
    // Accumulated wide so that an absurd number saturates instead of overflowing.
    long long nValue = 0;
    while (*p >= L'0' && *p <= L'9') {
        if (nValue < 0x7FFFFFFFLL) {
            nValue = nValue * 10 + (*p - L'0');
        }
        ++p;
    }
    if (nValue > 0x7FFFFFFFLL) {
        nValue = 0x7FFFFFFFLL;
    }
    if (ppEnd != nullptr) {
        *ppEnd = p;
    }
    return static_cast<int>(bNegative ? -nValue : nValue);
}

namespace {

// The next number starts one character after the previous one's end (a separator), never
// beyond the end of the text.
const wchar_t* NextNumber(const wchar_t* pEnd)
{
    return *pEnd != L'\0' ? pEnd + 1 : pEnd;
}

}  // namespace

RECT ReadRect(const wchar_t* pValue)
{
    RECT rc{};
    if (pValue == nullptr) {
        return rc;
    }
    const wchar_t* p = pValue;
    rc.left = ReadInt(p, &p);
    rc.top = ReadInt(NextNumber(p), &p);
    rc.right = ReadInt(NextNumber(p), &p);
    rc.bottom = ReadInt(NextNumber(p), &p);
    return rc;
}

SIZE ReadSize(const wchar_t* pValue)
{
    SIZE sz{};
    if (pValue == nullptr) {
        return sz;
    }
    const wchar_t* p = pValue;
    sz.cx = ReadInt(p, &p);
    sz.cy = ReadInt(NextNumber(p), &p);
    return sz;
}

uint32_t ReadColor(const wchar_t* pValue, bool bSkipBlanks)
{
    if (pValue == nullptr) {
        return 0;
    }
    const wchar_t* p = pValue;
    if (bSkipBlanks) {
        while (*p >= 1 && *p <= 32) {
            ++p;
        }
    }
    if (*p == L'#') {
        ++p;
    }
    uint32_t dwColor = 0;
    for (; *p != L'\0'; ++p) {
        int nDigit = -1;
        if (*p >= L'0' && *p <= L'9') {
            nDigit = *p - L'0';
        } else if (*p >= L'a' && *p <= L'f') {
            nDigit = *p - L'a' + 10;
        } else if (*p >= L'A' && *p <= L'F') {
            nDigit = *p - L'A' + 10;
        } else {
            break;
        }
        dwColor = (dwColor << 4) | static_cast<uint32_t>(nDigit);
    }
    return dwColor;
}

bool IsTrue(const wchar_t* pValue)
{
    return pValue != nullptr && std::wcscmp(pValue, L"true") == 0;
}

double ReadFraction(const wchar_t* p, const wchar_t** ppEnd)
{
    *ppEnd = p;
    bool bNegative = false;
    if (*p == L'-' || *p == L'+') {
        bNegative = (*p == L'-');
        ++p;
    }
    double dValue = 0;
    bool bDigits = false;
    while (*p >= L'0' && *p <= L'9') {
        dValue = dValue * 10 + (*p - L'0');
        bDigits = true;
        ++p;
    }
    if (*p == L'.') {
        ++p;
        double dScale = 0.1;
        while (*p >= L'0' && *p <= L'9') {
            dValue += (*p - L'0') * dScale;
            dScale /= 10;
            bDigits = true;
            ++p;
        }
    }
    if (!bDigits) {
        return 0;
    }
    *ppEnd = p;
    return bNegative ? -dValue : dValue;
}

}  // namespace markup

namespace {

FloatAnchors ReadAnchors(const wchar_t* pValue)
{
    FloatAnchors anchors;
    const wchar_t* p = pValue;
    double* pTargets[] = {&anchors.dLeft, &anchors.dTop, &anchors.dRight, &anchors.dBottom};
    for (double* pTarget : pTargets) {
        *pTarget = markup::ReadFraction(p, &p);
        if (*p != L'\0') {
            ++p;
        }
    }
    return anchors;
}

}  // namespace

void CControlUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    if (pName == nullptr || pValue == nullptr) {
        return;
    }
    const CUIString strName(pName);
    if (strName == L"pos") {
        const RECT rc = markup::ReadRect(pValue);
        SetFixedOffset(SIZE{rc.left, rc.top});
        SetFixedWidth(rc.right - rc.left);
        SetFixedHeight(rc.bottom - rc.top);
    } else if (strName == L"padding") {
        SetPadding(markup::ReadRect(pValue));
    } else if (strName == L"bkcolor" || strName == L"bkcolor1") {
        SetBkColor(markup::ReadColor(pValue, true));
    } else if (strName == L"bkcolor2") {
        SetBkColor2(markup::ReadColor(pValue, true));
    } else if (strName == L"bkcolor3") {
        SetBkColor3(markup::ReadColor(pValue, true));
    } else if (strName == L"bordercolor") {
        SetBorderColor(markup::ReadColor(pValue, false));
    } else if (strName == L"focusbordercolor") {
        SetFocusBorderColor(markup::ReadColor(pValue, false));
    } else if (strName == L"colorhsl") {
        SetColorShift(markup::IsTrue(pValue));
    } else if (strName == L"bordersize") {
        if (std::wcschr(pValue, L',') == nullptr) {
            SetBorderSize(markup::ReadInt(pValue));
        } else {
            SetBorderSize(markup::ReadRect(pValue));
        }
    } else if (strName == L"borderstyle") {
        SetBorderStyle(markup::ReadInt(pValue));
    } else if (strName == L"borderround") {
        SetBorderRound(markup::ReadSize(pValue));
    } else if (strName == L"bkimage") {
        SetBkImage(pValue);
    } else if (strName == L"width") {
        SetFixedWidth(markup::ReadInt(pValue));
    } else if (strName == L"height") {
        SetFixedHeight(markup::ReadInt(pValue));
    } else if (strName == L"minwidth") {
        SetMinWidth(markup::ReadInt(pValue));
    } else if (strName == L"minheight") {
        SetMinHeight(markup::ReadInt(pValue));
    } else if (strName == L"maxwidth") {
        SetMaxWidth(markup::ReadInt(pValue));
    } else if (strName == L"maxheight") {
        SetMaxHeight(markup::ReadInt(pValue));
    } else if (strName == L"name") {
        SetName(pValue);
    } else if (strName == L"text") {
        SetText(pValue);
    } else if (strName == L"tooltip") {
        SetTooltip(pValue);
    } else if (strName == L"userdata") {
        SetUserData(pValue);
    } else if (strName == L"tag") {
        SetTag(static_cast<uintptr_t>(static_cast<intptr_t>(markup::ReadInt(pValue))));
    } else if (strName == L"enabled") {
        SetEnabled(markup::IsTrue(pValue));
    } else if (strName == L"mouse") {
        SetMouseEnabled(markup::IsTrue(pValue));
    } else if (strName == L"keyboard") {
        SetKeyboardEnabled(markup::IsTrue(pValue));
    } else if (strName == L"visible") {
        SetVisible(markup::IsTrue(pValue));
    } else if (strName == L"float") {
        if (std::wcschr(pValue, L',') == nullptr) {
            SetFloat(markup::IsTrue(pValue));
        } else {
            SetFloatAnchors(ReadAnchors(pValue));
            SetFloat(true);
        }
    } else if (strName == L"shortcut") {
        SetShortcut(pValue[0]);
    } else if (strName == L"menu") {
        SetContextMenu(markup::IsTrue(pValue));
    } else if (strName == L"virtualwnd") {
        SetVirtualWindowName(pValue);
    } else {
        KeepUnknownAttribute(pName, pValue);
    }
}

void CControlUI::ApplyAttributeList(const wchar_t* pList)
{
    if (pList == nullptr) {
        return;
    }
    const wchar_t* p = pList;
    while (*p != L'\0') {
        const wchar_t* pNameStart = p;
        while (*p != L'\0' && *p != L'=') {
            ++p;
        }
        if (*p != L'=') {
            return;
        }
        const CUIString strName(pNameStart, static_cast<int>(p - pNameStart));
        ++p;
        if (*p != L'"') {
            return;
        }
        ++p;
        const wchar_t* pValueStart = p;
        while (*p != L'\0' && *p != L'"') {
            ++p;
        }
        if (*p != L'"') {
            return;
        }
        const CUIString strValue(pValueStart, static_cast<int>(p - pValueStart));
        ++p;
        ApplyAttribute(strName, strValue);
        if (*p != L' ') {
            return;
        }
        ++p;
    }
}
