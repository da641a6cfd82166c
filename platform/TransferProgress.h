#pragma once
// The least progress a response must make while its reader waits for it, the same for both
// back ends: every window of kReceiveTimeoutSeconds spent waiting (for the status line, the
// header lines or the body) must bring at least kMinProgressBytes, and no byte at all for that
// long is a stall whatever came before. A server that drips a byte every few seconds, or stops,
// so fails in bounded time; time spent while the reader is busy elsewhere (and the server is
// held back by it) does not count against the server.
#include <chrono>
#include <cstdint>

namespace platform {

constexpr std::uint64_t kMinProgressBytes = 16 * 1024;

class CTransferProgress {
public:
    using Duration = std::chrono::steady_clock::duration;

    // One spell of waiting ended; nReceived counts every byte the response has brought so far.
    // False once a whole window of waiting brought fewer than the minimum.
    bool AfterWait(Duration waited, std::uint64_t nReceived);

private:
    Duration m_waitedInWindow{};
    std::uint64_t m_nReceivedAtWindowStart = 0;
    Duration m_waitedSinceLastByte{};
    std::uint64_t m_nReceivedBefore = 0;
};

}  // namespace platform
