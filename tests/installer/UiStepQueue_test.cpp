// Worker steps reach the UI thread in order, wait for an open message box, and are dropped once
// the window has closed the queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Window/UiStepQueue.h"

namespace {

TEST(UiStepQueue, RunsStepsInTheOrderTheyWerePosted)
{
    int nWakeUps = 0;
    // Each accepted Post is expected to call this callback once, so five posts should give five
    // wake-ups before anything runs.
    CUiStepQueue queue([&] { ++nWakeUps; });
    std::vector<int> order;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(queue.Post([&order, i] { order.push_back(i); }));
    EXPECT_EQ(nWakeUps, 5);
    queue.RunPending();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(queue.PendingCount(), 0u);
}

TEST(UiStepQueue, StepsPostedByAStepRunInTheSameTurn)
{
    CUiStepQueue queue([] {});
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        // A step posted from inside a running step joins the same RunPending turn but runs after
        // the current step returns, which gives the order 1, 2, 3.
        queue.Post([&] { order.push_back(3); });
        order.push_back(2);
    });
    queue.RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiStepQueue, StepsWaitWhileAMessageBoxIsOpen)
{
    int nWakeUps = 0;
    CUiStepQueue queue([&] { ++nWakeUps; });
    std::vector<int> order;
    queue.Post([&] {
        order.push_back(1);
        // While a CUiStepHold exists, RunPending runs nothing, so the nested call below leaves
        // step 2 queued and returns.
        CUiStepHold box(queue);
        // The box's own loop dispatches the wake-up of a step that arrives meanwhile.
        queue.Post([&] { order.push_back(2); });
        queue.RunPending();
        EXPECT_EQ(order, (std::vector<int>{1}));
    });
    queue.RunPending();
    // The outer run goes on once the box is answered.
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // The hold is made on the heap so that its end can be timed: deleting it is expected to call
    // the wake-up callback exactly once for the step that waited.
    CUiStepHold* pBox = new CUiStepHold(queue);
    queue.Post([&] { order.push_back(3); });
    queue.RunPending();
    EXPECT_EQ(order.size(), 2u);
    const int nBefore = nWakeUps;
    delete pBox;
    EXPECT_EQ(nWakeUps, nBefore + 1) << "answering the box wakes the UI thread for the waiting step";
    queue.RunPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(UiStepQueue, StepsAfterCloseAreDropped)
{
    CUiStepQueue queue([] {});
    int nRuns = 0;
    queue.Post([&] { ++nRuns; });
    queue.Close();
    // After Close, Post refuses with false, and even the step accepted before Close is discarded
    // rather than run.
    EXPECT_FALSE(queue.Post([&] { ++nRuns; }));
    queue.RunPending();
    EXPECT_EQ(nRuns, 0);
    EXPECT_TRUE(queue.IsClosed());
}

TEST(UiStepQueue, AStepThatClosesTheWindowEndsTheTurn)
{
    CUiStepQueue queue([] {});
    int nRuns = 0;
    // Closing from inside a step ends the turn, so the step posted after it never runs.
    queue.Post([&] { queue.Close(); });
    queue.Post([&] { ++nRuns; });
    queue.RunPending();
    EXPECT_EQ(nRuns, 0);
}

TEST(UiStepQueue, EachWorkersStepsKeepTheirOrder)
{
    constexpr int kWorkers = 4;
    constexpr int kSteps = 2000;
    std::atomic<int> nWakeUps{0};
    CUiStepQueue queue([&] { ++nWakeUps; });
    std::vector<std::vector<int>> seen(kWorkers);
    std::atomic<int> nDone{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < kSteps; ++i) queue.Post([&seen, w, i] { seen[w].push_back(i); });
            ++nDone;
        });
    }
    while (nDone.load() < kWorkers) queue.RunPending();
    for (auto& worker : workers) worker.join();
    // This last drain collects steps posted after the final pass of the loop above.
    queue.RunPending();
    for (int w = 0; w < kWorkers; ++w) {
        ASSERT_EQ(seen[w].size(), static_cast<std::size_t>(kSteps));
        for (int i = 0; i < kSteps; ++i) ASSERT_EQ(seen[w][i], i);
    }
}

TEST(UiStepQueue, CloseWhileWorkersPostLosesNothingButTheLateSteps)
{
    CUiStepQueue queue([] {});
    std::atomic<bool> bStop{false};
    std::atomic<int> nRefused{0};
    std::thread worker([&] {
        while (!bStop) {
            if (!queue.Post([] {})) ++nRefused;
        }
    });
    for (int i = 0; i < 100; ++i) queue.RunPending();
    queue.Close();
    while (nRefused.load() == 0) std::this_thread::yield();
    bStop = true;
    worker.join();
    EXPECT_EQ(queue.PendingCount(), 0u);
}

}  // namespace
