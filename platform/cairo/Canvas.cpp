/*
 * Cairo backend for drawing into bitmaps. CBitmap owns an ARGB32 image surface, and CCanvas wraps
 * a cairo context on a target bitmap. CCanvas keeps its own list of clip shapes; ApplyClip
 * rebuilds the cairo clip from that list after every change, and GetClipBox and SaveClip read the
 * list rather than cairo. Each drawing call brackets its operator, source, antialias and dash
 * changes in cairo_save/cairo_restore. Text is laid out through graphics::PlanDrawText or a Pango
 * layout, and one-pixel strokes are offset by half a pixel so they land on pixel centres.
 */
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/cairo/GraphicsInternal.h"

namespace platform {

// Owns the image surface and destroys it with the impl; a null surface is allowed.
struct CBitmap::CImpl {
    cairo_surface_t* pSurface = nullptr;
    ~CImpl() {
        if (pSurface) cairo_surface_destroy(pSurface);
    }
};

// Owns the cairo context for the canvas and destroys it with the impl.
struct CCanvas::CImpl {
    cairo_t* pCairo = nullptr;
    ~CImpl() {
        if (pCairo) cairo_destroy(pCairo);
    }
};

namespace {

// Create rejects any side above this limit.
constexpr int kMaxBitmapSide = 32767;

// The alpha byte is ignored, so the source is always opaque.
void SetSourceRgb(cairo_t* pCairo, uint32_t dwColor) {
    cairo_set_source_rgb(pCairo, ColorRed(dwColor) / 255.0, ColorGreen(dwColor) / 255.0,
                         ColorBlue(dwColor) / 255.0);
}

void AddRectPath(cairo_t* pCairo, const RECT& rc) {
    cairo_rectangle(pCairo, rc.left, rc.top, RectWidth(rc), RectHeight(rc));
}

// Shows planned text clipped to rc (unless DT_NOCLIP), with the source that setSource sets.
template <typename SetSource>
void ShowPlannedText(cairo_t* pCairo, const graphics::TextPlan& plan, const RECT& rc, uint32_t dwFlags,
                     SetSource setSource) {
    cairo_save(pCairo);
    if (!(dwFlags & DT_NOCLIP)) {
        AddRectPath(pCairo, rc);
        cairo_clip(pCairo);
    }
    setSource();
    // The plan's x and y are the layout origin that PlanDrawText derived from rc and the flags.
    cairo_move_to(pCairo, plan.x, plan.y);
    pango_cairo_show_layout(pCairo, plan.pLayout);
    cairo_restore(pCairo);
}

// A rectangle with elliptic corners of the given diameters.
void AddRoundRectPath(cairo_t* pCairo, double dLeft, double dTop, double dRight, double dBottom,
                      double dEllipseWidth, double dEllipseHeight) {
    // Radii are capped at half the width and height, so opposite corners can meet but never
    // overlap. For example, a 10-wide rectangle with a 30-wide ellipse gets dRx = 5.
    double dRx = std::min(dEllipseWidth / 2, (dRight - dLeft) / 2);
    double dRy = std::min(dEllipseHeight / 2, (dBottom - dTop) / 2);
    // With no curvature on either axis the shape is a plain rectangle.
    if (dRx <= 0 || dRy <= 0) {
        cairo_rectangle(pCairo, dLeft, dTop, dRight - dLeft, dBottom - dTop);
        return;
    }
    // Each corner is a unit-circle arc drawn under a (dRx, dRy) scale, which makes it a quarter
    // ellipse. The save and restore keep that transform from affecting the next arc.
    auto corner = [&](double dCx, double dCy, double dFrom, double dTo) {
        cairo_save(pCairo);
        cairo_translate(pCairo, dCx, dCy);
        cairo_scale(pCairo, dRx, dRy);
        cairo_arc(pCairo, 0, 0, 1, dFrom, dTo);
        cairo_restore(pCairo);
    };
    // Starting a new sub-path stops the first arc from being joined to a current point left by
    // earlier path code.
    cairo_new_sub_path(pCairo);
    // The corners run clockwise in y-down space: top-right, bottom-right, bottom-left, top-left.
    // cairo_arc joins each arc to the previous end with a straight edge, and close_path adds the
    // top edge.
    corner(dRight - dRx, dTop + dRy, -M_PI / 2, 0);
    corner(dRight - dRx, dBottom - dRy, 0, M_PI / 2);
    corner(dLeft + dRx, dBottom - dRy, M_PI / 2, M_PI);
    corner(dLeft + dRx, dTop + dRy, M_PI, 3 * M_PI / 2);
    cairo_close_path(pCairo);
}

// Dash lengths of the styled one-pixel pens.
void SetPenDash(cairo_t* pCairo, int nPenStyle, int nWidth) {
    static const double kDash[] = {18, 6};
    static const double kDot[] = {3, 3};
    static const double kDashDot[] = {9, 6, 3, 6};
    static const double kDashDotDot[] = {9, 3, 3, 3, 3, 3};
    // Pens wider than one pixel are always solid, whatever their style.
    if (nWidth > 1) {
        cairo_set_dash(pCairo, nullptr, 0, 0);
        return;
    }
    // Each style maps to fixed on/off lengths in pixels, and unknown styles draw solid.
    switch (nPenStyle) {
    case PS_DASH: cairo_set_dash(pCairo, kDash, 2, 0); break;
    case PS_DOT: cairo_set_dash(pCairo, kDot, 2, 0); break;
    case PS_DASHDOT: cairo_set_dash(pCairo, kDashDot, 4, 0); break;
    case PS_DASHDOTDOT: cairo_set_dash(pCairo, kDashDotDot, 6, 0); break;
    default: cairo_set_dash(pCairo, nullptr, 0, 0); break;
    }
}

// Only the low four bits select the base pen style.
int BaseStyle(int nPenStyle) { return nPenStyle & 0xF; }

}  // namespace

CBitmap::CBitmap(std::unique_ptr<CImpl> pImpl) : m_pImpl(std::move(pImpl)) {}
CBitmap::~CBitmap() = default;

std::unique_ptr<CBitmap> CBitmap::Create(int nWidth, int nHeight) {
    // Non-positive or oversized dimensions return null.
    if (nWidth < 1 || nHeight < 1 || nWidth > kMaxBitmapSide || nHeight > kMaxBitmapSide) return nullptr;
    auto pImpl = std::make_unique<CImpl>();
    pImpl->pSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight);
    // On failure cairo returns an error surface rather than null; the impl destructor releases it
    // when pImpl goes out of scope.
    if (cairo_surface_status(pImpl->pSurface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return std::unique_ptr<CBitmap>(new CBitmap(std::move(pImpl)));
}

std::unique_ptr<CBitmap> CBitmap::LoadPng(const std::string& strPath) {
    cairo_surface_t* pLoaded = cairo_image_surface_create_from_png(strPath.c_str());
    if (cairo_surface_status(pLoaded) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pLoaded);
        return nullptr;
    }
    // The loaded image is copied into a surface made by Create, so the size limit applies; an
    // oversized PNG returns null. SOURCE copies the pixels, alpha included, instead of blending
    // them.
    auto pBitmap = Create(cairo_image_surface_get_width(pLoaded), cairo_image_surface_get_height(pLoaded));
    if (pBitmap) {
        cairo_t* pCairo = cairo_create(pBitmap->m_pImpl->pSurface);
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(pCairo, pLoaded, 0, 0);
        cairo_paint(pCairo);
        cairo_destroy(pCairo);
    }
    cairo_surface_destroy(pLoaded);
    return pBitmap;
}

int CBitmap::Width() const { return cairo_image_surface_get_width(m_pImpl->pSurface); }
int CBitmap::Height() const { return cairo_image_surface_get_height(m_pImpl->pSurface); }
// The stride is in bytes and the pixels are 32-bit, so the result is pixels per row; it can exceed
// Width because rows may be padded.
int CBitmap::StridePixels() const { return cairo_image_surface_get_stride(m_pImpl->pSurface) / 4; }

uint32_t* CBitmap::Pixels() {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_pImpl->pSurface));
}

