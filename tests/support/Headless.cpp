#include "tests/support/Headless.h"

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
    engine_ = std::make_unique<engine::Engine>(options);
}

void HeadlessTest::RestartEngine() {
    engine_.reset();
    engine_ = std::make_unique<engine::Engine>(options);
}

void HeadlessTest::TearDown() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

}  // namespace test
