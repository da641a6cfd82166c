/*
 * Checks how a language manager, started from an unpacked language folder, picks its language from
 * the locale variables and returns texts, product facts and page addresses. A global environment
 * opens the process log once, in a temporary folder, so tests can read what each Init wrote to it.
 * ShippedPack unpacks the built-in pack once for the whole suite, and its tests only read from it.
 * CustomPack writes a small German-only pack for each test to pin down the parsing, placeholder,
 * address and fallback rules. Each test sets the locale before calling Init, because a second Init
 * on the same object picks up changed variables.
 */
#include "common/LanguageManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Window/ResourcePack.h"
#include "common/SystemQueries.h"
#include "log/Log.h"
#include "platform/Sha256.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// The log opens once per process, so this suite opens it in a folder of its own before any test.
class LogInTempFolder : public ::testing::Environment {
public:
    // Runs once, before any test. The folder lives on the heap behind a static pointer so that the
    // static Text can reach it from any test. The log is given the folder's UTF-8 path, widened.
    void SetUp() override {
        s_pDir = new testsupport::CTempDir();
        InitLog(L"pack.log", platform::Utf8ToWide(s_pDir->Path()).c_str());
    }
    // Runs after the last test. Once s_pDir is reset to null, Text must not be called again.
    void TearDown() override {
        delete s_pDir;
        s_pDir = nullptr;
    }
    // Returns the whole log written so far. Callers note its size before an action and take the
    // substring after that point, so they see only the records that action added.
    static std::string Text() { return testsupport::ReadWholeFile(s_pDir->File("pack.log")); }

private:
    // Null until SetUp runs, and null again after TearDown.
    static testsupport::CTempDir* s_pDir;
};
testsupport::CTempDir* LogInTempFolder::s_pDir = nullptr;
// Initialising a namespace-scope constant makes the registration happen before main runs the
// tests. The pointer is never read, hence maybe_unused. Google Test takes ownership of the
// environment it is given.
[[maybe_unused]] const ::testing::Environment* const kLogEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogInTempFolder);

// Clears LC_ALL and LC_MESSAGES first because they take precedence over LANG, as
// LocaleVariablesTakeTheirPrecedence shows, so afterwards only LANG decides. The final 1
// overwrites any LANG that is already set.
void UseLocale(const char* szLocale) {
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", szLocale, 1);
}

void WriteUtf16(const std::string& strPath, const std::wstring& strText) {
    // Creates any missing parent folders before writing, so callers can name paths such as
    // German/text.ini in folders that do not exist yet.
    fs::create_directories(fs::path(strPath).parent_path());
    // Writes the bytes FF FE followed by the text as UTF-16LE. Because this is a void helper, a
    // failed ASSERT_TRUE returns only from the helper, and the calling test goes on.
    ASSERT_TRUE(testsupport::WriteWholeFile(strPath, "\xFF\xFE" + platform::WideToUtf16Le(strText)));
}

// The shipped pack, unpacked once for the whole suite.
class ShippedPack : public ::testing::Test {
protected:
    // The folder path ends in a slash, and every ShippedPack test passes it to Init unchanged. If
    // unpacking fails, the tests still run against whatever folder exists.
    static void SetUpTestSuite() {
        s_pDir = new testsupport::CTempDir();
        s_strFolder = platform::Utf8ToWide(s_pDir->File("language/"));
        ASSERT_TRUE(LoadResZipFile(s_strFolder));
    }
    static void TearDownTestSuite() {
        delete s_pDir;
        s_pDir = nullptr;
    }
    static testsupport::CTempDir* s_pDir;
    static std::wstring s_strFolder;
};
testsupport::CTempDir* ShippedPack::s_pDir = nullptr;
std::wstring ShippedPack::s_strFolder;

