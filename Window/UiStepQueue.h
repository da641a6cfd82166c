#pragma once
// Steps that worker threads hand to the UI thread. Workers post from any thread; the UI thread
// runs the steps in the order they were posted, but never while a message box of the window is
// open (a box runs its own loop, and a step arriving then would act behind the user's back):
// those steps wait until the box is answered. Once the window has closed the queue, late steps
// are dropped, so none reaches a window that no longer exists.
//
// Workers keep the queue alive through a shared pointer; the window closes it before it goes.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class CUiStepQueue {
public:
    using Step = std::function<void()>;
    // Asks the UI thread to call RunPending soon; called with the queue's lock held, so the
    // window it reaches cannot go away meanwhile. Must not call back into the queue.
    using WakeUp = std::function<void()>;

    explicit CUiStepQueue(WakeUp wakeUp);

    // Any thread. False when the queue is closed and the step was dropped.
    bool Post(Step step);

    // UI thread. Runs the waiting steps in order, including steps posted by them; stops when a
    // message box opens or the queue closes.
    void RunPending();

    // UI thread, around every message box of the window.
    void Hold();
    void Release();
    bool IsHeld() const;

    // UI thread, when the window closes: drops the waiting steps and every later one.
    void Close();
    bool IsClosed() const;
    std::size_t PendingCount() const;

private:
    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
    WakeUp m_wakeUp;
    int m_nHolds = 0;
    bool m_bClosed = false;
    bool m_bRunning = false;
};

// RAII hold for one message box.
class CUiStepHold {
public:
    explicit CUiStepHold(CUiStepQueue& queue) : m_queue(queue) { m_queue.Hold(); }
    ~CUiStepHold() { m_queue.Release(); }
    CUiStepHold(const CUiStepHold&) = delete;
    CUiStepHold& operator=(const CUiStepHold&) = delete;

private:
    CUiStepQueue& m_queue;
};
