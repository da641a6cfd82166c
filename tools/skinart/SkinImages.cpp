#include "SkinImages.h"

#include <cairo.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iostream>

#include "ArtKit.h"

namespace skinart {
namespace {

constexpr const char* kWordmarkFaces = "DejaVu Sans";

using DrawFunction = std::function<void(cairo_t*, int, int)>;

struct ImageRecipe {
    SkinImage image;
    DrawFunction draw;
};

// Primary action button: the brand gradient on a rounded body, lighter under the mouse, darker
// while pressed. The label is drawn by the control, not baked in.
DrawFunction PrimaryButton(Rgb from, Rgb to, double dHighlight) {
    return [=](cairo_t* cr, int w, int h) {
        RoundedRectangle(cr, 0, 0, w, h, 6);
        SetHorizontalGradient(cr, 0, w, from, to);
        cairo_fill(cr);
        if (dHighlight > 0) {
            // A one-pixel sheen along the top edge gives the flat body a little depth.
            cairo_save(cr);
            RoundedRectangle(cr, 0, 0, w, h, 6);
            cairo_clip(cr);
            cairo_rectangle(cr, 0, 0, w, 1);
            SetColour(cr, Hex(0xFFFFFF), dHighlight);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    };
}

void DisabledButton(cairo_t* cr, int w, int h) {
    RoundedRectangle(cr, 0.5, 0.5, w - 1, h - 1, 5.5);
    SetColour(cr, Hex(0xE9EDF2));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xD6DCE4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// Secondary buttons (Browse, Hide): a light body with a hairline border, blue-tinted when hot.
DrawFunction OutlineButton(Rgb fill, Rgb border) {
    return [=](cairo_t* cr, int w, int h) {
        RoundedRectangle(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
        SetColour(cr, fill);
        cairo_fill_preserve(cr);
        SetColour(cr, border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    };
}

// Minimise glyph: a crisp one-pixel bar, on a soft plate when hot.
DrawFunction MinimiseButton(bool bHot) {
    return [=](cairo_t* cr, int w, int h) {
        if (bHot) {
            RoundedRectangle(cr, 0, 0, w, h, 3);
            SetColour(cr, Hex(0xE8ECF1));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 5, 10, w - 10, 1);
        SetColour(cr, bHot ? Hex(0x3C4656) : palette::kGlyph);
        cairo_fill(cr);
    };
}

// Close glyph: a cross, white on the alert red when hot.
DrawFunction CloseButton(bool bHot) {
    return [=](cairo_t* cr, int w, int h) {
        if (bHot) {
            RoundedRectangle(cr, 0, 0, w, h, 3);
            SetColour(cr, Hex(0xE5484D));
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, 1.4);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, bHot ? Hex(0xFFFFFF) : palette::kGlyph);
        cairo_move_to(cr, 6, 6);
        cairo_line_to(cr, w - 6, h - 6);
        cairo_move_to(cr, w - 6, 6);
        cairo_line_to(cr, 6, h - 6);
        cairo_stroke(cr);
    };
}

void UncheckedBox(cairo_t* cr, int w, int h) {
    RoundedRectangle(cr, 0.5, 0.5, w - 1, h - 1, 2.5);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xA9B4C2));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void CheckedBox(cairo_t* cr, int w, int h) {
    RoundedRectangle(cr, 0, 0, w, h, 3);
    SetHorizontalGradient(cr, 0, w, palette::kBlueStart, Mix(palette::kBlueStart, palette::kBlueEnd, 0.6));
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.8);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_move_to(cr, 3.4, 7.2);
    cairo_line_to(cr, 5.9, 9.7);
    cairo_line_to(cr, 10.6, 4.5);
    cairo_stroke(cr);
}

// Fold switch chevrons: down offers to open the custom area, up (in the brand blue) to close
// it. The right-to-left set mirrors the drawing.
DrawFunction Chevron(bool bUp, bool bMirrored) {
    return [=](cairo_t* cr, int w, int h) {
        if (bMirrored) {
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_arc(cr, w / 2.0, h / 2.0, w / 2.0, 0, 2 * 3.14159265358979323846);
        SetColour(cr, bUp ? Hex(0xE6F0FC) : Hex(0xEEF1F5));
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, bUp ? palette::kBlueStart : Hex(0x5A6677));
        const double dTip = bUp ? 5.2 : 8.8, dEnds = bUp ? 8.3 : 5.7;
        cairo_move_to(cr, 4.2, dEnds);
        cairo_line_to(cr, 7, dTip);
        cairo_line_to(cr, 9.8, dEnds);
        cairo_stroke(cr);
    };
}

DrawFunction ProgressFill(Rgb from, Rgb to) {
    return [=](cairo_t* cr, int w, int h) {
        cairo_rectangle(cr, 0, 0, w, h);
        SetHorizontalGradient(cr, 0, w, from, to);
        cairo_fill(cr);
    };
}

void ProgressTrack(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    SetColour(cr, palette::kTrack);
    cairo_fill(cr);
}

// Title-bar badge: the mark and the maker's name.
void SmallLogo(cairo_t* cr, int, int h) {
    const double dMark = 22;
    DrawBrandMark(cr, 0, (h - dMark) / 2, dMark);
    PangoLayout* pName = MakeLine(cr, "Norvane", kWordmarkFaces, 14, true);
    SetColour(cr, Hex(0x2B3445));
    cairo_move_to(cr, dMark + 8, std::round((h - LineHeight(pName)) / 2.0));
    pango_cairo_show_layout(cr, pName);
    g_object_unref(pName);
}

// Home page logo: the mark and the product's wordmark, centred as one group.
void Wordmark(cairo_t* cr, int w, int h) {
    const double dMark = 46;
    PangoLayout* pName =
        MakeLine(cr, "<span foreground='#0B3D91'>Norvane</span> <span foreground='#1E6BD6'>Vellumpod</span>",
                 kWordmarkFaces, 32, true, true);
    const double dGap = 14;
    const double dGroup = dMark + dGap + LineWidth(pName);
    const double x = std::round((w - dGroup) / 2);
    DrawBrandMark(cr, x, (h - dMark) / 2, dMark);
    cairo_move_to(cr, x + dMark + dGap, std::round((h - LineHeight(pName)) / 2.0));
    pango_cairo_show_layout(cr, pName);
    g_object_unref(pName);
}

const std::vector<ImageRecipe>& Recipes() {
    using namespace palette;
    static const std::vector<ImageRecipe> recipes = {
        {{"left_log.png", 108, 32}, SmallLogo},
        {{"logo.png", 475, 52}, Wordmark},
        {{"minzoom-df.png", 20, 20}, MinimiseButton(false)},
        {{"minzoom-ho.png", 20, 20}, MinimiseButton(true)},
        {{"close-df.png", 20, 20}, CloseButton(false)},
        {{"close-ho.png", 20, 20}, CloseButton(true)},
        {{"button_normal.png", 168, 46}, PrimaryButton(kBlueStart, kBlueEnd, 0.18)},
        {{"button_hover.png", 168, 46},
         PrimaryButton(Mix(kBlueStart, Hex(0xFFFFFF), 0.12), Mix(kBlueEnd, Hex(0xFFFFFF), 0.14), 0.24)},
        {{"button_pressing.png", 168, 46},
         PrimaryButton(Mix(kBlueStart, Hex(0x000000), 0.14), Mix(kBlueEnd, Hex(0x000000), 0.16), 0)},
        {{"button_disable.png", 168, 46}, DisabledButton},
        {{"browse-df.png", 90, 32}, OutlineButton(Hex(0xFFFFFF), Hex(0xC8D0DB))},
        {{"browse-ho.png", 90, 32}, OutlineButton(Hex(0xF3F8FF), kBlueFocus)},
        {{"hide-df.png", 90, 32}, OutlineButton(Hex(0xF5F7FA), Hex(0xD3DAE3))},
        {{"hide-ho.png", 90, 32}, OutlineButton(Hex(0xEDF5FF), kBlueFocus)},
        {{"checked.png", 14, 14}, CheckedBox},
        {{"unchecked.png", 14, 14}, UncheckedBox},
        {{"unfold.png", 14, 14}, Chevron(false, false)},
        {{"fold.png", 14, 14}, Chevron(true, false)},
        {{"fold_rtl.png", 14, 14}, Chevron(true, true)},
        {{"progress.png", 64, 6}, ProgressFill(kBlueStart, kBlueEnd)},
        // Right to left the bar's value counts what is still to do: the track image covers that
        // part from the left and the mirrored fill below shows through on the right.
        {{"progress_rtl.png", 64, 6}, ProgressTrack},
        {{"progress_bk_rtl.png", 64, 6}, ProgressFill(kBlueEnd, kBlueStart)},
    };
    return recipes;
}

}  // namespace

const std::vector<SkinImage>& SkinImages() {
    static const std::vector<SkinImage> images = [] {
        std::vector<SkinImage> list;
        for (const ImageRecipe& recipe : Recipes()) list.push_back(recipe.image);
        return list;
    }();
    return images;
}

bool DrawSkinImages(const std::string& strFolder) {
    std::error_code error;
    std::filesystem::create_directories(strFolder, error);
    for (const ImageRecipe& recipe : Recipes()) {
        CArtSurface surface(recipe.image.nWidth, recipe.image.nHeight);
        recipe.draw(surface.Context(), recipe.image.nWidth, recipe.image.nHeight);
        const std::string strPath = strFolder + "/" + recipe.image.szName;
        if (!surface.WritePng(strPath)) {
            std::cerr << "skinart: cannot write " << strPath << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace skinart