TEST_F(ShippedPack, EveryListedLanguageHasItsFolder) {
    struct Case {
        const char* szLocale;
        std::wstring strCode;
        std::wstring strLanguage;
        std::wstring strInstall;
    };
    // Anything after the first space in szLocale is only a note for failure messages. A regional
    // variant keeps its own code but uses its base language's folder; for example, pt_BR gives
    // 1046 and Portuguese. An unlisted locale keeps its code and falls back to English; for
    // example, ja_JP gives 1041 and English. The C locale gives 1033.
    const std::vector<Case> vecCases = {
        {"en_US.UTF-8", L"1033", L"English", L"Install"},
        {"zh_TW.UTF-8", L"1028", L"ChineseTW", L"\u5B89\u88DD"},
        {"fr_FR.UTF-8", L"1036", L"French", L"Installer"},
        {"es_ES.UTF-8", L"3082", L"Spanish", L"Instalar"},
        {"pt_PT.UTF-8", L"2070", L"Portuguese", L"Instalar"},
        {"ar_SA.UTF-8", L"1025", L"Arabic", L"\u062A\u062B\u0628\u064A\u062A"},
        {"pl_PL.UTF-8 (English texts and addresses)", L"1045", L"Polish", L"Install"},
        {"sv_SE.UTF-8", L"1053", L"Swedish", L"Installera"},
        {"nl_NL.UTF-8", L"1043", L"Dutch", L"Installeren"},
        {"de_DE.UTF-8", L"1031", L"German", L"Installieren"},
        {"zh_CN.UTF-8 (not listed)", L"2052", L"English", L"Install"},
        {"pt_BR.UTF-8 (regional variant)", L"1046", L"Portuguese", L"Instalar"},
        {"de_AT.UTF-8 (regional variant)", L"3079", L"German", L"Installieren"},
        {"ja_JP.UTF-8 (not listed)", L"1041", L"English", L"Install"},
        {"C (unknown locale)", L"1033", L"English", L"Install"},
    };
    for (const Case& c : vecCases) {
        // Cuts off the note. For example, "pl_PL.UTF-8 (English texts and addresses)" becomes
        // "pl_PL.UTF-8". When there is no space, find returns npos and the whole string is kept.
        const std::string strLocale = std::string(c.szLocale).substr(0, std::string(c.szLocale).find(' '));
        UseLocale(strLocale.c_str());
        // A fresh manager for each case, so no state carries over from the previous locale.
        LanguageManager lm;
        lm.Init(s_strFolder);
        EXPECT_EQ(lm.GetLanguageCode(), c.strCode) << c.szLocale;
        EXPECT_EQ(lm.GetLanguageName(), c.strLanguage) << c.szLocale;
        // Arabic is the only right-to-left language in the table.
        EXPECT_EQ(lm.IsRightToLeft(), c.strLanguage == L"Arabic") << c.szLocale;
        EXPECT_EQ(lm.GetText(L"STR_INSTALL"), c.strInstall) << c.szLocale;
        // The Polish pack keeps English in its page addresses, as its case note says.
        const std::wstring strAddressLanguage = c.strLanguage == L"Polish" ? L"English" : c.strLanguage;
        EXPECT_EQ(lm.GetLicenceUrl(),
                  L"https://www.norvane.com/producturl?key=license_agreement&pid=169&lang=" + strAddressLanguage)
            << c.szLocale;
        EXPECT_EQ(lm.GetInstalledUrl(),
                  L"https://www.norvane.com/producturl?key=installed&pid=169&lang=" + strAddressLanguage)
            << c.szLocale;
        EXPECT_EQ(lm.GetDownloadUrl(), L"https://dl.norvane.com/vellumpod/norvane-vellumpod_setup.exe") << c.szLocale;
        // Whatever the language, every built-in key must resolve to a non-empty text in which all
        // three placeholders have been replaced.
        for (const auto& [strKey, strBuiltIn] : LanguageManager::BuiltInTexts()) {
            const std::wstring strText = lm.GetText(strKey);
            EXPECT_FALSE(strText.empty()) << c.szLocale << " " << platform::WideToUtf8(strKey);
            for (const wchar_t* szPlaceholder : {L"PRODUCT", L"COLOR", L"BRAND"}) {
                EXPECT_EQ(strText.find(szPlaceholder), std::wstring::npos)
                    << c.szLocale << " " << platform::WideToUtf8(strKey);
            }
        }
    }
}

