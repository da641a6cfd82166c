/*
 * Implements the recording sink and the helpers that pump the calling thread's message loop. The
 * sink appends each message to messages, except pump-timer ticks and, unless asked for, pointer
 * queries. It then lets handler answer and paints any unhandled paint in one colour. PumpUntil
 * arms a 20 ms timer so the loop keeps waking while it checks the condition and the deadline.
 */
#include "tests/x11host/RecordingSink.h"

#include <chrono>

namespace xvfbtest {

using namespace platform;

IWindowHost* CRecordingSink::Create(const HostWindowParams& params) {
    // The sink owns the host; callers get a non-owning pointer that Release invalidates.
    m_pHost = CreateWindowHost(*this, params);
    return m_pHost.get();
}

bool CRecordingSink::OnHostMessage(const HostMessage& msg, intptr_t& lResult) {
    const bool bPumpTick = msg.nMessage == kMsgTimer && msg.nTimerId == kPumpTimerId;
    const bool bPointerQuery = msg.nMessage == kMsgNcHitTest || msg.nMessage == kMsgSetCursor;
    if (!bPumpTick && (!bPointerQuery || bRecordPointerQueries)) messages.push_back(msg);
    // Ticks are consumed here so they never reach handler.
    if (bPumpTick) return true;
    if (handler && handler(msg, lResult)) return true;
    if (msg.nMessage == kMsgPaint) {
        const RECT rcClient = msg.pHost->GetClientArea();
        // The bitmap is replaced only when the client size changes.
        if (!m_pBitmap || m_pBitmap->Width() != RectWidth(rcClient) || m_pBitmap->Height() != RectHeight(rcClient)) {
            m_pBitmap = CBitmap::Create(RectWidth(rcClient), RectHeight(rcClient));
        }
        if (m_pBitmap) {
            CCanvas canvas(*m_pBitmap);
            canvas.FillRect(rcClient, dwPaintColor);
            msg.pHost->Present(*m_pBitmap, msg.rc);
        }
        // A paint counts as handled even when no bitmap could be created.
        return true;
    }
    return false;
}

size_t CRecordingSink::Count(uint32_t nMessage) const {
    size_t nCount = 0;
    for (const HostMessage& msg : messages) nCount += msg.nMessage == nMessage ? 1 : 0;
    return nCount;
}

const HostMessage* CRecordingSink::Find(uint32_t nMessage, size_t nFrom) const {
    for (size_t i = nFrom; i < messages.size(); ++i) {
        if (messages[i].nMessage == nMessage) return &messages[i];
    }
    return nullptr;
}

std::vector<uint32_t> CRecordingSink::Numbers() const {
    std::vector<uint32_t> numbers;
    for (const HostMessage& msg : messages) numbers.push_back(msg.nMessage);
    return numbers;
}

bool PumpUntil(IWindowHost& host, const std::function<bool()>& bDone, int nTimeoutMs) {
    IMessageLoop& loop = GetMessageLoop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // Without the timer, GetNextMessage could block with nothing arriving, and bDone and the
    // deadline would go unchecked.
    const bool bTimer = host.Exists() && host.SetHostTimer(kPumpTimerId, 20);
    while (!bDone() && host.Exists() && std::chrono::steady_clock::now() < deadline) {
        HostMessage msg;
        if (!loop.GetNextMessage(msg)) break;
        loop.DispatchHostMessage(msg);
    }
    if (bTimer && host.Exists()) host.KillHostTimer(kPumpTimerId);
    return bDone();
}

void PumpFor(IWindowHost& host, int nMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    // The extra 1000 ms lets the deadline check, not PumpUntil's timeout, end the wait.
    PumpUntil(host, [&] { return std::chrono::steady_clock::now() >= deadline; }, nMs + 1000);
}

}  // namespace xvfbtest
