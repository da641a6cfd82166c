#include "platform/SystemError.h"

#include <cstring>

namespace platform {

std::string SystemErrorText(unsigned long nCode) {
    char buffer[260] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(static_cast<int>(nCode), buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}

}  // namespace platform
