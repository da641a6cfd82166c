/*
 * Passes formatted messages to the root log4cpp category, whose one rolling file appender carries
 * the category's name and is added by InitLog or, with the default folder and name, by the first
 * write. The appender's presence is the only open flag: the open lock keeps two first writes from
 * adding two appenders, and the write lock keeps appends from racing the roll-over. A message that
 * cannot be formatted, or whose formatting or writing throws, is replaced by a fault record naming
 * the file, line and function.
 */
#include "log/Log.h"

#include <log4cpp/Category.hh>
#include <log4cpp/PatternLayout.hh>
#include <log4cpp/Priority.hh>
#include <log4cpp/RollingFileAppender.hh>

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string_view>

#include "common/SystemQueries.h"
#include "log/LogCategory.h"
#include "platform/Path.h"
#include "platform/Text.h"

namespace {

constexpr std::size_t kMaxLogFileSize = 10485760;
// One rolled-over file is kept beside the current one.
constexpr unsigned int kBackupFiles = 1;
constexpr unsigned int kLogFileMode = 0644;
// The text as readers of the log search for it, spacing and punctuation included.
constexpr const char* kFaultText = "***Fatal Error Check,Please Fix it!***";

// A function-local static is built on first use, so the lock exists whenever the first write
// comes.
std::mutex& OpenLock() {
    static std::mutex lock;
    return lock;
}

// Serialises appends: the rolling appender's size check and roll-over are not atomic.
std::mutex& WriteLock() {
    static std::mutex lock;
    return lock;
}

bool IsLogOpen() {
    return log4cpp::Category::getRoot().getAppender(LogCategoryName()) != nullptr;
}

void OpenLockedIfClosed() {
    std::lock_guard<std::mutex> guard(OpenLock());
    if (!IsLogOpen()) InitLog(nullptr, nullptr);
}

// level must be 0 to 3, since it indexes the table; PassToLog checks the range first.
log4cpp::Priority::Value PriorityOfLevel(int level) {
    static constexpr log4cpp::Priority::Value kPriorities[] = {
        log4cpp::Priority::DEBUG, log4cpp::Priority::INFO, log4cpp::Priority::WARN, log4cpp::Priority::ERROR};
    return kPriorities[level];
}

void PassToLog(int level, const std::string& message) {
    // The log is opened even for a message that is then dropped.
    OpenLockedIfClosed();
    if (message.empty() || level < kLogDebug || level > kLogError) return;
    std::lock_guard<std::mutex> guard(WriteLock());
    log4cpp::Category::getRoot().log(PriorityOfLevel(level), message);
}

// Both separators count: src/log/Log.cpp and src\log\Log.cpp both give Log.cpp, and null gives an
// empty name.
std::string LastPathComponent(const char* sourceFile) {
    if (!sourceFile) return {};
    const std::string_view path(sourceFile);
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void WriteFaultRecord(const char* function, const char* sourceFile, int line, int level) {
    const std::string record = platform::FormatNarrow("[%s:%d][%s] %s", LastPathComponent(sourceFile).c_str(), line,
                                                      function ? function : "", kFaultText);
    try {
        // Exceptions stop here, so logging never throws into the caller, even when the fault
        // record itself fails.
        PassToLog(level, record);
    } catch (...) {
        // Nothing more can be done for a record that cannot be written.
    }
}

// The formatted message, or the fault record when the message could not be formatted.
void PassOrFault(bool bFormatted, const std::string& message, const char* function, const char* sourceFile, int line,
                 int level) {
    if (bFormatted) {
        PassToLog(level, message);
    } else {
        WriteFaultRecord(function, sourceFile, line, level);
    }
}

}  // namespace

void InitLog(const wchar_t* fileName, const wchar_t* folder) {
    const std::string& category = LogCategoryName();
    log4cpp::Category& root = log4cpp::Category::getRoot();
    // When the log is already open, the folder and name of this call are ignored.
    if (root.getAppender(category)) return;

    std::wstring logFolder = (folder && *folder) ? std::wstring(folder) : LogDefaultFolder();
    CreateFolderTree(logFolder);
    std::wstring logName = (fileName && *fileName) ? std::wstring(fileName) : platform::Utf8ToWide(category) + L".log";
    const std::wstring path = platform::JoinPath(logFolder, logName);

    auto* appender = new log4cpp::RollingFileAppender(category, platform::WideToUtf8(path), kMaxLogFileSize,
                                                      kBackupFiles, true, kLogFileMode);
    auto* layout = new log4cpp::PatternLayout();
    // Each record is the date, the message and a line end; the root priority DEBUG lets all four
    // levels through.
    layout->setConversionPattern("%d %m%n ");
    appender->setLayout(layout);
    root.addAppender(appender);
    root.setPriority(log4cpp::Priority::DEBUG);
}

void WriteLog(const char* function, const char* sourceFile, int line, int level, const char* format, ...) {
    if (!format || !*format) return;
    try {
        va_list args;
        va_start(args, format);
        std::string message;
        const bool formatted = platform::FormatNarrowV(message, format, args);
        // The argument list is ended as soon as formatting is done, before anything is logged.
        va_end(args);
        PassOrFault(formatted, message, function, sourceFile, line, level);
    } catch (...) {
        WriteFaultRecord(function, sourceFile, line, level);
    }
}

void WriteLogW(const char* function, const char* sourceFile, int line, int level, const wchar_t* format, ...) {
    if (!format || !*format) return;
    try {
        va_list args;
        va_start(args, format);
        std::wstring message;
        const bool formatted = platform::FormatWideV(message, format, args);
        va_end(args);
        // The wide message is written to the log as UTF-8.
        PassOrFault(formatted, platform::WideToUtf8(message), function, sourceFile, line, level);
    } catch (...) {
        WriteFaultRecord(function, sourceFile, line, level);
    }
}
