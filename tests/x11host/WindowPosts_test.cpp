// Worker threads posting to a skinned window in a loop while its modal loop runs: every post
// arrives once, in each worker's order, on the window's thread, and the window then closes
// through its queue. Built for ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "XvfbSession.h"
#include "platform/x11/X11Diagnostics.h"
#include "ui/core/WindowImplBase.h"

using namespace platform;

namespace {

// Runs during static initialisation, so the Xvfb session is registered before GoogleTest starts
// any test in this file.
const bool g_bXvfb = xvfbtest::RegisterXvfb();

// Placed above kMsgApp so OnOtherMessage can tell worker posts from every other message the window
// receives; wParam carries the worker index and lParam that worker's sequence number.
constexpr uint32_t kWorkerMessage = kMsgApp + 100;
constexpr int kWorkers = 4;
constexpr int kPostsPerWorker = 2000;

class CPostedWindow : public WindowImplBase {
public:
    // The window closes itself after this many posts.
    int nCloseAfter = kWorkers * kPostsPerWorker;
    // Holds the last sequence number accepted from each worker; starting at -1 makes 0 the first
    // number expected, and an entry only advances on an in-order post.
    std::vector<int> lastSeen = std::vector<int>(kWorkers, -1);
    int nReceived = 0;
    int nOutOfOrder = 0;
    // Captured on the constructing thread, which in both tests is also the thread that calls
    // ShowModal, so a handler call on any other thread counts in nWrongThread.
    std::thread::id uiThread = std::this_thread::get_id();
    int nWrongThread = 0;

protected:
    const wchar_t* ClassName() const override { return L"PostedWindow"; }
    CUIString SkinFolder() const override { return CUIString(); }
    CUIString SkinFile() const override
    {
        return CUIString(L"<Window size=\"200,120\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                         L"<Label name=\"count\" text=\"0\"/></VerticalLayout></Window>");
    }
    intptr_t OnOtherMessage(const HostMessage& msg, bool& bHandled) override
    {
        // Any other message is reported as unhandled so the base class goes on processing it.
        if (msg.nMessage != kWorkerMessage) {
            bHandled = false;
            return 0;
        }
        if (std::this_thread::get_id() != uiThread) ++nWrongThread;
        const int nWorker = static_cast<int>(msg.wParam);
        const int nSequence = static_cast<int>(msg.lParam);
        // An index outside 0..kWorkers-1 counts as out of order before lastSeen is indexed.
        // Example: worker 2 having last delivered 41 must send 42 next; a 43 or a repeated 41
        // counts as out of order and leaves lastSeen at 41.
        if (nWorker < 0 || nWorker >= kWorkers || nSequence != lastSeen[static_cast<size_t>(nWorker)] + 1) {
            ++nOutOfOrder;
        } else {
            lastSeen[static_cast<size_t>(nWorker)] = nSequence;
        }
        // The equality holds once, on exactly the nCloseAfter-th post; posts dispatched after that
        // only raise nReceived. The 5 is the code both tests expect back from ShowModal.
        if (++nReceived == nCloseAfter) {
            Close(5);
        }
        return 0;
    }
};

}  // namespace

TEST(WindowPosts, WorkersPostingInALoopReachTheWindowThreadInOrder)
{
    if (!xvfbtest::CXvfbEnvironment::Running()) GTEST_SKIP() << "no Xvfb";
    const size_t nErrorsBefore = x11::X11ErrorCount();
    CPostedWindow window;
    ASSERT_NE(window.Create(nullptr, L"Posts", kWindowStylePopup, 0), nullptr);
    std::atomic<int> nRefused{0};
    std::vector<std::thread> workers;
    // Workers start before ShowModal, so some posts are queued before the modal loop runs and must
    // still be delivered.
    for (int nWorker = 0; nWorker < kWorkers; ++nWorker) {
        workers.emplace_back([&window, &nRefused, nWorker] {
            for (int i = 0; i < kPostsPerWorker; ++i) {
                if (!window.PostMsg(kWorkerMessage, static_cast<uintptr_t>(nWorker), i)) ++nRefused;
                // Yielding every 256 posts lets the four workers interleave in the queue instead
                // of one running to the end first.
                if (i % 256 == 0) std::this_thread::yield();
            }
        });
    }
    const intptr_t nResult = window.ShowModal();
    // In this test the close comes from the 8000th post, so by the time ShowModal returns every
    // worker has made all its posts.
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(nResult, 5);
    EXPECT_EQ(nRefused.load(), 0);
    EXPECT_EQ(window.nReceived, kWorkers * kPostsPerWorker);
    EXPECT_EQ(window.nOutOfOrder, 0);
    EXPECT_EQ(window.nWrongThread, 0);
    // The host is gone once the window has closed through its queue.
    EXPECT_EQ(window.GetHost(), nullptr);
    EXPECT_EQ(x11::X11ErrorCount(), nErrorsBefore);
}

TEST(WindowPosts, WorkersStillPostingWhileTheWindowClosesAreRefusedCleanly)
{
    if (!xvfbtest::CXvfbEnvironment::Running()) GTEST_SKIP() << "no Xvfb";
    const size_t nErrorsBefore = x11::X11ErrorCount();
    CPostedWindow window;
    // Lower than the number the workers post before bStop is set, so the window closes while posts
    // are still arriving.
    window.nCloseAfter = 3000;
    ASSERT_NE(window.Create(nullptr, L"Posts", kWindowStylePopup, 0), nullptr);
    std::atomic<bool> bStop{false};
    std::atomic<int> nRefused{0};
    std::vector<std::thread> workers;
    for (int nWorker = 0; nWorker < kWorkers; ++nWorker) {
        workers.emplace_back([&, nWorker] {
            // Each worker returns at its first refused post, so nRefused counts at most one
            // refusal per worker.
            for (int i = 0; !bStop.load(); ++i) {
                if (!window.PostMsg(kWorkerMessage, static_cast<uintptr_t>(nWorker), i)) {
                    ++nRefused;
                    return;
                }
                if (i % 64 == 0) std::this_thread::yield();
            }
        });
    }
    const intptr_t nResult = window.ShowModal();
    // The workers go on posting to the window that has gone until they are told to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Stops the workers whose posts have all been accepted so far, so the joins below can finish.
    bStop = true;
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(nResult, 5);
    EXPECT_EQ(window.GetHost(), nullptr);
    // At least rather than equal: posts already queued behind the 3000th may still be dispatched
    // before the modal loop ends.
    EXPECT_GE(window.nReceived, 3000);
    EXPECT_EQ(window.nOutOfOrder, 0);
    EXPECT_EQ(window.nWrongThread, 0);
    EXPECT_EQ(x11::X11ErrorCount(), nErrorsBefore);
}