const uint32_t* CBitmap::Pixels() const {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(m_pImpl->pSurface));
}

// Call BeginPixelAccess before touching Pixels() directly, so pending cairo drawing is flushed.
// Call EndPixelAccess afterwards, so cairo knows the pixels changed.
void CBitmap::BeginPixelAccess() { cairo_surface_flush(m_pImpl->pSurface); }
void CBitmap::EndPixelAccess() { cairo_surface_mark_dirty(m_pImpl->pSurface); }

uint32_t CBitmap::GetPixel(int x, int y) const {
    // A coordinate outside the bitmap returns 0.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    cairo_surface_flush(m_pImpl->pSurface);
    // Rows are addressed by stride, not by width.
    return Pixels()[static_cast<size_t>(y) * StridePixels() + x];
}

bool CBitmap::SavePng(const std::string& strPath) const {
    return cairo_surface_write_to_png(m_pImpl->pSurface, strPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

CCanvas::CCanvas(CBitmap& target) : m_target(target), m_pImpl(std::make_unique<CImpl>()) {
    // GetClipBox uses m_target, so the bitmap must outlive the canvas.
    m_pImpl->pCairo = cairo_create(target.Impl()->pSurface);
}

// Flushing lets pixel reads after the canvas is gone see everything it drew.
CCanvas::~CCanvas() { cairo_surface_flush(cairo_get_target(m_pImpl->pCairo)); }

RECT CCanvas::GetClipBox() const {
    // The box is the bitmap bounds intersected with each shape's rectangle. Rounded corners are
    // ignored, so the box can be larger than the visible area.
    RECT rc{0, 0, m_target.Width(), m_target.Height()};
    for (const ClipShape& shape : m_clip) IntersectRect(rc, rc, shape.rc);
    return rc;
}

void CCanvas::SaveClip(ClipRecord& record) const {
    record.bSaved = true;
    record.shapes = m_clip;
}

void CCanvas::RestoreClip(ClipRecord& record) {
    // Restoring an unsaved or already restored record does nothing; the record is cleared, so each
    // save restores once.
    if (!record.bSaved) return;
    m_clip = std::move(record.shapes);
    record.shapes.clear();
    record.bSaved = false;
    ApplyClip();
}

void CCanvas::IntersectClipRect(const RECT& rc) {
    // Zero diameters mark a plain rectangle for ApplyClip.
    m_clip.push_back(ClipShape{rc, 0, 0});
    ApplyClip();
}

void CCanvas::IntersectClipRoundRect(const RECT& rc, int nEllipseWidth, int nEllipseHeight) {
    m_clip.push_back(ClipShape{rc, nEllipseWidth, nEllipseHeight});
    ApplyClip();
}

void CCanvas::ResetClip() {
    m_clip.clear();
    ApplyClip();
}

void CCanvas::ApplyClip() {
    cairo_t* pCairo = m_pImpl->pCairo;
    // A cairo clip can only shrink, so the clip is rebuilt from nothing and each stored shape is
    // intersected in order.
    cairo_reset_clip(pCairo);
    // Antialiasing is off while the clip is built, so clip edges fall on whole pixels; the default
    // is restored at the end.
    cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_NONE);
    for (const ClipShape& shape : m_clip) {
        cairo_new_path(pCairo);
        if (shape.nEllipseWidth > 0 && shape.nEllipseHeight > 0) {
            AddRoundRectPath(pCairo, shape.rc.left, shape.rc.top, shape.rc.right, shape.rc.bottom,
                             shape.nEllipseWidth, shape.nEllipseHeight);
        } else {
            // An empty or inverted rectangle becomes the all-zero one, so the clip shrinks to
            // nothing.
            AddRectPath(pCairo, IsRectEmpty(shape.rc) ? RECT{} : shape.rc);
        }
        cairo_clip(pCairo);
    }
    cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_DEFAULT);
}

