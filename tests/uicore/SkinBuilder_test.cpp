// The skin builder: markup to control trees, resources registered with the manager, includes,
// the callback and factories, covers, and skins that are refused without a crash.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/Text.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/Sandbox.h"
#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIContainer.h"
#include "ui/controls/UITabLayout.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

using uitest::Narrow;

// "Type name(child,child)"; a cover shows as "[cover Type name]".
std::string Describe(CControlUI* pControl)
{
    // Returning "null" lets failing cases give it as their expected tree text.
    if (pControl == nullptr) {
        return "null";
    }
    std::string str = Narrow(pControl->GetTypeName());
    if (!pControl->GetName().IsEmpty()) {
        str += " " + Narrow(pControl->GetName());
    }
    // The cover is printed recursively and before the children, so a cover's own children would
    // appear inside its brackets.
    if (CContainerUI* pCover = pControl->GetCover()) {
        str += "[cover " + Describe(pCover) + "]";
    }
    // Casting to "IContainer" tells containers from plain controls. A container with no items
    // prints without parentheses, just like a plain control.
    auto* pContainer = static_cast<IContainerUI*>(pControl->CastByName(L"IContainer"));
    if (pContainer != nullptr && pContainer->GetCount() > 0) {
        str += "(";
        for (int i = 0; i < pContainer->GetCount(); ++i) {
            str += (i > 0 ? "," : "") + Describe(pContainer->GetItemAt(i));
        }
        str += ")";
    }
    return str;
}

struct TreeCase {
    const char* pName;
    const wchar_t* pMarkup;
    const char* pTree;
};

// Each markup is built with no callback and no manager, and the expected text is Describe's
// output. Tag names match regardless of case, and vbox and hbox are aliases. A cover counts only
// when the value is exactly "true" and only on a container. A child under a plain Control makes
// the whole build return null.
const TreeCase kTreeCases[] = {
    {"window_with_layouts", L"<Window><VerticalLayout name=\"root\"><HorizontalLayout/><Control name=\"c\"/></VerticalLayout></Window>",
     "VerticalLayout root(HorizontalLayout,Control c)"},
    {"aliases_and_case", L"<Window><vbox><HBOX/><control/><CONTAINER/></vbox></Window>",
     "VerticalLayout(HorizontalLayout,Control,Container)"},
    {"root_need_not_be_window", L"<Skin><Container><Control/></Container></Skin>", "Container(Control)"},
    {"first_top_level_wins", L"<Window><Control name=\"a\"/><Control name=\"b\"/></Window>", "Control a"},
    {"unknown_tag_skipped_with_children",
     L"<Window><VerticalLayout><Bogus><Control name=\"lost\"/></Bogus><Control name=\"kept\"/></VerticalLayout></Window>",
     "VerticalLayout(Control kept)"},
    {"resource_elements_make_no_controls",
     L"<Window><VerticalLayout><Font id=\"3\" name=\"X\"/><Default name=\"A\" value=\"\"/><Control/></VerticalLayout></Window>",
     "VerticalLayout(Control)"},
    {"cover_is_no_child",
     L"<Window><VerticalLayout><Container name=\"veil\" cover=\"true\"/><Control/></VerticalLayout></Window>",
     "VerticalLayout[cover Container veil](Control)"},
    {"cover_must_be_exactly_true",
     L"<Window><VerticalLayout><Container cover=\"TRUE\"/></VerticalLayout></Window>", "VerticalLayout(Container)"},
    {"cover_that_is_no_container_is_dropped",
     L"<Window><VerticalLayout><Control name=\"x\" cover=\"true\"/><Control/></VerticalLayout></Window>",
     "VerticalLayout(Control)"},
    {"tab_layout_pages", L"<Window><TabLayout selectedid=\"1\"><Control name=\"p0\"/><Control name=\"p1\"/></TabLayout></Window>",
     "TabLayout(Control p0,Control p1)"},
    {"child_of_non_container_fails", L"<Window><Control><Control/></Control></Window>", "null"},
    {"no_elements", L"<Window/>", "null"},
    {"scroll_bar_tag", L"<Window><Container><ScrollBar/></Container></Window>", "Container(ScrollBar)"},
};

