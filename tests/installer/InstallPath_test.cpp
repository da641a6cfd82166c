// The install folder from the path box, and which folders the product can go to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Window/InstallPath.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

// A missing trailing '/' is added once, and an empty box stays empty rather than becoming the
// root.
TEST(InstallPath, BoxTextGetsOneSeparatorAtItsEnd)
{
    EXPECT_EQ(InstallPathFromBox(L"/opt/apps"), L"/opt/apps/");
    EXPECT_EQ(InstallPathFromBox(L"/opt/apps/"), L"/opt/apps/");
    EXPECT_EQ(InstallPathFromBox(L"/"), L"/");
    EXPECT_EQ(InstallPathFromBox(L""), L"") << "no folder chosen is not the root folder";
}

// A usable folder is absolute and either exists or is missing only its last part under an existing
// folder. Files, paths below files, a double quote and a line feed are refused, a blank is fine,
// and a drive-letter path is not absolute here.
TEST(InstallPath, UsableFolders)
{
    testsupport::CTempDir temp;
    std::filesystem::create_directories(temp.File("exists/inner"));
    testsupport::WriteWholeFile(temp.File("a-file"), "x");
    // A link to a folder counts as a folder.
    std::filesystem::create_symlink(temp.File("exists"), temp.File("link-to-folder"));
    const std::wstring strRoot = platform::Utf8ToWide(temp.Path());
    struct Row {
        const char* pName;
        std::wstring strPath;
        bool bUsable;
    } rows[] = {
        {"existing folder", strRoot + L"/exists/", true},
        {"existing folder without separator", strRoot + L"/exists", true},
        {"missing last folder under an existing one", strRoot + L"/exists/new/", true},
        {"missing parent folder", strRoot + L"/missing/new/", false},
        {"a file", strRoot + L"/a-file/", false},
        {"below a file", strRoot + L"/a-file/new/", false},
        {"link to a folder", strRoot + L"/link-to-folder/", true},
        {"root folder", L"/", true},
        {"empty", L"", false},
        {"relative", L"apps/", false},
        {"drive letter", L"C:\\Program Files\\", false},
        {"double quote", strRoot + L"/exists/a\"b/", false},
        {"line feed", strRoot + L"/exists/a\nb/", false},
        {"blank in the name", strRoot + L"/exists/My Apps/", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsInstallPathUsable(row.strPath), row.bUsable) << row.pName;
    }
}

}  // namespace