void CCanvas::FillRect(const RECT& rc, uint32_t dwColor) {
    const uint32_t nAlpha = ColorAlpha(dwColor);
    // A fully transparent colour or an empty rectangle draws nothing.
    if (nAlpha == 0 || IsRectEmpty(rc)) return;
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    // Opaque colours are written with SOURCE; partly transparent ones blend with the default OVER
    // operator.
    if (nAlpha == 0xFF) {
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        SetSourceRgb(pCairo, dwColor);
    } else {
        cairo_set_source_rgba(pCairo, ColorRed(dwColor) / 255.0, ColorGreen(dwColor) / 255.0,
                              ColorBlue(dwColor) / 255.0, nAlpha / 255.0);
    }
    AddRectPath(pCairo, rc);
    cairo_fill(pCairo);
    cairo_restore(pCairo);
}

void CCanvas::DrawBitmap(const CBitmap& source, const RECT& rcSource, const RECT& rcDest, bool bBlend,
                         uint8_t nAlpha) {
    if (IsRectEmpty(rcSource) || IsRectEmpty(rcDest) || (bBlend && nAlpha == 0)) return;
    RECT rcBounds{0, 0, source.Width(), source.Height()};
    RECT rcPart;
    // rcSource must lie wholly inside the bitmap; if any part is outside, nothing is drawn.
    if (!IntersectRect(rcPart, rcSource, rcBounds) || !(rcPart == rcSource)) return;
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    AddRectPath(pCairo, rcDest);
    cairo_clip(pCairo);
    cairo_pattern_t* pPattern = cairo_pattern_create_for_surface(source.Impl()->pSurface);
    // The pattern matrix maps destination points to source points. Example: source 10×10 at (20,0)
    // drawn to 20×20 at (100,100) maps (110,110) to (10,10), then scales it to (5,5), then moves
    // it to (25,5).
    const double dScaleX = static_cast<double>(RectWidth(rcSource)) / RectWidth(rcDest);
    const double dScaleY = static_cast<double>(RectHeight(rcSource)) / RectHeight(rcDest);
    cairo_matrix_t matrix;
    cairo_matrix_init_translate(&matrix, rcSource.left, rcSource.top);
    cairo_matrix_scale(&matrix, dScaleX, dScaleY);
    cairo_matrix_translate(&matrix, -rcDest.left, -rcDest.top);
    cairo_pattern_set_matrix(pPattern, &matrix);
    // Nearest sampling of pixel centres stays inside rcSource, so parts never bleed into
    // their neighbours; padding covers the rounding at the far edges.
    cairo_pattern_set_filter(pPattern, CAIRO_FILTER_NEAREST);
    cairo_pattern_set_extend(pPattern, CAIRO_EXTEND_PAD);
    cairo_set_source(pCairo, pPattern);
    // Blending composites with OVER, optionally at a constant alpha. Otherwise SOURCE replaces the
    // destination in rcDest, alpha included, and nAlpha is ignored.
    if (bBlend) {
        if (nAlpha == 0xFF) cairo_paint(pCairo);
        else cairo_paint_with_alpha(pCairo, nAlpha / 255.0);
    } else {
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        cairo_paint(pCairo);
    }
    cairo_pattern_destroy(pPattern);
    cairo_restore(pCairo);
}