class SkinBuilderTree : public ::testing::TestWithParam<TreeCase> {};

TEST_P(SkinBuilderTree, BuildsTheTree)
{
    CSkinBuilder builder;
    // The single-argument Create takes the markup text itself. The refused-case tests show that a
    // file name passed here is read as a file.
    CControlUI* pRoot = builder.Create(GetParam().pMarkup);
    EXPECT_EQ(Describe(pRoot), GetParam().pTree);
    // A tree built without a manager has no other owner, so the test disposes it whenever the
    // build succeeded.
    if (pRoot != nullptr) {
        pRoot->Dispose();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinBuilderTree, ::testing::ValuesIn(kTreeCases),
                         [](const auto& info) { return std::string(info.param.pName); });

// Records what the builder asks it for; creates a Control for "Probe" and runs a hook then.
class CRecordingCallback : public IDialogBuilderCallback {
public:
    // Records every tag handed to the callback. Only "Probe" yields a control, and onProbe runs
    // before that control is made, so a test can inspect builder or host state in the middle of
    // parsing.
    CControlUI* CreateControl(const wchar_t* pTagName) override
    {
        asked.push_back(Narrow(pTagName));
        if (std::wcscmp(pTagName, L"Probe") != 0) {
            return nullptr;
        }
        if (onProbe) onProbe();
        auto* pControl = new CControlUI;
        pControl->SetName(L"probe");
        return pControl;
    }
    std::vector<std::string> asked;
    std::function<void()> onProbe;
};

// A host that records the window sizes it is asked for.
class CSizeRecordingHost : public testsupport::CFakeWindowHost {
public:
    // Only width and height are kept, since the tests compare sizes, not positions.
    void SetWindowArea(const RECT& rc) override { sizes.push_back(SIZE{rc.right - rc.left, rc.bottom - rc.top}); }
    std::vector<SIZE> sizes;
};

class SkinBuilderTest : public ::testing::Test {
protected:
    // The host gets its sink and the manager gets its window before any skin is built, so window
    // attributes have a window to apply to. The resource path points at the temp directory so that
    // includes and images resolve there. FONTCONFIG_FILE points fontconfig at the test fonts.
    SkinBuilderTest() : sink(manager)
    {
        host.SetSink(&sink);
        manager.BindWindow(&host, L"test");
        CUIManager::SetResourceZipFile(L"", true);
        CUIManager::SetResourcePath(platform::Utf8ToWide(dir.Path()).c_str());
        setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/data/fonts/fonts.conf").c_str(), 1);
    }
    // Resets the global resource path so later tests do not resolve files in this test's
    // directory.
    ~SkinBuilderTest() override { CUIManager::SetResourcePath(L""); }

    void Write(const char* pName, const std::string& strText)
    {
        ASSERT_TRUE(testsupport::WriteWholeFile(dir.File(pName), strText));
    }

    // Declaration order matters: dir exists before the constructor reads its path, and manager is
    // built before sink, which is constructed from it.
    testsupport::CTempDir dir;
    CSizeRecordingHost host;
    CUIManager manager;
    uitest::CManagerSink sink;
    CRecordingCallback callback;
};

TEST_F(SkinBuilderTest, RegistersFontsDefaultsAndLanguageTexts)
{
    CSkinBuilder builder;
    // Font 0 takes its size of 26 and turns bold from "TRUE". Font 1 gives no size and is expected
    // to get 12. The Default element gives every Control a width of 10 and a height of 20.
    CControlUI* pRoot = builder.Create(
        L"<Window><Font id=\"0\" name=\"DejaVu Sans\" size=\"26\" bold=\"TRUE\"/>"
        L"<Font id=\"1\" name=\"DejaVu Sans\"/><Font id=\"-1\" name=\"Never\"/><Font name=\"NoId\"/>"
        L"<Default name=\"Control\" value=\"width=&quot;10&quot; height=&quot;20&quot;\"/>"
        L"<MultiLanguage id=\"7\" value=\"seven\"/>"
        L"<VerticalLayout><Control name=\"dflt\"/><Control name=\"own\" height=\"5\"/></VerticalLayout></Window>",
        nullptr, &manager);
    ASSERT_NE(pRoot, nullptr);
    // The root must be attached before FindByName can see the named controls.
    ASSERT_TRUE(manager.AttachRoot(pRoot));
    EXPECT_EQ(Narrow(manager.GetFontRecord(0)->strFaceName), "DejaVu Sans");
    EXPECT_EQ(manager.GetFontRecord(0)->nSize, 26);
    EXPECT_TRUE(manager.GetFontRecord(0)->bBold);
    EXPECT_EQ(manager.GetFontRecord(1)->nSize, 12);
    EXPECT_FALSE(manager.GetFontRecord(1)->bBold);
    EXPECT_STREQ(CUIManager::GetLanguageString(7), L"seven");
    CControlUI* pDefault = manager.FindByName(L"dflt");
    CControlUI* pOwn = manager.FindByName(L"own");
    ASSERT_NE(pDefault, nullptr);
    ASSERT_NE(pOwn, nullptr);
    EXPECT_EQ(pDefault->GetFixedWidth(), 10);
    EXPECT_EQ(pDefault->GetFixedHeight(), 20);
    // Defaults come first, so the element's own attribute wins.
    EXPECT_EQ(pOwn->GetFixedWidth(), 10);
    EXPECT_EQ(pOwn->GetFixedHeight(), 5);
}

TEST_F(SkinBuilderTest, RegistersImagesInTheWindowTable)
{
    std::unique_ptr<platform::CBitmap> pBitmap = platform::CBitmap::Create(3, 2);
    ASSERT_TRUE(pBitmap && pBitmap->SavePng(dir.File("dot.png")));
    CSkinBuilder builder;
    // The PNG records its real width of 3. A missing image file registers nothing, but the build
    // still returns a root rather than failing.
    CControlUI* pRoot = builder.Create(
        L"<Window><Image name=\"dot.png\" mask=\"#FF00FF00\" shared=\"true\"/><Image name=\"missing.png\"/>"
        L"<Control/></Window>",
        nullptr, &manager);
    ASSERT_NE(pRoot, nullptr);
    ImageRecord* pImage = manager.GetImage(L"dot.png");
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->nWidth, 3);
    EXPECT_EQ(manager.GetImage(L"missing.png"), nullptr);
    // Images of the markup never go to the shared table.
    CUIManager other;
    EXPECT_EQ(other.GetImage(L"dot.png"), nullptr);
    pRoot->Dispose();
}

