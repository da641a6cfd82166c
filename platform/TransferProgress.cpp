#include "platform/TransferProgress.h"

#include "platform/HttpTransfer.h"

namespace platform {

bool CTransferProgress::AfterWait(Duration waited, std::uint64_t nReceived) {
    m_waitedInWindow += waited;
    if (m_waitedInWindow < std::chrono::seconds(kReceiveTimeoutSeconds)) return true;
    if (nReceived - m_nReceivedAtWindowStart < kMinProgressBytes) return false;
    m_waitedInWindow = Duration{};
    m_nReceivedAtWindowStart = nReceived;
    return true;
}

}  // namespace platform
