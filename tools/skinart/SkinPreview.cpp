/*
 * Renders the skin for inspection in two ways: a contact sheet of every generated image, and
 * per-language mockups of the installer pages. The contact sheet walks SkinImages(), lays the
 * tiles out in a first pass, then paints each PNG enlarged over a checkerboard. Mockups read each
 * language folder's UTF-16 text table and compose home, unfolded, banner and finished pages on
 * CPage objects, which load skin images by name and place text boxes. Each CPage counts missing
 * images and texts wider than their boxes; DrawMockups sums these counts, or returns -1 on a hard
 * failure.
 */
#include "SkinPreview.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

#include "ArtKit.h"
#include "SkinImages.h"

namespace skinart {
namespace {

namespace fs = std::filesystem;

// The faces and pixel sizes the skin asks for, so that fontconfig picks the same fallback as
// the installer does.
struct SkinFont {
    const char* szFace;
    double dSizePx;
};
// The primary button label uses kFont0; the licence, customise and progress rows use kFont1; the
// custom install area uses kDefaultFont.
constexpr SkinFont kFont0 = {"Segoe UI Semibold", 26};
constexpr SkinFont kFont1 = {"Segoe UI", 14};
constexpr SkinFont kDefaultFont = {"Segoe UI", 12};

// Returns a surface the caller must destroy, or nullptr when the file is absent or not a readable
// PNG; the error surface cairo returns is destroyed here.
cairo_surface_t* LoadPng(const std::string& strPath) {
    cairo_surface_t* pSurface = cairo_image_surface_create_from_png(strPath.c_str());
    if (cairo_surface_status(pSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(pSurface);
        return nullptr;
    }
    return pSurface;
}

// Fills the box with alternating white and light grey squares of nCell pixels, clipped so partial
// cells at the right and bottom stay inside. For example, w=60 and nCell=6 give columns 0 to 9,
// with white in the top-left cell.
void Checkerboard(cairo_t* cr, double x, double y, double w, double h, int nCell) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int row = 0; row * nCell < h; ++row) {
        for (int column = 0; column * nCell < w; ++column) {
            SetColour(cr, (row + column) % 2 ? Hex(0xD9D9D9) : Hex(0xFFFFFF));
            cairo_rectangle(cr, x + column * nCell, y + row * nCell, nCell, nCell);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// Caption in a fixed 12 px face, drawn with its top-left corner at (x, y).
void Label(cairo_t* cr, const std::string& strText, double x, double y) {
    PangoLayout* pLayout = MakeLine(cr, strText, "DejaVu Sans", 12, false);
    SetColour(cr, Hex(0x333333));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, pLayout);
    g_object_unref(pLayout);
}

// ---- Text tables ----

std::map<std::string, std::string> ReadTexts(const fs::path& iniFile) {
    // Reads the pack's text table as key=value lines; any failure gives an empty map, which
    // DrawMockups treats as fatal.
    std::map<std::string, std::string> texts;
    std::ifstream input(iniFile, std::ios::binary);
    const std::string strBytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // The first two bytes are dropped as the UTF-16LE byte-order mark before conversion, so a
    // shorter file yields nothing.
    if (strBytes.size() < 2) return texts;
    gchar* pUtf8 = g_convert(strBytes.data() + 2, static_cast<gssize>(strBytes.size() - 2), "UTF-8", "UTF-16LE",
                             nullptr, nullptr, nullptr);
    if (!pUtf8) return texts;
    // The stream holds its own copy of the converted text, so the glib buffer can be freed at
    // once.
    std::istringstream lines(pUtf8);
    g_free(pUtf8);
    std::string strLine;
    while (std::getline(lines, strLine)) {
        // Strips the CR of CRLF line endings, which getline leaves in place.
        if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
        const std::size_t nEquals = strLine.find('=');
        // Splits at the first '=', so values may contain '='. Lines without one are skipped, and a
        // repeated key keeps its last value.
        if (nEquals != std::string::npos) texts[strLine.substr(0, nEquals)] = strLine.substr(nEquals + 1);
    }
    return texts;
}

// Scanning resumes after each inserted text, so a replacement that itself contains strFrom is not
// replaced again.
void ReplaceAll(std::string& strText, const std::string& strFrom, const std::string& strTo) {
    for (std::size_t nPos = 0; (nPos = strText.find(strFrom, nPos)) != std::string::npos; nPos += strTo.size())
        strText.replace(nPos, strFrom.size(), strTo);
}

// The pack's placeholders filled as the installer fills them; the licence's colour span
// becomes pango markup.
std::string Expand(std::string strText, bool bMarkup) {
    ReplaceAll(strText, "PRODUCT", "Norvane Vellumpod");
    ReplaceAll(strText, "COLOR", "#3AA0FF");
    ReplaceAll(strText, "BRAND", "Norvane");
    if (!bMarkup) return strText;
    // Escaping first keeps a stray '<' or '&' in the text from breaking pango markup; the braces
    // of the colour span pass through unchanged.
    gchar* pEscaped = g_markup_escape_text(strText.c_str(), -1);
    std::string strEscaped = pEscaped;
    g_free(pEscaped);
    // Only the first {c ...} opener is converted, with its colour taken up to the next '}'; every
    // {/c} then becomes </span>. For example, '{c COLOR}terms{/c}' becomes <span
    // foreground='#3AA0FF'>terms</span>.
    const std::size_t nOpen = strEscaped.find("{c ");
    if (nOpen != std::string::npos) {
        const std::size_t nClose = strEscaped.find('}', nOpen);
        const std::string strColour = strEscaped.substr(nOpen + 3, nClose - nOpen - 3);
        strEscaped.replace(nOpen, nClose - nOpen + 1, "<span foreground='" + strColour + "'>");
        ReplaceAll(strEscaped, "{/c}", "</span>");
    }
    return strEscaped;
}

// ---- Page drawing ----

enum Align { kLeft, kCenter, kRight };

// A single-line label in page pixels; the box both clips the text and is the width it is checked
// against.
struct TextBox {
    std::string strText;
    SkinFont font;
    double x, y, w, h;
    Align align;
    unsigned nColour;
    // Must be set for text produced by Expand(..., true), since that is pango markup.
    bool bMarkup = false;
};

// One mockup page: a white canvas of fixed size, the folder against which bare image names
// resolve, a name for messages, and the writing direction passed to every text layout. Drawing
// never fails outright; missing images and overflowing texts are counted instead.
class CPage {
public:
    CPage(int nWidth, int nHeight, std::string strImages, std::string strName, bool bRightToLeft)
        : m_surface(nWidth, nHeight),
          m_strImages(std::move(strImages)),
          m_strName(std::move(strName)),
          m_bRightToLeft(bRightToLeft) {
        // Painted white so every image and text sits on an opaque ground.
        cairo_t* cr = m_surface.Context();
        SetColour(cr, Hex(0xFFFFFF));
        cairo_paint(cr);
    }

    cairo_t* Context() const { return m_surface.Context(); }

    void Fill(double x, double y, double w, double h, unsigned nColour) {
        SetColour(Context(), Hex(nColour));
        cairo_rectangle(Context(), x, y, w, h);
        cairo_fill(Context());
    }

    // A name containing '/' is used as a path as given; otherwise it is looked up in the image
    // folder. With w and h both positive the image is stretched to that box; otherwise it is drawn
    // at its own size.
    void Image(const std::string& strFile, double x, double y, double w = 0, double h = 0) {
        cairo_surface_t* pImage = LoadPng(strFile.find('/') != std::string::npos ? strFile : m_strImages + "/" + strFile);
        if (!pImage) {
            std::cerr << "mockup: missing image " << strFile << "\n";
            ++m_nProblems;
            return;
        }
        cairo_t* cr = Context();
        cairo_save(cr);
        const double iw = cairo_image_surface_get_width(pImage), ih = cairo_image_surface_get_height(pImage);
        cairo_translate(cr, x, y);
        if (w > 0 && h > 0) cairo_scale(cr, w / iw, h / ih);
        cairo_set_source_surface(cr, pImage, 0, 0);
        // Nearest filtering keeps stretched images hard-edged, for instance the 64 px progress
        // images widened to the bar.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pImage);
    }

    // Measures the laid-out line first and reports it when it is wider than the box, but still
    // draws it, clipped to the box.
    void Text(const TextBox& box) {
        cairo_t* cr = Context();
        PangoLayout* pLayout = MakeLine(cr, box.strText, box.font.szFace, box.font.dSizePx, false, box.bMarkup,
                                        m_bRightToLeft);
        const int nWidth = LineWidth(pLayout), nHeight = LineHeight(pLayout);
        if (nWidth > box.w) {
            std::cout << m_strName << ": \"" << box.strText << "\" is " << nWidth << " px wide in a " << box.w
                      << " px box\n";
            ++m_nProblems;
        }
        double x = box.x;
        // The offset is floored to whole pixels: a 120 px line in a 168 px box starts 24 px in. A
        // line wider than the box gets a negative offset, and the clip trims both sides.
        if (box.align == kCenter) x = box.x + std::floor((box.w - nWidth) / 2);
        if (box.align == kRight) x = box.x + box.w - nWidth;
        cairo_save(cr);
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        cairo_clip(cr);
        SetColour(cr, Hex(box.nColour));
        // Vertical placement is centred the same way, from the layout's line height.
        cairo_move_to(cr, x, box.y + std::floor((box.h - nHeight) / 2));
        pango_cairo_show_layout(cr, pLayout);
        cairo_restore(cr);
        g_object_unref(pLayout);
    }

    // The half-pixel offset centres the 1 px stroke on the outermost pixel rows and columns, so
    // the frame is crisp.
    void Border() {
        cairo_t* cr = Context();
        cairo_rectangle(cr, 0.5, 0.5, m_surface.Width() - 1, m_surface.Height() - 1);
        SetColour(cr, Hex(0xCCCCCC));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }

    int Problems() const { return m_nProblems; }
    bool Write(const std::string& strPath) const { return m_surface.WritePng(strPath); }

private:
    CArtSurface m_surface;
    std::string m_strImages;
    std::string m_strName;
    bool m_bRightToLeft;
    // Incremented by Image and Text; DrawMockups reads it after the page is written.
    int m_nProblems = 0;
};

using Texts = std::map<std::string, std::string>;

// Positions follow the skin's layouts: content starts at (1, 1) inside the one-pixel frame.
void DrawHome(CPage& page, const Texts& texts, bool bRtl, bool bFinished) {
    // Title row, 37 high.
    if (bRtl) {
        // Right to left, the window buttons and the badge mirror about the 650 px width: the close
        // button at 619 with width 20 moves to 650 - 639 = 11.
        page.Image("close-df.png", 11, 9);
        page.Image("minzoom-df.png", 37, 9);
        page.Image("left_log.png", 529, 4);
    } else {
        page.Image("left_log.png", 13, 4);
        page.Image("minzoom-df.png", 593, 9);
        page.Image("close-df.png", 619, 9);
    }
    // The logo and the primary button are placed the same in both directions.
    page.Image("logo.png", 88, 103);
    // The finished page shows the normal button with the start text. Other home pages show the
    // hover button with the install text, and only they get the row below.
    page.Image(bFinished ? "button_normal.png" : "button_hover.png", 241, 185);
    // The label box matches the button image, so a long label is reported against the 168 px
    // button width.
    page.Text({texts.at(bFinished ? "STR_START" : "STR_INSTALL"), kFont0, 241, 185, 168, 46, kCenter, 0xFFFFFF});
    if (bFinished) return;
    page.Fill(1, 312, 648, 1, 0xE0E0E0);
    const double yRow = 321;
    // The row mirrors: fold switch and customise text on the left, then checkbox and licence with
    // a 288 px box instead of the 388 px one used left to right.
    if (bRtl) {
        page.Image("fold_rtl.png", 21, yRow + 8);
        page.Text({texts.at("STR_CUSTOMIZE_INSTALL"), kFont1, 41, yRow, 100, 30, kLeft, 0x2E2E2E});
        page.Image("checked.png", 321, yRow + 8);
        page.Text({Expand(texts.at("STR_LISENCE"), true), kFont1, 341, yRow, 288, 30, kLeft, 0x555F6D, true});
    } else {
        page.Image("checked.png", 21, yRow + 8);
        page.Text({Expand(texts.at("STR_LISENCE"), true), kFont1, 41, yRow, 388, 30, kLeft, 0x555F6D, true});
        page.Text({texts.at("STR_CUSTOMIZE_INSTALL"), kFont1, 429, yRow, 178, 30, kRight, 0x2E2E2E});
        page.Image("fold.png", 611, yRow + 8);
    }
}

// Adds the open custom area to a home page: a grey band from y 359 to 434 holding the path label,
// the field, the browse button and the invalid-path message. The field is a grey rectangle with a
// white one inset by a pixel, giving a one-pixel border.
void DrawCustomArea(CPage& page, const Texts& texts, bool bRtl) {
    page.Fill(1, 359, 648, 1, 0xCCCCCC);
    page.Fill(1, 360, 648, 74, 0xF0F0F0);
    const double y = 381;
    const std::string strPath = bRtl ? "C:\\Program Files\\" : "C:\\Program Files\\";
    if (bRtl) {
        page.Image("browse-df.png", 41, y);
        page.Text({texts.at("STR_BROWSE"), kDefaultFont, 41, y, 90, 32, kCenter, 0x2E2E2E});
        page.Fill(146, y, 370, 32, 0xE0E0E0);
        page.Fill(147, y + 1, 368, 30, 0xFFFFFF);
        // The field shows a fixed sample path.
        page.Text({"/opt/", kDefaultFont, 153, y, 356, 32, kLeft, 0x000000});
        page.Text({texts.at("STR_INSTALL_PATH"), kDefaultFont, 531, y, 78, 32, kLeft, 0x2E2E2E});
        // The invalid-path message is always drawn, so its width is checked for every language.
        page.Text({texts.at("STR_PATH_INVALID"), kDefaultFont, 41, 413, 473, 21, kRight, 0xFF0000});
    } else {
        page.Text({texts.at("STR_INSTALL_PATH"), kDefaultFont, 41, y, 148, 32, kRight, 0x2E2E2E});
        page.Fill(204, y, 300, 32, 0xE0E0E0);
        page.Fill(205, y + 1, 298, 30, 0xFFFFFF);
        page.Text({"/opt/", kDefaultFont, 211, y, 286, 32, kLeft, 0x000000});
        // Left to right shows the hot browse image and hot text colour; right to left shows the
        // idle pair.
        page.Image("browse-ho.png", 519, y);
        page.Text({texts.at("STR_BROWSE"), kDefaultFont, 519, y, 90, 32, kCenter, 0x1A57A9});
        page.Text({texts.at("STR_PATH_INVALID"), kDefaultFont, 206, 413, 403, 21, kLeft, 0xFF0000});
    }
}

// Installing page: the language's banner at the top, then a progress bar fixed at 62 percent with
// its labels, and the hide button.
void DrawBannerPage(CPage& page, const Texts& texts, const std::string& strBanner, bool bRtl) {
    page.Image(strBanner, 0, 1);
    const double yBar = 311, yLabels = 322, nPercent = 62;
    // The 433 px column starts at 51 or at 166, so each direction ends 166 px or 51 px from the
    // right and the two mirror each other.
    const double xColumn = bRtl ? 166 : 51, wColumn = 433;
    if (bRtl) {
        // The mirrored fill spans the bar and the track covers the unfinished part from the left.
        // At 62 percent that is floor(433 × 38 / 100) = 164 px, leaving 269 px of fill on the
        // right.
        page.Image("progress_bk_rtl.png", xColumn, yBar, wColumn, 6);
        page.Image("progress_rtl.png", xColumn, yBar, std::floor(wColumn * (100 - nPercent) / 100), 6);
        // The percentage gets a 60 px box and the status text the remaining 373 px.
        page.Text({std::to_string(static_cast<int>(nPercent)) + "%", kFont1, xColumn, yLabels, 60, 29, kLeft, 0x555F6D});
        page.Text({texts.at("STR_INSTALLING"), kFont1, xColumn + 60, yLabels, wColumn - 60, 29, kRight, 0x2E2E2E});
        page.Image("hide-df.png", 51, 315);
        page.Text({texts.at("STR_HIDE"), kFont1, 51, 315, 90, 32, kCenter, 0x000000});
    } else {
        // progress_rtl.png is a plain track fill, so here it is the full background; the fill
        // covers floor(433 × 62 / 100) = 268 px from the left.
        page.Image("progress_rtl.png", xColumn, yBar, wColumn, 6);
        page.Image("progress.png", xColumn, yBar, std::floor(wColumn * nPercent / 100), 6);
        page.Text({texts.at("STR_INSTALLING"), kFont1, xColumn, yLabels, wColumn - 60, 29, kLeft, 0x2E2E2E});
        page.Text({std::to_string(static_cast<int>(nPercent)) + "%", kFont1, xColumn + wColumn - 60, yLabels, 60, 29,
                   kRight, 0x555F6D});
        page.Image("hide-ho.png", 509, 315);
        page.Text({texts.at("STR_HIDE"), kFont1, 509, 315, 90, 32, kCenter, 0x1A57A9});
    }
}

}  // namespace

// Draws every skin image at three times its size over a checkerboard, so transparent pixels show,
// with its name and real size beneath. A missing file stops the sheet and returns false.
bool DrawContactSheet(const std::string& strImageFolder, const std::string& strOutput) {
    constexpr int kScale = 3, kMargin = 16, kWidth = 1500;
    // First pass lays the tiles out in rows, second draws them.
    struct Tile {
        std::string strName;
        double x, y, w, h;
    };
    std::vector<Tile> tiles;
    double x = kMargin, y = kMargin, dRowHeight = 0;
    for (const SkinImage& image : SkinImages()) {
        const double w = image.nWidth * kScale, h = image.nHeight * kScale;
        // A tile that would pass the right margin starts a new row; the row step adds 24 px for
        // the caption plus the margin.
        if (x + w > kWidth - kMargin) {
            x = kMargin;
            y += dRowHeight + 24 + kMargin;
            dRowHeight = 0;
        }
        tiles.push_back({image.szName, x, y, w, h});
        // Slots are at least 150 px wide so captions have room: a 14 px image becomes a 42 px tile
        // in a 150 px slot.
        x += std::max(w, 150.0) + kMargin;
        dRowHeight = std::max(dRowHeight, h);
    }
    // The sheet height is known only after the first pass: the last row's top plus its tallest
    // tile, the caption and the margin.
    CArtSurface sheet(kWidth, static_cast<int>(y + dRowHeight + 24 + kMargin));
    cairo_t* cr = sheet.Context();
    SetColour(cr, Hex(0xF4F4F4));
    cairo_paint(cr);
    for (const Tile& tile : tiles) {
        cairo_surface_t* pImage = LoadPng(strImageFolder + "/" + tile.strName);
        if (!pImage) {
            std::cerr << "sheet: missing " << tile.strName << "\n";
            return false;
        }
        // Cells of twice the scale each cover two source pixels.
        Checkerboard(cr, tile.x, tile.y, tile.w, tile.h, kScale * 2);
        cairo_save(cr);
        cairo_translate(cr, tile.x, tile.y);
        cairo_scale(cr, kScale, kScale);
        cairo_set_source_surface(cr, pImage, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        // The caption gives the loaded file's own size, not the listed one.
        Label(cr,
              tile.strName + " " + std::to_string(cairo_image_surface_get_width(pImage)) + "x" +
                  std::to_string(cairo_image_surface_get_height(pImage)),
              tile.x, tile.y + tile.h + 4);
        cairo_surface_destroy(pImage);
    }
    return sheet.WritePng(strOutput);
}

// Draws four pages for each folder under strPackFolder, in sorted order, as <language>-home,
// -unfolded, -banner and -finished PNGs. Returns the total count of missing images and overflowing
// texts, or -1 when a folder has no texts or a page cannot be written; pages already written stay
// on disk.
int DrawMockups(const std::string& strImageFolder, const std::string& strPackFolder,
                const std::string& strBannerFolder, const std::string& strOutFolder) {
    std::error_code error;
    // Errors are left in error; an unusable output folder shows up when the first page fails to
    // write.
    fs::create_directories(strOutFolder, error);
    int nProblems = 0;
    std::vector<fs::path> folders;
    // An unreadable pack folder leaves the list empty, so nothing is drawn and the result is 0.
    for (const auto& entry : fs::directory_iterator(strPackFolder, error))
        if (entry.is_directory()) folders.push_back(entry.path());
    // Sorting fixes the order of output and messages, since directory order is unspecified.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        const std::string strLanguage = folder.filename().string();
        const Texts texts = ReadTexts(folder / "text.ini");
        if (texts.empty()) {
            std::cerr << "mockup: no texts in " << folder << "\n";
            return -1;
        }
        // Only the folder named Arabic is laid out right to left.
        const bool bRtl = strLanguage == "Arabic";
        const std::string strBase = strOutFolder + "/" + strLanguage;

        CPage home(650, 360, strImageFolder, strLanguage + " home", bRtl);
        DrawHome(home, texts, bRtl, false);
        home.Border();
        // 75 px taller than the other pages, to hold the custom area.
        CPage unfolded(650, 435, strImageFolder, strLanguage + " unfolded", bRtl);
        DrawHome(unfolded, texts, bRtl, false);
        DrawCustomArea(unfolded, texts, bRtl);
        unfolded.Border();
        CPage banner(650, 360, strImageFolder, strLanguage + " banner", bRtl);
        // The banner path contains '/', so Image loads it as given rather than from the image
        // folder.
        DrawBannerPage(banner, texts, strBannerFolder + "/" + strLanguage + "/pr_1.png", bRtl);
        banner.Border();
        CPage finished(650, 360, strImageFolder, strLanguage + " finished", bRtl);
        DrawHome(finished, texts, bRtl, true);
        finished.Border();
        // A failed write returns -1 at once, dropping the problem counts gathered so far.
        for (auto [pPage, szSuffix] : {std::pair<CPage*, const char*>{&home, "-home.png"},
                                       {&unfolded, "-unfolded.png"},
                                       {&banner, "-banner.png"},
                                       {&finished, "-finished.png"}}) {
            if (!pPage->Write(strBase + szSuffix)) return -1;
            nProblems += pPage->Problems();
        }
    }
    return nProblems;
}

}  // namespace skinart