// onProbe copies the host's recorded sizes when the builder reaches Probe. Exactly one 650 by 360
// entry at that moment shows the size was applied before the first control existed.
TEST_F(SkinBuilderTest, WindowSizeIsAppliedBeforeAnyControlExists)
{
    std::vector<SIZE> sizesAtProbe;
    callback.onProbe = [&] { sizesAtProbe = host.sizes; };
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(L"<Window size=\"650,360\" caption=\"0,0,0,290\" custom=\"v\"><Probe/></Window>",
                                       &callback, &manager);
    ASSERT_NE(pRoot, nullptr);
    ASSERT_EQ(sizesAtProbe.size(), 1u);
    EXPECT_EQ(sizesAtProbe[0].cx, 650);
    EXPECT_EQ(sizesAtProbe[0].cy, 360);
    EXPECT_EQ(manager.GetInitSize().cx, 650);
    EXPECT_EQ(manager.GetCaptionRect().bottom, 290);
    EXPECT_STREQ(manager.GetWindowCustomAttribute(L"custom"), L"v");
    pRoot->Dispose();
}

// An unbound manager has no window, so the size attribute is not applied and the init size stays
// 0. The tree still builds.
TEST_F(SkinBuilderTest, WindowAttributesNeedAWindow)
{
    CUIManager unbound;
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(L"<Window size=\"10,20\"><Control/></Window>", nullptr, &unbound);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(unbound.GetInitSize().cx, 0);
    pRoot->Dispose();
}