void CCanvas::FillGradient(const RECT& rc, uint32_t dwFirst, uint32_t dwSecond, bool bVertical, uint8_t nAlpha) {
    if (IsRectEmpty(rc) || nAlpha == 0) return;
    cairo_t* pCairo = m_pImpl->pCairo;
    // The gradient runs top to bottom or left to right across rc. The stops are RGB only, so the
    // colours' own alpha is ignored.
    cairo_pattern_t* pPattern = bVertical ? cairo_pattern_create_linear(0, rc.top, 0, rc.bottom)
                                          : cairo_pattern_create_linear(rc.left, 0, rc.right, 0);
    cairo_pattern_add_color_stop_rgb(pPattern, 0, ColorRed(dwFirst) / 255.0, ColorGreen(dwFirst) / 255.0,
                                     ColorBlue(dwFirst) / 255.0);
    cairo_pattern_add_color_stop_rgb(pPattern, 1, ColorRed(dwSecond) / 255.0, ColorGreen(dwSecond) / 255.0,
                                     ColorBlue(dwSecond) / 255.0);
    cairo_save(pCairo);
    AddRectPath(pCairo, rc);
    cairo_clip(pCairo);
    cairo_set_source(pCairo, pPattern);
    // At full alpha SOURCE overwrites the area; otherwise the gradient blends with OVER at nAlpha.
    if (nAlpha == 0xFF) {
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        cairo_paint(pCairo);
    } else {
        cairo_paint_with_alpha(pCairo, nAlpha / 255.0);
    }
    cairo_restore(pCairo);
    cairo_pattern_destroy(pPattern);
}

