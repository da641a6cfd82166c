// The skin archive compiled into the installer: six markup files that the markup reader
// accepts, every image they name present under img/ at the size the markup draws it, and the
// same named controls in both reading directions.
#include <gtest/gtest.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/Text.h"
#include "ui/controls/SkinArchive.h"
#include "ui/core/XmlMarkup.h"

namespace {

// This cap on the bytes read from one archive entry is 1 << 20, that is 1,048,576 bytes.
constexpr std::uint32_t kMaxEntryBytes = 1 << 20;

// These are the attributes whose value names an image. It is either a bare file name or a
// key='value' string.
const wchar_t* const kImageAttributes[] = {L"bkimage",       L"normalimage", L"hotimage",         L"pushedimage",
                                           L"focusedimage",  L"disabledimage", L"selectedimage",  L"selectedhotimage",
                                           L"foreimage",     L"hotforeimage"};

// One image reference as the markup writes it, with where it was found and the size the
// markup gives it (0 when the layout decides).
struct ImageUse {
    std::wstring strFile;
    std::string strWhere;
    int nWidth = 0;
    int nHeight = 0;
};

// Facts build up across every file of one variant. vecIncludes keeps the order in which Include
// elements were met, and LoadVariant relies on that order to find newly added entries.
struct MarkupFacts {
    std::vector<ImageUse> vecImages;
    std::vector<std::wstring> vecIncludes;
    std::set<std::wstring> setNames;
};

class SkinMarkupTest : public ::testing::Test {
protected:
    // The archive comes from the same compiled-in zip resource the installer uses. The ASSERT ends
    // the test before any Read runs on a null archive.
    void SetUp() override {
        const auto bytes = platform::FindResource(platform::kResourceType_Zip, 104);
        m_pArchive.reset(SkinArchive::OpenFromMemory(bytes.data(), bytes.size()));
        ASSERT_TRUE(m_pArchive);
    }

    // Looks the entry up by name to get its index, then reads it by that index. It returns false
    // when the entry is missing or larger than kMaxEntryBytes.
    bool Read(const std::wstring& strName, std::vector<std::uint8_t>& vecData) const {
        int nIndex = -1;
        ArchiveItem item;
        if (m_pArchive->FindItem(strName, false, nIndex, item) != kArchive_Ok) return false;
        return m_pArchive->ReadItem(nIndex, vecData, kMaxEntryBytes) == kArchive_Ok;
    }

