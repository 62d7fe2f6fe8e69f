// The log from other threads: a worker that logs while the main thread runs
// frames gets its lines tagged with a frame and a time, and reads nothing the
// main thread is writing (the ThreadSanitizer build checks the second part).
#include <atomic>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class LogTest : public test::HeadlessTest {
protected:
    void TearDown() override {
        Log::SetFile("");
        HeadlessTest::TearDown();
    }
};

}  // namespace

TEST_F(LogTest, AWorkerLogsTaggedLinesWhileFramesRun) {
    const std::string path = (folder() / "log.txt").string();
    Log::SetFile(path);
    constexpr int kLines = 300;
    std::atomic<int> written{0};
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) {
            Log::Debug("worker line {}", i);  // below the stderr level: file and capture only
            written = i + 1;
        }
    });
    while (written.load() < kLines) Step();
    worker.join();
    Step();
    Log::SetFile("");

    std::ifstream in(path);
    const std::regex tagged(R"(\[debug\] \[f(\d+) t\d+\.\d\d\] worker line \d+)");
    int lines = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.find("worker line") == std::string::npos) continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, tagged)) << line;
        EXPECT_LE(std::stoll(m[1].str()), Time::frameCount());
        ++lines;
    }
    EXPECT_EQ(lines, kLines);
}