// The order of precedence is LC_ALL, then LC_MESSAGES, then LANG. LANG stays set to de_DE after
// this test; the other tests call UseLocale before Init, so they do not depend on it.
TEST_F(ShippedPack, LocaleVariablesTakeTheirPrecedence) {
    setenv("LANG", "de_DE.UTF-8", 1);
    setenv("LC_MESSAGES", "fr_FR.UTF-8", 1);
    setenv("LC_ALL", "ar_SA.UTF-8", 1);
    LanguageManager lm;
    lm.Init(s_strFolder);
    EXPECT_EQ(lm.GetLanguageName(), L"Arabic");
    unsetenv("LC_ALL");
    lm.Init(s_strFolder);
    EXPECT_EQ(lm.GetLanguageName(), L"French");
    EXPECT_FALSE(lm.IsRightToLeft());
    unsetenv("LC_MESSAGES");
}

TEST_F(ShippedPack, ProductFactsAndPlaceholders) {
    UseLocale("en_US.UTF-8");
    LanguageManager lm;
    lm.Init(s_strFolder);
    EXPECT_EQ(lm.GetText(L"STR_MESSAGEBOX_TITLE"), L"Norvane Vellumpod Setup");
    EXPECT_EQ(lm.GetText(L"STR_LISENCE"), L"I agree to the {c #3AA0FF}Norvane License Agreement{/c}");
    EXPECT_EQ(lm.GetText(L"STR_START"), L"Start\u00A0Now");
    EXPECT_EQ(lm.GetText(L"STR_MB"), L"MB");
    // An unknown key gives an empty string, not the key itself.
    EXPECT_EQ(lm.GetText(L"STR_NOT_A_KEY"), L"");
    EXPECT_EQ(lm.GetGaTitle(), L"Norvane Vellumpod");
    EXPECT_EQ(lm.GetProductName(), L"Norvane Vellumpod");
    EXPECT_EQ(lm.GetBrandName(), L"Norvane");
    EXPECT_EQ(lm.GetLicenceColor(), L"#3AA0FF");
    EXPECT_EQ(lm.GetExeName(), L"Vellumpod.exe");
    EXPECT_EQ(lm.GetProductSubFolder(), L"Norvane/Norvane Vellumpod/");
    // The executable path is the sub-folder followed by the executable name.
    EXPECT_EQ(lm.GetProductExePath(), L"Norvane/Norvane Vellumpod/Vellumpod.exe");
    EXPECT_TRUE(lm.IsRunAsAdmin());
    EXPECT_EQ(lm.GetDownloadRatio(), 80);
    EXPECT_EQ(lm.GetReadFileTimeout(), 1500);
}

// Arabic has its own unit text. The other listed languages get "MB", presumably from the built-in
// text.
TEST_F(ShippedPack, StorageUnitFallsBackForLanguagesWithoutOne) {
    struct Case {
        const char* szLocale;
        std::wstring strUnit;
    };
    const std::vector<Case> vecCases = {
        {"ar_SA.UTF-8", L"\u0645\u064A\u063A\u0627\u0628\u0627\u064A\u062A"},
        {"de_DE.UTF-8", L"MB"},
        {"sv_SE.UTF-8", L"MB"},
        {"fr_FR.UTF-8", L"MB"},
        {"zh_TW.UTF-8", L"MB"},
    };
    for (const Case& c : vecCases) {
        UseLocale(c.szLocale);
        LanguageManager lm;
        lm.Init(s_strFolder);
        EXPECT_EQ(lm.GetText(L"STR_MB"), c.strUnit) << c.szLocale;
    }
}

TEST_F(ShippedPack, DomainJoinsTheTwoPageAddresses) {
    UseLocale("en_US.UTF-8");
    LanguageManager lm;
    lm.Init(s_strFolder);
    // The domain is appended as "&custom=" plus the domain to the licence and installed addresses
    // only. The download address stays unchanged.
    lm.SetDomain(L"com_id");
    EXPECT_EQ(lm.GetLicenceUrl(),
              L"https://www.norvane.com/producturl?key=license_agreement&pid=169&lang=English&custom=com_id");
    EXPECT_EQ(lm.GetInstalledUrl(),
              L"https://www.norvane.com/producturl?key=installed&pid=169&lang=English&custom=com_id");
    EXPECT_EQ(lm.GetDownloadUrl(), L"https://dl.norvane.com/vellumpod/norvane-vellumpod_setup.exe");
    // Calling Init again clears the domain that was set before.
    lm.Init(s_strFolder);
    EXPECT_EQ(lm.GetDomain(), L"");
}

