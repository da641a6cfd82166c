/*
 * Tracks two clocks per response: the wait since the last byte, and the wait in the current
 * window, which restarts each time a window brings enough bytes.
 */
#include "platform/TransferProgress.h"

#include "platform/HttpTransfer.h"

namespace platform {

bool CTransferProgress::AfterWait(Duration waited, std::uint64_t nReceived) {
    const auto window = std::chrono::seconds(kReceiveTimeoutSeconds);
    // Any new byte resets the stall clock.
    m_waitedSinceLastByte = nReceived > m_nReceivedBefore ? Duration{} : m_waitedSinceLastByte + waited;
    m_nReceivedBefore = nReceived;
    if (m_waitedSinceLastByte >= window) return false;
    m_waitedInWindow += waited;
    if (m_waitedInWindow < window) return true;
    if (nReceived - m_nReceivedAtWindowStart < kMinProgressBytes) return false;
    m_waitedInWindow = Duration{};
    m_nReceivedAtWindowStart = nReceived;
    return true;
}

}  // namespace platform