    SkinArchivePtr m_pArchive;
};

// wcstol stops at the first character that is not a digit, and it gives 0 when there are no digits
// at all.
int ReadInt(const std::wstring& strText) { return static_cast<int>(std::wcstol(strText.c_str(), nullptr, 10)); }

// Splits on any single character after each number. For example, "2,3,18,19" gives {2,3,18,19}. An
// empty string gives an empty vector. A spot with no digits adds a 0 and stops the parse.
std::vector<int> ReadInts(const std::wstring& strText) {
    std::vector<int> vecValues;
    const wchar_t* p = strText.c_str();
    while (*p) {
        wchar_t* pEnd = nullptr;
        vecValues.push_back(static_cast<int>(std::wcstol(p, &pEnd, 10)));
        if (pEnd == p || !*pEnd) break;
        p = pEnd + 1;
    }
    return vecValues;
}

// The value of key='value' inside an image attribute string, or empty.
std::wstring ImageKey(const std::wstring& strImage, const std::wstring& strKey) {
    // For strImage "file='a.png' dest='0,0,16,16'" and key dest, the value starts right after the
    // six characters dest=' and runs to the next quote, giving "0,0,16,16". With no closing quote,
    // substr takes the rest of the string.
    const std::size_t nStart = strImage.find(strKey + L"='");
    if (nStart == std::wstring::npos) return {};
    const std::size_t nValue = nStart + strKey.size() + 2;
    return strImage.substr(nValue, strImage.find(L'\'', nValue) - nValue);
}

ImageUse DescribeImage(CXmlNode& node, const std::wstring& strImage, const std::string& strWhere) {
    ImageUse use;
    use.strWhere = strWhere;
    // A value with no '=' is the file name itself. Otherwise the file comes from the file key, and
    // it is empty when that key is missing.
    use.strFile = strImage.find(L'=') == std::wstring::npos ? strImage : ImageKey(strImage, L"file");
    const std::vector<int> vecDest = ReadInts(ImageKey(strImage, L"dest"));
    // A four-number dest is the drawn size: 2,3,18,19 gives 16 by 16. Any other dest falls back to
    // the control's width and height attributes, and each size stays 0 when its attribute is
    // absent.
    if (vecDest.size() == 4) {
        use.nWidth = vecDest[2] - vecDest[0];
        use.nHeight = vecDest[3] - vecDest[1];
        return use;
    }
    if (const wchar_t* pWidth = node.GetAttributeValue(L"width")) use.nWidth = ReadInt(pWidth);
    if (const wchar_t* pHeight = node.GetAttributeValue(L"height")) use.nHeight = ReadInt(pHeight);
    return use;
}

void Collect(CXmlNode node, const std::string& strFile, MarkupFacts& facts) {
    for (; node.IsValid(); node = node.GetSibling()) {
        // This label goes into failure messages, in the form of the file name, then the tag in
        // angle brackets, then the attribute.
        const std::string strWhere = strFile + " <" + platform::WideToUtf8(node.GetName()) + ">";
        if (std::wstring(node.GetName()) == L"Include") {
            if (const wchar_t* pSource = node.GetAttributeValue(L"source")) facts.vecIncludes.push_back(pSource);
        }
        // Font is excluded for the same reason as in the build test: its name is a face name.
        if (const wchar_t* pName = node.GetAttributeValue(L"name"); pName && std::wstring(node.GetName()) != L"Font")
            facts.setNames.insert(pName);
        for (const wchar_t* pAttribute : kImageAttributes) {
            if (const wchar_t* pImage = node.GetAttributeValue(pAttribute))
                facts.vecImages.push_back(
                    DescribeImage(node, pImage, strWhere + " " + platform::WideToUtf8(pAttribute)));
        }
        Collect(node.GetChild(), strFile, facts);
    }
}

// Reads four bytes as a big-endian unsigned value. The caller must make sure offset plus 3 is
// inside the vector.
std::uint32_t BigEndian32(const std::vector<std::uint8_t>& vecData, std::size_t nOffset) {
    return (std::uint32_t{vecData[nOffset]} << 24) | (std::uint32_t{vecData[nOffset + 1]} << 16) |
           (std::uint32_t{vecData[nOffset + 2]} << 8) | vecData[nOffset + 3];
}

// Besides the signature, more than 24 bytes are required. That guarantees the width at offset 16
// and the height at offset 20 of a PNG IHDR chunk can be read.
bool IsPng(const std::vector<std::uint8_t>& vecData) {
    static const std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return vecData.size() > 24 && std::equal(std::begin(kSignature), std::end(kSignature), vecData.begin());
}

struct SkinVariant {
    const char* szCase;
    const wchar_t* szMain;
    std::vector<std::wstring> vecIncludes;
};

const SkinVariant kVariants[] = {
    {"left to right", L"skin.xml", {L"home.xml", L"banner.xml"}},
    {"right to left", L"skin_rtl.xml", {L"home_rtl.xml", L"banner_rtl.xml"}},
};

// Reads one variant's three files and everything they name.
::testing::AssertionResult LoadVariant(const SkinMarkupTest& test, const SkinVariant& variant,
                                       const std::function<bool(const std::wstring&, std::vector<std::uint8_t>&)>& read,
                                       MarkupFacts& facts) {
    // vecFiles grows while the loop runs, so it uses an index rather than an iterator, which
    // push_back could invalidate. Includes found in one file are appended and loaded later, in
    // discovery order.
    std::vector<std::wstring> vecFiles = {variant.szMain};
    for (std::size_t i = 0; i < vecFiles.size(); ++i) {
        std::vector<std::uint8_t> vecData;
        if (!read(vecFiles[i], vecData))
            return ::testing::AssertionFailure() << platform::WideToUtf8(vecFiles[i]) << " is not in the archive";
        CXmlMarkup markup;
        if (!markup.LoadFromMem(vecData.data(), vecData.size()))
            return ::testing::AssertionFailure() << platform::WideToUtf8(vecFiles[i]) << " does not parse: "
                                                 << platform::WideToUtf8(markup.GetLastErrorMessage());
        const std::size_t nIncludesBefore = facts.vecIncludes.size();
        // Collection starts at the root's first child, so the root element's own attributes are
        // not gathered.
        Collect(markup.GetRoot().GetChild(), platform::WideToUtf8(vecFiles[i]), facts);
        // Only the includes added by this file are queued. nIncludesBefore keeps earlier ones from
        // being queued twice.
        for (std::size_t n = nIncludesBefore; n < facts.vecIncludes.size(); ++n) vecFiles.push_back(facts.vecIncludes[n]);
    }
    (void)test;
    return ::testing::AssertionSuccess();
}

TEST_F(SkinMarkupTest, BothVariantsParseAndIncludeTheirPages) {
    for (const SkinVariant& variant : kVariants) {
        MarkupFacts facts;
        ASSERT_TRUE(LoadVariant(*this, variant, [this](auto& n, auto& d) { return Read(n, d); }, facts))
            << variant.szCase;
        // The includes must match the variant's page list exactly, in the same order.
        EXPECT_EQ(facts.vecIncludes, variant.vecIncludes) << variant.szCase;
    }
}

TEST_F(SkinMarkupTest, MainFilesDeclareWindowAndFonts) {
    for (const SkinVariant& variant : kVariants) {
        std::vector<std::uint8_t> vecData;
        ASSERT_TRUE(Read(variant.szMain, vecData)) << variant.szCase;
        CXmlMarkup markup;
        ASSERT_TRUE(markup.LoadFromMem(vecData.data(), vecData.size())) << variant.szCase;
        CXmlNode root = markup.GetRoot();
        EXPECT_STREQ(root.GetName(), L"Window");
        EXPECT_STREQ(root.GetAttributeValue(L"size"), L"650,360");
        EXPECT_STREQ(root.GetAttributeValue(L"caption"), L"0,0,0,290");
        std::map<std::wstring, std::wstring> mapFonts;
        // Only direct children of the root are checked for Font. mapFonts is keyed by the id
        // attribute, so a repeated id keeps the last entry.
        for (CXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
            if (std::wstring(node.GetName()) == L"Font")
                mapFonts[node.GetAttributeValue(L"id")] =
                    std::wstring(node.GetAttributeValue(L"name")) + L"/" + node.GetAttributeValue(L"size");
        }
        EXPECT_EQ(mapFonts, (std::map<std::wstring, std::wstring>{{L"0", L"Segoe UI Semibold/26"},
                                                                   {L"1", L"Segoe UI/14"}}))
            << variant.szCase;
    }
}

TEST_F(SkinMarkupTest, EveryImageIsPackedAtTheSizeTheMarkupDrawsIt) {
    std::set<std::wstring> setUsed;
    for (const SkinVariant& variant : kVariants) {
        MarkupFacts facts;
        ASSERT_TRUE(LoadVariant(*this, variant, [this](auto& n, auto& d) { return Read(n, d); }, facts));
        EXPECT_GT(facts.vecImages.size(), 20u) << variant.szCase;
        for (const ImageUse& use : facts.vecImages) {
            std::vector<std::uint8_t> vecData;
            ASSERT_TRUE(Read(use.strFile, vecData)) << use.strWhere << " names a missing image";
            ASSERT_TRUE(IsPng(vecData)) << use.strWhere;
            // A size is compared only when the markup gave one. A 0 means the layout decides, so
            // that dimension goes unchecked.
            if (use.nWidth > 0) EXPECT_EQ(BigEndian32(vecData, 16), static_cast<std::uint32_t>(use.nWidth)) << use.strWhere;
            if (use.nHeight > 0)
                EXPECT_EQ(BigEndian32(vecData, 20), static_cast<std::uint32_t>(use.nHeight)) << use.strWhere;
            std::wstring strName = use.strFile;
            // Backslashes become forward slashes so the name can be compared with the archive's
            // entry names.
            for (wchar_t& c : strName) c = c == L'\\' ? L'/' : c;
            setUsed.insert(strName);
        }
    }
    // Nothing under img/ is dead weight.
    ArchiveItem count;
    // Index -1 fills count.nIndex with the number of entries, which the loop below uses as its
    // bound.
    ASSERT_EQ(m_pArchive->GetItem(-1, count), kArchive_Ok);
    for (int i = 0; i < count.nIndex; ++i) {
        ArchiveItem item;
        ASSERT_EQ(m_pArchive->GetItem(i, item), kArchive_Ok);
        // The rfind with position 0 is a prefix test. Folder entries under img/ are skipped, and
        // only files must be in use.
        if (item.strName.rfind(L"img/", 0) == 0 && !item.IsFolder())
            EXPECT_TRUE(setUsed.count(item.strName)) << platform::WideToUtf8(item.strName) << " is never used";
    }
}

TEST_F(SkinMarkupTest, BothVariantsNameTheSameControls) {
    std::vector<std::set<std::wstring>> vecNames;
    for (const SkinVariant& variant : kVariants) {
        MarkupFacts facts;
        ASSERT_TRUE(LoadVariant(*this, variant, [this](auto& n, auto& d) { return Read(n, d); }, facts));
        vecNames.push_back(facts.setNames);
    }
    const std::set<std::wstring> setWindowControls = {
        L"switch",      L"bottomLayout",  L"label_path",   L"edit_path",         L"btn_browse",
        L"label_tip",   L"minbtn",        L"closebtn",     L"btn_install",       L"btn_start",
        L"control_tip", L"lineLayout",    L"customLayout", L"chk_agree",         L"btn_lisence",
        L"chk_fold",    L"banner",        L"label_install", L"label_progress",   L"progress_download",
        L"btn_hide"};
    // Each variant must name exactly this set of controls, no more and no fewer.
    EXPECT_EQ(vecNames[0], setWindowControls);
    EXPECT_EQ(vecNames[1], setWindowControls);
}

}  // namespace