// The demo build names the demo setup it serves, so every language's download is checked.
TEST_F(ShippedPack, NamesTheSizeAndHashOfTheDemoSetup) {
    // Reads the demo setup program to compute its size and SHA-256. The download size must be the
    // decimal byte count and the hash the hex digest in every listed language.
    std::string strSetup = testsupport::ReadWholeFile(testsupport::BinaryPath("tools/demo-setup/norvane-demo-setup.exe"));
    ASSERT_FALSE(strSetup.empty());
    platform::CSha256 digest;
    digest.Update(strSetup.data(), strSetup.size());
    std::wstring strSha256 = platform::Utf8ToWide(digest.FinishHex());
    for (const char* pszLocale : {"en_US.UTF-8", "ar_SA.UTF-8", "de_DE.UTF-8", "pl_PL.UTF-8", "zh_TW.UTF-8"}) {
        UseLocale(pszLocale);
        LanguageManager lm;
        lm.Init(s_strFolder);
        EXPECT_EQ(lm.GetDownloadSize(), std::to_wstring(strSetup.size())) << pszLocale;
        EXPECT_EQ(lm.GetDownloadSha256(), strSha256) << pszLocale;
    }
}

// A pack written by the test, for the rules the shipped one does not exercise.
class CustomPack : public ::testing::Test {
protected:
    // Each test gets its own m_dir, a German locale, and a language.ini in plain single-byte text.
    // The other files are UTF-16, so both encodings are read.
    void SetUp() override {
        UseLocale("de_DE.UTF-8");
        m_strRoot = m_dir.File("language/");
        fs::create_directories(m_strRoot);
        ASSERT_TRUE(testsupport::WriteWholeFile(m_strRoot + "language.ini", "[Language]\r\n1031=German\r\n"));
    }
    // Each helper prepends its file's section header and overwrites any earlier file, so a later
    // case replaces an earlier one.
    void WriteProduct(const std::wstring& strBody) {
        WriteUtf16(m_strRoot + "productInfo.ini", L"[PRODUCT]\r\n" + strBody);
    }
    void WriteTexts(const std::wstring& strBody) {
        WriteUtf16(m_strRoot + "German/text.ini", L"[LANSTR]\r\n" + strBody);
    }
    void WriteUrls(const std::wstring& strBody) {
        WriteUtf16(m_strRoot + "German/UrlInfo.ini", L"[URL]\r\n" + strBody);
    }
    // Builds a fresh manager on each call, so files rewritten between calls are read anew.
    LanguageManager Load() {
        LanguageManager lm;
        lm.Init(platform::Utf8ToWide(m_strRoot));
        return lm;
    }
    testsupport::CTempDir m_dir;
    std::string m_strRoot;
};

// The passes run in order: PRODUCT, then COLOR, then BRAND, each over the whole text. For example,
// with a product of "My COLOR", the text "PRODUCT" becomes "My COLOR" after the first pass and "My
// red" after the second. A pass does not rescan what it inserted, so "PRODUCT X!" stays. Matching
// is case-sensitive.
TEST_F(CustomPack, PlaceholderPassesRunInOrder) {
    struct Case {
        const char* szCase;
        std::wstring strProduct;
        std::wstring strText;
        std::wstring strExpected;
    };
    const std::vector<Case> vecCases = {
        {"each placeholder", L"STR_PRODUCT_NAME=Pod\r\nSTR_LISENCE_COLOR=#1\r\nSTR_BRAND_NAME=Acme\r\n",
         L"PRODUCT COLOR BRAND", L"Pod #1 Acme"},
        {"repeated", L"STR_PRODUCT_NAME=Pod\r\n", L"PRODUCTPRODUCT", L"PodPod"},
        {"inserted text not rescanned by its own pass", L"STR_PRODUCT_NAME=PRODUCT X\r\n", L"PRODUCT!", L"PRODUCT X!"},
        {"later pass scans inserted text", L"STR_PRODUCT_NAME=My COLOR\r\nSTR_LISENCE_COLOR=red\r\n", L"PRODUCT",
         L"My red"},
        {"empty product and colour", L"", L"[PRODUCT|COLOR]", L"[|]"},
        {"empty brand becomes Norvane", L"STR_BRAND_NAME=\r\n", L"BRAND", L"Norvane"},
        {"case matters", L"STR_PRODUCT_NAME=Pod\r\n", L"Product product", L"Product product"},
    };
    for (const Case& c : vecCases) {
        WriteProduct(c.strProduct);
        WriteTexts(L"STR_X=" + c.strText + L"\r\n");
        EXPECT_EQ(Load().GetText(L"STR_X"), c.strExpected) << c.szCase;
    }
}

