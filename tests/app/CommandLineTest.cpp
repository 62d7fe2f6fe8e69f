// The executable as a child process: its command line and how it ends on a
// termination signal.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class AppRun : public testing::Test {
protected:
    void SetUp() override {
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name) {
            if (c == '/') c = '-';
        }
        dir_ = fs::temp_directory_path() / ("herocity-app-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs herocity with `args`; stdout and stderr land in out_ and err_.
    test::ChildResult Run(std::vector<std::string> args, const std::function<void(int)>& whileRunning = {},
                          std::chrono::seconds timeout = std::chrono::seconds(60)) {
        args.insert(args.begin(), HEROCITY_EXE);
        test::ChildResult r =
            test::RunProgram(args, (dir_ / "out").string(), (dir_ / "err").string(), timeout, whileRunning);
        out_ = Slurp(dir_ / "out");
        err_ = Slurp(dir_ / "err");
        return r;
    }
    fs::path dir_;
    std::string out_, err_;
};

struct LineCase {
    const char* label;
    std::vector<std::string> args;  // "@" stands for the test's folder
    int exitCode;
    const char* expect;  // in stdout for exit 0, in stderr otherwise
};

class CommandLine : public AppRun, public testing::WithParamInterface<LineCase> {};

TEST_P(CommandLine, ParsesOrRefusesWithExitTwo) {
    const LineCase& c = GetParam();
    std::ofstream(dir_ / "a-file") << "x";
    fs::create_directories(dir_ / "data");
    std::vector<std::string> args = {"--headless", "--save", (dir_ / "save").string()};
    for (std::string a : c.args) {
        if (a.starts_with("@")) a = (dir_ / a.substr(1)).string();
        args.push_back(a);
    }
    const test::ChildResult r = Run(args);
    ASSERT_TRUE(r.finished && r.exited) << r.Describe();
    EXPECT_EQ(r.exitCode, c.exitCode) << out_ << err_;
    EXPECT_NE((c.exitCode == 0 ? out_ : err_).find(c.expect), std::string::npos) << out_ << err_;
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLine,
    testing::Values(LineCase{"LeadingZeros", {"--frames", "0000000007"}, 0, "frames=7 "},
                    LineCase{"LargestFrameCount", {"--frames", "000100000000", "--help"}, 0, "usage:"},
                    LineCase{"TooManyFrames", {"--frames", "100000001"}, 2, "--frames: not a valid number"},
                    LineCase{"NumberPastAnyInteger", {"--frames", "99999999999999999999999"}, 2, "not a valid"},
                    LineCase{"ZeroFrames", {"--frames", "0"}, 2, "not a valid number"},
                    LineCase{"NegativeFrames", {"--frames", "-3"}, 2, "not a valid number"},
                    LineCase{"DataFolder", {"--frames", "2", "--data", "@data"}, 0, "frames=2 "},
                    LineCase{"DataMissing", {"--data", "@nothing-here"}, 2, "--data: no folder at"},
                    LineCase{"DataIsAFile", {"--data", "@a-file"}, 2, "--data: no folder at"},
                    // A fresh folder shows the consent panel; accepting counts to 100 % (5 s) and opens the
                    // menu, which sends a first-time player through the device check (13 s) and back.
                    LineCase{"ConsentAccepted", {"--frames", "1500", "--consent", "accept"}, 0, "scene=Menu\n"},
                    LineCase{"ConsentAwaited", {"--frames", "400"}, 0, "scene=Startup\n"},
                    LineCase{"ConsentUnknown", {"--consent", "maybe"}, 2, "--consent: accept or decline"},
                    // The bot plays the city; the summary line carries its figures.
                    LineCase{"AutoplayOpensGame", {"--frames", "60", "--autoplay", "--seed", "2"}, 0,
                             "scene=Game walked="},
                    LineCase{"AutoplayWithAnotherScene", {"--autoplay", "--scene", "Menu"}, 2, "--autoplay opens Game"},
                    LineCase{"SeedNotANumber", {"--autoplay", "--seed", "x"}, 2, "--seed: not a valid number"},
                    LineCase{"ProgressZero", {"--autoplay", "--progress", "0"}, 2, "--progress: not a valid number"}
#if HEROCITY_DEVELOPMENT_BUILD
                    // The city opens at the wheel of a parked car.
                    , LineCase{"DriveOpensGame", {"--frames", "30", "--drive"}, 0, "scene=Game\n"},
                    LineCase{"DriveWithAnotherScene", {"--drive", "--scene", "Menu"}, 2, "--drive opens Game"}
#else
                    , LineCase{"DriveIsForDevelopment", {"--drive"}, 2, "unknown option: --drive"}
#endif
                    ),
    [](const testing::TestParamInfo<LineCase>& i) { return std::string(i.param.label); });

class StopSignal : public AppRun, public testing::WithParamInterface<int> {};

// A long headless run stopped by a signal ends as a quit does: the summary
// line, exit 0, and the store closed cleanly (no journal left behind).
TEST_P(StopSignal, FinishesTheFrameSavesAndPrintsTheSummary) {
    const fs::path save = dir_ / "save";
    const test::ChildResult r = Run({"--headless", "--frames", "100000000", "--save", save.string()}, [&](int pid) {
        // Running frames once the store and the log file are open.
        for (int i = 0; i < 500 && !fs::exists(save / "herocity.log") && !fs::exists(save / "settings.sqlite"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ::kill(pid, GetParam());
    });
    ASSERT_TRUE(r.finished) << r.Describe();
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.Describe() << "\n" << err_;
    EXPECT_TRUE(std::regex_search(out_, std::regex("^frames=[0-9]+ simulated=[0-9.]+s wall=[0-9.]+ms scene=Startup\n$"))) << out_;
    EXPECT_TRUE(fs::exists(save / "settings.sqlite"));
    EXPECT_FALSE(fs::exists(save / "settings.sqlite-wal")) << "the store was not closed";
    EXPECT_NE(err_.find("stopping after this frame"), std::string::npos) << err_;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& i) { return i.param == SIGTERM ? "Term" : "Int"; });

}  // namespace
