/*
 * Writes one log record for each failed system call, with the thread, the call, the error code and
 * the text from the chosen error table.
 */
#include "log/Log.h"
#include "platform/SystemError.h"
#include "platform/ThreadInfo.h"

std::string SystemErrorText(unsigned long errorCode) {
    const std::string text = platform::SystemErrorText(errorCode);
    // A non-empty text gets its own line end; an empty one stays empty, so nothing is added.
    return text.empty() ? text : text + "\n";
}

void ShowApiError(const char* apiName, unsigned long errorCode, ErrorTextLookup module, const char* context) {
    const std::string text = module ? module(errorCode) : SystemErrorText(errorCode);
    const long threadId = platform::CurrentThreadId();
    // The fixed function and file names are what readers of the log expect in these records.
    if (!context) {
        WriteLog("ShowApiError", "stdafx", __LINE__, kLogInfo, "[Thread][%ld] call %s fail %lu, %s\n", threadId,
                 apiName ? apiName : "", errorCode, text.c_str());
    } else {
        WriteLog("ShowApiError", "stdafx", __LINE__, kLogInfo, "[Thread][%ld] [%s]call %s fail %lu, %s\n", threadId,
                 context, apiName ? apiName : "", errorCode, text.c_str());
    }
}
