// Stores that cannot be opened as usual: a journal without its main file, a
// folder that takes no new files. Nothing stored is lost, and a store that
// becomes writable again saves in the same run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ChildProcess.h"

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

using engine::Log;
using engine::LogLevel;
using engine::StoredSettings;
namespace fs = std::filesystem;

namespace {

fs::path StoreFile(const fs::path& folder) { return folder / StoredSettings::kFileName; }
fs::path JournalOf(const fs::path& folder) { return folder / "settings.sqlite-wal"; }

// Saves `key` = `value` in a child that then dies without closing the store,
// as a crash would: the save is in the journal only.
void SaveAndCrash(const fs::path& folder, const std::string& key, int value) {
    const test::ChildResult r = test::RunInChild(
        [&] {
            auto s = StoredSettings::Open(folder);
            s->SetInt(key, value);
            ::_exit(s->Save() ? 0 : 3);  // the store is never closed
            return 0;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(r.finished && r.exited && r.exitCode == 0) << r.Describe();
    ASSERT_GT(fs::file_size(JournalOf(folder)), 0u);
}

std::vector<fs::path> AsideJournals(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.starts_with("settings.sqlite.damaged-") && name.ends_with("-wal")) found.push_back(e.path());
    }
    return found;
}

struct OrphanCase {
    const char* label;
    std::function<void(const fs::path& folder)> orphan;  // what happened to the main file
};

class OrphanJournal : public testing::TestWithParam<OrphanCase> {
protected:
    TempFolder dir_;
};

TEST_P(OrphanJournal, IsSetAsideByteForByteWithAnError) {
    SaveAndCrash(dir_.path(), "saved", 5);
    GetParam().orphan(dir_.path());
    const std::string journal = ReadFileBytes(JournalOf(dir_.path()));
    Log::ClearCapture();

    auto s = StoredSettings::Open(dir_.path());
    EXPECT_EQ(Log::CountContaining("journal without its main file", LogLevel::Error), 1);
    EXPECT_TRUE(s->Keys().empty());
    const std::vector<fs::path> aside = AsideJournals(dir_.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(aside[0]), journal);

    s->SetInt("fresh", 1);
    ASSERT_TRUE(s->Save());
    s.reset();
    EXPECT_EQ(StoredSettings::Open(dir_.path())->GetInt("fresh"), 1);
    EXPECT_EQ(ReadFileBytes(AsideJournals(dir_.path()).at(0)), journal);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, OrphanJournal,
    testing::Values(OrphanCase{"MainFileMissing", [](const fs::path& f) { fs::remove(StoreFile(f)); }},
                    OrphanCase{"MainFileAndIndexMissing",
                               [](const fs::path& f) {
                                   fs::remove(StoreFile(f));
                                   fs::remove(f / "settings.sqlite-shm");
                               }},
                    OrphanCase{"MainFileEmpty", [](const fs::path& f) { fs::resize_file(StoreFile(f), 0); }}),
    [](const testing::TestParamInfo<OrphanCase>& i) { return std::string(i.param.label); });

// A folder that takes no new files, as a read-only folder or mount, or a full
// disk when SQLite needs its -shm index. Permissions do not stop root, so as
// root the folder gets the immutable attribute instead.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {}
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    ~ReadOnlyFolder() { Unlock(); }

    // Empty when it worked, else why not.
    std::string Lock() {
        if (::geteuid() != 0) {
            if (::chmod(folder_.c_str(), 0555) != 0) return std::strerror(errno);
            locked_ = true;
            return {};
        }
        if (!SetImmutable(true)) return std::string("immutable attribute: ") + std::strerror(errno);
        locked_ = true;
        return {};
    }
    void Unlock() {
        if (!locked_) return;
        if (::geteuid() != 0) {
            ::chmod(folder_.c_str(), 0755);
        } else {
            SetImmutable(false);
        }
        locked_ = false;
    }

private:
    bool SetImmutable(bool on) {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ok;
    }
    fs::path folder_;
    bool locked_ = false;
};

struct ReadOnlyCase {
    const char* label;
    bool journal;  // the last save sits in the journal, its index gone
};

class ReadOnlyStore : public testing::TestWithParam<ReadOnlyCase> {
protected:
    TempFolder dir_;
};

TEST_P(ReadOnlyStore, ReadsWhatItCanAndSavesOnceWritable) {
    {
        auto s = StoredSettings::Open(dir_.path());
        s->SetInt("kept", 7);
        s->SetString("name", "hero");
        ASSERT_TRUE(s->Save());
    }
    if (GetParam().journal) {
        SaveAndCrash(dir_.path(), "late", 9);
        fs::remove(dir_ / "settings.sqlite-shm");
    }
    ReadOnlyFolder folder(dir_.path());
    if (std::string why = folder.Lock(); !why.empty()) GTEST_SKIP() << "cannot make a read-only folder: " << why;
    ASSERT_FALSE(::access((dir_ / "probe").c_str(), F_OK) == 0);
    Log::ClearCapture();

    auto s = StoredSettings::Open(dir_.path());
    EXPECT_EQ(s->GetInt("kept"), 7);
    EXPECT_EQ(s->GetString("name"), "hero");
    EXPECT_EQ(Log::CountContaining("cannot open", LogLevel::Error), 1);
    EXPECT_EQ(Log::CountContaining("journal", LogLevel::Warning), GetParam().journal ? 1 : 0);
    s->SetInt("new", 1);
    EXPECT_FALSE(s->Save());
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), GetParam().journal ? 2 : 1);  // no line per save

    folder.Unlock();
    EXPECT_TRUE(s->Save());
    EXPECT_EQ(Log::CountContaining("writable again", LogLevel::Info), 1);
    if (GetParam().journal) {
        EXPECT_EQ(s->GetInt("late"), 9);  // read from the journal once it could be
    }
    s.reset();
    auto again = StoredSettings::Open(dir_.path());
    EXPECT_EQ(again->GetInt("kept"), 7);
    EXPECT_EQ(again->GetInt("new"), 1);
    if (GetParam().journal) {
        EXPECT_EQ(again->GetInt("late"), 9);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ReadOnlyStore,
                         testing::Values(ReadOnlyCase{"ClosedCleanly", false},
                                         ReadOnlyCase{"LastSaveInTheJournal", true}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& i) { return std::string(i.param.label); });

}  // namespace
