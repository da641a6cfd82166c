// Caret positions, hit testing and selection spans of one line, from the same pango layout
// that TextOut draws, so that what the editor measures is what the reader sees.
#include <pango/pangocairo.h>

#include <algorithm>

#include "platform/TextLayout.h"
#include "platform/cairo/GraphicsInternal.h"

namespace platform {

namespace {

// One laid-out line and the byte offset of every character.
class CLineLayout {
public:
    // The single-paragraph layout matches MeasureTextLine, and the kept UTF-8 text backs every
    // index conversion below.
    CLineLayout(FontHandle hFont, const wchar_t* pText, int nLength, bool bRtl)
        : m_text(graphics::ToUtf8WithOffsets(pText, nLength)) {
        m_pLayout = graphics::CreateLayout(hFont, m_text.strBytes, bRtl);
        pango_layout_set_single_paragraph_mode(m_pLayout, TRUE);
    }
    ~CLineLayout() { g_object_unref(m_pLayout); }
    CLineLayout(const CLineLayout&) = delete;
    CLineLayout& operator=(const CLineLayout&) = delete;

    PangoLayout* Layout() const { return m_pLayout; }
    int Chars() const { return static_cast<int>(m_text.charOffsets.size()) - 1; }
    // The clamp range includes Chars(), which stands for the caret after the last character.
    int Clamp(int nIndex) const { return std::clamp(nIndex, 0, Chars()); }
    int ByteOf(int nIndex) const { return m_text.charOffsets[static_cast<size_t>(Clamp(nIndex))]; }
    // The character that starts at or contains the byte offset.
    int IndexOfByte(int nByte) const {
        // Finds the last offset at or before the byte. With offsets {0, 1, 3}, byte 2 maps to
        // character 1, and byte 3 maps to the end, 2.
        const auto it = std::upper_bound(m_text.charOffsets.begin(), m_text.charOffsets.end(), nByte);
        return Clamp(static_cast<int>(it - m_text.charOffsets.begin()) - 1);
    }
    // A byte index plus pango's trailing count (whole characters) as a character index.
    int IndexOfTrailing(int nByte, int nTrailing) const {
        int nIndex = IndexOfByte(nByte);
        const char* pStart = m_text.strBytes.c_str();
        const char* p = pStart + m_text.charOffsets[static_cast<size_t>(nIndex)];
        // Pango's trailing count is stepped one UTF-8 character at a time and mapped back to a
        // character index, stopping at the end of the line.
        for (int i = 0; i < nTrailing && nIndex < Chars(); ++i) {
            p = g_utf8_next_char(p);
            nIndex = IndexOfByte(static_cast<int>(p - pStart));
        }
        return nIndex;
    }

private:
    graphics::Utf8Text m_text;
    PangoLayout* m_pLayout = nullptr;
};

// Rounds to the nearest pixel.
int ToPixels(int nPangoUnits) { return PANGO_PIXELS(nPangoUnits); }

}  // namespace

int TextLineCaretX(FontHandle hFont, const wchar_t* pText, int nLength, int nIndex, bool bRtl) {
    CLineLayout line(hFont, pText, nLength, bRtl);
    PangoRectangle strong;
    // Only the strong cursor is asked for; x is relative to the layout's left edge.
    pango_layout_get_cursor_pos(line.Layout(), line.ByteOf(nIndex), &strong, nullptr);
    return ToPixels(strong.x);
}

int TextLineIndexAtX(FontHandle hFont, const wchar_t* pText, int nLength, int x, bool bRtl) {
    CLineLayout line(hFont, pText, nLength, bRtl);
    // An empty line has only caret index 0.
    if (line.Chars() == 0) return 0;
    int nByte = 0;
    int nTrailing = 0;
    PangoLayoutLine* pLine = pango_layout_get_line_readonly(line.Layout(), 0);
    if (!pLine) return 0;
    // Points left or right of the line resolve to its ends.
    pango_layout_line_x_to_index(pLine, x * PANGO_SCALE, &nByte, &nTrailing);
    return line.IndexOfTrailing(nByte, nTrailing);
}

int TextLineStepCaret(FontHandle hFont, const wchar_t* pText, int nLength, int nIndex, bool bToRight, bool bRtl) {
    CLineLayout line(hFont, pText, nLength, bRtl);
    const int nFrom = line.Clamp(nIndex);
    int nNewByte = 0;
    int nTrailing = 0;
    // Pango reports -1 when moving before the start and G_MAXINT when moving past the end; in both
    // cases the caret stays where it was.
    pango_layout_move_cursor_visually(line.Layout(), TRUE, line.ByteOf(nFrom), 0, bToRight ? 1 : -1, &nNewByte,
                                      &nTrailing);
    if (nNewByte < 0 || nNewByte == G_MAXINT) return nFrom;
    return line.IndexOfTrailing(nNewByte, nTrailing);
}

std::vector<TextSpan> TextLineRangeSpans(FontHandle hFont, const wchar_t* pText, int nLength, int nFrom, int nTo,
                                         bool bRtl) {
    std::vector<TextSpan> spans;
    CLineLayout line(hFont, pText, nLength, bRtl);
    nFrom = line.Clamp(nFrom);
    nTo = line.Clamp(nTo);
    if (nFrom >= nTo) return spans;
    PangoLayoutLine* pLine = pango_layout_get_line_readonly(line.Layout(), 0);
    if (!pLine) return spans;
    int* pRanges = nullptr;
    int nRanges = 0;
    // Pango gives pairs of left and right edges in pango units; mixed-direction text can give
    // several pairs.
    pango_layout_line_get_x_ranges(pLine, line.ByteOf(nFrom), line.ByteOf(nTo), &pRanges, &nRanges);
    for (int i = 0; i < nRanges; ++i) {
        TextSpan span{ToPixels(pRanges[2 * i]), ToPixels(pRanges[2 * i + 1])};
        // Ranges that round to zero width are dropped.
        if (span.xRight > span.xLeft) spans.push_back(span);
    }
    g_free(pRanges);
    std::sort(spans.begin(), spans.end(), [](const TextSpan& a, const TextSpan& b) { return a.xLeft < b.xLeft; });
    // Runs that touch on screen make one piece, so that nothing is painted twice.
    std::vector<TextSpan> merged;
    for (const TextSpan& span : spans) {
        // Example: [10,20] and [20,35] become [10,35], while [40,50] stays separate.
        if (!merged.empty() && span.xLeft <= merged.back().xRight) {
            merged.back().xRight = std::max(merged.back().xRight, span.xRight);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

}  // namespace platform
