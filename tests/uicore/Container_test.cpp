/*
 * Tests the container's child list and its link to the manager. A Fixture holds a container with
 * five children. Table-driven cases feed it bad indexes and strangers, then check that each call
 * returns false and changes nothing. Other tests cover moves of single children and runs, removal
 * that keeps the child alive, casts by name, attributes and visibility passed down to children,
 * deferred deletion of removed children, and the manager's name index across adds and renames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/uicore/ManagerFixture.h"

namespace {

// Copies the container's children in index order, so a whole list can be compared with one
// EXPECT_EQ.
std::vector<CControlUI*> Children(const CContainerUI& container)
{
    std::vector<CControlUI*> children;
    for (int i = 0; i < container.GetCount(); ++i) children.push_back(container.GetItemAt(i));
    return children;
}

// Five children, added in order, so items[i] starts at index i.
struct Fixture {
    Fixture() {
        for (int i = 0; i < 5; ++i) {
            items.push_back(new CControlUI);
            container.Add(items.back());
        }
    }
    CContainerUI container;
    std::vector<CControlUI*> items;
};

TEST(ContainerList, BadIndexLeavesListAndChildAsTheyWere)
{
    struct Case {
        const char* pName;
        bool (*pOperation)(Fixture&, CControlUI* pStranger);
    };
    // Positions 0..5 are valid for AddAt and 0..4 for a move. A run of 3 starting at index 3 would
    // reach index 5, and moving a run of 2 to index 4 would reach index 5, so both are refused.
    const Case cases[] = {
        {"AddAt below 0", [](Fixture& f, CControlUI* p) { return f.container.AddAt(p, -1); }},
        {"AddAt past the end", [](Fixture& f, CControlUI* p) { return f.container.AddAt(p, 6); }},
        {"SetItemIndex past the end", [](Fixture& f, CControlUI*) { return f.container.SetItemIndex(f.items[1], 5); }},
        {"SetItemIndex below 0", [](Fixture& f, CControlUI*) { return f.container.SetItemIndex(f.items[1], -1); }},
        {"SetItemIndex of a stranger", [](Fixture& f, CControlUI* p) { return f.container.SetItemIndex(p, 0); }},
        {"SetItemRunIndex of a stranger", [](Fixture& f, CControlUI* p) { return f.container.SetItemRunIndex(p, 2, 1); }},
        {"SetItemRunIndex overrunning the end", [](Fixture& f, CControlUI*) { return f.container.SetItemRunIndex(f.items[3], 3, 0); }},
        {"SetItemRunIndex to an overrun", [](Fixture& f, CControlUI*) { return f.container.SetItemRunIndex(f.items[0], 2, 4); }},
        {"Remove of a stranger", [](Fixture& f, CControlUI* p) { return f.container.Remove(p); }},
        {"RemoveAt past the end", [](Fixture& f, CControlUI*) { return f.container.RemoveAt(5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        Fixture f;
        // The stranger lives on the stack and belongs to no container. A refused call must leave
        // its parent null.
        CControlUI stranger;
        EXPECT_FALSE(c.pOperation(f, &stranger));
        EXPECT_EQ(Children(f.container), f.items);
        EXPECT_EQ(stranger.GetParent(), nullptr);
    }
}

TEST(ContainerList, MovesKeepEveryChild)
{
    Fixture f;
    // Moving items[0] to index 4 shifts the others down one place.
    EXPECT_TRUE(f.container.SetItemIndex(f.items[0], 4));
    EXPECT_EQ(Children(f.container), (std::vector<CControlUI*>{f.items[1], f.items[2], f.items[3], f.items[4], f.items[0]}));
    // The run items[1], items[2] sits at indices 0..1 and moves to start at index 3, which gives
    // 3, 4, 0, 1, 2.
    EXPECT_TRUE(f.container.SetItemRunIndex(f.items[1], 2, 3));
    EXPECT_EQ(Children(f.container), (std::vector<CControlUI*>{f.items[3], f.items[4], f.items[0], f.items[1], f.items[2]}));
    EXPECT_TRUE(f.container.SetItemRunIndex(f.items[3], 2, 0));  // already there
}

TEST(ContainerList, RemoveWithKeepLeavesTheChildAlive)
{
    Fixture f;
    // With keep set to true, the container stops holding the child but does not destroy it. The
    // test can still use the child and then deletes it itself.
    EXPECT_TRUE(f.container.Remove(f.items[2], true));
    EXPECT_EQ(f.container.GetCount(), 4);
    f.items[2]->SetText(L"still here");
    delete f.items[2];
}

TEST(ContainerList, CastsAndSelectableItems)
{
    CContainerUI container;
    // Only non-null is checked for "IContainer", since that cast need not return the object's own
    // address.
    EXPECT_NE(container.CastByName(L"IContainer"), nullptr);
    EXPECT_EQ(container.CastByName(L"Container"), &container);
    EXPECT_EQ(container.CastByName(L"Control"), &container);
    EXPECT_EQ(container.CastByName(L"Other"), nullptr);
    // Searches an empty container and then a container whose one plain child has no selectable
    // item; both return -1.
    EXPECT_EQ(container.FindSelectableItem(0), -1);
    container.Add(new CControlUI);
    EXPECT_EQ(container.FindSelectableItem(3, false), -1);
}

TEST(ContainerList, AttributesAndVisibilityPushDown)
{
    CContainerUI container;
    auto* pChild = new CControlUI;
    container.Add(pChild);
    // A trailing comma in the inset list is accepted.
    container.ApplyAttribute(L"inset", L"1,2,3,4,");
    container.ApplyAttribute(L"childpadding", L"-5");
    container.ApplyAttribute(L"childalign", L"center");
    container.ApplyAttribute(L"childvalign", L"middle");
    EXPECT_EQ(container.GetInset(), (RECT{1, 2, 3, 4}));
    // A negative child padding is stored as 0. "middle" is not a recognised vertical alignment, so
    // DT_TOP stays.
    EXPECT_EQ(container.GetChildPadding(), 0);
    EXPECT_EQ(container.GetChildAlign(), static_cast<uint32_t>(DT_CENTER));
    EXPECT_EQ(container.GetChildVAlign(), static_cast<uint32_t>(DT_TOP));
    container.SetVisible(false);
    EXPECT_FALSE(pChild->IsVisible());
    container.SetVisible(true);
    EXPECT_TRUE(pChild->IsVisible());
    // Disabling the container leaves the child's own enabled state alone, unlike visibility, which
    // passes down.
    container.SetEnabled(false);
    EXPECT_TRUE(pChild->IsEnabled());
}

class ContainerManaged : public uitest::ManagerTest {};

// While attached to a manager, a removed child loses its parent at once but is destroyed only when
// posted messages are drained. When deferred delete is off on the root, a removed box is destroyed
// at once, together with its children.
TEST_F(ContainerManaged, RemovedChildrenAreDeferredUnlessTheContainerDies)
{
    auto* pRoot = new CVerticalLayoutUI;
    auto* pBox = new CVerticalLayoutUI;
    auto* pChild = new CControlUI;
    bool bDestroyed = false;
    pChild->OnDestroy.Add(CUIDelegate(&bDestroyed, [](void* pObj, void*) {
        *static_cast<bool*>(pObj) = true;
        return true;
    }));
    pBox->Add(pChild);
    pRoot->Add(pBox);
    Attach(pRoot);
    pBox->Remove(pChild);
    EXPECT_FALSE(bDestroyed);
    EXPECT_EQ(pChild->GetParent(), nullptr);
    host.DrainPosted();
    EXPECT_TRUE(bDestroyed);

    auto* pSecond = new CControlUI;
    bool bSecondDestroyed = false;
    pSecond->OnDestroy.Add(CUIDelegate(&bSecondDestroyed, [](void* pObj, void*) {
        *static_cast<bool*>(pObj) = true;
        return true;
    }));
    pBox->Add(pSecond);
    pRoot->SetDeferredDelete(false);
    pRoot->Remove(pBox);  // the box dies at once and takes its children with it
    EXPECT_TRUE(bSecondDestroyed);
}

// The manager's name index follows renames. Giving a second control a name that is already taken
// leaves the index pointing at the first owner.
TEST_F(ContainerManaged, NamesFollowAddsAndRenames)
{
    auto* pRoot = new CVerticalLayoutUI;
    Attach(pRoot);
    auto* pChild = new CControlUI;
    pChild->SetName(L"first");
    pRoot->Add(pChild);
    EXPECT_EQ(manager.FindByName(L"first"), pChild);
    pChild->SetName(L"second");
    EXPECT_EQ(manager.FindByName(L"first"), nullptr);
    EXPECT_EQ(manager.FindByName(L"second"), pChild);
    auto* pOther = new CControlUI;
    pRoot->Add(pOther);
    pOther->SetName(L"second");  // taken: the index keeps the first owner
    EXPECT_EQ(manager.FindByName(L"second"), pChild);
}

}  // namespace
