#pragma once
// The one rule by which addresses carry the domain value: every address the language manager
// hands out (the usage hits' among them) goes through it.
#include <string>

// url + "&custom=" + custom when url holds "key=" and custom is not empty; url otherwise.
std::wstring AddCustomParam(const std::wstring& url, const std::wstring& custom);
