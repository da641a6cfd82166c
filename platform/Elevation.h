#pragma once
#include <string>

namespace platform {

// True when the process runs with administrator rights.
bool IsElevated();
// Replaces this process with itself run with administrator rights, after the desktop has asked
// the user to allow it; the display and the locale are kept. Returns only when that could not
// be done.
void RelaunchElevated(const std::string& executablePath);

}  // namespace platform