void CCanvas::DrawLine(POINT ptFrom, POINT ptTo, int nWidth, uint32_t dwColor, int nPenStyle) {
    // PS_NULL draws nothing, and a width below 1 is treated as 1.
    const int nStyle = BaseStyle(nPenStyle);
    if (nStyle == PS_NULL) return;
    nWidth = std::max(1, nWidth);
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    SetSourceRgb(pCairo, dwColor);
    // Axis-aligned lines that are solid or wider than one pixel are filled as rectangles; every
    // other line is stroked.
    if ((nStyle == PS_SOLID || nStyle == PS_INSIDEFRAME || nWidth > 1) &&
        (ptFrom.y == ptTo.y || ptFrom.x == ptTo.x)) {
        // Straight solid lines as fills: the far end pixel is left out, as the pens do.
        const int nHalf = nWidth / 2;
        RECT rc;
        if (ptFrom.y == ptTo.y) {
            // Example: width 3 from (5,10) to (9,10) gives {5,9,9,12}, which covers x 5 to 8. The
            // pen is centred with nHalf rows above y.
            rc = {std::min(ptFrom.x, ptTo.x), ptFrom.y - nHalf, std::max(ptFrom.x, ptTo.x), ptFrom.y - nHalf + nWidth};
            // Drawn right to left, the rectangle shifts one pixel right, so (9,10) to (5,10)
            // covers x 6 to 9: the start point is kept and the end point left out.
            if (ptTo.x < ptFrom.x) { rc.left += 1; rc.right += 1; }
        } else {
            rc = {ptFrom.x - nHalf, std::min(ptFrom.y, ptTo.y), ptFrom.x - nHalf + nWidth, std::max(ptFrom.y, ptTo.y)};
            if (ptTo.y < ptFrom.y) { rc.top += 1; rc.bottom += 1; }
        }
        AddRectPath(pCairo, rc);
        cairo_fill(pCairo);
    } else {
        // Stroked lines run through pixel centres, with hard edges and butt caps.
        cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(pCairo, nWidth);
        cairo_set_line_cap(pCairo, CAIRO_LINE_CAP_BUTT);
        SetPenDash(pCairo, nStyle, nWidth);
        cairo_move_to(pCairo, ptFrom.x + 0.5, ptFrom.y + 0.5);
        cairo_line_to(pCairo, ptTo.x + 0.5, ptTo.y + 0.5);
        cairo_stroke(pCairo);
    }
    cairo_restore(pCairo);
}

void CCanvas::StrokeRect(const RECT& rc, int nWidth, uint32_t dwColor, int nPenStyle) {
    const int nStyle = BaseStyle(nPenStyle);
    if (nStyle == PS_NULL || IsRectEmpty(rc)) return;
    nWidth = std::max(1, nWidth);
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    SetSourceRgb(pCairo, dwColor);
    if (nStyle == PS_SOLID || nStyle == PS_INSIDEFRAME || nWidth > 1) {
        // The frame width is capped at half of each side so the inner rectangle never inverts.
        // Example: width 5 on a 6×4 rectangle gives w = 2, the inner rectangle is empty, and the
        // whole area is filled.
        const int w = std::min({nWidth, (RectWidth(rc) + 1) / 2, (RectHeight(rc) + 1) / 2});
        // With the even-odd rule, filling the outer and inner rectangles together paints only the
        // frame.
        cairo_set_fill_rule(pCairo, CAIRO_FILL_RULE_EVEN_ODD);
        AddRectPath(pCairo, rc);
        RECT rcInner{rc.left + w, rc.top + w, rc.right - w, rc.bottom - w};
        if (!IsRectEmpty(rcInner)) AddRectPath(pCairo, rcInner);
        cairo_fill(pCairo);
    } else {
        cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_NONE);
        cairo_set_line_width(pCairo, 1);
        SetPenDash(pCairo, nStyle, 1);
        // A styled one-pixel frame is stroked along the centres of the outermost ring of pixels.
        cairo_rectangle(pCairo, rc.left + 0.5, rc.top + 0.5, RectWidth(rc) - 1, RectHeight(rc) - 1);
        cairo_stroke(pCairo);
    }
    cairo_restore(pCairo);
}

