/*
 * Exercises the process-wide log through its public calls and macros: where records go depending
 * on when InitLog is called, the record layout, levels, wide formatting, the fault record that
 * replaces unformattable text, API error records, rollover and the assert reporter. Because the
 * log opens once per process, each scenario runs in a forked child through RunInChild, and the
 * parent reads the resulting files afterwards. The fixture clears the default log folder before
 * and after every test, so one test's file never counts for another.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "log/Log.h"
#include "log/LogCategory.h"
#include "platform/Text.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// The log is process-wide and opens once, so every scenario runs in a child process of its own.
int RunInChild(const std::function<void()>& scenario) {
    // Flushing before fork keeps stdio text buffered in the parent from being written a second
    // time by the child.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        scenario();
        std::fflush(nullptr);
        // _exit skips static destructors and atexit handlers, so the child never runs the test
        // framework's own shutdown.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A normal exit gives its code and a signal gives 128 plus its number, so a crash in the
    // scenario shows up as nonzero.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(DefaultFolder()); }
    void TearDown() override { fs::remove_all(DefaultFolder()); }

    static std::string DefaultFolder() { return platform::WideToUtf8(LogDefaultFolder()); }
    // The default log file is named after the log category and sits inside the default folder.
    static std::string DefaultFile() { return DefaultFolder() + "/" + LogCategoryName() + ".log"; }
    std::wstring Folder(const std::string& name) const { return platform::Utf8ToWide(m_temp.File(name)); }
    static std::vector<std::string> Messages(const std::string& path) {
        // Each record is "date time message\n " with the blank opening the next line.
        std::vector<std::string> messages;
        // The optional leading blank matches the one left by the previous record's line end. Lines
        // that do not start with a time stamp, such as the empty line after a message ending in a
        // newline, are skipped.
        static const std::regex kRecord(R"(^ ?\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} (.*)$)");
        std::istringstream in(testsupport::ReadWholeFile(path));
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (std::regex_match(line, match, kRecord)) messages.push_back(match[1]);
        }
        return messages;
    }

    testsupport::CTempDir m_temp;
};

TEST_F(LogTest, CategoryIsTheFileNameUpToItsFirstDot) {
    // Only the file name's text before its first dot counts; dots in the folder names do not.
    EXPECT_EQ(LogCategoryOfPath(L"/x/setup.exe"), "setup");
    EXPECT_EQ(LogCategoryOfPath(L"/x/a.b.exe"), "a");
    EXPECT_EQ(LogCategoryOfPath(L"/x.y/norvane-web-setup"), "norvane-web-setup");
}

TEST_F(LogTest, RecordLayoutIsDateBlankMessageLineEndBlank) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"norvane_down.log", folder.c_str());
                  LOG_INFO("one %d", 1);
                  LOG_INFO("two");
              }),
              0);
    const std::string text = testsupport::ReadWholeFile(m_temp.File("log/norvane_down.log"));
    // Matching the whole text proves nothing else is written: a 23-character time stamp with
    // milliseconds, a blank, the message, and then a line end plus the blank that opens the next
    // record, even after the last one.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} one 1\n )"
                                                  R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3} two\n )")))
        << text;
}

TEST_F(LogTest, EmptyOrNullFormatWritesNothingAndOpensNothing) {
    ASSERT_EQ(RunInChild([] {
                  // The format here is non-empty and only its result is empty; the file ends up
                  // existing at zero bytes.
                  LOG_INFO("%s", "");
              }),
              0);
    EXPECT_TRUE(fs::exists(DefaultFile())) << "an empty message still opens the log";
    EXPECT_EQ(fs::file_size(DefaultFile()), 0u);
    fs::remove_all(DefaultFolder());
    ASSERT_EQ(RunInChild([] {
                  // A null or empty format string, by contrast, does not even create the default
                  // folder.
                  WriteLog("f", __FILE__, __LINE__, kLogInfo, nullptr);
                  WriteLogW("f", __FILE__, __LINE__, kLogInfo, L"");
              }),
              0);
    EXPECT_FALSE(fs::exists(DefaultFolder()));
}

TEST_F(LogTest, RecordBeforeInitGoesToTheDefaultPlaceAndLaterInitChangesNothing) {
    const std::wstring other = Folder("other");
    ASSERT_EQ(RunInChild([&] {
                  // Logging before InitLog settles the log at the default place, and the later
                  // InitLog neither moves it nor creates its own file.
                  LOG_INFO("early");
                  InitLog(L"norvane_down.log", other.c_str());
                  LOG_INFO("late");
              }),
              0);
    EXPECT_EQ(Messages(DefaultFile()), (std::vector<std::string>{"early", "late"}));
    EXPECT_FALSE(fs::exists(m_temp.File("other/norvane_down.log")));
}

TEST_F(LogTest, FirstInitWins) {
    const std::wstring first = Folder("first/deep/Log");
    const std::wstring second = Folder("second");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"a.log", first.c_str());
                  // The second InitLog is ignored so completely that its folder is never made,
                  // while the first one's nested folders are all created.
                  InitLog(L"b.log", second.c_str());
                  LOG_INFO("record");
              }),
              0);
    EXPECT_EQ(Messages(m_temp.File("first/deep/Log/a.log")), std::vector<std::string>{"record"});
    EXPECT_FALSE(fs::exists(m_temp.File("second")));
}

TEST_F(LogTest, OnlyLevelsZeroToThreeAreWritten) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"l.log", folder.c_str());
                  // Levels outside 0 to 3 are dropped, so -1, 4 and 100 leave no record.
                  for (int level : {-1, 0, 1, 2, 3, 4, 100}) WriteLog("f", __FILE__, __LINE__, level, "level %d", level);
              }),
              0);
    EXPECT_EQ(Messages(m_temp.File("log/l.log")),
              (std::vector<std::string>{"level 0", "level 1", "level 2", "level 3"}));
}

TEST_F(LogTest, WideRecordsTakeWideStringsAndAreStoredAsUtf8) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"w.log", folder.c_str());
                  // In the wide format, %s takes a wide string and %hs a narrow one; the expected
                  // bytes are the UTF-8 form of the whole record.
                  LOG_INFOW(L"Language Code:%s|%d|%hs", L"\u0639\u0631\u0628\u064a \u4e2d\u6587", 1025, "narrow");
              }),
              0);
    EXPECT_EQ(Messages(m_temp.File("log/w.log")),
              std::vector<std::string>{"Language Code:\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a \xe4\xb8\xad\xe6\x96\x87|1025|narrow"});
}

TEST_F(LogTest, TrailingLineEndLeavesABlankLine) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"n.log", folder.c_str());
                  LOG_INFO("ends in newline\n");
                  LOG_INFO("next");
              }),
              0);
    const std::string text = testsupport::ReadWholeFile(m_temp.File("log/n.log"));
    // The message's own newline, plus the record's line end and blank, gives two newlines before
    // the next record's blank.
    EXPECT_NE(text.find("ends in newline\n\n "), std::string::npos) << text;
}

TEST_F(LogTest, UnformattableRecordBecomesTheFaultRecord) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  std::setlocale(LC_ALL, "C");
                  InitLog(L"f.log", folder.c_str());
                  // A narrow argument that is no text in the C locale cannot be widened.
                  WriteLogW("CHttpDownload::CheckParam", "/src/download/HttpDownload.cpp", 42, kLogInfo, L"bad %hs",
                            "\xff\xfe");
              }),
              0);
    // The whole record is replaced: the source path is cut to its base name, and the function is
    // written as passed.
    EXPECT_EQ(Messages(m_temp.File("log/f.log")),
              std::vector<std::string>{
                  "[HttpDownload.cpp:42][CHttpDownload::CheckParam] ***Fatal Error Check,Please Fix it!***"});
}

// Stands for the downloader's class: the fault record names class and function as written.
class CHttpDownload {
public:
    static int CheckParam(const std::string& /*unused*/) {
        // It adds one because the log call is on the next line, so the returned number is that
        // call's line.
        const int line = __LINE__ + 1;
        LOG_INFOW(L"bad %hs", "\xff\xfe");
        return line;
    }
    bool OpenSession() {
        LOG_API_ERROR("connect", 111, nullptr);
        return false;
    }
};

