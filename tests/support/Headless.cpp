/*
 * Gives each test an engine of its own over one temporary folder. SetUp points the persistent
 * files and the stored settings at that folder before the engine is made, RestartEngine repeats
 * the settings and engine steps over the same folder, and TearDown detaches both once the engine
 * is gone.
 */
#include "tests/support/Headless.h"

#include <chrono>
#include <thread>

#include "engine/storage/PersistentData.h"
#include "engine/storage/StorageModule.h"
#include "engine/storage/StoredSettings.h"

namespace test {

void HeadlessTest::SetUp() {
    engine::Log::ClearCapture();
    engine::Log::ResetOnce();
    engine::PersistentData::SetFolder(folder());
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder()));
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->RequireModule<engine::StorageModule>();
}

void HeadlessTest::RestartEngine() {
    engine_.reset();  // quitting saves the store
    // Reopened only after the old engine is gone, so the new settings start from what it left in
    // the folder.
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder()));
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->RequireModule<engine::StorageModule>();
}

bool HeadlessTest::StepUntil(const std::function<bool()>& done, double wallSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        // Checked after done() has failed, so a condition that already holds succeeds without a
        // single step.
        if (std::chrono::steady_clock::now() > deadline) return false;
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HeadlessTest::TearDown() {
    engine_.reset();
    engine::StoredSettings::SetCurrent(engine::StoredSettings::InMemory());
    engine::PersistentData::SetFolder({});
}

}  // namespace test
