// Interaction of the label family through the fake window host: clicks, hot/pushed/captured
// transitions, keyboard activation, fading, option groups, check boxes and progress values.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIButton.h"
#include "ui/controls/UILabel.h"
#include "ui/controls/UIOption.h"
#include "ui/controls/UIProgress.h"
#include "ui/controls/UIText.h"

namespace {

using uitest::CNotifyLog;
using uitest::EventLog;

// A root column with the given controls, each 100 by 30, stacked from the top.
class Widgets : public uitest::ManagerTest {
protected:
    // Registers the notify logger for the whole test and unregisters it in the destructor, so the
    // manager never keeps a pointer to a destroyed listener; every notification becomes a line in
    // log.
    Widgets() : notes(&log) { manager.AddListener(&notes); }
    ~Widgets() override { manager.RemoveListener(&notes); }

    // Creates a control of type T with a fixed size and appends it to the root column, so the n-th
    // added control (counting from 0) occupies y from 30·n to 30·n+30 at the default height.
    // Example: the second control covers y 30..60, which is why a click at (50, 45) lands on it.
    template <typename T>
    T* Add(const wchar_t* pName, int cx = 100, int cy = 30) {
        auto* pControl = new T;
        pControl->SetName(pName);
        pControl->SetFixedWidth(cx);
        pControl->SetFixedHeight(cy);
        pRoot->Add(pControl);
        return pControl;
    }
    // Attaches the tree to the fake host, then empties the log so that notifications raised while
    // attaching do not count toward the assertions.
    void Start() {
        Attach(pRoot);
        log.clear();
    }
    // Counts exact matches of one log line, so a test can assert how often an event happened
    // without depending on the order of other entries.
    int Count(const std::string& strLine) const { return static_cast<int>(std::count(log.begin(), log.end(), strLine)); }
    // Moves the pointer to the point first so the control under it is hot before the press, then
    // presses and releases at the same spot, giving one complete click.
    void Click(int x, int y) {
        host.MouseMove(x, y);
        host.ButtonDown(x, y);
        host.ButtonUp(x, y);
    }

    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    CNotifyLog notes;
};

TEST_F(Widgets, ButtonClickInsideRaisesClick)
{
    auto* pButton = Add<CButtonUI>(L"btn");
    Start();
    // (50, 15) lies inside the first 100 by 30 control. Each step checks one state: the move sets
    // hot, the press sets pushed and captured, and the release clears both and raises exactly one
    // click.
    host.MouseMove(50, 15);
    EXPECT_EQ(pButton->GetButtonState() & CButtonUI::kStateHot, CButtonUI::kStateHot);
    host.ButtonDown(50, 15);
    EXPECT_EQ(pButton->GetButtonState() & (CButtonUI::kStatePushed | CButtonUI::kStateCaptured),
              CButtonUI::kStatePushed | CButtonUI::kStateCaptured);
    host.ButtonUp(50, 15);
    EXPECT_EQ(pButton->GetButtonState() & (CButtonUI::kStatePushed | CButtonUI::kStateCaptured), 0u);
    EXPECT_EQ(Count("notify btn click"), 1);
}

TEST_F(Widgets, ButtonReleasedOutsideDoesNotClickUnlessMovedBack)
{
    auto* pButton = Add<CButtonUI>(L"btn");
    Start();
    host.MouseMove(50, 15);
    host.ButtonDown(50, 15);
    // Dragging out while the button is held drops the pushed bit but keeps capture, so the release
    // outside produces no click.
    host.MouseMove(300, 200);
    EXPECT_EQ(pButton->GetButtonState() & CButtonUI::kStatePushed, 0u);
    EXPECT_NE(pButton->GetButtonState() & CButtonUI::kStateCaptured, 0u);
    host.ButtonUp(300, 200);
    EXPECT_EQ(Count("notify btn click"), 0);

    // Second round: leaving and then returning to the button while it is still held restores the
    // pushed bit, so the release inside counts as a click.
    host.MouseMove(50, 15);
    host.ButtonDown(50, 15);
    host.MouseMove(300, 200);
    host.MouseMove(40, 10);
    EXPECT_NE(pButton->GetButtonState() & CButtonUI::kStatePushed, 0u);
    host.ButtonUp(40, 10);
    EXPECT_EQ(Count("notify btn click"), 1);
}

TEST_F(Widgets, HotFollowsThePointer)
{
    auto* pButton = Add<CButtonUI>(L"btn");
    Add<CControlUI>(L"other");
    Start();
    host.MouseMove(50, 15);
    EXPECT_NE(pButton->GetButtonState() & CButtonUI::kStateHot, 0u);
    // y 45 falls on the second control (30..60), so the button loses the hot bit as soon as the
    // pointer leaves it.
    host.MouseMove(50, 45);
    EXPECT_EQ(pButton->GetButtonState() & CButtonUI::kStateHot, 0u);
}

TEST_F(Widgets, SpaceAndEnterActivateTheFocusedEnabledButton)
{
    auto* pButton = Add<CButtonUI>(L"btn");
    Start();
    pButton->TakeFocus();
    host.Pump();
    ASSERT_TRUE(pButton->IsFocused());
    // Space and Return each activate the focused button and 'A' does not, which gives two clicks.
    host.KeyDown(platform::kKeySpace);
    host.KeyDown(platform::kKeyReturn);
    host.KeyDown('A');
    EXPECT_EQ(Count("notify btn click"), 2);
    // A disabled button ignores Space, and disabling it clears every state bit, so the button
    // state reads 0.
    pButton->SetEnabled(false);
    host.KeyDown(platform::kKeySpace);
    EXPECT_EQ(Count("notify btn click"), 2);
    EXPECT_EQ(pButton->GetButtonState(), 0u);
}

// With no fadedelta set, the fade step stays 0: entering and leaving the button must not register
// any timer with the manager.
TEST_F(Widgets, FadeStepZeroNeverStartsTheFadeTimer)
{
    Add<CButtonUI>(L"btn");
    Start();
    host.MouseMove(50, 15);
    host.MouseMove(50, 200);
    EXPECT_TRUE(manager.GetTimers().empty());
}

TEST_F(Widgets, FadeRunsToTheEndAndStops)
{
    auto* pButton = Add<CButtonUI>(L"btn");
    pButton->ApplyAttribute(L"fadedelta", L"307");  // low 8 bits: 51
    EXPECT_EQ(pButton->GetFadeStep(), 51);
    Start();
    host.MouseMove(50, 15);
    ASSERT_EQ(manager.GetTimers().size(), 1u);
    const uint32_t nTimer = manager.GetTimers()[0].nWindowTimerId;
    // Expects exactly five timer fires at step 51 to bring the alpha to 0, matching 5 × 51 = 255.
    // After that the timer must appear in the host's list of killed timers, so the fade does not
    // keep running.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(host.FireTimer(nTimer));
    EXPECT_EQ(pButton->GetFadeAlpha(), 0);
    EXPECT_NE(std::find(host.KilledTimers().begin(), host.KilledTimers().end(), nTimer), host.KilledTimers().end());
}

TEST_F(Widgets, ClickHandlerMayDeleteTheButton)
{
    // Deferred delete is turned off so that the listener's Remove takes effect inside the click
    // notification; the test then checks that the rest of the click handling survives the sender
    // being removed.
    pRoot->SetDeferredDelete(false);
    Add<CButtonUI>(L"btn");
    Add<CCheckBoxUI>(L"chk");
    // Removes whichever control sent a click, while the notification for that control is still
    // being dispatched.
    notes.onNotify = [this](NotifyEvent& msg) {
        if (msg.strType == L"click") pRoot->Remove(msg.pSender);
    };
    Start();
    Click(50, 15);
    EXPECT_EQ(Count("notify btn click"), 1);
    ASSERT_EQ(pRoot->GetCount(), 1);
    // The pump lets the layout run again, so the check box moves from y 30..60 up to 0..30 and the
    // second click at (50, 15) reaches it.
    host.Pump();
    Click(50, 15);  // the check box moved up
    EXPECT_EQ(Count("notify chk click"), 1);
    // The check box is removed during its click notification, before any selectchanged for it
    // appears in the log.
    EXPECT_EQ(Count("notify chk selectchanged"), 0);
    EXPECT_EQ(pRoot->GetCount(), 0);
}

TEST_F(Widgets, KeyActivationHandlerMayDeleteTheButton)
{
    pRoot->SetDeferredDelete(false);
    auto* pButton = Add<CButtonUI>(L"btn");
    notes.onNotify = [this](NotifyEvent& msg) {
        if (msg.strType == L"click") pRoot->Remove(msg.pSender);
    };
    Start();
    pButton->TakeFocus();
    host.KeyDown(platform::kKeyReturn);
    EXPECT_EQ(Count("notify btn click"), 1);
    EXPECT_EQ(pRoot->GetCount(), 0);
}

TEST_F(Widgets, CheckBoxWithoutGroupTogglesOnEachClick)
{
    auto* pCheck = Add<CCheckBoxUI>(L"chk");
    Start();
    Click(50, 15);
    EXPECT_TRUE(pCheck->IsChecked());
    Click(50, 15);
    EXPECT_FALSE(pCheck->IsChecked());
    // Each click logs click followed by selectchanged, and with no group the checked state flips
    // every time.
    EXPECT_EQ(log, (EventLog{"notify chk click", "notify chk selectchanged", "notify chk click",
                             "notify chk selectchanged"}));
}

TEST_F(Widgets, OptionGroupSelectsOneAtATime)
{
    auto* pFirst = Add<COptionUI>(L"o1");
    auto* pSecond = Add<COptionUI>(L"o2");
    pFirst->SetGroup(L"g");
    pSecond->SetGroup(L"g");
    pFirst->SetSelected(true);
    Start();
    // (50, 45) hits o2. Selecting it clears o1 without raising a selectchanged for o1; only the
    // clicked option reports the change.
    Click(50, 45);
    EXPECT_FALSE(pFirst->IsSelected());
    EXPECT_TRUE(pSecond->IsSelected());
    EXPECT_EQ(Count("notify o2 click"), 1);
    EXPECT_EQ(Count("notify o2 selectchanged"), 1);
    EXPECT_EQ(Count("notify o1 selectchanged"), 0);
    log.clear();
    // Clicking the option that is already selected in its group keeps it selected and raises only
    // the click, with no selectchanged.
    Click(50, 45);
    EXPECT_TRUE(pSecond->IsSelected());
    EXPECT_EQ(log, (EventLog{"notify o2 click"}));
}

TEST_F(Widgets, OptionWithoutManagerOnlyChangesItsFlag)
{
    auto* pFirst = Add<COptionUI>(L"o1");
    pFirst->SetGroup(L"g");
    // o2 is never added to the tree before the first checks, so it has no manager and no option
    // group to consult.
    auto* pSecond = new COptionUI;
    pSecond->SetName(L"o2");
    pSecond->SetGroup(L"g");
    Start();
    pFirst->SetSelected(true);
    log.clear();
    // Selecting o2 without a manager only sets its own selected bit: o1 stays selected and nothing
    // is logged.
    pSecond->SetSelected(true);
    EXPECT_TRUE(pFirst->IsSelected());
    EXPECT_NE(pSecond->GetButtonState() & CButtonUI::kStateSelected, 0u);
    EXPECT_TRUE(log.empty());
    // Adding o2 to the attached root registers it in the manager's group "g", which then holds
    // both options.
    pRoot->Add(pSecond);  // joins the group
    ASSERT_NE(manager.GetOptionGroup(L"g"), nullptr);
    EXPECT_EQ(manager.GetOptionGroup(L"g")->GetSize(), 2);
}

TEST_F(Widgets, DisabledOptionKeepsOnlyTheSelectedBit)
{
    auto* pOption = Add<COptionUI>(L"o1");
    Start();
    host.MouseMove(50, 15);
    pOption->SetSelected(true);
    // The hot bit set by the move is dropped when the option is disabled, while the selected bit
    // survives, so the state equals exactly kStateSelected.
    pOption->SetEnabled(false);
    EXPECT_EQ(pOption->GetButtonState(), CButtonUI::kStateSelected);
}

TEST_F(Widgets, ButtonMeasuresFontHeightPlusEight)
{
    auto* pButton = new CButtonUI;
    pRoot->Add(pButton);
    Start();
    const int nFontHeight = manager.GetFontRecord(-1)->tm.nHeight;
    // With no fixed height, the measured height is the default font height plus 8. An explicit
    // height attribute replaces that estimate.
    EXPECT_EQ(pButton->MeasureSize(SIZE{500, 500}).cy, nFontHeight + 8);
    pButton->ApplyAttribute(L"height", L"46");
    EXPECT_EQ(pButton->MeasureSize(SIZE{500, 500}).cy, 46);
}

TEST_F(Widgets, FiveStatusImageCutsFifthsOnceLoaded)
{
    const std::string strPath = ::testing::TempDir() + "five.png";
    ASSERT_TRUE(platform::CBitmap::Create(100, 10)->SavePng(strPath));
    const std::wstring strImage = L"file='" + std::wstring(strPath.begin(), strPath.end()) + L"'";
    auto* pButton = new CButtonUI;
    pButton->SetFloat(true);
    // The attribute is applied while the button has no manager. The slicing is checked only after
    // Start, so the image is split once the button is attached.
    pButton->ApplyAttribute(L"fivestatusimage", strImage.c_str());  // before any manager
    pRoot->Add(pButton);
    Start();
    const ImageDrawDesc* const images[] = {&pButton->GetNormalImage(), &pButton->GetPushedImage(),
                                           &pButton->GetHotImage(), &pButton->GetFocusedImage(),
                                           &pButton->GetDisabledImage()};
    for (int k = 0; k < 5; ++k) {
        // The 100 by 10 bitmap is cut into five slices 20 wide, in the order normal, pushed, hot,
        // focused, disabled. Example: k = 3 gives the focused slice {60, 0, 80, 10}.
        EXPECT_EQ(images[k]->rcSource, (RECT{20 * k, 0, 20 * (k + 1), 10})) << k;
    }
    // The button takes the size of one slice (20 by 10) as its fixed size.
    EXPECT_EQ(pButton->GetFixedWidth(), 20);
    EXPECT_EQ(pButton->GetFixedHeight(), 10);
}

// One fill case: the value range, the orientation, the size of the control, the expected fill
// rectangle relative to the control's top-left corner, and the maximum expected to be stored after
// the setters run.
struct ProgressCase {
    const char* pName;
    int nMin, nMax, nValue;
    bool bHorizontal, bRightToLeft;
    int nWidth, nHeight;
    RECT rcExpected;
    int nStoredMax;
};

class ProgressFill : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressFill, CoversTheValuesShare)
{
    const ProgressCase& c = GetParam();
    CProgressUI progress;
    progress.SetMaxValue(c.nMax);
    progress.SetMinValue(c.nMin);
    progress.SetValue(c.nValue);
    progress.SetHorizontal(c.bHorizontal);
    progress.SetRightToLeft(c.bRightToLeft);
    // The control is placed at (10, 10), yet the expected rectangles start at 0, so FillRect is
    // checked in coordinates relative to the control's own corner.
    progress.PlaceAt(RECT{10, 10, 10 + c.nWidth, 10 + c.nHeight}, false);
    const RECT rc = progress.FillRect();
    EXPECT_EQ(rc, c.rcExpected);
    EXPECT_EQ(progress.GetMaxValue(), c.nStoredMax);
}

