#include "Window/FolderList.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

class FolderListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* pszName : {"beta", "Alpha", "gamma", ".hidden", "beta/inner", "delta"}) {
            fs::create_directories(m_root.File(pszName));
        }
        testsupport::WriteWholeFile(m_root.File("file.txt"), "not a folder");
        fs::create_directories(m_root.File("bad\x1b[31mname"));
        fs::create_directories(m_root.File("broken\xff"));
        fs::create_directory_symlink(m_root.File("gamma"), m_root.File("link"));
    }
    std::wstring Root() const { return platform::Utf8ToWide(m_root.Path()); }
    testsupport::CTempDir m_root;
};

TEST_F(FolderListTest, ListsShowableFoldersSortedIgnoringCase) {
    std::vector<std::wstring> names;
    ASSERT_TRUE(ListSubFolders(Root(), names));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alpha", L"beta", L"delta", L"gamma", L"link"}));
    EXPECT_FALSE(ListSubFolders(Root() + L"/missing", names));
}

TEST_F(FolderListTest, StartsAtTheNearestExistingFolder) {
    EXPECT_EQ(CFolderList(Root() + L"/beta/", 5).Current(), Root() + L"/beta");
    EXPECT_EQ(CFolderList(Root() + L"/beta/not/yet", 5).Current(), Root() + L"/beta");
    EXPECT_EQ(CFolderList(L"relative/path", 5).Current(), L"/");
    EXPECT_EQ(CFolderList(L"", 5).Current(), L"/");
}

TEST_F(FolderListTest, NavigatesDownAndUpKeepingThePlace) {
    CFolderList list(Root(), 2);
    EXPECT_EQ(list.Selection(), -1);
    list.MoveSelection(1);
    EXPECT_EQ(list.Selection(), 0);
    list.MoveSelection(1);
    list.MoveSelection(1);
    EXPECT_EQ(list.Selection(), 2);
    EXPECT_EQ(list.FirstVisible(), 1);  // kept on view
    list.Select(1);
    ASSERT_TRUE(list.OpenSelected());
    EXPECT_EQ(list.Current(), Root() + L"/beta");
    EXPECT_EQ(list.Names(), std::vector<std::wstring>{L"inner"});
    ASSERT_TRUE(list.GoUp());
    EXPECT_EQ(list.Current(), Root());
    EXPECT_EQ(list.Selection(), 1);  // the folder just left
    list.Select(99);
    EXPECT_EQ(list.Selection(), 4);
    EXPECT_EQ(list.FirstVisible(), 3);
    list.Scroll(-10);
    EXPECT_EQ(list.FirstVisible(), 0);
    list.Scroll(10);
    EXPECT_EQ(list.FirstVisible(), 3);
}

TEST_F(FolderListTest, TheRootHasNoParent) {
    CFolderList list(L"/", 5);
    EXPECT_FALSE(list.CanGoUp());
    EXPECT_FALSE(list.GoUp());
    EXPECT_EQ(list.PathOf(-1), L"/");
    list.Select(0);
    EXPECT_EQ(list.PathOf(0).substr(0, 1), L"/");
    EXPECT_EQ(list.PathOf(0).find(L"//"), std::wstring::npos);
}

}  // namespace
