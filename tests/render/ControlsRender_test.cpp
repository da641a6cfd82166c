// Off-screen renders of every state image and colour of the label family, left to right and
// right to left (Arabic), compared with reviewed references.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/render/RenderTestSupport.h"
#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIButton.h"
#include "ui/controls/UILabel.h"
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UIText.h"

namespace {

// One cell per state and direction; a sheet is two cells wide and one cell high per state.
constexpr int kCellWidth = 180;
constexpr int kCellHeight = 40;
constexpr int kMargin = 4;

// What is done to the control after the first paint to put it in a state.
using StateAction = std::function<void(testsupport::CFakeWindowHost&, CLabelUI&)>;

// One row of a sheet: its name, the attribute list applied to the control, and the action that
// puts the control in that state.
struct StateCase {
    const char* pName;
    const wchar_t* pAttributes;
    StateAction action;
};

// Moves the mouse to the cell's centre (90, 20), which is inside the control because the margin is
// only 4 pixels.
void Hover(testsupport::CFakeWindowHost& host, CLabelUI&) { host.MouseMove(kCellWidth / 2, kCellHeight / 2); }
void Push(testsupport::CFakeWindowHost& host, CLabelUI& control)
{
    Hover(host, control);
    // The button is pressed and never released, so the paint shows the control while it is held
    // down.
    host.ButtonDown(kCellWidth / 2, kCellHeight / 2);
}
// Focus reached with the keyboard shows the focus mark; focus given otherwise shows none.
void Focus(testsupport::CFakeWindowHost&, CLabelUI& control)
{
    // Focus cues are turned on before focus is taken, so the focus is treated as reached by
    // keyboard and the focus mark is drawn.
    control.GetManager()->ShowFocusCues();
    control.TakeFocus();
}
void FocusWithoutKeyboard(testsupport::CFakeWindowHost&, CLabelUI& control) { control.TakeFocus(); }
void Disable(testsupport::CFakeWindowHost&, CLabelUI& control) { control.SetEnabled(false); }
void Nothing(testsupport::CFakeWindowHost&, CLabelUI&) {}
void Select(testsupport::CFakeWindowHost&, CLabelUI& control)
{
    // The cast holds only for controls made as a COptionUI or derived from it. Only the option and
    // check box sheets use Select.
    static_cast<COptionUI&>(control).SetSelected(true, false);
}
void SelectAndHover(testsupport::CFakeWindowHost& host, CLabelUI& control)
{
    Select(host, control);
    // Selected first, then hovered, so the paint shows the selected hot look, not plain hot.
    Hover(host, control);
}
void SelectAndDisable(testsupport::CFakeWindowHost& host, CLabelUI& control)
{
    // Selected before it is disabled, so the disabled paint still has the selected state to draw.
    Select(host, control);
    Disable(host, control);
}

// One control alone in a small window on white, painted after the state's action.
std::unique_ptr<platform::CBitmap> RenderCell(const std::function<CLabelUI*()>& make, const StateCase& state,
                                              bool bRtl, const wchar_t* pText)
{
    // Every cell gets its own host and manager, so no hover, focus or press state carries over
    // from one cell to the next.
    testsupport::CFakeWindowHost host(kCellWidth, kCellHeight);
    auto pManager = std::make_unique<CUIManager>();
    uitest::CManagerSink sink(*pManager);
    host.SetSink(&sink);
    pManager->BindWindow(&host, L"cell");
    pManager->AddFont(0, L"DejaVu Sans", 14, false, false, false, false);
    // Font 0 is the default applied below; font 1, larger and bold, is chosen only by the rows
    // whose attributes set font="1".
    pManager->AddFont(1, L"DejaVu Sans", 18, true, false, false, false);
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    pRoot->SetInset(RECT{kMargin, kMargin, kMargin, kMargin});
    CLabelUI* pControl = make();
    pControl->SetText(pText);
    // Font 0 is set before the row's attribute list, so a list that sets font="1" replaces it.
    pControl->ApplyAttribute(L"font", L"0");
    pControl->ApplyAttributeList(state.pAttributes);
    if (bRtl) {
        // The mirrored skin: reading order right to left, horizontal alignment swapped.
        pControl->ApplyAttribute(L"righttoleft", L"true");
        // Alignment is mirrored: a right-aligned control becomes left-aligned, a left-aligned one
        // (neither right nor centre) becomes right-aligned, and a centred one stays as it is. For
        // example, the check box's align="left" gains DT_RIGHT.
        uint32_t uStyle = pControl->GetTextStyle() | DT_RTLREADING;
        if ((uStyle & DT_RIGHT) != 0) {
            uStyle &= ~DT_RIGHT;
        } else if ((uStyle & DT_CENTER) == 0) {
            uStyle |= DT_RIGHT;
        }
        pControl->SetTextStyle(uStyle);
        const RECT rcPad = pControl->GetTextPadding();
        // Left and right padding trade places. The check box's 24,0,0,0 becomes 0,0,24,0, moving
        // its text gap to the other side.
        pControl->SetTextPadding(RECT{rcPad.right, rcPad.top, rcPad.left, rcPad.bottom});
    }
    pRoot->Add(pControl);
    pManager->AttachRoot(pRoot);
    host.Invalidate(host.GetClientArea());
    host.Pump();
    pManager->FocusControl(nullptr, false);  // the first paint focuses the first tab stop
    // This second pump paints the control without focus before the state's action runs.
    host.Pump();
    state.action(host, *pControl);
    host.Pump();
    // The host dies when this function returns, so its screen is copied into a bitmap the caller
    // owns.
    auto pCopy = rendertest::MakeBitmap(kCellWidth, kCellHeight);
    platform::CCanvas canvas(*pCopy);
    const RECT rcAll{0, 0, kCellWidth, kCellHeight};
    canvas.DrawBitmapSmooth(host.Screen(), rcAll, rcAll, 255);
    // The manager is destroyed here, while the host and sink it was bound to still exist;
    // otherwise it would outlive them and be destroyed after them.
    pManager.reset();
    return pCopy;
}

// Rows are states; the left column reads left to right, the right one right to left.
std::unique_ptr<platform::CBitmap> RenderSheet(const std::function<CLabelUI*()>& make,
                                               const std::vector<StateCase>& states)
{
    // Five states give a sheet of 360 by 200 pixels.
    const int nRows = static_cast<int>(states.size());
    auto pSheet = rendertest::MakeBitmap(kCellWidth * 2, kCellHeight * nRows);
    platform::CCanvas sheet(*pSheet);
    for (int nRow = 0; nRow < nRows; ++nRow) {
        for (int nColumn = 0; nColumn < 2; ++nColumn) {
            const bool bRtl = nColumn == 1;
            const StateCase& state = states[static_cast<size_t>(nRow)];
            // Rows whose attributes contain showhtml get text with a link in it; the others get a
            // plain caption in the column's language.
            const bool bMarkup = std::wstring(state.pAttributes).find(L"showhtml") != std::wstring::npos;
            const wchar_t* pText = bRtl ? (bMarkup ? L"<a l>اقرأ نص الترخيص كاملاً</a> أولاً" : L"تثبيت البرنامج")
                                        : (bMarkup ? L"<a l>Read the licence</a> first" : L"Install now");
            auto pCell = RenderCell(make, state, bRtl, pText);
            // The row 2, column 1 cell lands at {180, 80, 360, 120}.
            const RECT rcDest{nColumn * kCellWidth, nRow * kCellHeight, (nColumn + 1) * kCellWidth,
                              (nRow + 1) * kCellHeight};
            sheet.DrawBitmapSmooth(*pCell, RECT{0, 0, kCellWidth, kCellHeight}, rcDest, 255);
        }
    }
    return pSheet;
}

class ControlsRender : public ::testing::Test {
protected:
    // Fonts are taken from the repository before any cell of the suite renders.
    static void SetUpTestSuite() { rendertest::UseRepositoryFonts(); }
};

// Each button state has its own solid image and text colour, so every state shows up in the sheet
// as a distinct pair.
constexpr const wchar_t* kButtonImages =
    L"normalimage=\"color='#FFD8D8D8'\" hotimage=\"color='#FF9CC8F0'\" pushedimage=\"color='#FF3A78B8'\" "
    L"focusedimage=\"color='#FFF0E0A0'\" disabledimage=\"color='#FFEEEEEE'\" textcolor=\"#FF202020\" "
    L"hottextcolor=\"#FF003070\" pushedtextcolor=\"#FFFFFFFF\" focusedtextcolor=\"#FF705000\" "
    L"disabledtextcolor=\"#FFA0A0A0\"";
constexpr const wchar_t* kButtonColours =
    L"bkcolor=\"#FFE8E8E8\" hotbkcolor=\"#FFFFD0D0\" textcolor=\"#FF202020\" hottextcolor=\"#FFB00000\" "
    L"pushedtextcolor=\"#FF0000B0\" focusedtextcolor=\"#FF008000\" disabledtextcolor=\"#FFB0B0B0\"";

TEST_F(ControlsRender, ButtonStateImages)
{
    const std::vector<StateCase> states{{"normal", kButtonImages, Nothing},  {"hot", kButtonImages, Hover},
                                        {"pushed", kButtonImages, Push},     {"focused", kButtonImages, Focus},
                                        {"disabled", kButtonImages, Disable}};
    // The same rows are rendered for a button with state images and, in the next test, for one
    // with state colours only.
    auto pSheet = RenderSheet([] { return new CButtonUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "button_images"));
}

TEST_F(ControlsRender, ButtonStateColours)
{
    // Only the focusedWithoutKeyboard row differs from Focus: it gives focus without turning on
    // focus cues.
    const std::vector<StateCase> states{{"normal", kButtonColours, Nothing}, {"hot", kButtonColours, Hover},
                                        {"pushed", kButtonColours, Push},    {"focused", kButtonColours, Focus},
                                        {"focusedWithoutKeyboard", kButtonColours, FocusWithoutKeyboard},
                                        {"disabled", kButtonColours, Disable}};
    auto pSheet = RenderSheet([] { return new CButtonUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "button_colours"));
}

constexpr const wchar_t* kOptionLook =
    L"normalimage=\"color='#FFD8D8D8'\" hotimage=\"color='#FF9CC8F0'\" pushedimage=\"color='#FFFF0000'\" "
    L"selectedimage=\"color='#FF4CAF50'\" selectedhotimage=\"color='#FF81C784'\" textcolor=\"#FF202020\" "
    L"selectedtextcolor=\"#FFFFFFFF\" disabledtextcolor=\"#FFA0A0A0\"";
// Only the selected colours are set, so that row shows the selected background and text with no
// images at all.
constexpr const wchar_t* kOptionColour = L"selectedbkcolor=\"#FF303F9F\" selectedtextcolor=\"#FFFFFF00\"";

TEST_F(ControlsRender, OptionStates)
{
    // The pushed image is pure red, so any red in the "pushedShowsNoPushedImage" row would show
    // that the option drew it.
    const std::vector<StateCase> states{
        {"normal", kOptionLook, Nothing},           {"hot", kOptionLook, Hover},
        {"pushedShowsNoPushedImage", kOptionLook, Push}, {"selected", kOptionLook, Select},
        {"selectedHot", kOptionLook, SelectAndHover}, {"selectedDisabled", kOptionLook, SelectAndDisable},
        {"selectedColour", kOptionColour, Select}};
    auto pSheet = RenderSheet([] { return new COptionUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "option_states"));
}

// The box images fill a 16 by 16 square at 2,6,18,22, with the white mark in 6,10,14,18 inside it.
// The 24-pixel left text padding keeps the text clear of the box.
constexpr const wchar_t* kCheckLook =
    L"align=\"left\" textpadding=\"24,0,0,0\" normalimage=\"color='#FF909090' dest='2,6,18,22'\" "
    L"hotimage=\"color='#FF3A78B8' dest='2,6,18,22'\" selectedimage=\"color='#FF2E7D32' dest='2,6,18,22'\" "
    L"foreimage=\"color='#FFFFFFFF' dest='6,10,14,18'\" textcolor=\"#FF202020\"";

TEST_F(ControlsRender, CheckBoxStates)
{
    const std::vector<StateCase> states{{"unchecked", kCheckLook, Nothing},
                                        {"hot", kCheckLook, Hover},
                                        {"focused", kCheckLook, Focus},
                                        {"checked", kCheckLook, Select},
                                        {"checkedDisabled", kCheckLook, SelectAndDisable}};
    auto pSheet = RenderSheet([] { return new CCheckBoxUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "checkbox_states"));
}

TEST_F(ControlsRender, ProgressValues)
{
    // Every row empties the text so only the bar is drawn. In emptyRange, min, max and value are
    // all 5. The vertical row is 28 high, within the 32 pixels left inside the margins.
    const std::vector<StateCase> states{{"zero", L"text=\"\" value=\"0\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing},
                                        {"thirty", L"text=\"\" value=\"30\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing},
                                        {"full", L"text=\"\" value=\"100\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing},
                                        {"emptyRange", L"text=\"\" min=\"5\" max=\"5\" value=\"5\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing},
                                        {"rounded", L"text=\"\" value=\"60\" bordersize=\"1\" bordercolor=\"#FF1565C0\" borderround=\"8,8\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing},
                                        {"vertical", L"text=\"\" value=\"40\" hor=\"false\" height=\"28\" bkcolor=\"#FFE0E0E0\" foreimage=\"color='#FF2196F3'\"", Nothing}};
    auto pSheet = RenderSheet([] { return new CProgressUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "progress_values"));
}

TEST_F(ControlsRender, LabelColoursAlignmentAndEffects)
{
    // The effect rows use the larger bold font 1 and turn on enabledeffect along with their own
    // effect setting.
    const std::vector<StateCase> states{
        {"plain", L"textcolor=\"#FF202020\"", Nothing},
        {"disabled", L"textcolor=\"#FF202020\" disabledtextcolor=\"#FFB0B0B0\"", Disable},
        {"centred", L"align=\"center\" textcolor=\"#FF1565C0\" bkcolor=\"#FFF5F5F5\"", Nothing},
        {"padded", L"align=\"right\" textpadding=\"0,0,20,0\" textcolor=\"#FF202020\" bkcolor=\"#FFF5F5F5\"", Nothing},
        {"gradient", L"font=\"1\" enabledeffect=\"true\" textcolor=\"#FFD32F2F\" textcolor1=\"#FF1976D2\"", Nothing},
        {"outline", L"font=\"1\" enabledeffect=\"true\" textcolor=\"#FFFFFFFF\" enabledstroke=\"true\" strokecolor=\"#FF000000\"", Nothing},
        {"shadow", L"font=\"1\" enabledeffect=\"true\" textcolor=\"#FF1976D2\" enabledshadow=\"true\" textshadowcolora=\"#80000000\" shadowoffset=\"3,-45\"", Nothing},
        {"glow", L"font=\"1\" enabledeffect=\"true\" textcolor=\"#FF1976D2\" enabledluminous=\"true\" luminousfuzzy=\"4\"", Nothing}};
    auto pSheet = RenderSheet([] { return new CLabelUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "label_states"));
}

TEST_F(ControlsRender, TextLinksAndHover)
{
    // The link rows are plain and hovered, so the sheet shows any change the mouse makes to the
    // link.
    const std::vector<StateCase> states{
        {"plain", L"textcolor=\"#FF202020\"", Nothing},
        {"disabled", L"textcolor=\"#FF202020\" disabledtextcolor=\"#FFB0B0B0\"", Disable},
        {"link", L"showhtml=\"true\" textcolor=\"#FF202020\"", Nothing},
        {"linkHovered", L"showhtml=\"true\" textcolor=\"#FF202020\"", Hover}};
    auto pSheet = RenderSheet([] { return new CTextUI; }, states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "text_states"));
}

}  // namespace
