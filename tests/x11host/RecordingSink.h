#pragma once
// A window for host tests: records every message it receives, paints itself in one colour and
// lets a test answer chosen messages.
#include <functional>
#include <memory>
#include <vector>

#include "platform/Canvas.h"
#include "platform/WindowHost.h"

namespace xvfbtest {

// The timer that keeps the loop waking while a test waits; never recorded.
constexpr uint32_t kPumpTimerId = 0xFFFF;

class CRecordingSink : public platform::IWindowHostSink {
public:
    using Handler = std::function<bool(const platform::HostMessage&, intptr_t&)>;

    bool OnHostMessage(const platform::HostMessage& msg, intptr_t& lResult) override;

    // Makes the window; null when the host refuses.
    platform::IWindowHost* Create(const platform::HostWindowParams& params);
    platform::IWindowHost* Host() const { return m_pHost.get(); }
    void Release() { m_pHost.reset(); }

    std::vector<platform::HostMessage> messages;
    Handler handler;                 // asked first; answers true when it handled the message
    uint32_t dwPaintColor = 0xFF3366CC;
    bool bRecordPointerQueries = false;  // kMsgNcHitTest and kMsgSetCursor, left out by default

    size_t Count(uint32_t nMessage) const;
    // The first message of this number at or after nFrom; null when none.
    const platform::HostMessage* Find(uint32_t nMessage, size_t nFrom = 0) const;
    std::vector<uint32_t> Numbers() const;

private:
    std::unique_ptr<platform::IWindowHost> m_pHost;
    std::unique_ptr<platform::CBitmap> m_pBitmap;
};

// Runs the thread's loop until bDone() holds or nTimeoutMs pass; answers bDone().
bool PumpUntil(platform::IWindowHost& host, const std::function<bool()>& bDone, int nTimeoutMs = 3000);
// Runs the loop for a while, for messages that must not come.
void PumpFor(platform::IWindowHost& host, int nMs);

}  // namespace xvfbtest
