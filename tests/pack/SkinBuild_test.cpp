// The installer's own skin, read from the compiled-in skin archive and built into a control
// tree through a manager on a window without a display, in both reading directions.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Text.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/ManagerSink.h"
#include "tests/support/Sandbox.h"
#include "ui/controls/UITabLayout.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"
#include "ui/core/XmlMarkup.h"

namespace {

// Host without a display that records the width and height of each window area the manager asks
// for. For example, a rect of 0,0,650,360 is stored as 650 by 360, so the test can read the size
// the markup set.
class CSizeRecordingHost : public testsupport::CFakeWindowHost {
public:
    void SetWindowArea(const RECT& rc) override { sizes.push_back(SIZE{rc.right - rc.left, rc.bottom - rc.top}); }
    std::vector<SIZE> sizes;
};

struct SkinCase {
    const char* pName;
    const wchar_t* pMain;
    const wchar_t* pPages[2];
};

// Each case names its main markup and its two page files. pName becomes the suffix of the test
// name through the generator lambda of the instantiation below.
const SkinCase kSkins[] = {
    {"left_to_right", L"skin.xml", {L"home.xml", L"banner.xml"}},
    {"right_to_left", L"skin_rtl.xml", {L"home_rtl.xml", L"banner_rtl.xml"}},
};

// Every named element of the files, name to tag.
void CollectNames(CXmlNode node, std::map<std::wstring, std::wstring>& names)
{
    // Goes through every sibling and recurses into its children, so the whole subtree below the
    // start node is covered. Font elements are left out because their name attribute holds a face
    // name, not a control name. A name that appears again keeps the tag seen last.
    for (; node.IsValid(); node = node.GetSibling()) {
        const std::wstring strTag = node.GetName();
        if (const wchar_t* pName = node.GetAttributeValue(L"name"); pName != nullptr && strTag != L"Font") {
            names[pName] = strTag;
        }
        CollectNames(node.GetChild(), names);
    }
}

// A tag counts as built only when the builder's tag table makes a control for it. That probe
// control is disposed at once, so it never joins a tree.
bool TagIsBuilt(const std::wstring& strTag)
{
    CControlUI* pControl = CSkinBuilder::CreateFromTagTable(strTag.c_str());
    if (pControl == nullptr) return false;
    pControl->Dispose();
    return true;
}

class SkinBuild : public ::testing::TestWithParam<SkinCase> {
protected:
    static void SetUpTestSuite()
    {
        // The font config must be in place before anything loads a font. The final argument 1
        // overwrites any value the environment already has.
        setenv("FONTCONFIG_FILE", testsupport::SourcePath("tests/data/fonts/fonts.conf").c_str(), 1);
        // Loads the compiled-in zip resource once for the whole suite and hands it to the manager,
        // so each Create below can read markup files by name from it. An empty resource stops the
        // suite here.
        const auto bytes = platform::FindResource(platform::kResourceType_Zip, 104);
        ASSERT_FALSE(bytes.empty());
        CUIManager::SetResourceZipData(bytes.data(), bytes.size());
    }

    // The sink is built from the manager in the initializer list, so manager must stay declared
    // before sink. The sink is attached to the host before BindWindow, which lets the host report
    // back from the moment the window is bound.
    SkinBuild() : sink(manager)
    {
        host.SetSink(&sink);
        manager.BindWindow(&host, L"InstallerMainFrame");
    }