// Worked cases. thirty: 30% of 200 gives 60. vertical: 30% of 50 gives 15, filled from the bottom,
// so top is 50 − 15 = 35. rtl: 60 wide, anchored right, so left is 140. emptyRange: max 10 then
// min 10 leaves a stored max of 11 and an empty fill. wide: 1.5e9/2e9 × 650 = 487.5, truncated to
// 487. fullRange: 0 sits halfway in the full int range, giving 325. The last two involve products
// far beyond 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Widgets, ProgressFill,
    ::testing::Values(ProgressCase{"thirty", 0, 100, 30, true, false, 200, 6, {0, 0, 60, 6}, 100},
                      ProgressCase{"full", 0, 100, 100, true, false, 200, 6, {0, 0, 200, 6}, 100},
                      ProgressCase{"empty", 0, 100, 0, true, false, 200, 6, {0, 0, 0, 6}, 100},
                      ProgressCase{"vertical", 0, 100, 30, false, false, 10, 50, {0, 35, 10, 50}, 100},
                      ProgressCase{"rtl", 0, 100, 30, true, true, 200, 6, {140, 0, 200, 6}, 100},
                      ProgressCase{"emptyRange", 10, 10, 10, true, false, 200, 6, {0, 0, 0, 6}, 11},
                      ProgressCase{"wide", 0, 2000000000, 1500000000, true, false, 650, 6, {0, 0, 487, 6}, 2000000000},
                      ProgressCase{"fullRange", -2147483647 - 1, 2147483647, 0, true, false, 650, 6, {0, 0, 325, 6},
                                   2147483647}),
    [](const auto& info) { return std::string(info.param.pName); });