TEST_F(LogTest, FaultRecordThroughTheMacroNamesClassAndFunction) {
    const std::wstring folder = Folder("log");
    int line = 0;
    ASSERT_EQ(RunInChild([&] {
                  std::setlocale(LC_ALL, "C");
                  InitLog(L"f.log", folder.c_str());
                  // The child has its own copy of memory, so line set here never reaches the
                  // parent; it travels through a file instead.
                  line = CHttpDownload::CheckParam("");
                  testsupport::WriteWholeFile(m_temp.File("line"), std::to_string(line));
              }),
              0);
    EXPECT_EQ(Messages(m_temp.File("log/f.log")),
              std::vector<std::string>{"[Log_test.cpp:" + testsupport::ReadWholeFile(m_temp.File("line")) +
                                       "][CHttpDownload::CheckParam] ***Fatal Error Check,Please Fix it!***"});
}

TEST_F(LogTest, ApiErrorThroughTheMacroNamesClassAndFunction) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"e.log", folder.c_str());
                  CHttpDownload().OpenSession();
              }),
              0);
    const std::vector<std::string> messages = Messages(m_temp.File("log/e.log"));
    ASSERT_EQ(messages.size(), 1u);
    // One record carries the thread marker and number, the class and function the macro found, the
    // call name, the code and the system's text for that code.
    EXPECT_TRUE(std::regex_match(messages[0], std::regex(R"(\[Thread\]\[\d+\] \[CHttpDownload::OpenSession\]call connect fail 111, Connection refused)")))
        << messages[0];
}

