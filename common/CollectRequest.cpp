/*
 * Builds the query target and the JSON body of one usage event as UTF-8 text. Both builders turn
 * their wide strings into UTF-8 first and then encode byte by byte: PercentEncode for the query
 * values, JsonString for every string value in the body.
 */
#include "common/CollectRequest.h"

#include <cstdio>

#include "platform/Text.h"

namespace {

// Each UTF-8 byte outside the unreserved set becomes %XX in upper-case hex, so "é" (C3 A9) gives
// "%C3%A9" and a space gives "%20"; szCode holds the three characters plus the terminator.
std::string PercentEncode(const std::wstring& text) {
    std::string strEncoded;
    for (unsigned char ch : platform::WideToUtf8(text)) {
        bool bUnreserved = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '.' || ch == '_' || ch == '~';
        if (bUnreserved) {
            strEncoded += static_cast<char>(ch);
        } else {
            char szCode[4];
            std::snprintf(szCode, sizeof(szCode), "%%%02X", ch);
            strEncoded += szCode;
        }
    }
    return strEncoded;
}

// A JSON string literal: quote, backslash and control characters escaped, the rest UTF-8.
std::string JsonString(const std::wstring& text) {
    std::string strJson = "\"";
    for (unsigned char ch : platform::WideToUtf8(text)) {
        switch (ch) {
            case '"': strJson += "\\\""; break;
            case '\\': strJson += "\\\\"; break;
            case '\n': strJson += "\\n"; break;
            case '\r': strJson += "\\r"; break;
            case '\t': strJson += "\\t"; break;
            default:
                if (ch < 0x20 || ch == 0x7F) {
                    char szCode[8];
                    std::snprintf(szCode, sizeof(szCode), "\\u%04X", ch);
                    strJson += szCode;
                } else {
                    strJson += static_cast<char>(ch);
                }
                break;
        }
    }
    return strJson + "\"";
}

}  // namespace

std::string BuildCollectTarget(const std::wstring& measurementId, const std::wstring& apiSecret) {
    return "mp/collect?measurement_id=" + PercentEncode(measurementId) + "&api_secret=" + PercentEncode(apiSecret);
}

std::string BuildCollectBody(const std::wstring& clientId, const std::wstring& eventName,
                             const std::wstring& category) {
    // The client id fills both client_id and event_label.
    return "{\"client_id\":" + JsonString(clientId) + ",\"events\":[{\"name\":" + JsonString(eventName) +
           ",\"params\":{\"event_category\":" + JsonString(category + L" (Windows version)") +
           ",\"event_label\":" + JsonString(clientId) + "}}]}";
}
