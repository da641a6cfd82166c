/*
 * Runs one thread's message loop. GetNextMessage gathers cross-thread posts and pending X events
 * into one ready queue. It then hands out, in this order, ready messages, any hover messages, one
 * pending paint and the earliest due timer, and otherwise blocks in poll. X events pass through
 * the input method, then the clipboard, then the host that owns the native window, which queues
 * translated input. Other threads touch only m_posted, under m_postLock, and write the eventfd to
 * wake the poll. Hosts are looked up by id when a message is taken, so messages for destroyed
 * windows are dropped.
 */
#include "platform/x11/X11MessageLoop.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>

#include "platform/x11/X11Clipboard.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11WindowHost.h"

namespace platform::x11 {

// steady_clock keeps deadlines unaffected by changes to the wall clock.
uint64_t NowMs() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

namespace {

// Windows never fire timers faster than this either; shorter ones would only spin the loop.
constexpr uint32_t kMinTimerMs = 10;

thread_local std::unique_ptr<CX11MessageLoop> t_pLoop;

}  // namespace

CX11MessageLoop& CX11MessageLoop::ForThisThread() {
    if (!t_pLoop) t_pLoop.reset(new CX11MessageLoop());
    return *t_pLoop;
}

CX11MessageLoop::CX11MessageLoop() {
    m_pConnection = CX11Connection::ForThisThread();
    // Each Post adds 1 to the eventfd counter and TakePosted's read resets it. Being non-blocking,
    // a read of a zero counter returns at once instead of stalling the loop.
    m_nWakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CX11MessageLoop::~CX11MessageLoop() {
    if (m_nWakeFd >= 0) close(m_nWakeFd);
}

HostWindowId CX11MessageLoop::Register(CX11WindowHost* pHost) {
    m_hosts.push_back(pHost);
    // Ids start at 1 and are never reused, so an id left in a queue cannot match a newer window,
    // and 0 stays free for thread-wide messages such as quit.
    return m_nNextId++;
}

void CX11MessageLoop::Unregister(CX11WindowHost* pHost) {
    // Queued messages and timers for the host stay behind; TakeReady drops those messages because
    // FindById no longer finds the host.
    m_hosts.erase(std::remove(m_hosts.begin(), m_hosts.end(), pHost), m_hosts.end());
}

CX11WindowHost* CX11MessageLoop::FindById(HostWindowId id) const {
    for (CX11WindowHost* pHost : m_hosts) {
        if (pHost->GetId() == id) return pHost;
    }
    return nullptr;
}

CX11WindowHost* CX11MessageLoop::FindByNative(unsigned long window) const {
    for (CX11WindowHost* pHost : m_hosts) {
        if (pHost->NativeWindow() == window) return pHost;
    }
    return nullptr;
}

void CX11MessageLoop::Post(HostWindowId id, const HostMessage& msg) {
    {
        // The lock covers only the push, so the eventfd write happens outside it.
        std::lock_guard<std::mutex> lock(m_postLock);
        m_posted.push_back(Queued{id, msg});
    }
    const uint64_t nOne = 1;
    // A full counter (2^64 - 2 unread posts) cannot happen; a failed write still leaves the
    // message queued for the next wake-up.
    ssize_t nWritten = write(m_nWakeFd, &nOne, sizeof(nOne));
    (void)nWritten;
}

void CX11MessageLoop::QueueInput(HostWindowId id, const HostMessage& msg) {
    m_ready.push_back(Queued{id, msg});
}

void CX11MessageLoop::QueueMouseMove(HostWindowId id, const HostMessage& msg) {
    // Only the last ready entry is merged. Two moves in a row become one, but move, click, move
    // stay as three, so clicks keep their place between positions.
    if (!m_ready.empty() && m_ready.back().id == id && m_ready.back().msg.nMessage == kMsgMouseMove) {
        m_ready.back().msg = msg;
        return;
    }
    QueueInput(id, msg);
}

void CX11MessageLoop::PostQuit(int nExitCode) {
    HostMessage msg = MakeAppMessage(kMsgQuit, static_cast<uintptr_t>(nExitCode), 0);
    // Going through Post with id 0 lets any thread quit the loop, and the quit comes after every
    // message posted before it.
    Post(0, msg);
}

bool CX11MessageLoop::SetTimer(HostWindowId id, uint32_t nTimerId, uint32_t nElapseMs) {
    // A request of 0 or 5 ms becomes 10 ms.
    const uint32_t nInterval = std::max(nElapseMs, kMinTimerMs);
    const uint64_t nDue = NowMs() + nInterval;
    for (Timer& timer : m_timers) {
        // The same window and timer id restarts the existing timer with the new interval instead
        // of adding a second one.
        if (timer.id == id && timer.nTimerId == nTimerId) {
            timer.nElapseMs = nInterval;
            timer.nDue = nDue;
            return true;
        }
    }
    m_timers.push_back(Timer{id, nTimerId, nInterval, nDue});
    return true;
}

void CX11MessageLoop::KillTimer(HostWindowId id, uint32_t nTimerId) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(),
                                  [&](const Timer& timer) { return timer.id == id && timer.nTimerId == nTimerId; }),
                   m_timers.end());
}