TEST(QualifiedFunctionName, KeepsClassAndFunctionOnly) {
    struct Row {
        const char* name;
        const char* signature;
        const char* expected;
    } rows[] = {
        {"member", "bool CHttpDownload::CheckParam()", "CHttpDownload::CheckParam"},
        {"already qualified", "CHttpDownload::CheckParam", "CHttpDownload::CheckParam"},
        {"parameters and const", "int CBaseRequest::Read(char*, int) const", "CBaseRequest::Read"},
        {"constructor", "CHttpDownload::CHttpDownload(HttpDownloadParam&, HttpDownloadCallback)",
         "CHttpDownload::CHttpDownload"},
        {"destructor", "virtual CBaseRequest::~CBaseRequest()", "CBaseRequest::~CBaseRequest"},
        {"static member", "static bool CX::Y(int)", "CX::Y"},
        {"pointer result", "const char* platform::Name(int)", "platform::Name"},
        {"template result", "std::map<int, std::basic_string<char> > CX::Table()", "CX::Table"},
        {"template arguments", "void CArray<T>::Add(T) [with T = int]", "CArray<T>::Add"},
        {"unnamed namespace (gcc)", "void {anonymous}::Helper(int)", "Helper"},
        {"unnamed namespace (clang)", "void (anonymous namespace)::CX::Helper(int)", "CX::Helper"},
        {"lambda", "CHttpDownload::DownLoadContent()::<lambda(int)>", "CHttpDownload::DownLoadContent"},
        {"call operator", "bool CX::operator()(int) const", "CX::operator()"},
        {"less operator", "bool CX::operator<(const CX&) const", "CX::operator<"},
        {"star operator", "CX& CX::operator*=(int)", "CX::operator*="},
        {"free function", "int main()", "main"},
    };
    // Return types, storage words, parameters, const, template bindings, lambda suffixes and
    // unnamed namespace markers are cut, while operator names keep their symbols. For example, int
    // CBaseRequest::Read(char*, int) const becomes CBaseRequest::Read.
    for (const Row& row : rows) EXPECT_EQ(QualifiedFunctionName(row.signature), row.expected) << row.name;
}

TEST_F(LogTest, ApiErrorCarriesThreadCallCodeAndSystemText) {
    const std::wstring folder = Folder("log");
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"e.log", folder.c_str());
                  // The third argument turns a code into text and the fourth names the function;
                  // null for both gives the system's text and no bracketed name.
                  ShowApiError("open", 2, nullptr, nullptr);
                  ShowApiError("connect", 111, nullptr, "CWinHttpRequest::ConnectSession");
                  ShowApiError("custom", 7, [](unsigned long code) { return "table text " + std::to_string(code); },
                               "X::Y");
              }),
              0);
    const std::vector<std::string> messages = Messages(m_temp.File("log/e.log"));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_TRUE(std::regex_match(messages[0], std::regex(R"(\[Thread\]\[\d+\] call open fail 2, No such file or directory)")))
        << messages[0];
    EXPECT_TRUE(std::regex_match(messages[1],
                                 std::regex(R"(\[Thread\]\[\d+\] \[CWinHttpRequest::ConnectSession\]call connect fail 111, Connection refused)")))
        << messages[1];
    EXPECT_TRUE(std::regex_match(messages[2], std::regex(R"(\[Thread\]\[\d+\] \[X::Y\]call custom fail 7, table text 7)")))
        << messages[2];
}