TEST_F(SkinBuilderTest, UnknownTagsGoToFactoriesThenToTheCallback)
{
    // The counter is static because the factory lambda captures nothing.
    static int nFactoryCalls = 0;
    nFactoryCalls = 0;
    // Factories are asked about every tag the builder does not know: Made, Probe and Strange,
    // which makes three calls. The Probe inside Strange is never reached because an unknown tag is
    // dropped with its children.
    CSkinBuilder::AddFactory([](const wchar_t* pTag) -> CControlUI* {
        ++nFactoryCalls;
        return std::wcscmp(pTag, L"Made") == 0 ? new CContainerUI : nullptr;
    });
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(
        L"<Window><VerticalLayout><Made/><Probe/><Strange><Probe/></Strange><Control/></VerticalLayout></Window>",
        &callback, &manager);
    // The factory is removed before any check, so a failing expectation cannot leave it registered
    // for other tests.
    CSkinBuilder::RemoveAllFactories();
    EXPECT_EQ(Describe(pRoot), "VerticalLayout(Container,Control probe,Control)");
    EXPECT_EQ(nFactoryCalls, 3);
    // The callback is asked only about tags no factory made, here Probe and Strange.
    EXPECT_EQ(callback.asked, (std::vector<std::string>{"Probe", "Strange"}));
    if (pRoot != nullptr) pRoot->Dispose();
}

// Create already sets the cover on the root, but the cover has no manager until AttachRoot.
// Attaching binds the cover and its children, makes the root its parent and lets FindByName find
// both. The final invalidate and pump run with the cover in place.
TEST_F(SkinBuilderTest, CoverSetBeforeTheManagerIsBoundWithTheRoot)
{
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(
        L"<Window><VerticalLayout name=\"root\"><Container name=\"veil\" cover=\"true\"><Control name=\"inside\"/></Container>"
        L"</VerticalLayout></Window>",
        nullptr, &manager);
    ASSERT_NE(pRoot, nullptr);
    CContainerUI* pCover = pRoot->GetCover();
    ASSERT_NE(pCover, nullptr);
    EXPECT_EQ(pCover->GetManager(), nullptr);
    ASSERT_TRUE(manager.AttachRoot(pRoot));
    EXPECT_EQ(pCover->GetManager(), &manager);
    EXPECT_EQ(pCover->GetParent(), pRoot);
    EXPECT_EQ(manager.FindByName(L"veil"), pCover);
    ASSERT_NE(manager.FindByName(L"inside"), nullptr);
    EXPECT_EQ(manager.FindByName(L"inside")->GetManager(), &manager);
    host.Invalidate(host.GetClientArea());
    host.Pump();
}

// Only page.xml adds controls. An Include with no source and one naming a missing file add nothing
// and do not fail the build. The included file's Font element is registered with the manager too.
TEST_F(SkinBuilderTest, IncludesAddTheirTopLevelControlsToTheParent)
{
    Write("page.xml", "<Window><Font id=\"4\" name=\"DejaVu Sans\" size=\"9\"/><Control name=\"one\"/><Control/></Window>");
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(
        L"<Window><VerticalLayout><Include source=\"page.xml\"/><Include/><Include source=\"none.xml\"/></VerticalLayout></Window>",
        nullptr, &manager);
    EXPECT_EQ(Describe(pRoot), "VerticalLayout(Control one,Control)");
    EXPECT_EQ(manager.GetFontRecord(4)->nSize, 9);
    if (pRoot != nullptr) pRoot->Dispose();
}