TEST(ProgressValue, OutOfRangeValuesAreClamped)
{
    CProgressUI progress;
    // With the default range, the expectations show 0..100: 150 is clamped to 100 and −5 to 0.
    progress.SetValue(150);
    EXPECT_EQ(progress.GetValue(), 100);
    progress.SetValue(-5);
    EXPECT_EQ(progress.GetValue(), 0);
    // The attributes set an inverted range (min 50, max 20). A value of 30 then resolves to the
    // minimum, and the fixed height stays at the class default.
    progress.ApplyAttribute(L"min", L"50");
    progress.ApplyAttribute(L"max", L"20");
    progress.ApplyAttribute(L"value", L"30");
    EXPECT_EQ(progress.GetValue(), 50);  // the minimum wins when the range is inverted
    EXPECT_EQ(progress.GetFixedHeight(), CProgressUI::kDefaultHeight);
}

TEST_F(Widgets, LabelEstimatesSingleLineAndMultiLine)
{
    auto* pLabel = new CLabelUI;
    pLabel->SetText(L"Install");
    auto* pText = new CTextUI;
    pText->SetText(L"one two three four five six seven eight nine ten eleven twelve");
    pRoot->Add(pLabel);
    pRoot->Add(pText);
    Start();
    const int nFontHeight = manager.GetFontRecord(-1)->tm.nHeight;
    const SIZE sz = pLabel->MeasureSize(SIZE{600, 300});
    EXPECT_EQ(sz.cy, nFontHeight + 8);
    EXPECT_GT(sz.cx, 0);
    pLabel->SetFixedWidth(200);
    const SIZE szFixed = pLabel->MeasureSize(SIZE{600, 300});
    EXPECT_EQ(szFixed.cx, 200);
    EXPECT_EQ(szFixed.cy, nFontHeight + 8);
    const SIZE szWide = pText->MeasureSize(SIZE{600, 300});
    EXPECT_EQ(szWide.cx, 600);
    const SIZE szNarrow = pText->MeasureSize(SIZE{120, 300});
    EXPECT_EQ(szNarrow.cx, 120);
    EXPECT_GT(szNarrow.cy, szWide.cy);
}

