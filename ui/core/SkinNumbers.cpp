/*
 * Skips blanks, reads an optionally signed decimal with its size capped, and moves the caller's
 * pointer past it.
 */
#include "ui/core/SkinNumbers.h"

#include <algorithm>

bool IsSkinBlank(wchar_t ch) { return ch == L' ' || ch == L'\t' || ch == L'\r'; }

bool IsSkinBlankOrLineBreak(wchar_t ch) { return IsSkinBlank(ch) || ch == L'\n'; }

long ReadSkinDecimal(const wchar_t*& p, bool (*pIsBlank)(wchar_t)) {
    while (pIsBlank(*p)) ++p;
    bool bNegative = false;
    if (*p == L'-' || *p == L'+') bNegative = (*p++ == L'-');
    long nValue = 0;
    while (*p >= L'0' && *p <= L'9') {
        // Capping at every digit keeps nValue at most 1000000, so nValue*10 cannot overflow;
        // "9999999" reads 1000000.
        nValue = std::min(kSkinNumberLimit, nValue * 10 + (*p - L'0'));
        ++p;
    }
    return bNegative ? -nValue : nValue;
}
