#pragma once
// X protocol errors seen by any connection of the process. An error means a request the host
// made was wrong; they are counted and kept so that end-to-end checks can require none.
#include <cstddef>
#include <string>
#include <vector>

namespace platform::x11 {

std::size_t X11ErrorCount();
std::vector<std::string> X11ErrorTexts();

}  // namespace platform::x11
