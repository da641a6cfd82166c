// A bounded wait gives the work's answer when it comes in time and gives up when it does not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "Window/BoundedWait.h"

namespace {

TEST(BoundedWait, AnswersWhatTheWorkAnswersInTime)
{
    EXPECT_TRUE(RunWithin([] { return true; }, 5000));
    EXPECT_FALSE(RunWithin([] { return false; }, 5000));
}

TEST(BoundedWait, GivesUpOnLateWorkWhichStillEnds)
{
    // The work cannot end before the wait has given up: it waits for the test to let it go.
    auto pRelease = std::make_shared<std::atomic<bool>>(false);
    auto pEnded = std::make_shared<std::atomic<bool>>(false);
    EXPECT_FALSE(RunWithin(
        [pRelease, pEnded] {
            while (!*pRelease) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            *pEnded = true;
            return true;
        },
        50));
    EXPECT_FALSE(*pEnded);
    *pRelease = true;
    while (!*pEnded) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
