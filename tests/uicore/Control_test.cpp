/*
 * Tests a single control: how attributes and attribute lists are parsed into fields, how a
 * floating child's placement relates to its parent, how event sources call their listeners in turn
 * and stop at the first refusal, and how backgrounds and borders paint into the fake host's
 * screen. Attribute parsing shows its edge cases: leading whitespace, a single border size for all
 * sides, "<n>" as a line break, case-sensitive booleans, and the first value kept for an unknown
 * attribute.
 */
#include <gtest/gtest.h>

#include "tests/uicore/ManagerFixture.h"
#include "tests/uicore/UIStringPrinter.h"

namespace {

TEST(Control, AttributesSetTheirFields)
{
    CControlUI control;
    // "pos" is left, top, right, bottom: offset 10,20 and size 110 - 10 = 100 by 70 - 20 = 50.
    control.ApplyAttribute(L"pos", L"10,20,110,70");
    control.ApplyAttribute(L"padding", L"1,2,3,4");
    control.ApplyAttribute(L"bkcolor", L" \t#FF112233");
    control.ApplyAttribute(L"bordercolor", L"#80000000");
    control.ApplyAttribute(L"bordersize", L"1");
    control.ApplyAttribute(L"borderround", L"6,8");
    control.ApplyAttribute(L"minwidth", L"5");
    // "<n>" in a tooltip becomes "\r\n".
    control.ApplyAttribute(L"tooltip", L"one<n>two");
    // Only the first character of the shortcut is kept.
    control.ApplyAttribute(L"shortcut", L"Qx");
    control.ApplyAttribute(L"visible", L"TRUE");
    // A "float" value made of four numbers sets floating mode along with the anchors; the left
    // anchor here is 0.5.
    control.ApplyAttribute(L"float", L"0.5,0,0.5,0");
    control.ApplyAttribute(L"wanted", L"kept");
    control.ApplyAttribute(L"wanted", L"second");
    EXPECT_EQ(control.GetFixedOffset().cx, 10);
    EXPECT_EQ(control.GetFixedOffset().cy, 20);
    EXPECT_EQ(control.GetFixedWidth(), 100);
    EXPECT_EQ(control.GetFixedHeight(), 50);
    EXPECT_EQ(control.GetPadding(), (RECT{1, 2, 3, 4}));
    EXPECT_EQ(control.GetBkColor(), 0xFF112233u);
    EXPECT_EQ(control.GetBorderColor(), 0x80000000u);
    EXPECT_EQ(control.GetBorderSize(), (RECT{1, 1, 1, 1}));
    EXPECT_EQ(control.GetBorderRound().cx, 6);
    EXPECT_EQ(control.GetBorderRound().cy, 8);
    EXPECT_EQ(control.GetMinWidth(), 5);
    EXPECT_EQ(control.GetTooltip(), L"one\r\ntwo");
    EXPECT_EQ(control.GetShortcut(), L'Q');
    EXPECT_FALSE(control.IsVisible());  // only "true" is true
    EXPECT_TRUE(control.IsFloat());
    EXPECT_DOUBLE_EQ(control.GetFloatAnchors().dLeft, 0.5);
    EXPECT_STREQ(control.GetUnknownAttribute(L"wanted"), L"kept");
}

TEST(Control, AttributeListReading)
{
    struct Case {
        const char* pName;
        const wchar_t* pList;
        const wchar_t* pText;
        const wchar_t* pUserData;
        const wchar_t* pUnknownName;
    };
    // Pairs must be separated by exactly one space. A second space becomes part of the next name.
    // No space, a missing closing quote or a missing opening quote ends the parsing, and
    // everything before that point is kept.
    const Case cases[] = {
        {"two pairs", L"text=\"a\" userdata=\"b\"", L"a", L"b", nullptr},
        {"two spaces make a name with a blank", L"text=\"a\"  userdata=\"b\"", L"a", L"", L" userdata"},
        {"no space ends the list", L"text=\"a\"userdata=\"b\"", L"a", L"", nullptr},
        {"missing closing quote", L"text=\"a\" userdata=\"b", L"a", L"", nullptr},
        {"no quote after the equals sign", L"text=a", L"", L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        CControlUI control;
        control.ApplyAttributeList(c.pList);
        EXPECT_EQ(control.GetText(), c.pText);
        EXPECT_EQ(control.GetUserData(), c.pUserData);
        if (c.pUnknownName != nullptr) {
            EXPECT_STREQ(control.GetUnknownAttribute(c.pUnknownName), L"b");
        }
    }
}

TEST(Control, FloatingPlacementIsRelativeToTheParent)
{
    CContainerUI parent;
    // The parent sits at 100,50. A floating child placed at 10,10..30,20 lands at 110,60..130,70,
    // and its fixed offset and size are taken from that relative rectangle.
    parent.PlaceAt(RECT{100, 50, 300, 250}, false);
    auto* pChild = new CControlUI;
    pChild->SetFloat(true);
    parent.Add(pChild);
    pChild->AttachManager(nullptr, &parent, false);  // no manager: the parent link is set by hand
    pChild->PlaceAt(RECT{10, 10, 30, 20}, false);
    EXPECT_EQ(pChild->GetRect(), (RECT{110, 60, 130, 70}));
    EXPECT_EQ(pChild->GetFixedOffset().cx, 10);
    EXPECT_EQ(pChild->GetFixedOffset().cy, 10);
    EXPECT_EQ(pChild->GetFixedWidth(), 20);
    EXPECT_EQ(pChild->GetFixedHeight(), 10);
    EXPECT_EQ(pChild->GetRelativeRect(), (RECT{10, 10, 30, 20}));
}

TEST(Control, ListenerListsStopAtTheFirstRefusal)
{
    struct Counter {
        int nCalls = 0;
        bool bAnswer = true;
        bool Call(void*) { ++nCalls; return bAnswer; }
    };
    Counter first;
    Counter second;
    CEventSource source;
    // A source with no listeners returns true.
    EXPECT_TRUE(source(nullptr));
    source.Add(MakeDelegate<&Counter::Call>(&first));
    source.Add(MakeDelegate<&Counter::Call>(&first));  // same object and function: once
    source.Add(MakeDelegate<&Counter::Call>(&second));
    EXPECT_TRUE(source(nullptr));
    EXPECT_EQ(first.nCalls, 1);
    first.bAnswer = false;
    // The first listener refuses, so the second is not called again and its count stays at 1.
    EXPECT_FALSE(source(nullptr));
    EXPECT_EQ(second.nCalls, 1);
}

class ControlPaint : public uitest::ManagerTest {};

// A white root holds a 100-pixel-high box across the full width. The test reads the box's interior
// at (50,50), its left edge at (0,50) and its last row at (50,99).
TEST_F(ControlPaint, BackgroundAndBorderRules)
{
    struct Case {
        const char* pName;
        const wchar_t* pBkColor;
        const wchar_t* pBorderSize;
        uint32_t dwInside;
        uint32_t dwEdge;
    };
    const Case cases[] = {
        {"opaque fill", L"#FF336699", L"0", 0xFF336699, 0xFF336699},
        {"transparent fill draws nothing", L"#00336699", L"0", 0xFFFFFFFF, 0xFFFFFFFF},
        {"one pixel border on all sides", L"#FFFFFFFF", L"1", 0xFFFFFFFF, 0xFF000000},
        {"no left size, no border", L"#FFFFFFFF", L"0,1,0,0", 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        auto* pRoot = new CVerticalLayoutUI;
        pRoot->SetBkColor(0xFFFFFFFF);
        auto* pBox = new CControlUI;
        pBox->ApplyAttribute(L"bkcolor", c.pBkColor);
        pBox->ApplyAttribute(L"bordercolor", L"#FF000000");
        pBox->ApplyAttribute(L"bordersize", c.pBorderSize);
        pBox->SetFixedHeight(100);
        pRoot->Add(pBox);
        Attach(pRoot);
        EXPECT_EQ(host.Screen().GetPixel(50, 50), c.dwInside);
        EXPECT_EQ(host.Screen().GetPixel(0, 50), c.dwEdge);
        EXPECT_EQ(host.Screen().GetPixel(50, 99), c.dwEdge == 0xFF336699 ? 0xFF336699 : c.dwEdge);
    }
}

}  // namespace
