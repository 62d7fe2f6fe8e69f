// Opening the default output device: with or without a sound card, no text of
// the sound libraries reaches the console; the audio module says in one line
// of the game's log what it found.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>

#include "engine/audio/OpenAlBackend.h"
#include "engine/core/Log.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace {

// In a child of its own (the libraries' one-time set-up is then this test's),
// with stderr going to `errPath`. Exit 0 when the log says what was found in
// exactly one line.
int OpenDefaultDevice(const std::string& errPath) {
    const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0) return 3;
    engine::Log::ClearCapture();
    auto backend = engine::OpenAlBackend::OpenDefault();
    const int lines = engine::Log::CountContaining("Audio: ");
    const int found = engine::Log::CountContaining(backend ? "Audio: OpenAL on " : "Audio: no output device");
    backend.reset();
    return lines == 1 && found == 1 ? 0 : 4;
}

}  // namespace

TEST(OpenAlDevice, OpeningTheDefaultDeviceWritesOnlyTheGamesOwnLine) {
    test::TempFolder folder;
    const std::string errPath = (folder.path() / "stderr.txt").string();
    const test::ChildResult r =
        test::RunInChild([&] { return OpenDefaultDevice(errPath); }, std::chrono::seconds(60));
    const std::string text = test::ReadFileBytes(errPath);
    ASSERT_TRUE(r.finished && r.exited) << r.Describe();
    EXPECT_EQ(r.exitCode, 0) << "the audio line of the game's log\n" << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.find("ALSA lib"), std::string::npos) << line;
        EXPECT_EQ(line.find("AL lib"), std::string::npos) << line;
        EXPECT_NE(line.find("Audio: "), std::string::npos) << "only the game's own line: " << line;
    }
}
