/*
 * The setters only store the range, the value, the orientation and the fore image, then repaint.
 * FillRect repairs an inverted or empty range and an out-of-range value at paint time and works
 * out the filled part of the rectangle, and PaintStateImage draws the fore image into that part.
 */
#include "ui/controls/UIProgress.h"

#include <cstdint>
#include <cwchar>

CProgressUI::CProgressUI()
{
    // Text is centred on a single line, in place of the label's default vertical centring.
    m_uTextStyle = DT_CENTER | DT_SINGLELINE;
    // The qualified call gives the default height of 12 through CLabelUI's own SetFixedHeight.
    CLabelUI::SetFixedHeight(kDefaultHeight);
}

CProgressUI::~CProgressUI() = default;

const wchar_t* CProgressUI::GetTypeName() const { return L"Progress"; }

void* CProgressUI::CastByName(const wchar_t* pName)
{
    if (pName != nullptr && std::wcscmp(pName, L"Progress") == 0) return this;
    return CLabelUI::CastByName(pName);
}

void CProgressUI::SetHorizontal(bool bHorizontal)
{
    if (m_bHorizontal == bHorizontal) return;
    m_bHorizontal = bHorizontal;
    Invalidate();
}

void CProgressUI::SetRightToLeft(bool bRightToLeft)
{
    if (m_bRightToLeft == bRightToLeft) return;
    m_bRightToLeft = bRightToLeft;
    Invalidate();
}

void CProgressUI::SetMinValue(int nMin)
{
    // Minimum and maximum are not checked against each other or against the value here; FillRect
    // corrects them later.
    m_nMin = nMin;
    Invalidate();
}

void CProgressUI::SetMaxValue(int nMax)
{
    m_nMax = nMax;
    Invalidate();
}

void CProgressUI::SetValue(int nValue)
{
    // Example with min 0 and max 100: 150 becomes 100 and −5 becomes 0; if min exceeds max, the
    // minimum wins.
    m_nValue = nValue > m_nMax ? m_nMax : nValue;
    if (m_nValue < m_nMin) m_nValue = m_nMin;
    Invalidate();
}

void CProgressUI::SetForeImage(const wchar_t* pImage)
{
    // Reloading is skipped only when the string is unchanged and an image is present, so a string
    // whose image is missing is set again.
    if (m_diFore.strDrawString == (pImage != nullptr ? pImage : L"") && m_diFore.pImage != nullptr) return;
    m_diFore.SetDrawString(pImage);
    Invalidate();
}

void CProgressUI::ApplyAttribute(const wchar_t* pName, const wchar_t* pValue)
{
    const auto Is = [pName](const wchar_t* pWant) { return std::wcscmp(pName, pWant) == 0; };
    if (Is(L"foreimage")) {
        SetForeImage(pValue);
    } else if (Is(L"hor")) {
        SetHorizontal(markup::IsTrue(pValue));
    } else if (Is(L"righttoleft")) {
        SetRightToLeft(markup::IsTrue(pValue));
    } else if (Is(L"min")) {
        SetMinValue(markup::ReadInt(pValue));
    } else if (Is(L"max")) {
        SetMaxValue(markup::ReadInt(pValue));
    } else if (Is(L"value")) {
        SetValue(markup::ReadInt(pValue));
    } else {
        CLabelUI::ApplyAttribute(pName, pValue);
    }
}

RECT CProgressUI::FillRect()
{
    // An empty or inverted range is widened to one unit, which also keeps nSpan above zero for the
    // divisions; min 10 and max 10 becomes max 11, stored back into the field.
    if (m_nMax <= m_nMin) m_nMax = m_nMin + 1;
    if (m_nValue > m_nMax) m_nValue = m_nMax;
    if (m_nValue < m_nMin) m_nValue = m_nMin;
    // 64 bits: a wide bar times a large range overflows 32.
    const int64_t nSpan = static_cast<int64_t>(m_nMax) - m_nMin;
    const int64_t nWidth = m_rcItem.right - m_rcItem.left;
    const int64_t nHeight = m_rcItem.bottom - m_rcItem.top;
    if (m_bHorizontal) {
        // Example: width 200, range 0..100 and value 25 give nFill = 200·25/100 = 50, so the fill
        // is 0..50, or 150..200 when right to left.
        const auto nFill = static_cast<int>(nWidth * (static_cast<int64_t>(m_nValue) - m_nMin) / nSpan);
        if (m_bRightToLeft) return RECT{static_cast<int>(nWidth) - nFill, 0, static_cast<int>(nWidth), static_cast<int>(nHeight)};
        return RECT{0, 0, nFill, static_cast<int>(nHeight)};
    }
    // A vertical bar fills from the bottom: height 40 and value 25 of 0..100 give nTop = 75·40/100
    // = 30, so the fill runs from 30 to 40.
    const auto nTop = static_cast<int>((static_cast<int64_t>(m_nMax) - m_nValue) * nHeight / nSpan);
    return RECT{0, nTop, static_cast<int>(nWidth), static_cast<int>(nHeight)};
}

void CProgressUI::PaintStateImage(platform::CCanvas& canvas)
{
    const RECT rcFill = FillRect();
    // An empty fill draws nothing (an all-zero destination would mean the whole rectangle).
    if (rcFill.right <= rcFill.left || rcFill.bottom <= rcFill.top) return;
    // A call without a canvas comes first, and when it returns false nothing is drawn; otherwise
    // the fill, relative to the control, becomes the image's destination.
    if (!DrawImageString(nullptr, m_diFore)) return;
    m_diFore.rcDest = rcFill;
    DrawImageString(&canvas, m_diFore);
}
