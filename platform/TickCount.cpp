/*
 * Milliseconds of the steady clock, truncated to 32 bits so the count wraps.
 */
#include "platform/TickCount.h"

#include <chrono>

namespace platform {

uint32_t TickCount32() {
    const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

}  // namespace platform