void CX11MessageLoop::KillTimers(HostWindowId id) {
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [&](const Timer& timer) { return timer.id == id; }),
                   m_timers.end());
}

void CX11MessageLoop::TakePosted() {
    uint64_t nCount = 0;
    // The value read is not needed: the queue is swapped out whatever the count, and an empty
    // counter only makes the read fail.
    ssize_t nRead = read(m_nWakeFd, &nCount, sizeof(nCount));
    (void)nRead;
    std::deque<Queued> posted;
    {
        std::lock_guard<std::mutex> lock(m_postLock);
        // Swapping under the lock and appending afterwards means posting threads wait only for the
        // swap.
        posted.swap(m_posted);
    }
    for (Queued& entry : posted) m_ready.push_back(entry);
}

void CX11MessageLoop::TakeXEvents() {
    if (!m_pConnection) return;
    Display* pDisplay = m_pConnection->GetDisplay();
    // XPending flushes output and counts events already received without waiting for more, so this
    // drains what has arrived and then stops.
    while (XPending(pDisplay) > 0) {
        XEvent event;
        XNextEvent(pDisplay, &event);
        // The input method sees every event first; what it keeps (a composing key) goes no further.
        if (XFilterEvent(&event, None)) continue;
        HandleXEvent(event);
    }
}

