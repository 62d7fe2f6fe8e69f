// A named pipe, a device or a socket where a file is expected: refused with a
// log line, without waiting for a writer that never comes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/TempFolder.h"

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

using engine::Log;
using engine::LogLevel;
using engine::PersistentData;
using engine::TextAssets;
namespace fs = std::filesystem;

namespace {

enum class NonRegular { Fifo, FifoBehindLink, Device, Socket };

struct NonRegularCase {
    const char* label;
    NonRegular kind;
    bool asAsset;  // a text asset, else a persistent data file
};

// Creates the special file at the path the engine will read; folder only holds the pipe that a
// link points to. A failed assertion leaves just this helper, not the test that called it, though
// the test is still marked as failed.
void MakeNonRegular(NonRegular kind, const fs::path& at, const fs::path& folder) {
    switch (kind) {
        case NonRegular::Fifo: ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << std::strerror(errno); return;
        // The path itself is a link, so the refusal has to rest on what the link leads to.
        case NonRegular::FifoBehindLink:
            ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0644), 0) << std::strerror(errno);
            fs::create_symlink(folder / "pipe", at);
            return;
        // Linking to an existing device avoids creating a device node, which needs special
        // privileges.
        case NonRegular::Device: fs::create_symlink("/dev/null", at); return;
        case NonRegular::Socket: {
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            // sun_path is a fixed array and strcpy also writes the closing null, so the path must
            // be strictly shorter than the array.
            ASSERT_LT(at.string().size(), sizeof addr.sun_path);
            std::strcpy(addr.sun_path, at.c_str());
            // Binding is what creates the socket file; it stays in the folder after the descriptor
            // is closed, until it is unlinked.
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
            ::close(s);
            return;
        }
    }
}

class NonRegularFile : public testing::TestWithParam<NonRegularCase> {
protected:
    void TearDown() override {
        TextAssets::SetFolder({});
        PersistentData::SetFolder({});
    }
    TempFolder dir_;
};

// The read runs on its own thread, so that one stuck on a pipe becomes a failure after five
// seconds and does not hang the whole run.
TEST_P(NonRegularFile, IsRefusedWithoutBlocking) {
    const NonRegularCase& c = GetParam();
    // Text assets are loaded as "Map" without the extension, so the file has to be called
    // Map.json.
    const fs::path at = dir_ / (c.asAsset ? "Map.json" : "save.dat");
    MakeNonRegular(c.kind, at, dir_.path());
    TextAssets::SetFolder(dir_.path());
    PersistentData::SetFolder(dir_.path());
    Log::ClearCapture();

    // True means that nothing was read: no value for an asset, empty text for a persistent file.
    // Opening a pipe for reading normally waits for a writer, which is the wait this test looks
    // for.
    std::function<bool()> read = [&c] {
        return c.asAsset ? !TextAssets::Load("Map").has_value() : PersistentData::ReadText("save.dat").empty();
    };
    // launch::async forces a separate thread; a deferred call would run only inside get() and
    // could block there.
    auto result = std::async(std::launch::async, read);
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Let the stuck reader go: a writer that closes at once ends its wait.
        const int w = ::open(at.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails when no reader has the pipe open, so there may be
        // nothing to close.
        if (w >= 0) ::close(w);
        ADD_FAILURE() << "reading " << at << " blocked";
    }
    // get() waits for the reader to end, which is why a stuck one has to be released first.
    EXPECT_TRUE(result.get());
    EXPECT_EQ(Log::CountContaining("not a regular file", LogLevel::Warning), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularFile,
                         testing::Values(NonRegularCase{"AssetFifo", NonRegular::Fifo, true},
                                         NonRegularCase{"AssetFifoBehindLink", NonRegular::FifoBehindLink, true},
                                         NonRegularCase{"AssetDevice", NonRegular::Device, true},
                                         NonRegularCase{"SaveFifo", NonRegular::Fifo, false},
                                         NonRegularCase{"SaveDevice", NonRegular::Device, false},
                                         NonRegularCase{"SaveSocket", NonRegular::Socket, false}),
                         [](const testing::TestParamInfo<NonRegularCase>& i) { return std::string(i.param.label); });

// The log file in the persistent folder: a pipe there must not stop logging.
TEST(NonRegularLogFile, IsNotUsed) {
    TempFolder dir;
    const fs::path at = dir / "herocity.log";
    ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0) << std::strerror(errno);
    Log::ClearCapture();
    // Both calls run on the other thread, since either opening the pipe or writing the next line
    // could block.
    auto logged = std::async(std::launch::async, [&] {
        Log::SetFile(at.string());
        Log::Warning("a line after the log file was set");
    });
    if (logged.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // The reading end comes first: a non-blocking open for writing fails on a pipe without a
        // reader, while one for reading succeeds at once.
        const int r = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);  // lets a blocked writer through
        const int w = ::open(at.c_str(), O_WRONLY | O_NONBLOCK);  // and a blocked reader
        ADD_FAILURE() << "logging to " << at << " blocked";
        // Both ends stay open until the logging thread is done; closing them sooner could leave it
        // waiting again.
        logged.wait();
        if (r >= 0) ::close(r);
        if (w >= 0) ::close(w);
    }
    Log::SetFile("");
    EXPECT_EQ(Log::CountContaining("not a regular file", LogLevel::Warning), 1);
}

}  // namespace
