#pragma once
// The request text of one usage event in the current collection protocol: an HTTPS POST to
// "/mp/collect" with the property in the query and the event as a JSON body.
#include <string>

// "mp/collect?measurement_id=" id "&api_secret=" secret, both percent-encoded as UTF-8
// (everything but letters, digits and "-._~").
std::string BuildCollectTarget(const std::wstring& measurementId, const std::wstring& apiSecret);

// {"client_id":id,"events":[{"name":event,"params":{"event_category":category
// " (Windows version)","event_label":id}}]} in UTF-8, with the strings escaped for JSON.
// The category ends as the version-1 hit's does, so both forms report the same text.
std::string BuildCollectBody(const std::wstring& clientId, const std::wstring& eventName,
                             const std::wstring& category);