TEST(LabelAttributes, AlignColourAndFuzziness)
{
    CLabelUI label;
    // When both horizontal alignments are given, only DT_RIGHT remains set, so the last word wins.
    label.ApplyAttribute(L"align", L"center right");
    EXPECT_EQ(label.GetTextStyle() & (DT_CENTER | DT_RIGHT), DT_RIGHT);
    label.ApplyAttribute(L"textcolor", L"#FF386382");
    const uint32_t dwHash = label.GetTextColor();
    // The colour parses the same with or without the leading '#', and the digits are taken as an
    // ARGB value unchanged.
    label.ApplyAttribute(L"textcolor", L"FF386382");
    EXPECT_EQ(label.GetTextColor(), dwHash);
    EXPECT_EQ(dwHash, 0xFF386382u);
    // A fuzziness of 0 is rejected and the value stays 3.0. 0.25 is below 1 and is held at 1.
    label.ApplyAttribute(L"luminousfuzzy", L"0");
    EXPECT_FLOAT_EQ(label.GetGlowFuzziness(), 3.0F);
    label.ApplyAttribute(L"luminousfuzzy", L"0.25");  // would enlarge: held at 1
    EXPECT_FLOAT_EQ(label.GetGlowFuzziness(), 1.0F);
    // The expectations read the offset as a distance and an angle in degrees: 4 at 90 gives (0,
    // −4), so 90 points up with y negative, and 3 at 0 gives (3, 0). An angle of 270 is rejected
    // and leaves the shift unchanged.
    label.ApplyAttribute(L"shadowoffset", L"4,90");
    EXPECT_FLOAT_EQ(label.GetShadowShiftX(), 0.0F);
    EXPECT_FLOAT_EQ(label.GetShadowShiftY(), -4.0F);
    label.ApplyAttribute(L"shadowoffset", L"3,0");
    EXPECT_FLOAT_EQ(label.GetShadowShiftX(), 3.0F);
    label.ApplyAttribute(L"shadowoffset", L"9,270");  // ignored
    EXPECT_FLOAT_EQ(label.GetShadowShiftX(), 3.0F);
}

