/*
 * Drawing helpers for skin art with cairo and Pango: colours from packed 0xRRGGBB values, linear
 * mixing, gradients, rounded rectangle paths, single-line text layouts with their measures, and a
 * brand mark. CArtSurface owns an ARGB image surface and its context; callers draw through that
 * context with these helpers and then write a PNG.
 */
#include "ArtKit.h"

#include <algorithm>
#include <cmath>

namespace skinart {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

Rgb Hex(unsigned nColour) {
    // For example, 0xFF8000 gives (1.0, about 0.502, 0.0); bits above the low 24 are ignored.
    return {((nColour >> 16) & 0xFF) / 255.0, ((nColour >> 8) & 0xFF) / 255.0, (nColour & 0xFF) / 255.0};
}

// dSecond 0 gives first, 1 gives second and 0.25 a quarter of the way; values outside 0 to 1 are
// not clamped, so they extrapolate.
Rgb Mix(Rgb first, Rgb second, double dSecond) {
    return {first.r + (second.r - first.r) * dSecond, first.g + (second.g - first.g) * dSecond,
            first.b + (second.b - first.b) * dSecond};
}

void SetColour(cairo_t* cr, Rgb colour, double dAlpha) { cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, dAlpha); }

void SetHorizontalGradient(cairo_t* cr, double x0, double x1, Rgb from, Rgb to) {
    // The gradient varies along x only; destroying it after cairo_set_source is fine because the
    // context holds its own reference.
    cairo_pattern_t* pGradient = cairo_pattern_create_linear(x0, 0, x1, 0);
    cairo_pattern_add_color_stop_rgb(pGradient, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pGradient, 1, to.r, to.g, to.b);
    cairo_set_source(cr, pGradient);
    cairo_pattern_destroy(pGradient);
}

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A new sub-path avoids a line from the current point; the arcs run clockwise from the
    // top-right corner, and corners overlap when r is more than half of w or h.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

CArtSurface::CArtSurface(int nWidth, int nHeight)
    : m_nWidth(nWidth),
      m_nHeight(nHeight),
      m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, nWidth, nHeight)),
      m_cr(cairo_create(m_pSurface)) {}

CArtSurface::~CArtSurface() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_pSurface);
}

bool CArtSurface::WritePng(const std::string& strPath) const {
    // Flushing makes sure pending drawing reaches the pixel data before export.
    cairo_surface_flush(m_pSurface);
    return cairo_surface_write_to_png(m_pSurface, strPath.c_str()) == CAIRO_STATUS_SUCCESS;
}

PangoLayout* MakeLine(cairo_t* cr, const std::string& strText, const char* szFaces, double dSizePx, bool bBold,
                      bool bMarkup, bool bRightToLeft) {
    PangoLayout* pLayout = pango_cairo_create_layout(cr);
    // Same glyph shapes on every build machine: no hinting that depends on the desktop's settings.
    cairo_font_options_t* pOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(pOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(pOptions, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(pOptions, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(pLayout), pOptions);
    cairo_font_options_destroy(pOptions);
    PangoFontDescription* pFont = pango_font_description_from_string(szFaces);
    // The size is in device pixels, scaled to Pango units.
    pango_font_description_set_absolute_size(pFont, dSizePx * PANGO_SCALE);
    pango_font_description_set_weight(pFont, bBold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(pLayout, pFont);
    pango_font_description_free(pFont);
    // With auto direction off, the base direction from bRightToLeft applies whatever script the
    // text uses.
    pango_layout_set_auto_dir(pLayout, FALSE);
    pango_context_set_base_dir(pango_layout_get_context(pLayout),
                               bRightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    // Tells the layout that the context's font options and direction changed.
    pango_layout_context_changed(pLayout);
    if (bMarkup)
        pango_layout_set_markup(pLayout, strText.c_str(), -1);
    else
        pango_layout_set_text(pLayout, strText.c_str(), -1);
    return pLayout;
}

int LineWidth(PangoLayout* pLayout) {
    PangoRectangle logical;
    // Logical extents in pixels; ink extents are not requested.
    pango_layout_get_pixel_extents(pLayout, nullptr, &logical);
    return logical.width;
}

int LineHeight(PangoLayout* pLayout) {
    PangoRectangle logical;
    pango_layout_get_pixel_extents(pLayout, nullptr, &logical);
    return logical.height;
}

void DrawBrandMark(cairo_t* cr, double x, double y, double s) {
    // s is the side of the square, with corner radius 24% of s; s = 100 gives radius 24.
    RoundedRectangle(cr, x, y, s, s, s * 0.24);
    cairo_pattern_t* pGradient = cairo_pattern_create_linear(x, y, x + s, y + s);
    cairo_pattern_add_color_stop_rgb(pGradient, 0, palette::kNavy.r, palette::kNavy.g, palette::kNavy.b);
    cairo_pattern_add_color_stop_rgb(pGradient, 1, palette::kTeal.r, palette::kTeal.g, palette::kTeal.b);
    cairo_set_source(cr, pGradient);
    cairo_fill(cr);
    cairo_pattern_destroy(pGradient);
    cairo_move_to(cr, x + s * 0.26, y + s * 0.74);
    cairo_curve_to(cr, x + s * 0.20, y + s * 0.40, x + s * 0.44, y + s * 0.20, x + s * 0.78, y + s * 0.22);
    cairo_curve_to(cr, x + s * 0.80, y + s * 0.56, x + s * 0.58, y + s * 0.80, x + s * 0.26, y + s * 0.74);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill(cr);
    // The stroke is 6% of s but never thinner than 1 px, so small marks keep the line.
    cairo_set_line_width(cr, std::max(1.0, s * 0.06));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, palette::kBlueStart, 0.85);
    cairo_move_to(cr, x + s * 0.31, y + s * 0.69);
    cairo_curve_to(cr, x + s * 0.44, y + s * 0.56, x + s * 0.57, y + s * 0.43, x + s * 0.70, y + s * 0.30);
    cairo_stroke(cr);
}

}  // namespace skinart
