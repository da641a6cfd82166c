#pragma once
// Runs work on a detached thread of its own and waits for its answer a bounded time: a caller
// that must go on (the finished page after the last funnel event) is never held up longer.
#include <functional>

// The work's answer, or false when it did not answer within nTimeoutMs or no thread could be
// started. Work that is late still runs to its end on its own thread; it must not refer to
// anything the caller owns.
bool RunWithin(std::function<bool()> work, int nTimeoutMs);
