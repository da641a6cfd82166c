#pragma once
// Small drawing kit shared by the skin's image generator and its preview: colours, surfaces,
// rounded shapes, single-line text and the product mark.
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace skinart {

struct Rgb {
    double r, g, b;
};

Rgb Hex(unsigned nColour);
Rgb Mix(Rgb first, Rgb second, double dSecond);
void SetColour(cairo_t* cr, Rgb colour, double dAlpha = 1.0);

// A horizontal gradient over [x0, x1].
void SetHorizontalGradient(cairo_t* cr, double x0, double x1, Rgb from, Rgb to);

void RoundedRectangle(cairo_t* cr, double x, double y, double w, double h, double r);

// Owns one ARGB image surface and its context.
class CArtSurface {
public:
    CArtSurface(int nWidth, int nHeight);
    ~CArtSurface();
    CArtSurface(const CArtSurface&) = delete;
    CArtSurface& operator=(const CArtSurface&) = delete;

    cairo_t* Context() const { return m_cr; }
    cairo_surface_t* Surface() const { return m_pSurface; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    bool WritePng(const std::string& strPath) const;

private:
    int m_nWidth, m_nHeight;
    cairo_surface_t* m_pSurface;
    cairo_t* m_cr;
};

// One line of text in a font of the given face list and pixel size; the caller unrefs it.
// Markup is pango markup when bMarkup is set.
PangoLayout* MakeLine(cairo_t* cr, const std::string& strText, const char* szFaces, double dSizePx, bool bBold,
                      bool bMarkup = false, bool bRightToLeft = false);
int LineWidth(PangoLayout* pLayout);
int LineHeight(PangoLayout* pLayout);

// The product mark as it stands on light ground: a rounded square in the brand gradient
// holding a white leaf-shaped page (the window icon's design).
void DrawBrandMark(cairo_t* cr, double x, double y, double dSize);

// Brand colours, shared with the banners and the skin markup.
namespace palette {
inline const Rgb kNavy = Hex(0x0B3D91);
inline const Rgb kTeal = Hex(0x1FA2C7);
inline const Rgb kBlueDark = Hex(0x1A57A9);   // hot texts
inline const Rgb kBlueFocus = Hex(0x337BDD);  // focused borders
inline const Rgb kBlueStart = Hex(0x1E6BD6);  // primary fill, left
inline const Rgb kBlueEnd = Hex(0x31A2F2);    // primary fill, right
inline const Rgb kTrack = Hex(0xEEF9FF);      // progress track
inline const Rgb kInk = Hex(0x2E2E2E);        // body text
inline const Rgb kGlyph = Hex(0x8C95A3);      // idle window glyphs
inline const Rgb kRule = Hex(0xE0E0E0);
}  // namespace palette

}  // namespace skinart
