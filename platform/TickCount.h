#pragma once
// Milliseconds since an arbitrary start, wrapping at 2^32: the time stamp of messages,
// events and notifications.
#include <cstdint>

namespace platform {

uint32_t TickCount32();

}  // namespace platform