// The key is what comes before the first "=", and the value is everything after it, further "="
// signs included. A line with no "=" gives an empty value. A character outside the basic plane
// survives as a UTF-16 surrogate pair. Keys missing from the file fall back to the built-in texts.
TEST_F(CustomPack, TextLinesSplitAtTheFirstEquals) {
    WriteProduct(L"");
    WriteTexts(L"STR_X=a=b\r\nSTR_NOVALUE\r\nSTR_INSTALL=Los\r\nSTR_WIDE=\U0001F600 \u062A\r\n");
    const LanguageManager lm = Load();
    EXPECT_EQ(lm.GetText(L"STR_X"), L"a=b");
    EXPECT_EQ(lm.GetText(L"STR_NOVALUE"), L"");
    EXPECT_EQ(lm.GetText(L"STR_INSTALL"), L"Los");
    EXPECT_EQ(lm.GetText(L"STR_WIDE"), L"\U0001F600 \u062A");
    EXPECT_EQ(lm.GetText(L"STR_BROWSE"), L"Browse");
    EXPECT_EQ(lm.GetText(L"STR_STORAGE"), L"Insuficient storage. Storage required:");
}

// Only the exact value "0" turns the flag off. "00", an empty value and a missing key all give
// true.
TEST_F(CustomPack, RunAsAdminIsFalseOnlyForZero) {
    struct Case {
        const char* szCase;
        std::wstring strBody;
        bool bExpected;
    };
    const std::vector<Case> vecCases = {
        {"zero", L"STR_RUN_AS_ADMIN=0\r\n", false}, {"one", L"STR_RUN_AS_ADMIN=1\r\n", true},
        {"yes", L"STR_RUN_AS_ADMIN=yes\r\n", true}, {"double zero", L"STR_RUN_AS_ADMIN=00\r\n", true},
        {"empty", L"STR_RUN_AS_ADMIN=\r\n", true},  {"missing", L"", true},
    };
    for (const Case& c : vecCases) {
        WriteProduct(c.strBody);
        EXPECT_EQ(Load().IsRunAsAdmin(), c.bExpected) << c.szCase;
    }
}

// The domain is added only when the domain is non-empty and the address contains "key=" anywhere;
// "monkey=" matches too. The domain is appended as given, so a line feed is kept.
TEST_F(CustomPack, DomainRuleTable) {
    struct Case {
        const char* szCase;
        std::wstring strAddress;
        std::wstring strDomain;
        std::wstring strExpected;
    };
    const std::vector<Case> vecCases = {
        {"with key and domain", L"https://h/p?key=a", L"abc", L"https://h/p?key=a&custom=abc"},
        {"no domain", L"https://h/p?key=a", L"", L"https://h/p?key=a"},
        {"no key", L"https://h/p?id=a", L"abc", L"https://h/p?id=a"},
        {"empty address", L"", L"abc", L""},
        {"key= anywhere", L"https://h/monkey=1", L"x", L"https://h/monkey=1&custom=x"},
        {"domain with line feed kept", L"https://h/?key=1", L"a\nb", L"https://h/?key=1&custom=a\nb"},
    };
    WriteProduct(L"");
    for (const Case& c : vecCases) {
        // The same address goes under both keys, so both getters must give the same result.
        WriteUrls(L"STR_LICENCE_URL=" + c.strAddress + L"\r\nSTR_INSTALL_URL=" + c.strAddress + L"\r\n");
        LanguageManager lm = Load();
        lm.SetDomain(c.strDomain);
        EXPECT_EQ(lm.GetLicenceUrl(), c.strExpected) << c.szCase;
        EXPECT_EQ(lm.GetInstalledUrl(), c.strExpected) << c.szCase;
    }
}

TEST_F(CustomPack, DownloadAddressFollowsTheSystemWidth) {
    WriteProduct(L"");
    WriteUrls(L"STR_DOWN_URL=https://h/32.exe\r\nSTR_DOWN_URL_X64=https://h/64.exe\r\n");
    // On a 64-bit system the X64 address is chosen; otherwise the plain one is.
    EXPECT_EQ(Load().GetDownloadUrl(), IsWindows64Bit() ? L"https://h/64.exe" : L"https://h/32.exe");
    // With no size or hash entries in the file, both values are empty.
    EXPECT_EQ(Load().GetDownloadSize(), L"");
    EXPECT_EQ(Load().GetDownloadSha256(), L"");
}