void CX11MessageLoop::HandleXEvent(XEvent& event) {
    if (event.type == MappingNotify) {
        // Key symbols looked up from now on must come from the new keyboard map (a tool that
        // types a character missing from the map binds it to a spare key just for that press).
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    // The clipboard's hidden window is not a registered host, so its selection events are offered
    // before the host lookup.
    if (HandleClipboardEvent(event)) return;
    CX11WindowHost* pHost = FindByNative(event.xany.window);
    if (pHost) {
        pHost->HandleEvent(event);
        return;
    }
    // A tooltip or a window that is being destroyed: nothing of ours listens.
}

bool CX11MessageLoop::TakeReady(HostMessage& msg, bool& bQuit) {
    while (!m_ready.empty()) {
        Queued entry = m_ready.front();
        m_ready.pop_front();
        // The quit check comes before the host lookup because no host has id 0.
        if (entry.id == 0 && entry.msg.nMessage == kMsgQuit) {
            msg = entry.msg;
            bQuit = true;
            return true;
        }
        CX11WindowHost* pHost = FindById(entry.id);
        // Messages for a window destroyed meanwhile are dropped, as the queue of a gone window is.
        if (!pHost || !pHost->Exists()) continue;
        msg = entry.msg;
        msg.pHost = pHost;
        return true;
    }
    return false;
}

bool CX11MessageLoop::TakePaint(HostMessage& msg) {
    for (CX11WindowHost* pHost : m_hosts) {
        RECT rcPaint;
        // Each call hands out a single paint, taking hosts in creation order.
        if (pHost->TakePendingPaint(rcPaint)) {
            msg = MakePaintMessage(rcPaint);
            msg.pHost = pHost;
            return true;
        }
    }
    return false;
}

bool CX11MessageLoop::TakeDueTimer(HostMessage& msg, uint64_t nNow) {
    Timer* pDue = nullptr;
    for (Timer& timer : m_timers) {
        // Among the timers already due, the one with the earliest deadline wins; on a tie, the
        // first in the list wins.
        if (timer.nDue <= nNow && (!pDue || timer.nDue < pDue->nDue)) pDue = &timer;
    }
    if (!pDue) return false;
    // Ticks missed while the thread was busy come as one.
    pDue->nDue += pDue->nElapseMs;
    if (pDue->nDue <= nNow) pDue->nDue = nNow + pDue->nElapseMs;
    CX11WindowHost* pHost = FindById(pDue->id);
    if (!pHost) return false;
    msg = MakeTimerMessage(pDue->nTimerId);
    msg.pHost = pHost;
    return true;
}

void CX11MessageLoop::CheckHover(uint64_t nNow) {
    for (CX11WindowHost* pHost : m_hosts) pHost->CheckHover(nNow);
}

void CX11MessageLoop::WaitForWork(uint64_t nNow) {
    // The nearest deadline of any timer or hover. UINT64_MAX means none, and the timeout then
    // stays -1, meaning wait indefinitely.
    uint64_t nNext = UINT64_MAX;
    for (const Timer& timer : m_timers) nNext = std::min(nNext, timer.nDue);
    for (CX11WindowHost* pHost : m_hosts) nNext = std::min(nNext, pHost->HoverDeadline());
    int nTimeout = -1;
    // With the next deadline at 2500 and now at 2000, the timeout is 500 ms. Capping it at 60 s
    // keeps it within int range.
    if (nNext != UINT64_MAX) nTimeout = nNext <= nNow ? 0 : static_cast<int>(std::min<uint64_t>(nNext - nNow, 60000));
    pollfd fds[2] = {{m_nWakeFd, POLLIN, 0}, {-1, POLLIN, 0}};
    nfds_t nCount = 1;
    if (m_pConnection) {
        Display* pDisplay = m_pConnection->GetDisplay();
        // Requests made while handling messages must reach the server before blocking; otherwise
        // the events they cause would never arrive to end the wait.
        XFlush(pDisplay);
        // Replies read by earlier requests may have brought events along.
        if (XEventsQueued(pDisplay, QueuedAlready) > 0) return;
        fds[1].fd = ConnectionNumber(pDisplay);
        nCount = 2;
    }
    // The wait is retried only when a signal interrupts it. The caller's loop checks every source
    // again whatever poll returned.
    while (poll(fds, nCount, nTimeout) < 0 && errno == EINTR) {
    }
}

bool CX11MessageLoop::GetNextMessage(HostMessage& msg) {
    for (;;) {
        TakePosted();
        TakeXEvents();
        bool bQuit = false;
        // The quit message itself is returned in msg, with false to end the caller's loop.
        if (TakeReady(msg, bQuit)) return !bQuit;
        const uint64_t nNow = NowMs();
        CheckHover(nNow);
        // CheckHover can queue hover messages, so the ready queue is checked a second time.
        if (TakeReady(msg, bQuit)) return !bQuit;
        if (TakePaint(msg)) return true;
        if (TakeDueTimer(msg, nNow)) return true;
        WaitForWork(nNow);
    }
}

void CX11MessageLoop::DispatchHostMessage(const HostMessage& msg) {
    // Dispatch happens only if msg.pHost is still registered; a host unregistered since the
    // message was taken is skipped.
    for (CX11WindowHost* pHost : m_hosts) {
        if (pHost == msg.pHost) {
            pHost->DispatchQueued(msg);
            return;
        }
    }
}

}  // namespace platform::x11

namespace platform {

// The loop of the calling thread, created on first use.
IMessageLoop& GetMessageLoop() {
    return x11::CX11MessageLoop::ForThisThread();
}

}  // namespace platform
