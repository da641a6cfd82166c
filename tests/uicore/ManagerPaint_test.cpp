/*
 * Tests how the manager paints through the fake host. Before any root exists the invalid area is
 * filled with black. The first paint lays out the root and raises windowinit only once. Layout
 * changes wait for the next paint, and a partial repaint writes only inside the invalid area,
 * producing the same pixels as a full paint. The tests also check that invalidation is clipped by
 * ancestors, that Render stops at a given control and that a resize lays out again. The helpers
 * flatten a bitmap row by row and count differing pixels outside a rectangle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/uicore/ManagerFixture.h"

namespace {

using uitest::CProbeUI;

// The vector is row-major, so the pixel at (x, y) is at index y * Width + x.
std::vector<uint32_t> Pixels(const platform::CBitmap& bitmap)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            pixels.push_back(bitmap.GetPixel(x, y));
        }
    }
    return pixels;
}

// Pixels of a and b that differ outside rc.
int DifferencesOutside(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int nWidth, const RECT& rc)
{
    int nCount = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // Turns the flat index back into a point: with width 650, index 1301 gives x = 1301 % 650
        // = 1 and y = 1301 / 650 = 2.
        const POINT pt{static_cast<int>(i % static_cast<size_t>(nWidth)), static_cast<int>(i / static_cast<size_t>(nWidth))};
        if (!PtInRect(rc, pt) && a[i] != b[i]) ++nCount;
    }
    return nCount;
}

class Paint : public uitest::ManagerTest {};

TEST_F(Paint, BeforeAnyRootThePaintIsBlack)
{
    host.Invalidate(RECT{0, 0, 20, 20});
    host.Pump();
    EXPECT_EQ(host.Screen().GetPixel(5, 5), 0xFF000000u);
    // A pixel outside the invalid area keeps the screen's previous value, so the paint touched
    // only the invalid rectangle.
    EXPECT_EQ(host.Screen().GetPixel(25, 25), 0xFF00FF00u);  // untouched
}

TEST_F(Paint, FirstPaintLaysOutAndRaisesWindowInitOnce)
{
    uitest::CNotifyLog notes(&log);
    manager.AddListener(&notes);
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFF102030);
    Attach(pRoot);
    EXPECT_EQ(pRoot->GetRect(), (RECT{0, 0, 650, 360}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "notify  windowinit"), 1);
    EXPECT_EQ(host.Screen().GetPixel(600, 300), 0xFF102030u);
    manager.InvalidateAll();
    host.Pump();
    // A second full paint lays out again but raises windowinit no further time.
    EXPECT_EQ(std::count(log.begin(), log.end(), "notify  windowinit"), 1);
    manager.RemoveListener(&notes);
}

TEST_F(Paint, LayoutWaitsForThePaint)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pChild = new CControlUI;
    pRoot->Add(pChild);
    Attach(pRoot);
    pChild->SetFixedHeight(50);
    // SetFixedHeight only marks an update as needed, so the child keeps the full client height of
    // 360 until the next pump.
    EXPECT_EQ(pChild->GetHeight(), 360);
    EXPECT_TRUE(manager.IsUpdateNeeded());
    host.ClearRecords();
    host.Pump();
    EXPECT_EQ(pChild->GetHeight(), 50);
    EXPECT_EQ(host.Presented().size(), 1u);  // one layout, one paint
}

TEST_F(Paint, InvalidAreaPaintTouchesOnlyPixelsInside)
{
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    auto* pBand = new CHorizontalLayoutUI;
    pBand->SetFixedHeight(100);
    // Repainting this band without clipping to the invalid area would blend it over itself again,
    // changing pixels inside the area.
    pBand->SetBkColor(0x80FF0000);  // translucent: blends over the whole band
    auto* pInner = new CControlUI;
    pInner->SetBkColor(0x400000FF);
    pInner->SetBorderColor(0xFF000000);
    pInner->SetBorderSize(2);
    pBand->Add(new CControlUI);
    pBand->Add(pInner);
    pRoot->Add(pBand);
    pRoot->Add(new CControlUI);
    Attach(pRoot);
    const std::vector<uint32_t> screenBefore = Pixels(host.Screen());
    const std::vector<uint32_t> bufferBefore = Pixels(*manager.GetOffscreenBitmap());

    struct Case {
        const char* pName;
        RECT rc;
    };
    const Case cases[] = {
        {"inside the translucent band", RECT{10, 10, 40, 30}},
        {"across the band's edge and the inner control", RECT{300, 80, 360, 140}},
        {"one pixel", RECT{400, 50, 401, 51}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        host.ClearRecords();
        manager.InvalidateArea(c.rc);
        host.Pump();
        ASSERT_EQ(host.Presented().size(), 1u);
        EXPECT_EQ(host.Presented()[0], c.rc);
        // Outside: nothing drawn into the buffer, nothing shown. Inside: the same pixels as
        // the full paint, so no layer blended twice.
        EXPECT_EQ(DifferencesOutside(bufferBefore, Pixels(*manager.GetOffscreenBitmap()), 650, c.rc), 0);
        // The whole screen must match the first full paint: outside the area nothing was
        // presented, and inside the pixels came out the same.
        EXPECT_EQ(Pixels(host.Screen()), screenBefore);
    }
}

TEST_F(Paint, ControlInvalidationIsClippedByItsAncestors)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pBox = new CContainerUI;
    pBox->SetFixedHeight(50);
    auto* pWide = new CControlUI;
    // The child asks for 2000 by 500, far beyond its box, which is fixed at 50 high within the
    // 650-wide root.
    pWide->SetMinWidth(2000);
    pWide->SetMinHeight(500);
    pBox->Add(pWide);
    pRoot->Add(pBox);
    Attach(pRoot);
    host.ClearRecords();
    pWide->SetBkColor(0xFF00FF00);
    ASSERT_FALSE(host.Invalidated().empty());
    // The invalidated rectangle is the box's 650 by 50 area, not the child's much larger one.
    EXPECT_EQ(host.Invalidated().back(), (RECT{0, 0, 650, 50}));
}

TEST_F(Paint, PaintWithAStopControlEndsBeforeIt)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pFirst = new CProbeUI(nullptr, L"first");
    auto* pSecond = new CProbeUI(nullptr, L"second");
    auto* pThird = new CProbeUI(nullptr, L"third");
    pRoot->Add(pFirst);
    pRoot->Add(pSecond);
    pRoot->Add(pThird);
    Attach(pRoot);
    platform::CCanvas canvas(const_cast<platform::CBitmap&>(*manager.GetOffscreenBitmap()));
    // Render returns false when it reaches the stop control, and true when given no stop control
    // and it draws the whole tree.
    EXPECT_FALSE(pRoot->Render(canvas, RECT{0, 0, 650, 360}, pSecond));
    EXPECT_TRUE(pRoot->Render(canvas, RECT{0, 0, 650, 360}, nullptr));
}

TEST_F(Paint, ResizeLaysOutAgainAndRecreatesTheBuffer)
{
    auto* pRoot = new CVerticalLayoutUI;
    Attach(pRoot);
    host.Resize(400, 200);
    host.Pump();
    // After the resize the root fills the new 400 by 200 client area, and the offscreen buffer
    // matches the new width.
    EXPECT_EQ(pRoot->GetRect(), (RECT{0, 0, 400, 200}));
    EXPECT_EQ(manager.GetOffscreenBitmap()->Width(), 400);
}

}  // namespace
