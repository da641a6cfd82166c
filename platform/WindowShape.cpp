/*
 * Turns a rounded rectangle into horizontal rectangles, working row by row. RowInset finds where a
 * row's pixel centre lies in the top or bottom corner band and converts that into the ellipse's
 * horizontal inset. BuildRoundRectSpans clamps the diameters, drops rows that vanish, and merges
 * each row into the previous span when left and right match.
 */
#include "platform/WindowShape.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Columns cut off at the left (and right) of row nRow by the corner ellipses.
int RowInset(int nRow, int nHeight, double dRadiusX, double dRadiusY) {
    // Measuring at the pixel centre treats row 0 as y = 0.5.
    const double dCenter = nRow + 0.5;
    double dDistance = 0;
    if (dCenter < dRadiusY) {
        dDistance = dRadiusY - dCenter;
    } else if (dCenter > nHeight - dRadiusY) {
        dDistance = dCenter - (nHeight - dRadiusY);
    } else {
        return 0;
    }
    // The ratio is capped at 1 so sqrt never sees a negative value. Example with radii 2 and 2,
    // row 0: centre 0.5, distance 1.5, ratio 0.75, half width about 1.32, so the inset is
    // lround(0.68) = 1.
    const double dRatio = std::min(1.0, dDistance / dRadiusY);
    const double dHalfWidth = dRadiusX * std::sqrt(1.0 - dRatio * dRatio);
    return static_cast<int>(std::lround(dRadiusX - dHalfWidth));
}

}  // namespace

std::vector<RECT> BuildRoundRectSpans(int nWidth, int nHeight, int nEllipseWidth, int nEllipseHeight) {
    std::vector<RECT> spans;
    if (nWidth < 1 || nHeight < 1) {
        return spans;
    }
    // Diameters are clamped to [0, side], so neither radius can exceed half of its side.
    const double dRadiusX = std::clamp(nEllipseWidth, 0, nWidth) / 2.0;
    const double dRadiusY = std::clamp(nEllipseHeight, 0, nHeight) / 2.0;
    for (int nRow = 0; nRow < nHeight; ++nRow) {
        // A zero radius on either axis gives inset 0 on every row, which is a plain rectangle.
        const int nInset = (dRadiusX > 0 && dRadiusY > 0) ? RowInset(nRow, nHeight, dRadiusX, dRadiusY) : 0;
        const RECT rcRow{nInset, nRow, nWidth - nInset, nRow + 1};
        // When the left and right insets meet or cross, the row is dropped.
        if (rcRow.right <= rcRow.left) {
            continue;
        }
        // Merging needs the same extent and a span that ends exactly where this row starts.
        if (!spans.empty() && spans.back().left == rcRow.left && spans.back().right == rcRow.right &&
            spans.back().bottom == rcRow.top) {
            spans.back().bottom = rcRow.bottom;
        } else {
            spans.push_back(rcRow);
        }
    }
    return spans;
}

}  // namespace platform
