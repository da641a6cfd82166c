#pragma once
// Measuring text without a surface. Runs are shaped whole (Arabic joins and right-to-left
// order depend on neighbours), never one character at a time.
#include <vector>

#include "platform/Font.h"
#include "platform/GraphicsTypes.h"

namespace platform {

// Width and height of one line of text (newlines are not interpreted).
SIZE MeasureTextLine(FontHandle hFont, const wchar_t* pText, int nLength);

// How many leading characters of the line fit in nMaxWidth pixels, cut only between whole
// characters as shaping sees them. pnWidth receives their width.
int FitTextLine(FontHandle hFont, const wchar_t* pText, int nLength, int nMaxWidth, int* pnWidth);

// DT_* text drawing rules, measuring only: rc keeps left and top; right and bottom become
// the size the text needs (as DrawText does with DT_CALCRECT). Answers the text height.
int CalcTextRect(FontHandle hFont, const wchar_t* pText, int nLength, RECT& rc, uint32_t dwFlags);

// Caret geometry of one line as CCanvas::TextOut lays it out (the same font, text and reading
// direction), with x counted from the line's origin. Indices are character positions 0..n
// in logical order; right-to-left runs are placed as a reader expects them.

// Where the caret stands before the character at nIndex (the strong caret).
int TextLineCaretX(FontHandle hFont, const wchar_t* pText, int nLength, int nIndex, bool bRtl);

// The caret position nearest to x: a click left or right of the line lands on its nearer end.
int TextLineIndexAtX(FontHandle hFont, const wchar_t* pText, int nLength, int x, bool bRtl);

// The position one step to the right (bToRight) or left on screen, never between the parts
// of one shaped character; at the visual end of the line the position stays where it is.
int TextLineStepCaret(FontHandle hFont, const wchar_t* pText, int nLength, int nIndex, bool bToRight, bool bRtl);

// The horizontal pieces that the logical range [nFrom, nTo) covers on screen, left to right
// (more than one where it crosses a change of direction).
struct TextSpan {
    int xLeft = 0;
    int xRight = 0;
};
std::vector<TextSpan> TextLineRangeSpans(FontHandle hFont, const wchar_t* pText, int nLength, int nFrom, int nTo,
                                         bool bRtl);

}  // namespace platform