TEST_F(LogTest, ConcurrentFirstRecordsOpenTheLogOnce) {
    // Eight threads of 200 records must leave all 1600 in one default file; any record lost while
    // the threads race to open the log shows up as fewer.
    constexpr int kThreads = 8;
    constexpr int kRecords = 200;
    ASSERT_EQ(RunInChild([&] {
                  std::vector<std::thread> threads;
                  for (int t = 0; t < kThreads; ++t) {
                      threads.emplace_back([t] {
                          for (int i = 0; i < kRecords; ++i) LOG_INFO("thread %d record %d", t, i);
                      });
                  }
                  for (auto& thread : threads) thread.join();
              }),
              0);
    EXPECT_EQ(Messages(DefaultFile()).size(), static_cast<std::size_t>(kThreads * kRecords));
}

TEST_F(LogTest, RollsOverOnceTheFileReachesTenMebibytesKeepingOneBackup) {
    const std::wstring folder = Folder("log");
    // Each record is about 1032 bytes: a 23-character time stamp, a blank, five digits, a blank,
    // 1000 letters, and the line end with its blank. 25000 records make about 25.8 million bytes,
    // more than twice 10485760, so the log rolls at least twice and only one backup may remain.
    const std::string record(1000, 'r');
    ASSERT_EQ(RunInChild([&] {
                  InitLog(L"r.log", folder.c_str());
                  for (int i = 0; i < 25000; ++i) LOG_INFO("%05d %s", i, record.c_str());
              }),
              0);
    const std::string current = m_temp.File("log/r.log");
    const std::string backup = current + ".1";
    ASSERT_TRUE(fs::exists(backup));
    EXPECT_FALSE(fs::exists(current + ".2"));
    EXPECT_GE(fs::file_size(backup), 10485760u);
    // 1100 is just above one record's size, so this bound shows the roll came right after the
    // record that crossed 10485760 bytes.
    EXPECT_LT(fs::file_size(backup), 10485760u + 1100u) << "rolled right after the record that crossed the limit";
    const std::vector<std::string> older = Messages(backup);
    const std::vector<std::string> newer = Messages(current);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    // No record is lost across the roll: the current file starts with the number after the
    // backup's last one and ends with the last number written.
    EXPECT_EQ(std::stoi(newer.front().substr(0, 5)), std::stoi(older.back().substr(0, 5)) + 1);
    EXPECT_EQ(std::stoi(newer.back().substr(0, 5)), 24999);
}

TEST_F(LogTest, UnwritableFolderLosesRecordsQuietly) {
    // A plain file named file sits where a folder is needed, so file/Log cannot be made; the child
    // must still end with code 0.
    testsupport::WriteWholeFile(m_temp.File("file"), "x");
    const std::wstring folder = Folder("file/Log");
    EXPECT_EQ(RunInChild([&] {
                  InitLog(L"x.log", folder.c_str());
                  LOG_INFO("lost");
              }),
              0);
}

TEST(Assert, ReportsOnStandardErrorUntilAPresenterExists) {
    ::testing::internal::CaptureStderr();
    ShowAssert(true, "never", "F", 1);
    // A failing check writes the expression, the function, the line, the question line and the
    // formatted extra message to standard error while no presenter is set.
    ShowAssert(false, "nSize > 0", "CHttpDownload::Download", 77, "size %d", -3);
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("Assert(nSize > 0);\n (in function CHttpDownload::Download,at line 77)\n is Debug?\nsize -3\n"),
              std::string::npos)
        << output;

    // These are static so the lambda can reach them without capturing anything.
    static std::wstring s_text;
    static std::wstring s_caption;
    SetAssertPresenter([](const std::wstring& text, const std::wstring& caption) {
        s_text = text;
        s_caption = caption;
        return false;
    });
    ShowAssert(false, "ok", "G", 2);
    // This test runs in the test process itself, so the presenter is removed again for later
    // tests.
    SetAssertPresenter(nullptr);
    EXPECT_EQ(s_caption, L"AssertError!");
    // With no extra message the text ends in an empty line, hence the two line ends.
    EXPECT_EQ(s_text, L"Assert(ok);\n (in function G,at line 2)\n is Debug?\n\n");
}

}  // namespace
