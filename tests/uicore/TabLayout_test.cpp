// The tab layout: one visible page, selection that follows insertions and removals,
// "tabselect" with the new and old index, and the page placed over the client box.
#include <gtest/gtest.h>

#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UITabLayout.h"

namespace {

using uitest::CNotifyLog;
using uitest::ManagerTest;

CControlUI* Page(const wchar_t* pName)
{
    // Each page is a plain named control, so visibility and placement can be read straight off it.
    auto* pPage = new CControlUI;
    pPage->SetName(pName);
    return pPage;
}

// The three pages' visibility as "101".
std::string Shown(CTabLayoutUI& tab)
{
    // Pages are read in index order, one character each, so a tab with two pages gives a
    // two-character string.
    std::string str;
    for (int i = 0; i < tab.GetCount(); ++i) str += tab.GetItemAt(i)->IsVisible() ? '1' : '0';
    return str;
}

class TabLayoutTest : public ManagerTest {
protected:
    // The listener is registered before Attach. selects is never cleared, so tests that expect it
    // to be empty also show that attaching sent no tabselect. Each entry is "new/old", taken from
    // wParam and lParam.
    TabLayoutTest() : notifications(&log)
    {
        pTab = new CTabLayoutUI;
        pTab->SetName(L"switch");
        pTab->Add(Page(L"p0"));
        pTab->Add(Page(L"p1"));
        pTab->Add(Page(L"p2"));
        manager.AddListener(&notifications);
        notifications.onNotify = [this](NotifyEvent& msg) {
            if (msg.strType == L"tabselect") {
                selects.push_back(std::to_string(msg.wParam) + "/" + std::to_string(msg.lParam));
            }
        };
        Attach(pTab);
        log.clear();
    }
    CTabLayoutUI* pTab = nullptr;
    CNotifyLog notifications;
    std::vector<std::string> selects;
};

// Right after attaching, page 0 is selected and is the only visible page. The tab also answers
// casts both as itself and as IContainer.
TEST_F(TabLayoutTest, FirstVisiblePageIsSelected)
{
    EXPECT_EQ(pTab->GetSelectedIndex(), 0);
    EXPECT_EQ(Shown(*pTab), "100");
    EXPECT_STREQ(pTab->GetTypeName(), L"TabLayout");
    EXPECT_EQ(pTab->CastByName(L"TabLayout"), pTab);
    EXPECT_NE(pTab->CastByName(L"IContainer"), nullptr);
}

// Selecting the current page again still returns true but sends no second notification. With false
// as the second argument, the page switches silently.
TEST_F(TabLayoutTest, SelectItemSwitchesPagesAndNotifiesOnce)
{
    EXPECT_TRUE(pTab->SelectItem(1, true));
    EXPECT_EQ(Shown(*pTab), "010");
    EXPECT_EQ(selects, (std::vector<std::string>{"1/0"}));
    EXPECT_TRUE(pTab->SelectItem(1, true));
    EXPECT_TRUE(pTab->SelectItem(2, false));
    EXPECT_EQ(selects, (std::vector<std::string>{"1/0"}));
    EXPECT_EQ(Shown(*pTab), "001");
}

// An index past the end and -1 are both refused, and selection, visibility and notifications stay
// untouched.
TEST_F(TabLayoutTest, SelectingOutsideThePagesChangesNothing)
{
    EXPECT_FALSE(pTab->SelectItem(5, true));
    EXPECT_FALSE(pTab->SelectItem(-1, true));
    EXPECT_EQ(pTab->GetSelectedIndex(), 0);
    EXPECT_EQ(Shown(*pTab), "100");
    EXPECT_TRUE(selects.empty());
}

// When the selected last page is removed, selection falls back to index 0 rather than to the
// neighbouring page.
TEST_F(TabLayoutTest, RemovingTheSelectedPageSelectsTheFirst)
{
    pTab->SelectItem(2, false);
    EXPECT_TRUE(pTab->Remove(pTab->GetItemAt(2)));
    EXPECT_EQ(pTab->GetSelectedIndex(), 0);
    EXPECT_EQ(Shown(*pTab), "10");
}

// Each removal before the selection lowers the selected index by one (2 to 1 to 0), so the same
// control stays selected.
TEST_F(TabLayoutTest, RemovingAnEarlierPageKeepsTheSamePage)
{
    pTab->SelectItem(2, false);
    CControlUI* pSelected = pTab->GetItemAt(2);
    EXPECT_TRUE(pTab->Remove(pTab->GetItemAt(0)));
    EXPECT_EQ(pTab->GetSelectedIndex(), 1);
    EXPECT_EQ(pTab->GetItemAt(1), pSelected);
    EXPECT_TRUE(pTab->RemoveAt(0));
    EXPECT_EQ(pTab->GetSelectedIndex(), 0);
    EXPECT_EQ(pTab->GetItemAt(0), pSelected);
}

// A page inserted at index 0 starts hidden. The selected index moves from 1 to 2 so the same page
// stays shown.
TEST_F(TabLayoutTest, InsertingBeforeTheSelectionKeepsTheSamePage)
{
    pTab->SelectItem(1, false);
    CControlUI* pNew = Page(L"new");
    EXPECT_TRUE(pTab->AddAt(pNew, 0));
    EXPECT_FALSE(pNew->IsVisible());
    EXPECT_EQ(pTab->GetSelectedIndex(), 2);
    EXPECT_EQ(Shown(*pTab), "0010");
}

// RemoveAll leaves no selection (-1). The next page added becomes selected and visible.
TEST_F(TabLayoutTest, RemoveAllClearsTheSelection)
{
    pTab->RemoveAll();
    EXPECT_EQ(pTab->GetSelectedIndex(), -1);
    CControlUI* pNew = Page(L"again");
    pTab->Add(pNew);
    EXPECT_EQ(pTab->GetSelectedIndex(), 0);
    EXPECT_TRUE(pNew->IsVisible());
}

// selectedid 2 selects and notifies "2/0", and the raw value is kept as an unknown attribute. An
// out-of-range 9 leaves the selection at 2.
TEST_F(TabLayoutTest, SelectedIdAttributeSelectsAndIsKept)
{
    pTab->ApplyAttribute(L"selectedid", L"2");
    EXPECT_EQ(pTab->GetSelectedIndex(), 2);
    EXPECT_EQ(selects, (std::vector<std::string>{"2/0"}));
    EXPECT_STREQ(pTab->GetUnknownAttribute(L"selectedid"), L"2");
    pTab->ApplyAttribute(L"selectedid", L"9");
    EXPECT_EQ(pTab->GetSelectedIndex(), 2);
}

struct PlacementCase {
    const char* pName;
    int cyFixed;
    RECT rcPadding;
    RECT rcExpected;
};

// fills_the_box puts the page at 10,20,640,340, which is the client box shrunk by the 10,20,10,20
// inset. A fixed height of 100 keeps top 20 and sets bottom to 120. Padding 5,6,7,8 moves the
// edges to 15, 26, 633 and 332.
const PlacementCase kPlacements[] = {
    {"fills_the_box", 0, RECT{0, 0, 0, 0}, RECT{10, 20, 640, 340}},
    {"fixed_height_at_top", 100, RECT{0, 0, 0, 0}, RECT{10, 20, 640, 120}},
    {"padding_shrinks_the_box", 0, RECT{5, 6, 7, 8}, RECT{15, 26, 633, 332}},
};

class TabLayoutPlacement : public ManagerTest, public ::testing::WithParamInterface<PlacementCase> {};

// The hidden first page shows that placement follows the selection, not the position. The page
// rect is read only after the invalidated area has been pumped.
TEST_P(TabLayoutPlacement, PlacesTheSelectedPage)
{
    auto* pTab = new CTabLayoutUI;
    pTab->SetInset(RECT{10, 20, 10, 20});
    CControlUI* pHidden = Page(L"hidden");
    CControlUI* pPage = Page(L"page");
    pPage->SetFixedHeight(GetParam().cyFixed);
    pPage->SetPadding(GetParam().rcPadding);
    pTab->Add(pHidden);
    pTab->Add(pPage);
    Attach(pTab);
    pTab->SelectItem(1, false);
    host.Invalidate(host.GetClientArea());
    host.Pump();
    const RECT rc = pPage->GetRect();
    EXPECT_EQ(rc.left, GetParam().rcExpected.left);
    EXPECT_EQ(rc.top, GetParam().rcExpected.top);
    EXPECT_EQ(rc.right, GetParam().rcExpected.right);
    EXPECT_EQ(rc.bottom, GetParam().rcExpected.bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, TabLayoutPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.pName); });

}  // namespace