TEST_F(Widgets, LabelTakesTheDefaultTextColourAndKeepsIt)
{
    auto* pLabel = new CLabelUI;
    pLabel->SetText(L"x");
    pRoot->Add(pLabel);
    // The default font colour is set before Start, and the label picks it up when it is attached.
    manager.SetDefaultFontColor(0xFF123456);
    Start();
    EXPECT_EQ(pLabel->GetTextColor(), 0xFF123456u);
}

TEST_F(Widgets, TextLinksRaiseLinkWithTheirIndex)
{
    auto* pText = new CTextUI;
    pText->SetName(L"txt");
    pText->SetShowHtml(true);
    pText->SetFixedHeight(60);
    std::wstring strText;
    // Ten links with targets t0..t9 are built. GetLinkCount must still equal kMaxLinks, so any
    // links past that cap are dropped.
    for (int i = 0; i < 10; ++i) strText += L"<a t" + std::to_wstring(i) + L">Link</a> ";
    pText->SetText(strText.c_str());
    pRoot->Add(pText);
    Start();
    // HTML text asks only for the cursor behaviour, with no other behaviour flags.
    ASSERT_EQ(pText->GetLinkCount(), CTextUI::kMaxLinks);
    EXPECT_EQ(pText->GetBehaviourFlags(), kBehaviourSetCursor);
    for (int i = 0; i < 2; ++i) {
        const RECT rc = pText->GetLinkRect(i);
        // Clicks the centre of each link's rectangle. The link notification carries the link index
        // in wParam.
        Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        EXPECT_EQ(notes.last.wParam, static_cast<uintptr_t>(i));
    }
    EXPECT_EQ(Count("notify txt link"), 2);
    // One pixel inside link 1's rectangle is enough to make it the hot link.
    host.MouseMove(pText->GetLinkRect(1).left + 1, pText->GetLinkRect(1).top + 1);
    EXPECT_EQ(pText->GetHotLink(), 1);
}

}  // namespace
