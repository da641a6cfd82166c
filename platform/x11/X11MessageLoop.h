#pragma once
// The message queue of one thread: poll() waits on the X connection, an eventfd that other
// threads write when they post, and the nearest timer or hover deadline. Messages come out
// in the classic order: posted and input messages, then paint, then timers.
#include <cstdint>
#include <deque>
#include <mutex>

#include <X11/Xlib.h>
#include <vector>

#include "platform/WindowHost.h"

namespace platform::x11 {

class CX11Connection;
class CX11WindowHost;

// Milliseconds of a monotonic clock, for deadlines.
uint64_t NowMs();

class CX11MessageLoop final : public IMessageLoop {
public:
    static CX11MessageLoop& ForThisThread();
    ~CX11MessageLoop() override;

    bool GetNextMessage(HostMessage& msg) override;
    void DispatchHostMessage(const HostMessage& msg) override;
    void PostQuit(int nExitCode) override;

    // Null when no display can be opened on this thread.
    CX11Connection* Connection() const { return m_pConnection; }

    // Hosts of this thread, in creation order.
    HostWindowId Register(CX11WindowHost* pHost);
    void Unregister(CX11WindowHost* pHost);
    CX11WindowHost* FindById(HostWindowId id) const;
    CX11WindowHost* FindByNative(unsigned long window) const;
    const std::vector<CX11WindowHost*>& Hosts() const { return m_hosts; }

    // Any thread: a message for the window with this id, behind the ones posted before.
    void Post(HostWindowId id, const HostMessage& msg);
    // UI thread: input translated from an event, in arrival order with posted messages.
    void QueueInput(HostWindowId id, const HostMessage& msg);
    // Mouse moves of one window that the loop has not handed out yet collapse into the latest.
    void QueueMouseMove(HostWindowId id, const HostMessage& msg);

    bool SetTimer(HostWindowId id, uint32_t nTimerId, uint32_t nElapseMs);
    void KillTimer(HostWindowId id, uint32_t nTimerId);
    void KillTimers(HostWindowId id);

private:
    struct Queued {
        HostWindowId id = 0;
        HostMessage msg;
    };
    struct Timer {
        HostWindowId id = 0;
        uint32_t nTimerId = 0;
        uint32_t nElapseMs = 0;
        uint64_t nDue = 0;
    };

    CX11MessageLoop();
    void TakePosted();
    void TakeXEvents();
    void HandleXEvent(XEvent& event);
    bool TakeReady(HostMessage& msg, bool& bQuit);
    bool TakePaint(HostMessage& msg);
    bool TakeDueTimer(HostMessage& msg, uint64_t nNow);
    void CheckHover(uint64_t nNow);
    void WaitForWork(uint64_t nNow);

    CX11Connection* m_pConnection = nullptr;
    int m_nWakeFd = -1;
    HostWindowId m_nNextId = 1;
    std::vector<CX11WindowHost*> m_hosts;
    std::deque<Queued> m_ready;
    std::vector<Timer> m_timers;

    std::mutex m_postLock;
    std::deque<Queued> m_posted;  // guarded by m_postLock
};

}  // namespace platform::x11
