/*
 * Starts the work on a detached thread, then waits up to nTimeoutMs on a condition variable for
 * the answer that thread stores in a shared Answer.
 */
#include "Window/BoundedWait.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace {

// Shared by the waiter and the work's thread; whichever ends last frees it.
struct Answer {
    std::mutex lock;
    std::condition_variable done;
    bool bDone = false;
    bool bResult = false;
};

}  // namespace

bool RunWithin(std::function<bool()> work, int nTimeoutMs) {
    auto pAnswer = std::make_shared<Answer>();
    try {
        // Both the thread and the waiter hold pAnswer, so a late thread still writes into a live
        // Answer after RunWithin has already returned false.
        std::thread([pAnswer, work = std::move(work)] {
            const bool bResult = work();
            std::lock_guard<std::mutex> guard(pAnswer->lock);
            pAnswer->bResult = bResult;
            pAnswer->bDone = true;
            pAnswer->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::unique_lock<std::mutex> wait(pAnswer->lock);
    // The predicate covers spurious wakeups and a thread that finished before the wait began.
    if (!pAnswer->done.wait_for(wait, std::chrono::milliseconds(nTimeoutMs), [&] { return pAnswer->bDone; })) {
        return false;
    }
    return pAnswer->bResult;
}
