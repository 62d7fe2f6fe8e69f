#include "tests/support/Headless.h"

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
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder()));
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->RequireModule<engine::StorageModule>();
}

void HeadlessTest::TearDown() {
    engine_.reset();
    engine::StoredSettings::SetCurrent(engine::StoredSettings::InMemory());
    engine::PersistentData::SetFolder({});
}

}  // namespace test
