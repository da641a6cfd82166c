#pragma once
// The system's own codes for failed calls (kept as numbers in log records) and their texts.
#include <string>

namespace platform {

// The system's text for a failure code; empty when it has none.
std::string SystemErrorText(unsigned long nCode);

}  // namespace platform
