/*
 * Parses an image description made of key='value' pairs into an ImageDrawDesc and draws it.
 * DrawImageDesc parses lazily on first use, fetches the record from the resource manager, and
 * stores the global free count at fetch time. When that count has changed it fetches the record
 * again and re-reads the source and corners from the string. Before drawing it clamps the source
 * and corners to the image and offsets the destination into the item rectangle. A string that
 * holds no pairs is taken whole as the image name.
 */
#include <algorithm>
#include <cstring>
#include <cwctype>

#include "ui/core/RenderEngine.h"
#include "ui/core/SkinNumbers.h"

namespace {

// Image descriptions may be broken over lines: a line break counts as a blank.
bool IsSpace(wchar_t ch) { return IsSkinBlankOrLineBreak(ch); }
// Unlike the markup-text reader, this one treats a line break as a blank.
long ReadDecimal(const wchar_t*& p) { return ReadSkinDecimal(p, IsSkinBlankOrLineBreak); }

// Four numbers, each starting one character after the end of the previous one.
RECT ReadRect(const wchar_t* p) {
    // Numbers that are missing stay 0. "5,5" yields {5,5,0,0} because the loop stops at the end of
    // the string.
    long values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        values[i] = ReadDecimal(p);
        if (!*p) break;
        ++p;
    }
    // Each long is narrowed to 32 bits.
    return RECT{int32_t(values[0]), int32_t(values[1]), int32_t(values[2]), int32_t(values[3])};
}

// There is no digit limit: each digit shifts the value left by 4 bits, so with more than 8 digits
// only the last 8 count, and "#1FF000000" gives 0xFF000000.
uint32_t ReadHexColor(const wchar_t* p) {
    if (*p == L'#') ++p;
    uint32_t dwValue = 0;
    for (; std::iswxdigit(*p); ++p) {
        const uint32_t nDigit = (*p <= L'9') ? uint32_t(*p - L'0') : uint32_t((*p | 0x20) - L'a' + 10);
        dwValue = (dwValue << 4) | nDigit;
    }
    return dwValue;
}

bool IsZero(const RECT& rc) { return rc.left == 0 && rc.top == 0 && rc.right == 0 && rc.bottom == 0; }

// Unknown keys are ignored, and a repeated key overwrites the earlier value. Of res and color, the
// one that comes last sets bColor; file leaves both flags unchanged.
void ApplyPair(ImageDrawDesc& desc, const CUIString& strKey, const CUIString& strValue, CUIString& strResType,
               bool& bResOrColor, bool& bColor) {
    const wchar_t* pValue = strValue.GetData();
    if (strKey == L"file") {
        desc.strImageName = strValue;
    } else if (strKey == L"res") {
        desc.strImageName = strValue;
        bResOrColor = true;
        bColor = false;
    } else if (strKey == L"restype") {
        strResType = strValue;
    } else if (strKey == L"color") {
        desc.strImageName = strValue;
        bResOrColor = true;
        bColor = true;
    } else if (strKey == L"dest") {
        desc.rcDest = ReadRect(pValue);
    } else if (strKey == L"source") {
        desc.rcSource = ReadRect(pValue);
    } else if (strKey == L"corner" || strKey == L"scale9") {
        desc.rcCorners = ReadRect(pValue);
    } else if (strKey == L"mask") {
        desc.dwMask = ReadHexColor(pValue);
    } else if (strKey == L"fade") {
        const wchar_t* p = pValue;
        // The value is clamped before narrowing: "300" gives 255 and "-4" gives 0.
        desc.nFade = static_cast<uint8_t>(std::clamp(ReadDecimal(p), 0L, 255L));
    } else if (strKey == L"hole") {
        // Only "true", in any case, turns a flag on; every other value turns it off.
        desc.bHole = strValue.CompareNoCase(L"true") == 0;
    } else if (strKey == L"xtiled") {
        desc.bXTiled = strValue.CompareNoCase(L"true") == 0;
    } else if (strKey == L"ytiled") {
        desc.bYTiled = strValue.CompareNoCase(L"true") == 0;
    } else if (strKey == L"hsl") {
        desc.bKeepPixels = strValue.CompareNoCase(L"true") == 0;
    }
}

// Keeps the source inside the image and the corners inside the source, on all four edges.
void ClampSourceAndCorners(RECT& rcSource, RECT& rcCorners, int nWidth, int nHeight) {
    // Right and bottom are kept at least as large as left and top, so widths are never negative.
    // For a 100x40 image, source {-5,0,150,40} becomes {0,0,100,40}.
    rcSource.left = std::clamp(rcSource.left, 0, nWidth);
    rcSource.top = std::clamp(rcSource.top, 0, nHeight);
    rcSource.right = std::clamp(rcSource.right, rcSource.left, nWidth);
    rcSource.bottom = std::clamp(rcSource.bottom, rcSource.top, nHeight);
    const int nSourceWidth = RectWidth(rcSource);
    const int nSourceHeight = RectHeight(rcSource);
    rcCorners.left = std::clamp(rcCorners.left, 0, nSourceWidth);
    // The right corner is limited to the width the left corner leaves. With source width 30,
    // corners left 20 and right 20, right becomes 10.
    rcCorners.right = std::clamp(rcCorners.right, 0, nSourceWidth - rcCorners.left);
    rcCorners.top = std::clamp(rcCorners.top, 0, nSourceHeight);
    rcCorners.bottom = std::clamp(rcCorners.bottom, 0, nSourceHeight - rcCorners.top);
}

