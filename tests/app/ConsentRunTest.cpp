// The consent answer as the executable applies it: declined, nothing of the
// analytics reaches the event file; accepted (on the same folder), the
// start-up event is logged. No log line holds the test-device id.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kEventFile = "analytics-events.jsonl";
constexpr const char* kTestDeviceId = "TEST-DEVICE-ID-PLACEHOLDER";  // data/service-settings.json

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ConsentRun : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("herocity-consent-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "save");
    }
    void TearDown() override { fs::remove_all(dir_); }
    test::ChildResult Run(const char* answer) {
        return test::RunProgram({HEROCITY_EXE, "--headless", "--frames", "600", "--consent", answer, "--save",
                                 (dir_ / "save").string()},
                                (dir_ / "out").string(), (dir_ / "err").string(), std::chrono::seconds(120), {});
    }
    // Every text the runs left: their output and the files in the save folder.
    std::string Everything() {
        std::string all = Slurp(dir_ / "out") + Slurp(dir_ / "err");
        for (const auto& e : fs::directory_iterator(dir_ / "save"))
            if (e.is_regular_file()) all += Slurp(e.path());
        return all;
    }
    fs::path dir_;
};

TEST_F(ConsentRun, ADeclineWritesNoEventAndAnAcceptLogsTheStart) {
    test::ChildResult declined = Run("decline");
    ASSERT_TRUE(declined.finished && declined.exited && declined.exitCode == 0) << declined.Describe();
    EXPECT_FALSE(fs::exists(dir_ / "save" / kEventFile)) << Slurp(dir_ / "save" / kEventFile);
    EXPECT_EQ(Everything().find(kTestDeviceId), std::string::npos);

    test::ChildResult accepted = Run("accept");
    ASSERT_TRUE(accepted.finished && accepted.exited && accepted.exitCode == 0) << accepted.Describe();
    const std::string events = Slurp(dir_ / "save" / kEventFile);
    EXPECT_NE(events.find("\"level_start\""), std::string::npos) << events;
    EXPECT_EQ(Everything().find(kTestDeviceId), std::string::npos);
}

}  // namespace
