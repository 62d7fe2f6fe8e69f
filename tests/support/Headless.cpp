#include "tests/support/Headless.h"

#include "engine/storage/PersistentData.h"
#include "engine/storage/StorageModule.h"
#include "engine/storage/StoredSettings.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace test {

std::filesystem::path MakeTempFolder(const char* prefix) {
    static std::atomic<int> counter{0};
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (std::filesystem::create_directories(p, ec)) return p;
    }
}

void HeadlessTest::SetUp() {
    folder_ = MakeTempFolder();
    engine::Log::ClearCapture();
    engine::Log::ResetOnce();
    engine::PersistentData::SetFolder(folder_);
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder_));
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->RequireModule<engine::StorageModule>();
}

void HeadlessTest::RestartEngine() {
    engine_.reset();  // quitting saves the store
    engine::StoredSettings::SetCurrent(engine::StoredSettings::Open(folder_));
    engine_ = std::make_unique<engine::Engine>(options);
    engine_->RequireModule<engine::StorageModule>();
}

void HeadlessTest::TearDown() {
    engine_.reset();
    engine::StoredSettings::SetCurrent(engine::StoredSettings::InMemory());
    engine::PersistentData::SetFolder({});
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace test