    CSizeRecordingHost host;
    CUIManager manager;
    testsupport::CManagerSink sink;
};

TEST_P(SkinBuild, BuildsTheInstallerTree)
{
    CSkinBuilder builder;
    // Creating from the main file applies the window attributes as a side effect. That is why the
    // host already holds a requested size and the manager holds a caption rect and font records
    // before the tree is attached.
    CControlUI* pRoot = builder.Create(GetParam().pMain, nullptr, &manager);
    ASSERT_NE(pRoot, nullptr) << platform::WideToUtf8(builder.GetErrorMessage().GetData());
    EXPECT_STREQ(pRoot->GetTypeName(), L"VerticalLayout");
    ASSERT_FALSE(host.sizes.empty());
    EXPECT_EQ(host.sizes.front().cx, 650);
    EXPECT_EQ(host.sizes.front().cy, 360);
    EXPECT_EQ(manager.GetCaptionRect().bottom, 290);
    EXPECT_TRUE(manager.GetFontRecord(0)->strFaceName == L"Segoe UI Semibold");
    EXPECT_EQ(manager.GetFontRecord(0)->nSize, 26);
    EXPECT_TRUE(manager.GetFontRecord(1)->strFaceName == L"Segoe UI");
    EXPECT_EQ(manager.GetFontRecord(1)->nSize, 14);

    // Attaching the root alone places nothing. The invalidate-and-pump pass runs layout, and the
    // rect checks below depend on it.
    ASSERT_TRUE(manager.AttachRoot(pRoot));
    host.Invalidate(host.GetClientArea());
    host.Pump();

    auto* pSwitch = static_cast<CTabLayoutUI*>(
        manager.FindByName(L"switch") ? manager.FindByName(L"switch")->CastByName(L"TabLayout") : nullptr);
    ASSERT_NE(pSwitch, nullptr);
    ASSERT_EQ(pSwitch->GetCount(), 2);
    EXPECT_EQ(pSwitch->GetSelectedIndex(), 0);
    EXPECT_TRUE(pSwitch->GetItemAt(0)->IsVisible());
    EXPECT_FALSE(pSwitch->GetItemAt(1)->IsVisible());
    // The first page fills the tab layout, which sits below the hidden caption row.
    EXPECT_EQ(pSwitch->GetItemAt(0)->GetRect().right - pSwitch->GetItemAt(0)->GetRect().left, 648);

    // Every named element whose tag the builder knows is found by name with that type; the
    // others are skipped without harm.
    std::map<std::wstring, std::wstring> names;
    // Names are gathered from the main file and both pages of this case. They are read from disk
    // here, not through the manager's archive.
    for (const wchar_t* pFile : {GetParam().pMain, GetParam().pPages[0], GetParam().pPages[1]}) {
        CXmlMarkup markup;
        ASSERT_TRUE(markup.LoadFromFile(pFile)) << platform::WideToUtf8(pFile);
        CollectNames(markup.GetRoot(), names);
    }
    // There are at least 21 names, the same number as the window controls the markup test expects
    // in each variant.
    ASSERT_GE(names.size(), 21u);
    int nBuilt = 0;
    for (const auto& [strName, strTag] : names) {
        CControlUI* pControl = manager.FindByName(strName.c_str());
        // When the builder's table has no control for a tag, an element of that kind must not be
        // findable by name either.
        if (!TagIsBuilt(strTag)) {
            EXPECT_EQ(pControl, nullptr) << platform::WideToUtf8(strName);
            continue;
        }
        ++nBuilt;
        ASSERT_NE(pControl, nullptr) << platform::WideToUtf8(strName);
        EXPECT_EQ(std::wstring(pControl->GetTypeName()), strTag) << platform::WideToUtf8(strName);
    }
    EXPECT_GE(nBuilt, 6);
    for (const wchar_t* pName : {L"switch", L"bottomLayout", L"customLayout", L"lineLayout", L"control_tip", L"banner"}) {
        EXPECT_NE(manager.FindByName(pName), nullptr) << platform::WideToUtf8(pName);
    }

    // Switching to the second page needs one more layout pass before its rects are valid. The
    // banner is expected to be 290 tall, the same as the caption bottom.
    EXPECT_TRUE(pSwitch->SelectItem(1, true));
    host.Invalidate(host.GetClientArea());
    host.Pump();
    ASSERT_NE(manager.FindByName(L"banner"), nullptr);
    EXPECT_EQ(manager.FindByName(L"banner")->GetRect().bottom - manager.FindByName(L"banner")->GetRect().top, 290);
}

INSTANTIATE_TEST_SUITE_P(Skins, SkinBuild, ::testing::ValuesIn(kSkins),
                         [](const auto& info) { return std::string(info.param.pName); });

TEST(SkinBuildResource, ArchiveIsNoMarkupResource)
{
    CSkinBuilder builder;
    // Resource 104 of type ZIPRES is the skin archive, not markup. Create must return null and
    // leave a non-empty error message.
    EXPECT_EQ(builder.Create(104, L"ZIPRES"), nullptr);
    EXPECT_FALSE(builder.GetErrorMessage().IsEmpty());
}

}  // namespace