// count="2" builds row.xml twice, but the file is deleted during the first pass, so the second
// copy can appear only if the file was read once. Both passes must see the same ImageRecord, so
// the second pass keeps the image the first one added. The bkimage control is then drawn after
// attaching.
TEST_F(SkinBuilderTest, IncludeCountTwoReadsTheFileOnceAndKeepsItsImages)
{
    std::unique_ptr<platform::CBitmap> pBitmap = platform::CBitmap::Create(2, 2);
    ASSERT_TRUE(pBitmap && pBitmap->SavePng(dir.File("pic.png")));
    Write("row.xml", "<Window><Image name=\"pic.png\"/><Probe/><Control bkimage=\"pic.png\"/></Window>");
    std::vector<ImageRecord*> imagesSeen;
    callback.onProbe = [&] {
        imagesSeen.push_back(manager.GetImage(L"pic.png"));
        // Gone after the first pass: a second read would find nothing.
        std::remove(dir.File("row.xml").c_str());
    };
    CSkinBuilder builder;
    CControlUI* pRoot =
        builder.Create(L"<Window><HorizontalLayout><Include source=\"row.xml\" count=\"2\"/></HorizontalLayout></Window>",
                       &callback, &manager);
    EXPECT_EQ(Describe(pRoot), "HorizontalLayout(Control probe,Control,Control probe,Control)");
    ASSERT_EQ(imagesSeen.size(), 2u);
    ASSERT_NE(imagesSeen[0], nullptr);
    EXPECT_EQ(imagesSeen[1], imagesSeen[0]);
    ASSERT_TRUE(manager.AttachRoot(pRoot));
    host.Invalidate(host.GetClientArea());
    host.Pump();
}

// Two separate Include elements name the same file. The second one must leave the image record
// from the first in place.
TEST_F(SkinBuilderTest, SecondIncludeOfTheSameFileKeepsItsImages)
{
    std::unique_ptr<platform::CBitmap> pBitmap = platform::CBitmap::Create(2, 2);
    ASSERT_TRUE(pBitmap && pBitmap->SavePng(dir.File("pic.png")));
    Write("row.xml", "<Window><Image name=\"pic.png\"/><Probe/></Window>");
    std::vector<ImageRecord*> imagesSeen;
    callback.onProbe = [&] { imagesSeen.push_back(manager.GetImage(L"pic.png")); };
    CSkinBuilder builder;
    CControlUI* pRoot = builder.Create(
        L"<Window><VBox><Include source=\"row.xml\"/><Include source=\"row.xml\"/></VBox></Window>", &callback,
        &manager);
    EXPECT_EQ(Describe(pRoot), "VerticalLayout(Control probe,Control probe)");
    ASSERT_EQ(imagesSeen.size(), 2u);
    ASSERT_NE(imagesSeen[0], nullptr);
    EXPECT_EQ(imagesSeen[1], imagesSeen[0]);
    if (pRoot != nullptr) pRoot->Dispose();
}

struct RefusedCase {
    const char* pName;
    const char* pMainFile;
    const char* pOtherFile;
    const char* pReason;
};

// main.xml is passed to Create by file name, and other.xml is written even when empty. In
// doubling_includes, other.xml includes itself nine times at every level, and the build stops on
// depth. Both huge counts stop on the element limit, even when each copy is an empty document.
const RefusedCase kRefusedCases[] = {
    {"include_of_itself", "<Window><VerticalLayout><Include source=\"main.xml\"/></VerticalLayout></Window>", "",
     "Skin nests includes too deeply"},
    {"includes_in_a_circle", "<Window><VerticalLayout><Include source=\"other.xml\"/></VerticalLayout></Window>",
     "<Window><Include source=\"main.xml\" count=\"2\"/></Window>", "Skin nests includes too deeply"},
    {"include_count_bomb", "<Window><VerticalLayout><Include source=\"other.xml\" count=\"2000000000\"/></VerticalLayout></Window>",
     "<Window><Control/></Window>", "Skin has too many elements"},
    {"include_of_empty_document_many_times",
     "<Window><VerticalLayout><Include source=\"other.xml\" count=\"99999999\"/></VerticalLayout></Window>", "<Window/>",
     "Skin has too many elements"},
    {"doubling_includes", "<Window><VerticalLayout><Include source=\"other.xml\"/></VerticalLayout></Window>",
     "<Window><Container><Include source=\"other.xml\" count=\"9\"/></Container></Window>",
     "Skin nests includes too deeply"},
};