// Size and hash are read from the chosen address's key with _SIZE or _SHA256 added, so a 64-bit
// system gives 64 and bb, and any other gives 32 and aa.
TEST_F(CustomPack, SetupSizeAndHashBelongToTheChosenAddress) {
    WriteProduct(L"");
    WriteUrls(L"STR_DOWN_URL=https://h/32.exe\r\nSTR_DOWN_URL_SIZE=32\r\nSTR_DOWN_URL_SHA256=aa\r\n"
              L"STR_DOWN_URL_X64=https://h/64.exe\r\nSTR_DOWN_URL_X64_SIZE=64\r\nSTR_DOWN_URL_X64_SHA256=bb\r\n");
    LanguageManager lm = Load();
    EXPECT_EQ(lm.GetDownloadSize(), IsWindows64Bit() ? L"64" : L"32");
    EXPECT_EQ(lm.GetDownloadSha256(), IsWindows64Bit() ? L"bb" : L"aa");
}

// The executable path joins DIR1, DIR2 and the executable name with "/", leaving out empty levels.
// For example, only DIR2 and p.exe give "B/p.exe".
TEST_F(CustomPack, SubFolderLeavesOutEmptyLevels) {
    struct Case {
        const char* szCase;
        std::wstring strBody;
        std::wstring strExpected;
    };
    const std::vector<Case> vecCases = {
        {"both", L"STR_DIR1_NAME=A\r\nSTR_DIR2_NAME=B\r\nSTR_EXE_NAME=p.exe\r\n", L"A/B/p.exe"},
        {"second only", L"STR_DIR2_NAME=B\r\nSTR_EXE_NAME=p.exe\r\n", L"B/p.exe"},
        {"first only", L"STR_DIR1_NAME=A\r\nSTR_EXE_NAME=p.exe\r\n", L"A/p.exe"},
        {"none", L"STR_EXE_NAME=p.exe\r\n", L"p.exe"},
    };
    for (const Case& c : vecCases) {
        WriteProduct(c.strBody);
        EXPECT_EQ(Load().GetProductExePath(), c.strExpected) << c.szCase;
    }
}

TEST_F(CustomPack, MissingOrBrokenFilesGiveTheBuiltInTexts) {
    struct Case {
        const char* szCase;
        std::string strTextBytes;
    };
    // An empty string means the file is not written at all, so the single byte 01 stands for an
    // empty file. The odd-count case ends with half of a UTF-16 unit.
    const std::vector<Case> vecCases = {
        {"missing", ""},
        {"empty file", "\x01"},
        {"only a byte-order mark", "\xFF\xFE"},
        {"odd byte count", "\xFF\xFE[\0L\0A\0N\0S\0T\0R\0]\0\r"s},
        {"no section", "\xFF\xFEX\0=\0Y\0"s},
    };
    for (const Case& c : vecCases) {
        // Removes the German folder so that the previous case's file cannot remain.
        fs::remove_all(m_strRoot + "German");
        if (!c.strTextBytes.empty()) {
            fs::create_directories(m_strRoot + "German");
            const std::string strBytes = c.strTextBytes == "\x01" ? std::string() : c.strTextBytes;
            ASSERT_TRUE(testsupport::WriteWholeFile(m_strRoot + "German/text.ini", strBytes));
        }
        const LanguageManager lm = Load();
        // The name still comes from language.ini, even when text.ini cannot be used.
        EXPECT_EQ(lm.GetLanguageName(), L"German") << c.szCase;
        for (const auto& [strKey, strText] : LanguageManager::BuiltInTexts()) {
            // The product file is empty, so PRODUCT and COLOR become empty and BRAND becomes the
            // default brand name.
            std::wstring strExpected = strText;
            ReplaceAll(strExpected, L"PRODUCT", L"");
            ReplaceAll(strExpected, L"COLOR", L"");
            ReplaceAll(strExpected, L"BRAND", L"Norvane");
            EXPECT_EQ(lm.GetText(strKey), strExpected) << c.szCase << " " << platform::WideToUtf8(strKey);
        }
        // There is no UrlInfo.ini, so both addresses are empty.
        EXPECT_EQ(lm.GetLicenceUrl(), L"") << c.szCase;
        EXPECT_EQ(lm.GetDownloadUrl(), L"") << c.szCase;
    }
}

