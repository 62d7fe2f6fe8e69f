// The headless test harness: an engine with no window, a fixed frame step,
// and real stored settings and persistent files in a temporary folder that is
// removed after the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"
#include "tests/support/TempFolder.h"

namespace test {

class HeadlessTest : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    engine::Engine& engine() { return *engine_; }
    // Runs frames of `frameDelta` seconds.
    void Step(int frames = 1) { engine_->RunFrames(frames, frameDelta); }
    void StepSeconds(double seconds) { engine_->RunSeconds(seconds, frameDelta); }
    // Steps frames (sleeping 1 ms of wall time between them, so worker threads
    // get their turn) until `done` holds or `wallSeconds` have passed; returns
    // whether it held.
    bool StepUntil(const std::function<bool()>& done, double wallSeconds = 5.0);
    const std::filesystem::path& folder() const { return folder_.path(); }
    // Quits and recreates the engine and reopens the stored settings (a
    // restart of the game over the same folder).
    void RestartEngine();

    double frameDelta = 1.0 / 60.0;
    engine::EngineOptions options;

private:
    TempFolder folder_;  // made with the test, removed after its TearDown
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace test
