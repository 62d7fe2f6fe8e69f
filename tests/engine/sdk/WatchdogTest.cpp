/*
 * Measures the watchdog against real time: the test thread is the main loop, so sleeping without
 * stepping frames is a stall. The fixture counts raised events and error lines, and the tests
 * compare both after responsive, stalled and paused stretches.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/core/Log.h"
#include "engine/sdk/SdkModule.h"
#include "engine/sdk/Watchdog.h"
#include "tests/support/Headless.h"

using engine::Log;
using engine::SdkModule;

namespace {

using namespace std::chrono_literals;

class WatchdogTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Listening comes before Create, so no event can be missed once checking begins.
        SdkModule::Get().watchdog().OnKillingProcess.Listen([this] { ++raised; });
        SdkModule::Get().watchdog().Create(0.08, 0.01);  // a stall after 80 ms, checked every 10 ms
    }
    // Frames every few milliseconds of wall time: a responsive main loop.
    void Responsive(std::chrono::milliseconds length) {
        auto end = std::chrono::steady_clock::now() + length;
        while (std::chrono::steady_clock::now() < end) {
            Step();
            std::this_thread::sleep_for(2ms);
        }
    }
    int stallLines() { return Log::CountContaining("Watchdog: the main loop has not responded", engine::LogLevel::Error); }
    // Atomic because the count goes up while the test thread is asleep, so the event is raised on
    // another thread.
    std::atomic<int> raised{0};
};

// A stall of 400 ms is five times the 80 ms limit, yet gives one event and one line. The
// responsive stretch between the stalls ends the first, so that the second is reported anew.
TEST_F(WatchdogTest, LogsAndRaisesOncePerStallAndNeverKills) {
    Responsive(200ms);
    EXPECT_EQ(raised.load(), 0);
    std::this_thread::sleep_for(400ms);  // the main loop hangs
    EXPECT_EQ(raised.load(), 1);
    EXPECT_EQ(stallLines(), 1);
    Responsive(100ms);
    std::this_thread::sleep_for(400ms);  // a second stall
    EXPECT_EQ(raised.load(), 2);
    EXPECT_EQ(stallLines(), 2);
}

TEST_F(WatchdogTest, SleepsWhileTheAppIsPaused) {
    Responsive(50ms);
    engine().SimulatePause(true);
    // The same 400 ms without frames would count as a stall if the app were not paused.
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(raised.load(), 0);
    engine().SimulatePause(false);
    Responsive(50ms);
    EXPECT_EQ(raised.load(), 0);
}

TEST_F(WatchdogTest, IsCreatedOnce) {
    // SetUp has already created the watchdog, so this call must not add a second start line.
    SdkModule::Get().watchdog().Create(0.01, 0.01);
    EXPECT_EQ(Log::CountContaining("Watchdog: checking every"), 1);
}

}  // namespace