TEST_F(CustomPack, EveryUnusableTextFileIsLogged) {
    struct Case {
        const char* szCase;
        std::string strTextBytes;
        const char* szRecord;
    };
    // A missing file gives a "cannot read" record. Every other unusable file gives a "no [LANSTR]
    // entries" record. Each record is followed by the file's full path.
    const std::vector<Case> vecCases = {
        {"missing", "", "ERR: cannot read "},
        {"empty file", "\x01", "ERR: no [LANSTR] entries in "},
        {"only a byte-order mark", "\xFF\xFE", "ERR: no [LANSTR] entries in "},
        {"no section", "\xFF\xFE[\0X\0]\0\r\0\n\0X\0=\0Y\0"s, "ERR: no [LANSTR] entries in "},
        {"empty section", "\xFF\xFE[\0L\0A\0N\0S\0T\0R\0]\0"s, "ERR: no [LANSTR] entries in "},
    };
    for (const Case& c : vecCases) {
        fs::remove_all(m_strRoot + "German");
        if (!c.strTextBytes.empty()) {
            fs::create_directories(m_strRoot + "German");
            const std::string strBytes = c.strTextBytes == "\x01" ? std::string() : c.strTextBytes;
            ASSERT_TRUE(testsupport::WriteWholeFile(m_strRoot + "German/text.ini", strBytes));
        }
        // Measures the log before loading, so that only this Load's records are searched.
        const std::size_t nBefore = LogInTempFolder::Text().size();
        const LanguageManager lm = Load();
        const std::string strNew = LogInTempFolder::Text().substr(nBefore);
        EXPECT_NE(strNew.find(c.szRecord + m_strRoot + "German/text.ini"), std::string::npos)
            << c.szCase << "\n" << strNew;
        EXPECT_EQ(lm.GetText(L"STR_INSTALL"), L"Install") << c.szCase;
    }
}

// With no pack at all, the name falls back to English and the layout stays left-to-right, but the
// code still comes from the locale: 1025. Product values are empty, which leaves " Setup" with its
// leading space, and the brand is the default.
TEST(LanguageManagerWithoutPack, EverythingFallsBack) {
    UseLocale("ar_SA.UTF-8");
    testsupport::CTempDir dir;
    LanguageManager lm;
    lm.Init(platform::Utf8ToWide(dir.File("nothing/")));
    EXPECT_EQ(lm.GetLanguageName(), L"English");
    EXPECT_FALSE(lm.IsRightToLeft());
    EXPECT_EQ(lm.GetLanguageCode(), L"1025");
    EXPECT_EQ(lm.GetText(L"STR_MESSAGEBOX_TITLE"), L" Setup");
    EXPECT_EQ(lm.GetText(L"STR_LISENCE"), L"I've read and agreed to {c }Norvane License Agreement{/c}");
    EXPECT_EQ(lm.GetProductSubFolder(), L"");
    EXPECT_TRUE(lm.IsRunAsAdmin());
}

// ReplaceAll returns the number of replacements. Replaced text is not rescanned: "aa" with a
// replaced by aa gives "aaaa" and a count of 2. An empty pattern changes nothing and returns 0.
TEST(ReplaceAllCount, Table) {
    struct Case {
        const char* szCase;
        std::wstring strText, strFrom, strTo, strExpected;
        int nCount;
    };
    const std::vector<Case> vecCases = {
        {"none", L"abc", L"x", L"y", L"abc", 0},
        {"growing", L"aa", L"a", L"aa", L"aaaa", 2},
        {"shrinking", L"abab", L"ab", L"", L"", 2},
        {"empty pattern", L"abc", L"", L"y", L"abc", 0},
    };
    for (const Case& c : vecCases) {
        std::wstring strText = c.strText;
        EXPECT_EQ(ReplaceAll(strText, c.strFrom, c.strTo), c.nCount) << c.szCase;
        EXPECT_EQ(strText, c.strExpected) << c.szCase;
    }
}

}  // namespace
