#pragma once
// Blanks and decimal numbers as skin strings write them, for image descriptions and formatted
// text alike.

// Blanks that may stand around the parts of a value.
bool IsSkinBlank(wchar_t ch);
// The same, and a line break too. Image descriptions may be broken over lines; in formatted
// text a line break is text, so it is no blank there (the one difference between the two).
bool IsSkinBlankOrLineBreak(wchar_t ch);

// Every number read from a skin string is bounded by this, so that offsets and sizes built from
// it cannot overflow.
constexpr long kSkinNumberLimit = 1000000;

// A decimal number at p after blanks as pIsBlank tells them, with an optional sign, its size
// bounded by kSkinNumberLimit; p moves past it. 0 when no digit follows.
long ReadSkinDecimal(const wchar_t*& p, bool (*pIsBlank)(wchar_t));