class SkinBuilderRefused : public SkinBuilderTest, public ::testing::WithParamInterface<RefusedCase> {};

// A refused skin returns null and sets a specific message, so each case checks which limit
// tripped.
TEST_P(SkinBuilderRefused, RefusesWithAReason)
{
    Write("main.xml", GetParam().pMainFile);
    Write("other.xml", GetParam().pOtherFile);
    CSkinBuilder builder;
    EXPECT_EQ(builder.Create(L"main.xml", nullptr, &manager), nullptr);
    EXPECT_EQ(Narrow(builder.GetErrorMessage()), GetParam().pReason);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinBuilderRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.pName); });

// Five thousand nested containers must be refused with the nesting message instead of being built
// that deep.
TEST_F(SkinBuilderTest, DeepNestingIsRefused)
{
    std::wstring strMarkup = L"<Window>";
    for (int i = 0; i < 5000; ++i) strMarkup += L"<Container>";
    for (int i = 0; i < 5000; ++i) strMarkup += L"</Container>";
    strMarkup += L"</Window>";
    CSkinBuilder builder;
    EXPECT_EQ(builder.Create(strMarkup.c_str(), nullptr, &manager), nullptr);
    EXPECT_EQ(Narrow(builder.GetErrorMessage()), "Skin nests elements too deeply");
}

// With a parent passed in, every top-level control is added to it, not only the first one. Create
// returns the first control, which is the parent's item 0.
TEST_F(SkinBuilderTest, ParentGivenReceivesTheTopLevelControls)
{
    auto* pParent = new CContainerUI;
    CSkinBuilder builder;
    CControlUI* pFirst = builder.Create(L"<Window><Control name=\"a\"/><Control name=\"b\"/></Window>", nullptr,
                                        &manager, pParent);
    EXPECT_EQ(Describe(pParent), "Container(Control a,Control b)");
    EXPECT_EQ(pFirst, pParent->GetItemAt(0));
    pParent->Dispose();
}

struct MalformedCase {
    const char* pName;
    const wchar_t* pMarkup;
};

// not_markup_nor_file shows that a string which is not markup is looked up as a file, and that a
// missing file is reported as an error.
const MalformedCase kMalformedCases[] = {
    {"empty", L""},
    {"not_markup_nor_file", L"no-such-file.xml"},
    {"unclosed_tag", L"<Window><VerticalLayout"},
    {"mismatched", L"<Window><a></b></Window>"},
    {"bad_attribute", L"<Window><Control width=10/></Window>"},
    {"lone_bracket", L"<"},
};

class SkinBuilderMalformed : public SkinBuilderTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(SkinBuilderMalformed, ReportsWithoutACrash)
{
    CSkinBuilder builder;
    // Each case only requires null and a non-empty message; the exact text is not checked.
    EXPECT_EQ(builder.Create(GetParam().pMarkup, &callback, &manager), nullptr);
    EXPECT_FALSE(builder.GetErrorMessage().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinBuilderMalformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.pName); });

// An id with no matching resource fails with "Resource not found". The second call checks only
// that it returns null.
TEST_F(SkinBuilderTest, MissingResourceFails)
{
    CSkinBuilder builder;
    EXPECT_EQ(builder.Create(4242, L"ZIPRES", nullptr, &manager), nullptr);
    EXPECT_EQ(Narrow(builder.GetErrorMessage()), "Resource not found");
    EXPECT_EQ(builder.Create(70000, L"ZIPRES", nullptr, &manager), nullptr);
}

}  // namespace
