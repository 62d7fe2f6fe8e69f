/*
 * Checks that files in the persistent folder are reached by safe plain names only, are replaced
 * whole, and survive a writer that dies halfway. The fixture points the static folder setting at a
 * temporary folder, and the tests compare what the storage reports with what really lies on disk.
 * The crash test forks a child that the kernel stops in mid-write. The last test changes
 * environment variables, so it puts each one back when its scope ends.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/PersistentData.h"
#include "tests/support/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::PersistentData;
using test::TempFolder;
using test::ReadFileBytes;
namespace fs = std::filesystem;

namespace {

class PersistentDataTest : public testing::Test {
protected:
    void SetUp() override {
        PersistentData::SetFolder(dir_.path());
        Log::ClearCapture();
    }
    // Lists the folder directly, so it also shows temporary files that PersistentData::List leaves
    // out.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_.path())) names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they can be
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    TempFolder dir_;
};

class RefusedName : public PersistentDataTest, public testing::WithParamInterface<std::string> {};

// Write, read, exists and delete must each refuse the name and log it, which makes four lines. The
// folder staying empty shows that the refused write left nothing behind.
TEST_P(RefusedName, IsRefusedWithALogLine) {
    const std::string& name = GetParam();
    EXPECT_FALSE(PersistentData::WriteText(name, "x"));
    EXPECT_EQ(PersistentData::ReadText(name), "");
    EXPECT_FALSE(PersistentData::Exists(name));
    EXPECT_FALSE(PersistentData::Delete(name));
    EXPECT_EQ(Log::CountContaining("refused", LogLevel::Warning), 4);
    EXPECT_TRUE(FolderEntries().empty());
}

// Covers ways out of the folder, hidden and empty names, separators, spaces, control characters
// and non-ASCII bytes. The length given with the embedded null keeps the x after it, and 129
// characters is one more than the longest name accepted below.
INSTANTIATE_TEST_SUITE_P(Names, RefusedName, testing::Values(
    "../x", "/etc/x", ".hidden", "", ".", "..", "a/b", "a\\b", "x y", "caf\xC3\xA9", "tab\there",
    std::string("nul\0x", 5), std::string(129, 'a')));

TEST_F(PersistentDataTest, SafeNamesAreAccepted) {
    // 128 characters is the longest name accepted. A dot is fine inside or at the end of a name,
    // just not at its start.
    const std::vector<std::string> names = {"a", "icon_3.png", "A-b.c", "x.", std::string(128, 'z')};
    for (const std::string& name : names) {
        EXPECT_TRUE(PersistentData::IsSafeName(name)) << name;
        // Every file holds its own name, so a mix-up between two names would show when it is read
        // back.
        EXPECT_TRUE(PersistentData::WriteText(name, name)) << name;
        EXPECT_EQ(PersistentData::ReadText(name), name);
    }
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 0);
}

TEST_F(PersistentDataTest, WriteReadListAndDelete) {
    // The zeros, 10 and 13 would be damaged by code that stops at a null byte or translates line
    // ends.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
    EXPECT_TRUE(PersistentData::WriteBytes("icon.bin", bytes));
    EXPECT_TRUE(PersistentData::WriteText("list.json", "[1, 2]"));
    EXPECT_TRUE(PersistentData::WriteText("list.json", "[3]"));  // replaced whole
    EXPECT_TRUE(PersistentData::WriteText("empty", ""));
    // A folder is not a file here: Exists must deny it and List must leave it out.
    fs::create_directory(dir_ / "subfolder");

    EXPECT_EQ(PersistentData::ReadBytes("icon.bin"), bytes);
    EXPECT_EQ(PersistentData::ReadText("list.json"), "[3]");
    EXPECT_TRUE(PersistentData::Exists("empty"));
    EXPECT_FALSE(PersistentData::Exists("subfolder"));
    EXPECT_EQ(PersistentData::List(), (std::vector<std::string>{"empty", "icon.bin", "list.json"}));

    EXPECT_TRUE(PersistentData::Delete("icon.bin"));
    // The second delete returns false because the file is already gone, but logs no warning.
    EXPECT_FALSE(PersistentData::Delete("icon.bin"));
    EXPECT_FALSE(PersistentData::Exists("icon.bin"));
    EXPECT_EQ(PersistentData::ReadText("missing"), "");
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 0);  // a missing file is no error
}

TEST_F(PersistentDataTest, ReadsAreCapped) {
    ASSERT_TRUE(PersistentData::WriteText("big", std::string(1000, 'b')));
    // A file one byte over the cap is refused whole and not cut to 999 bytes; a cap of exactly
    // 1000 lets it through.
    EXPECT_EQ(PersistentData::ReadText("big", 999), "");
    EXPECT_EQ(Log::CountContaining("cannot read \"big\"", LogLevel::Warning), 1);
    EXPECT_EQ(PersistentData::ReadText("big", 1000).size(), 1000u);
}

TEST_F(PersistentDataTest, FolderIsCreatedOnFirstWrite) {
    PersistentData::SetFolder(dir_ / "deep" / "save");
    // Listing a folder that does not exist yet gives an empty list; only the write creates it,
    // parent folders included.
    EXPECT_EQ(PersistentData::List(), std::vector<std::string>{});
    EXPECT_TRUE(PersistentData::WriteText("a", "1"));
    EXPECT_EQ(ReadFileBytes(dir_ / "deep" / "save" / "a"), "1");
}

// A child is stopped by the file-size limit half way through writing the new
// contents: the kernel kills it mid-write, as a crash would.
TEST_F(PersistentDataTest, InterruptedWriteLeavesTheOldFileWhole) {
    const std::string old = "the old contents, complete";
    ASSERT_TRUE(PersistentData::WriteText("profile.json", old));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child may write 4096 bytes to a file but tries 1 << 20 (1048576), so the signal
        // strikes partway through.
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        PersistentData::WriteText("profile.json", std::string(1 << 20, 'n'));
        // Reached only if the limit did not strike. _exit skips destructors, so the child cannot
        // remove the temporary folder the parent still uses.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child really died from the file-size signal; had it finished its write, the
    // checks below would say nothing about interruption.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "child status " << status;

    EXPECT_EQ(PersistentData::ReadText("profile.json"), old);
    // The leftover is on disk, as the next count shows, but must not be offered as a stored file.
    EXPECT_EQ(PersistentData::List(), std::vector<std::string>{"profile.json"});
    EXPECT_EQ(FolderEntries().size(), 2u);  // the dead writer's temporary file

    // A later write (by a new run) clears what the dead writer left.
    PersistentData::SetFolder(dir_.path());
    ASSERT_TRUE(PersistentData::WriteText("other", "1"));
    // The write to another name also removed the leftover, while the old profile is still there.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"other", "profile.json"}));
}

// An environment variable changed for one test and put back after it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the string literals used
    // below do.
    const char* name_;
    // Without a value the variable was not set before, and the destructor then unsets it; a
    // variable set to an empty text is restored as such.
    std::optional<std::string> old_;
};

// An absolute XDG_DATA_HOME is used directly; a relative or missing one falls back to .local/share
// under HOME.
TEST(PersistentDataFolder, DefaultsToTheUsersDataFolder) {
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/data/home");
        EXPECT_EQ(PersistentData::DefaultFolder(), fs::path("/data/home/herocity"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(PersistentData::DefaultFolder(), fs::path("/home/player/.local/share/herocity"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/player");
        EXPECT_EQ(PersistentData::DefaultFolder(), fs::path("/home/player/.local/share/herocity"));
    }
}

}  // namespace