bool Meets(const RECT& a, const RECT& b) {
    RECT rc;
    // True when the two rectangles overlap.
    return IntersectRect(rc, a, b);
}

}  // namespace

bool CRenderKit::ParseImageDrawString(ImageDrawDesc& desc) {
    if (desc.strDrawString.IsEmpty()) return false;
    // The whole string is the default name: "bg.png" contains no '=', so the loop ends at once and
    // the name stays "bg.png".
    desc.strImageName = desc.strDrawString;
    CUIString strResType;
    bool bResOrColor = false;
    bool bColor = false;
    const wchar_t* p = desc.strDrawString.GetData();
    for (;;) {
        while (IsSpace(*p)) ++p;
        const wchar_t* pKey = p;
        while (*p && *p != L'=' && !IsSpace(*p)) ++p;
        CUIString strKey(pKey, int(p - pKey));
        while (IsSpace(*p)) ++p;
        // Parsing stops at the first malformed pair, and pairs read before it keep their effect.
        if (*p != L'=') break;
        ++p;
        while (IsSpace(*p)) ++p;
        if (*p != L'\'') break;
        const wchar_t* pValue = ++p;
        while (*p && *p != L'\'') ++p;
        if (*p != L'\'') break;
        CUIString strValue(pValue, int(p - pValue));
        ++p;
        // An empty value is skipped, so "file=''" leaves the name as the whole string.
        if (!strValue.IsEmpty()) ApplyPair(desc, strKey, strValue, strResType, bResOrColor, bColor);
        // The closing quote must be followed by a space to go on. Further blanks are skipped at
        // the top of the loop, but a line break right after the quote ends parsing.
        if (*p != L' ') break;
        ++p;
    }
    desc.bUseResType = bResOrColor;
    desc.strResType.Empty();
    // color takes precedence as kColorResourceType; otherwise restype is used, possibly empty.
    // "res='5' restype='PNG'" gives the type "PNG".
    if (bResOrColor) desc.strResType = bColor ? CUIString(kColorResourceType) : strResType;
    return true;
}

bool CRenderKit::DrawImageDesc(platform::CCanvas* pCanvas, IRenderResources* pManager, const RECT& rcItem,
                               const RECT& rcPaint, ImageDrawDesc& desc) {
    if (!pManager) return false;
    // An image record freed since the description took it may be this one: fetch it again.
    bool bRefetch = false;
    // The change may come from freeing any record, not only this one, but the description
    // refetches anyway.
    if (desc.pImage && desc.nImageFreeCount != GetImageFreeCount()) {
        desc.pImage = nullptr;
        bRefetch = true;
    }
    if (!desc.pImage) {
        if (!bRefetch) {
            // bTried keeps a failed parse or fetch from being retried on every paint.
            if (desc.bTried) return false;
            desc.bTried = true;
            if (!ParseImageDrawString(desc)) return false;
        } else {
            // The source and corners were fitted to the old image, whose size the new one need
            // not have: read them from the string again. Other fields may have been set by the
            // control since (a progress bar's destination) and stay.
            ImageDrawDesc parsed;
            parsed.SetDrawString(desc.strDrawString.GetData());
            // The string was parsed successfully once before, so only the re-read source and
            // corners are copied.
            ParseImageDrawString(parsed);
            desc.rcSource = parsed.rcSource;
            desc.rcCorners = parsed.rcCorners;
        }
        desc.pImage = pManager->FetchImage(desc.strImageName.GetData(),
                                           desc.bUseResType ? desc.strResType.GetData() : nullptr, desc.dwMask,
                                           desc.bKeepPixels);
        if (!desc.pImage) return false;
        desc.nImageFreeCount = GetImageFreeCount();
        // A zero source means the whole image.
        if (IsZero(desc.rcSource)) desc.rcSource = RECT{0, 0, desc.pImage->nWidth, desc.pImage->nHeight};
    }
    ClampSourceAndCorners(desc.rcSource, desc.rcCorners, desc.pImage->nWidth, desc.pImage->nHeight);
    // Without a canvas or bitmap the call still succeeds, leaving the record fetched and the
    // rectangles fitted.
    if (!pCanvas || !desc.pImage->pBitmap) return true;
    RECT rcDest = rcItem;
    // The destination is relative to the item; right and bottom are clipped to the item but left
    // and top are not. Item {100,50,300,90} with dest {10,5,500,30} gives {110,55,300,80}.
    if (!IsZero(desc.rcDest)) {
        rcDest.left = rcItem.left + desc.rcDest.left;
        rcDest.top = rcItem.top + desc.rcDest.top;
        rcDest.right = std::min(rcItem.right, rcItem.left + desc.rcDest.right);
        rcDest.bottom = std::min(rcItem.bottom, rcItem.top + desc.rcDest.bottom);
    }
    // Nothing is drawn when the destination misses the item or the paint area.
    if (Meets(rcDest, rcItem) && Meets(rcDest, rcPaint)) {
        DrawBitmap(*pCanvas, *desc.pImage->pBitmap, rcDest, rcPaint, desc.rcSource, desc.rcCorners,
                   desc.pImage->bHasAlpha, desc.nFade, desc.bHole, desc.bXTiled, desc.bYTiled);
    }
    return true;
}