void CCanvas::StrokeRoundRect(const RECT& rc, int nWidth, int nEllipseWidth, int nEllipseHeight, uint32_t dwColor,
                              int nPenStyle) {
    const int nStyle = BaseStyle(nPenStyle);
    if (nStyle == PS_NULL || IsRectEmpty(rc)) return;
    nWidth = std::max(1, nWidth);
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    SetSourceRgb(pCairo, dwColor);
    cairo_set_antialias(pCairo, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(pCairo, nWidth);
    SetPenDash(pCairo, nStyle, nWidth);
    // The path is inset by half the pen width so the stroke stays inside rc, and the diameters
    // shrink by the same amount.
    const double dInset = nWidth / 2.0;
    AddRoundRectPath(pCairo, rc.left + dInset, rc.top + dInset, rc.right - dInset, rc.bottom - dInset,
                     std::max(0.0, nEllipseWidth - dInset), std::max(0.0, nEllipseHeight - dInset));
    cairo_stroke(pCairo);
    cairo_restore(pCairo);
}

int CCanvas::DrawText(const wchar_t* pText, int nLength, RECT& rc, FontHandle hFont, uint32_t dwColor,
                      uint32_t dwFlags) {
    graphics::TextPlan plan;
    graphics::PlanDrawText(hFont, pText, nLength, rc, dwFlags, plan);
    // With DT_CALCRECT nothing is drawn; rc is resized to the planned text size. The planned
    // height is returned in both cases.
    if (dwFlags & DT_CALCRECT) {
        rc.right = rc.left + plan.nWidth;
        rc.bottom = rc.top + plan.nHeight;
        return plan.nHeight;
    }
    cairo_t* pCairo = m_pImpl->pCairo;
    ShowPlannedText(pCairo, plan, rc, dwFlags, [&] { SetSourceRgb(pCairo, dwColor); });
    return plan.nHeight;
}

void CCanvas::DrawTextGradient(const wchar_t* pText, int nLength, const RECT& rc, FontHandle hFont, uint32_t dwFrom,
                               uint32_t dwTo, POINT ptFrom, POINT ptTo, uint32_t dwFlags) {
    graphics::TextPlan plan;
    graphics::PlanDrawText(hFont, pText, nLength, rc, dwFlags, plan);
    // The gradient runs between ptFrom and ptTo in canvas coordinates, not relative to rc, and
    // each stop keeps its colour's alpha.
    cairo_pattern_t* pPattern = cairo_pattern_create_linear(ptFrom.x, ptFrom.y, ptTo.x, ptTo.y);
    cairo_pattern_add_color_stop_rgba(pPattern, 0, ColorRed(dwFrom) / 255.0, ColorGreen(dwFrom) / 255.0,
                                      ColorBlue(dwFrom) / 255.0, ColorAlpha(dwFrom) / 255.0);
    cairo_pattern_add_color_stop_rgba(pPattern, 1, ColorRed(dwTo) / 255.0, ColorGreen(dwTo) / 255.0,
                                      ColorBlue(dwTo) / 255.0, ColorAlpha(dwTo) / 255.0);
    // Outside the two points the brush repeats its end colours.
    cairo_pattern_set_extend(pPattern, CAIRO_EXTEND_PAD);
    cairo_t* pCairo = m_pImpl->pCairo;
    ShowPlannedText(pCairo, plan, rc, dwFlags, [&] { cairo_set_source(pCairo, pPattern); });
    cairo_pattern_destroy(pPattern);
}

void CCanvas::DrawBitmapSmooth(const CBitmap& source, const RECT& rcSource, const RECT& rcDest, uint8_t nAlpha) {
    if (IsRectEmpty(rcSource) || IsRectEmpty(rcDest) || nAlpha == 0) return;
    RECT rcPart;
    if (!IntersectRect(rcPart, rcSource, RECT{0, 0, source.Width(), source.Height()}) || !(rcPart == rcSource)) return;
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    AddRectPath(pCairo, rcDest);
    cairo_clip(pCairo);
    // A sub-surface limited to rcSource means bilinear filtering and PAD only ever sample that
    // part's own pixels.
    cairo_surface_t* pPart = cairo_surface_create_for_rectangle(source.Impl()->pSurface, rcSource.left, rcSource.top,
                                                                RectWidth(rcSource), RectHeight(rcSource));
    cairo_pattern_t* pPattern = cairo_pattern_create_for_surface(pPart);
    cairo_matrix_t matrix;
    // This maps destination points into sub-surface coordinates: first shift by -rcDest, then
    // scale by the source-to-destination size ratio.
    cairo_matrix_init_scale(&matrix, static_cast<double>(RectWidth(rcSource)) / RectWidth(rcDest),
                            static_cast<double>(RectHeight(rcSource)) / RectHeight(rcDest));
    cairo_matrix_translate(&matrix, -rcDest.left, -rcDest.top);
    cairo_pattern_set_matrix(pPattern, &matrix);
    cairo_pattern_set_filter(pPattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pPattern, CAIRO_EXTEND_PAD);
    cairo_set_source(pCairo, pPattern);
    // The image always blends with OVER at nAlpha; there is no overwrite mode here.
    cairo_paint_with_alpha(pCairo, nAlpha / 255.0);
    cairo_pattern_destroy(pPattern);
    cairo_surface_destroy(pPart);
    cairo_restore(pCairo);
}

void CCanvas::Clear(const RECT& rc) {
    if (IsRectEmpty(rc)) return;
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    // CLEAR makes the pixels in rc fully transparent, within the current clip.
    cairo_set_operator(pCairo, CAIRO_OPERATOR_CLEAR);
    AddRectPath(pCairo, rc);
    cairo_fill(pCairo);
    cairo_restore(pCairo);
}

void CCanvas::TextOut(int x, int y, const wchar_t* pText, int nLength, FontHandle hFont, uint32_t dwColor,
                      bool bOpaque, uint32_t dwBackColor, bool bRtlReading) {
    // Pango takes UTF-8, and single-paragraph mode keeps line breaks from splitting the text into
    // lines.
    graphics::Utf8Text text = graphics::ToUtf8WithOffsets(pText, nLength);
    PangoLayout* pLayout = graphics::CreateLayout(hFont, text.strBytes, bRtlReading);
    pango_layout_set_single_paragraph_mode(pLayout, TRUE);
    cairo_t* pCairo = m_pImpl->pCairo;
    cairo_save(pCairo);
    // The opaque background fills the layout's logical extents, offset to (x, y), using SOURCE.
    // OVER is then restored for the glyphs.
    if (bOpaque) {
        PangoRectangle logical;
        pango_layout_get_pixel_extents(pLayout, nullptr, &logical);
        cairo_set_operator(pCairo, CAIRO_OPERATOR_SOURCE);
        SetSourceRgb(pCairo, dwBackColor);
        cairo_rectangle(pCairo, x + logical.x, y + logical.y, logical.width, logical.height);
        cairo_fill(pCairo);
        cairo_set_operator(pCairo, CAIRO_OPERATOR_OVER);
    }
    SetSourceRgb(pCairo, dwColor);
    // (x, y) becomes the layout's top-left corner, not its baseline.
    cairo_move_to(pCairo, x, y);
    pango_cairo_show_layout(pCairo, pLayout);
    cairo_restore(pCairo);
    g_object_unref(pLayout);
}

}  // namespace platform
