/*
 * Tests the box layouts through tables of cases. Build turns each LayoutCase into a vertical or
 * horizontal layout of probe children, PlaceAt sizes it, and each visible child's rectangle is
 * checked against the expected one, taken relative to the layout's top-left corner. Other tests
 * check that a maximum width never falls below the minimum, that the vertical scroll bar appears
 * and vanishes as the content grows and shrinks, that the wheel, keys and thumb drags scroll it,
 * and that separator drags resize a panel. The ManagerTest-based tests attach a tree to the
 * fixture's manager and fake host, then drive it with host input and Pump.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIScrollBar.h"

namespace {

using uitest::CProbeUI;

// Sizing inputs for one probe child. A zero fixed size leaves that axis to the layout, and 9999 is
// larger than any layout in the table, so it acts as no maximum.
struct ChildSpec {
    int cxFixed = 0;
    int cyFixed = 0;
    int cxMin = 0;
    int cyMin = 0;
    int cxMax = 9999;
    int cyMax = 9999;
    RECT rcPadding{};
    bool bVisible = true;
    bool bFloat = false;
    SIZE szMeasured{};  // answered by MeasureSize when not 0,0
    RECT rcFloatPos{};  // offset and size of a floating child ("pos")
};

// One table row: the layout's direction, rectangle, inset, child padding and alignment, the
// children to build, and the rectangles expected for them.
struct LayoutCase {
    const char* pName;
    bool bVertical;
    RECT rcLayout;
    RECT rcInset;
    int nChildPadding;
    uint32_t nAlign;  // child align for vertical, child vertical align for horizontal
    std::vector<ChildSpec> children;
    std::vector<RECT> expected;  // relative to the layout's top-left; invisible children skipped
};

// For example, Fixed(0, 100) in a vertical layout fixes only the height, and the child takes the
// full width.
ChildSpec Fixed(int cx, int cy) { ChildSpec c; c.cxFixed = cx; c.cyFixed = cy; return c; }
ChildSpec Auto() { return ChildSpec(); }

// Children are added in the order of c.children, and probes keeps them in that order, so the
// visible probes line up one-to-one with c.expected. The raw pointers in probes are read only
// while the returned layout is alive.
std::unique_ptr<CContainerUI> Build(const LayoutCase& c, std::vector<CProbeUI*>& probes)
{
    std::unique_ptr<CContainerUI> pLayout;
    if (c.bVertical) {
        pLayout = std::make_unique<CVerticalLayoutUI>();
        // nAlign goes to whichever alignment crosses the layout's direction: horizontal alignment
        // for a vertical layout, vertical alignment for a horizontal one.
        pLayout->SetChildAlign(c.nAlign);
    } else {
        pLayout = std::make_unique<CHorizontalLayoutUI>();
        pLayout->SetChildVAlign(c.nAlign);
    }
    pLayout->SetInset(c.rcInset);
    pLayout->SetChildPadding(c.nChildPadding);
    for (const ChildSpec& spec : c.children) {
        auto* pChild = new CProbeUI(nullptr, L"");
        pChild->SetFixedWidth(spec.cxFixed);
        pChild->SetFixedHeight(spec.cyFixed);
        pChild->SetMinWidth(spec.cxMin);
        pChild->SetMinHeight(spec.cyMin);
        pChild->SetMaxWidth(spec.cxMax);
        pChild->SetMaxHeight(spec.cyMax);
        pChild->SetPadding(spec.rcPadding);
        pChild->SetVisible(spec.bVisible);
        // A floating child's size comes from rcFloatPos, so the fixed width and height set above
        // are overwritten. For {10,20,40,60} that gives offset 10,20 and size 30x40.
        if (spec.bFloat) {
            pChild->ApplyAttribute(L"float", L"true");
            const RECT& rc = spec.rcFloatPos;
            pChild->SetFixedOffset(SIZE{rc.left, rc.top});
            pChild->SetFixedWidth(rc.right - rc.left);
            pChild->SetFixedHeight(rc.bottom - rc.top);
        }
        // A 0,0 size means "not measured". The probe answers MeasureSize with szMeasured only when
        // bMeasured is set.
        if (spec.szMeasured.cx != 0 || spec.szMeasured.cy != 0) {
            pChild->bMeasured = true;
            pChild->szMeasured = spec.szMeasured;
        }
        pLayout->Add(pChild);
        probes.push_back(pChild);
    }
    return pLayout;
}

// Subtracts the layout's top-left corner, so that a layout placed at 10,10 and a child at 17,19
// give 7,9.
RECT Relative(const RECT& rc, const RECT& rcOrigin)
{
    return RECT{rc.left - rcOrigin.left, rc.top - rcOrigin.top, rc.right - rcOrigin.left, rc.bottom - rcOrigin.top};
}

TEST(BoxLayout, PlacesChildrenByTheSizingRules)
{
    // A hidden child that would take 168 pixels if it were shown. The horizontal case uses it to
    // show that it takes no space, and the padding case uses it to show that it adds no gap.
    ChildSpec hidden = Fixed(168, 0);
    hidden.bVisible = false;
    // Has no fixed height but a 50-pixel minimum. In the overflow case, where 100 + 250 already
    // exceeds 300, it still gets 350..400.
    ChildSpec minHeight50 = Auto();
    minHeight50.cyMin = 50;
    // At 300 pixels it is wider than the 200-pixel layout, so it is narrowed to 200 - 3 - 5 = 192.
    // Right-aligned, that leaves it at 3..195.
    ChildSpec wide = Fixed(300, 20);
    wide.rcPadding = RECT{3, 0, 5, 0};
    ChildSpec floating;
    floating.bFloat = true;
    floating.rcFloatPos = RECT{10, 20, 40, 60};
    ChildSpec measured = Auto();
    measured.szMeasured = SIZE{40, 23};
    // Its minimum of 60 exceeds its maximum of 30. The minimum wins, giving 0..60.
    ChildSpec clash = Auto();
    clash.cyMin = 60;
    clash.cyMax = 30;
    // In the "paddings and inset" case the layout is 10..110 with an inset of 5, which gives
    // content 15..105. The padding moves the edges to 17, 19, 99 and 97, or 7, 9, 89, 87 relative
    // to the layout.
    ChildSpec padded = Auto();
    padded.rcPadding = RECT{2, 4, 6, 8};

    // Free space is split evenly with rounding down, and the last adjustable child takes the
    // remainder. For example, 649 - 168 = 481 gives 240 and 241, and 100 / 3 gives 33, 33 and 34.
    // Child padding counts only between visible children: 100 - 20 - 20 - 2 * 10 leaves 40 for the
    // automatic child.
    const LayoutCase cases[] = {
        {"spacer button spacer, remainder to the last spacer", false, RECT{0, 0, 649, 40}, {}, 0, 0,
         {Auto(), Fixed(168, 0), Auto()},
         {RECT{0, 0, 240, 40}, RECT{240, 0, 408, 40}, RECT{408, 0, 649, 40}}},
        {"hidden button takes no space", false, RECT{0, 0, 649, 40}, {}, 0, 0,
         {Auto(), hidden, Auto()},
         {RECT{0, 0, 324, 40}, RECT{324, 0, 649, 40}}},
        {"overflowing fixed heights keep their size", true, RECT{0, 0, 200, 300}, {}, 0, 0,
         {Fixed(0, 100), Fixed(0, 250), Auto()},
         {RECT{0, 0, 200, 100}, RECT{0, 100, 200, 350}, RECT{0, 350, 200, 350}}},
        {"adjustable child still gets its minimum", true, RECT{0, 0, 200, 300}, {}, 0, 0,
         {Fixed(0, 100), Fixed(0, 250), minHeight50},
         {RECT{0, 0, 200, 100}, RECT{0, 100, 200, 350}, RECT{0, 350, 200, 400}}},
        {"child padding between visible children only", true, RECT{0, 0, 100, 100}, {}, 10, 0,
         {Fixed(0, 20), hidden, Auto(), Fixed(0, 20)},
         {RECT{0, 0, 100, 20}, RECT{0, 30, 100, 70}, RECT{0, 80, 100, 100}}},
        {"wide child narrowed, right aligned with its padding", true, RECT{0, 0, 200, 100}, {}, 0, DT_RIGHT,
         {wide},
         {RECT{3, 0, 195, 20}}},
        {"centered child ignores its paddings", true, RECT{0, 0, 200, 100}, {}, 0, DT_CENTER,
         {Fixed(50, 10)},
         {RECT{75, 0, 125, 10}}},
        {"full height, vertically centred fixed height", false, RECT{0, 0, 300, 46}, {}, 0, DT_VCENTER,
         {Fixed(90, 0), Fixed(90, 32)},
         {RECT{0, 0, 90, 46}, RECT{90, 7, 180, 39}}},
        {"bottom aligned honours the bottom padding", false, RECT{0, 0, 300, 46}, {}, 0, DT_BOTTOM,
         {[] { ChildSpec c = Fixed(90, 20); c.rcPadding = RECT{0, 0, 0, 4}; return c; }()},
         {RECT{0, 22, 90, 42}}},
        {"floating child placed by offset, others unchanged", true, RECT{0, 0, 100, 100}, {}, 0, 0,
         {Auto(), floating},
         {RECT{0, 0, 100, 100}, RECT{10, 20, 40, 60}}},
        {"measured height wins in a vertical layout", true, RECT{0, 0, 100, 100}, {}, 0, 0,
         {measured, Auto()},
         {RECT{0, 0, 100, 23}, RECT{0, 23, 100, 100}}},
        {"measured width ignored without a fixed width", false, RECT{0, 0, 100, 20}, {}, 0, 0,
         {measured, Auto()},
         {RECT{0, 0, 50, 20}, RECT{50, 0, 100, 20}}},
        {"minimum beats a smaller maximum", true, RECT{0, 0, 100, 100}, {}, 0, 0,
         {clash},
         {RECT{0, 0, 100, 60}}},
        {"paddings and inset", true, RECT{10, 10, 110, 110}, RECT{5, 5, 5, 5}, 0, 0,
         {padded},
         {RECT{7, 9, 89, 87}}},
        {"three-way split rounds down, last takes the rest", false, RECT{0, 0, 100, 10}, {}, 0, 0,
         {Auto(), Auto(), Auto()},
         {RECT{0, 0, 33, 10}, RECT{33, 0, 66, 10}, RECT{66, 0, 100, 10}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.pName);
        std::vector<CProbeUI*> probes;
        auto pLayout = Build(c, probes);
        pLayout->PlaceAt(c.rcLayout, false);
        size_t nExpected = 0;
        for (CProbeUI* pProbe : probes) {
            // Invisible children have no entry in expected, so they are skipped without advancing
            // the index.
            if (!pProbe->IsVisible()) {
                continue;
            }
            // This stops the test before it indexes past expected when more children are visible
            // than expected.
            ASSERT_LT(nExpected, c.expected.size());
            EXPECT_EQ(Relative(pProbe->GetRect(), c.rcLayout), c.expected[nExpected]) << "child " << nExpected;
            ++nExpected;
        }
        EXPECT_EQ(nExpected, c.expected.size());
    }
}

// SetMinWidth(50) followed by SetMaxWidth(20) reports a maximum of 50.
TEST(BoxLayout, MaxWidthNeverBelowMinWidth)
{
    CControlUI control;
    control.SetMinWidth(50);
    control.SetMaxWidth(20);
    EXPECT_EQ(control.GetMaxWidth(), 50);
}

class BoxLayoutScroll : public uitest::ManagerTest {};

// A 100-pixel list with three 50-pixel items holds 150 pixels of content, so the range is 50. The
// bar takes kDefaultThickness off the right of the 650-pixel-wide content, and the items narrow to
// match.
TEST_F(BoxLayoutScroll, VerticalBarAppearsAndVanishes)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pList = new CVerticalLayoutUI;
    pList->SetFixedHeight(100);
    pList->EnableScrollBars(true, false);
    pRoot->Add(pList);
    std::vector<CControlUI*> items;
    for (int i = 0; i < 3; ++i) {
        auto* pItem = new CControlUI;
        pItem->SetFixedHeight(50);
        pList->Add(pItem);
        items.push_back(pItem);
    }
    Attach(pRoot);
    CScrollBarUI* pBar = pList->GetVerticalScrollBar();
    ASSERT_NE(pBar, nullptr);
    EXPECT_TRUE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetScrollRange(), 50);
    EXPECT_EQ(pList->GetContentRect().right, 650 - CScrollBarUI::kDefaultThickness);
    EXPECT_EQ(items[0]->GetWidth(), 650 - CScrollBarUI::kDefaultThickness);
    EXPECT_EQ(pBar->GetRect().left, 650 - CScrollBarUI::kDefaultThickness);

    // Scrolling moves the children and raises "scroll".
    uitest::CNotifyLog notes(&log);
    // The listener is added only now, so that the log's last line comes from the scroll. The
    // double space in the expected line is where the unnamed list's name would stand.
    manager.AddListener(&notes);
    pList->ScrollToBottom();
    EXPECT_EQ(pBar->GetScrollPos(), 50);
    // At scroll position 50, the first item, whose top was 0, moves up to -50.
    EXPECT_EQ(items[0]->GetRect().top, -50);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "notify  scroll");

    // Content that fits again hides the bar.
    pList->Remove(items[2]);
    pList->Remove(items[1]);
    // Pump lets the layout run again after the removals, before the bar's state is checked.
    host.Pump();
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetScrollRange(), 0);
    EXPECT_EQ(pList->GetContentRect().right, 650);
    EXPECT_EQ(items[0]->GetRect().top, 0);
    manager.RemoveListener(&notes);
}

// Four 200-pixel items give 800 pixels of content in a 360-pixel view, a range of 440. One wheel
// notch of -120 moves one line of 30 down, and +120 moves it back. A page is 360, and the bottom
// is 440.
TEST_F(BoxLayoutScroll, WheelAndKeysScrollTheBar)
{
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->EnableScrollBars(true, false);
    for (int i = 0; i < 4; ++i) {
        auto* pItem = new CControlUI;
        pItem->SetFixedHeight(200);
        pRoot->Add(pItem);
    }
    Attach(pRoot);
    CScrollBarUI* pBar = pRoot->GetVerticalScrollBar();
    ASSERT_TRUE(pBar->IsVisible());
    EXPECT_EQ(pBar->GetScrollRange(), 800 - 360);
    pBar->SetLineSize(30);
    host.Wheel(10, 10, -120);
    EXPECT_EQ(pBar->GetScrollPos(), 30);
    host.Wheel(10, 10, 120);
    EXPECT_EQ(pBar->GetScrollPos(), 0);
    pRoot->ScrollPageDown();
    EXPECT_EQ(pBar->GetScrollPos(), 360);
    pRoot->ScrollToBottom();
    EXPECT_EQ(pBar->GetScrollPos(), 440);
}

// A 720-pixel item in a 360-pixel view gives a 180-pixel thumb, which leaves 180 pixels of free
// track for a range of 360.
TEST_F(BoxLayoutScroll, ThumbDragScrolls)
{
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->EnableScrollBars(true, false);
    auto* pItem = new CControlUI;
    pItem->SetFixedHeight(720);
    pRoot->Add(pItem);
    Attach(pRoot);
    CScrollBarUI* pBar = pRoot->GetVerticalScrollBar();
    ASSERT_TRUE(pBar->IsVisible());
    const RECT rcThumb = pBar->GetThumbRect();
    EXPECT_EQ(rcThumb.top, 0);
    EXPECT_EQ(rcThumb.bottom, 180);  // 360 * 360 / 720
    // x 640 falls within the bar at the right edge, and y 10 falls on the thumb, which starts at
    // 0. The press therefore starts a drag.
    host.ButtonDown(640, 10);
    EXPECT_TRUE(pBar->IsDragging());
    host.MouseMove(640, 100);  // 90 of 180 free pixels: half of the range
    EXPECT_EQ(pBar->GetScrollPos(), 180);
    EXPECT_EQ(pItem->GetRect().top, -180);
    host.ButtonUp(640, 100);
    EXPECT_FALSE(pBar->IsDragging());
}

class Separator : public uitest::ManagerTest {};

// The panel, fixed at 200 with a minimum of 150, has a 4-pixel separator at its bottom. With
// "sepimm" the fixed height follows the pointer during the drag. Only the set-cursor behaviour is
// expected, with no tab stop.
TEST_F(Separator, DragStopsAtTheMinimumHeight)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pPanel = new CVerticalLayoutUI;
    pPanel->ApplyAttribute(L"sepheight", L"4");
    pPanel->ApplyAttribute(L"sepimm", L"true");
    pPanel->SetFixedHeight(200);
    pPanel->SetMinHeight(150);
    pRoot->Add(pPanel);
    pRoot->Add(new CControlUI);
    Attach(pRoot);
    EXPECT_EQ(pPanel->GetBehaviourFlags(), kBehaviourSetCursor);
    host.ButtonDown(100, 198);  // 2 pixels above the bottom edge
    // The pointer moves 20 pixels up, so the height becomes 200 - 20 = 180.
    host.MouseMove(100, 178);
    EXPECT_EQ(pPanel->GetFixedHeight(), 180);
    host.MouseMove(100, 100);  // would be 102 high: held at the minimum
    EXPECT_EQ(pPanel->GetFixedHeight(), 150);
    host.ButtonUp(100, 100);
    // Pump lets the layout apply the clamped fixed height, so the actual height is 150.
    host.Pump();
    EXPECT_EQ(pPanel->GetHeight(), 150);
}

// Without "sepimm", dragging the 6-pixel separator (x 294..300) by 23 pixels sets a fixed width of
// 323 at once. The laid-out width stays 300 until the release, and only a drag thumb is painted at
// the new place.
TEST_F(Separator, NonImmediateDragPaintsTheThumbAfterTheTree)
{
    auto* pRoot = new CHorizontalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    auto* pPanel = new CHorizontalLayoutUI;
    pPanel->ApplyAttribute(L"sepwidth", L"6");
    pPanel->SetFixedWidth(300);
    pPanel->SetBkColor(0xFFFFFFFF);
    pRoot->Add(pPanel);
    pRoot->Add(new CControlUI);
    Attach(pRoot);
    host.ButtonDown(297, 50);
    host.MouseMove(320, 50);
    host.Pump();
    EXPECT_EQ(pPanel->GetFixedWidth(), 323);
    EXPECT_EQ(pPanel->GetWidth(), 300);  // the layout follows only at the release
    // The drag thumb is drawn translucent black over the area at its new place.
    const uint32_t dwThumb = host.Screen().GetPixel(320, 50);
    EXPECT_EQ(ColorAlpha(dwThumb), 0xFFu);
    EXPECT_LT(ColorRed(dwThumb), 0x80u);
    // The pixel at 340, beyond the thumb, keeps the white background, so the thumb covers only its
    // own strip.
    EXPECT_EQ(host.Screen().GetPixel(340, 50), 0xFFFFFFFFu);
    host.ButtonUp(320, 50);
    host.Pump();
    EXPECT_EQ(pPanel->GetWidth(), 323);
}

}  // namespace
