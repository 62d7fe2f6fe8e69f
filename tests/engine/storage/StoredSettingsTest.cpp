/*
 * Runs a SQLite-backed key/value store through its life on real files: values and keys must come
 * back after closing, a killed process must keep its finished saves, and damaged, locked or
 * unusable locations must not stop the program. A test usually opens a store on a temporary
 * folder, changes it, saves, then opens a second store on the same folder to see what reached
 * disk. Raw SQLite connections play the outside party that edits or locks the file. Captured log
 * lines are part of what is checked, so they are cleared before the step whose messages are
 * counted.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/WallClock.h"
#include "tests/support/TempFolder.h"

using engine::Log;
using engine::LogLevel;
using engine::StoredSettings;
using engine::WallClock;
using test::TempFolder;
using test::ReadFileBytes;
using test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

class StoredSettingsTest : public testing::Test {
protected:
    // Captured log lines are shared by the whole process, so counts would otherwise include lines
    // from earlier tests.
    void SetUp() override { Log::ClearCapture(); }
    // Undoes the fixed time that the damaged-copies test sets, so that it does not leak into later
    // tests.
    void TearDown() override { WallClock::Reset(); }

    // Each call builds a separate store on the same folder, which is how the tests tell saved
    // values from those held only in memory.
    std::unique_ptr<StoredSettings> Open() { return StoredSettings::Open(dir_.path()); }
    fs::path File() const { return dir_ / StoredSettings::kFileName; }
    // The files moved aside as damaged, by name.
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir_.path())) {
            std::string name = e.path().filename().string();
            // The -wal and -shm companions are left out so that one damaged store counts as one
            // entry, however many files moved with it.
            if (name.starts_with("settings.sqlite.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                found.push_back(e.path());
            }
        }
        // Directory iteration has no defined order, so sorting makes indexing into the result
        // repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }
    // Runs SQL on the file behind the store's back.
    void External(const std::string& sql) {
        sqlite3* db = nullptr;
        // ASSERT leaves only this helper when it fails; the calling test carries on.
        ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The empty text matches any line. The locked-store test expects 1 here when its one message
    // is an Error, so the count takes in levels above Warning too.
    static int Warnings() { return Log::CountContaining("", LogLevel::Warning); }

    TempFolder dir_;
};

TEST_F(StoredSettingsTest, TypedValuesSurviveReopening) {
    // The explicit length of 5 keeps the bytes after the embedded NUL; built from the bare
    // literal, the string would stop after "a".
    const std::string binary("a\0b\xff\xfe", 5);
    {
        auto s = Open();
        EXPECT_TRUE(s->IsPersistent());
        s->SetInt("min", INT32_MIN);
        s->SetInt("max", INT32_MAX);
        s->SetFloat("pi", 3.14159274f);
        s->SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        s->SetFloat("negzero", -0.f);
        s->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        s->SetFloat("inf", -std::numeric_limits<float>::infinity());
        s->SetString("name", "Hero \xF0\x9F\xA6\xB8 City");
        s->SetString("binary", binary);
        s->SetString("empty", "");
        EXPECT_EQ(s->GetInt("max"), INT32_MAX);  // visible before any save
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    EXPECT_EQ(s->GetInt("min"), INT32_MIN);
    EXPECT_EQ(s->GetInt("max"), INT32_MAX);
    EXPECT_EQ(s->GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(s->GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    // -0.f compares equal to 0.f, so only the sign bit shows that it survived. The default of 1.f
    // has no sign bit, so a missing key fails here as well.
    EXPECT_TRUE(std::signbit(s->GetFloat("negzero", 1.f)));
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(s->GetFloat("nan")));
    EXPECT_EQ(s->GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(s->GetString("name"), "Hero \xF0\x9F\xA6\xB8 City");
    EXPECT_EQ(s->GetString("binary"), binary);
    EXPECT_TRUE(s->HasKey("empty"));
    // The non-empty default separates a stored empty string from a missing key.
    EXPECT_EQ(s->GetString("empty", "default"), "");
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(StoredSettingsTest, ReadingAnotherKindGivesTheDefault) {
    auto s = Open();
    // The text would parse as a number, yet GetInt must return the default 7 and not 12: kinds are
    // not converted. Likewise the float 2.5 must not be read as the int 2.
    s->SetString("text", "12");
    s->SetInt("int", 5);
    s->SetFloat("float", 2.5f);
    EXPECT_EQ(s->GetInt("text", 7), 7);
    EXPECT_EQ(s->GetFloat("text", 7.f), 7.f);
    EXPECT_EQ(s->GetFloat("int", 7.f), 7.f);
    EXPECT_EQ(s->GetString("int", "d"), "d");
    EXPECT_EQ(s->GetInt("float", 7), 7);
    EXPECT_EQ(s->GetString("float", "d"), "d");
    EXPECT_EQ(s->GetInt("missing", -1), -1);
    EXPECT_EQ(s->GetInt("missing"), 0);
    // A new kind replaces the old one, on disk too.
    s->SetInt("text", 12);
    ASSERT_TRUE(s->Save());
    // The first store is still open here, so the second one sees the new kind only because Save
    // committed it.
    auto again = Open();
    EXPECT_EQ(again->GetInt("text"), 12);
    EXPECT_EQ(again->GetString("text", "d"), "d");
}

TEST_F(StoredSettingsTest, KeysRoundTripVerbatim) {
    const std::vector<std::string> keys = {
        "level 2", "v1_3_Money", "v1_3_", "it's", "say \"hi\"", "a;b", "x'); DROP TABLE settings; --",
        "Key", "key", "KEY", " padded ", "", "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87", std::string("nul\0inside", 10),
        "%_*?[]", "\\backslash\\",
    };
    {
        auto s = Open();
        // Distinct values expose keys that get merged: "Key", "key" and "KEY" hold 107, 108 and
        // 109, so folding case would return a wrong number as well as a short key count.
        for (size_t i = 0; i < keys.size(); ++i) s->SetInt(keys[i], static_cast<int32_t>(i) + 100);
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    EXPECT_EQ(s->Keys().size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(s->GetInt(keys[i], -1), static_cast<int32_t>(i) + 100) << "key [" << keys[i] << "]";
    }
    // Near misses of stored keys: "level 2" without its space, and "v1_3_Money" in another case.
    EXPECT_FALSE(s->HasKey("level2"));
    EXPECT_FALSE(s->HasKey("v1_3_money"));
}

TEST_F(StoredSettingsTest, DeletesReachDiskOnSave) {
    {
        auto s = Open();
        s->SetInt("a", 1);
        s->SetInt("b", 2);
        s->SetInt("c", 3);
        ASSERT_TRUE(s->Save());
        s->DeleteKey("b");
        EXPECT_FALSE(s->HasKey("b"));
        // Deleting an unknown key must do no harm, and the save that follows must still succeed.
        s->DeleteKey("never there");
        ASSERT_TRUE(s->Save());
    }
    {
        auto s = Open();
        EXPECT_EQ(s->Keys(), (std::vector<std::string>{"a", "c"}));
        // The wipe has to reach disk before the key set after it. In the opposite order "after"
        // would be deleted too, and without the wipe "a" and "c" would return on reopening.
        s->DeleteAll();
        EXPECT_FALSE(s->HasKey("a"));
        s->SetInt("after", 9);  // set after DeleteAll, in the same save
        ASSERT_TRUE(s->Save());
    }
    auto s = Open();
    EXPECT_EQ(s->Keys(), std::vector<std::string>{"after"});
}

// The save is the unit of a crash: only keys set since the last save are
// written, so a row changed by someone else stays as they left it.
TEST_F(StoredSettingsTest, SaveWritesOnlyTheChangedKeys) {
    auto s = Open();
    s->SetInt("a", 1);
    s->SetInt("b", 2);
    ASSERT_TRUE(s->Save());
    EXPECT_FALSE(s->HasUnsavedChanges());
    s->SetInt("a", 1);  // the same value is no change
    EXPECT_FALSE(s->HasUnsavedChanges());

    // The open store still holds a = 1 in memory. If the next save rewrote every key, the 100 on
    // disk would turn back into 1.
    External("UPDATE settings SET value = 100 WHERE key = 'a'");
    s->SetInt("b", 3);
    EXPECT_TRUE(s->HasUnsavedChanges());
    ASSERT_TRUE(s->Save());
    s.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("a"), 100);
    EXPECT_EQ(again->GetInt("b"), 3);
}

// Done-when: save one key, set a second without saving, kill the process.
TEST_F(StoredSettingsTest, SavedKeySurvivesSigkillUnsavedDoesNot) {
    // The parent has no store open at this point; the child opens its own, because an SQLite
    // connection must not be carried across fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto s = Open();
        s->SetInt("first", 1);
        const bool saved = s->Save();
        s->SetInt("second", 2);
        // _exit skips destructors, so the child does not remove the folder that the parent is
        // about to inspect. Code 3 means the save failed, and 4 that the process outlived its own
        // kill.
        if (!saved) _exit(3);
        ::kill(::getpid(), SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Demands death by SIGKILL, so a child that left through _exit is reported as such and not
    // mistaken for a crash.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    EXPECT_TRUE(fs::exists(dir_ / "settings.sqlite-wal"));  // left behind by the crash, not closed cleanly

    // Opening has to recover the committed save from the journal left behind. "second" was only in
    // the dead child's memory.
    auto s = Open();
    EXPECT_EQ(s->GetInt("first", -1), 1);
    EXPECT_FALSE(s->HasKey("second"));
    EXPECT_EQ(Warnings(), 0);
}

// A child saves as fast as it can and reports each finished save; it is killed
// at an arbitrary moment. Every reported save is on disk, and a save's keys
// arrive together.
TEST_F(StoredSettingsTest, KillDuringSavesLosesNoFinishedSave) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto s = Open();
        for (int32_t i = 1;; ++i) {
            s->SetInt("counter", i);
            s->SetString("echo", std::to_string(i));
            if (!s->Save()) _exit(3);
            // The number is sent only after Save has returned, so whatever the parent reads stands
            // for a finished save. Writes this small go into a pipe whole, so no number arrives
            // split.
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(4);
        }
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now. Otherwise the draining loop after the kill
    // would wait forever instead of seeing end of file.
    int32_t reported = 0, value = 0;
    while (reported < 300 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that stopped by itself ends the first read loop early and shows up here with its
    // exit status.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited early with " << status;
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) reported = value;
    ::close(pipeFds[0]);

    auto s = Open();
    // Reports still in the pipe at the kill have been drained, so reported is the last one sent. A
    // child killed between Save and write leaves one more on disk: with 312 reported, the counter
    // may be 312 or 313.
    const int32_t counter = s->GetInt("counter", -1);
    EXPECT_GE(counter, reported);
    EXPECT_LE(counter, reported + 1);  // at most the save that was under way
    // Both keys were set before the same Save, so a mismatch would mean that half a save had
    // reached disk.
    EXPECT_EQ(s->GetString("echo"), std::to_string(counter));
}

// One way to spoil a store. The name becomes part of the test's name, so it must be made of
// characters GoogleTest accepts there; make gets the path of the store file and has to create that
// file itself.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

// GoogleTest finds this overload by argument type and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// A real store of a couple of thousand keys, closed cleanly.
void MakeStore(const fs::path& file) {
    // Open takes the folder, not the file. The store is destroyed on return, so the caller can cut
    // or overwrite the file with no connection open on it.
    auto s = StoredSettings::Open(file.parent_path());
    for (int i = 0; i < 2000; ++i) s->SetInt("key" + std::to_string(i), i);
    ASSERT_TRUE(s->Save());
}

// Opening with both in and out keeps the existing contents, so bytes are replaced in place. The
// pattern is i * 7 cut to a byte: 0, 7, 14 and so on up to 252, then 3.
void Overwrite(const fs::path& file, std::streamoff at, int count) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    for (int i = 0; i < count; ++i) f.put(static_cast<char>(i * 7));
}

// Joins the folder helpers of the fixture with the Damage parameter.
class DamagedStore : public StoredSettingsTest, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsMovedAsideUntouchedAndTheStoreStartsEmpty) {
    GetParam().make(File());
    // Taken before the store sees the file, so the later comparisons show that moving it aside
    // changed no byte.
    const std::string before = ReadFileBytes(File());
    // Some kinds open a healthy store first; clearing here leaves only the messages about the
    // damage.
    Log::ClearCapture();

    auto s = Open();
    EXPECT_TRUE(s->IsPersistent());
    EXPECT_TRUE(s->Keys().empty());
    // Together with the next check this means the damage is reported once and nothing else is
    // logged.
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(Log::CountContaining("damaged", LogLevel::Warning), 1);

    const std::vector<fs::path> aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileBytes(aside[0]), before);

    s->SetInt("fresh", 1);
    ASSERT_TRUE(s->Save());
    s.reset();
    EXPECT_EQ(Open()->GetInt("fresh"), 1);
    // Still one: the replacement store reopens without being taken for damaged.
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(ReadFileBytes(Aside().at(0)), before);
}

// The kinds fail at different depths. ScribbledPage writes 2000 bytes from offset 4096 * 3 + 100 =
// 12388, leaving the file's header intact, so a look at the start of the file does not reveal it.
INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore, testing::Values(
    Damage{"Garbage", [](const fs::path& f) { WriteFileBytes(f, std::string(3000, 'x') + " not a database"); }},
    Damage{"TruncatedToHalf", [](const fs::path& f) { MakeStore(f); fs::resize_file(f, fs::file_size(f) / 2); }},
    Damage{"TruncatedHeader", [](const fs::path& f) { MakeStore(f); fs::resize_file(f, 10); }},
    Damage{"ScribbledPage", [](const fs::path& f) { MakeStore(f); Overwrite(f, 4096 * 3 + 100, 2000); }},
    Damage{"ForeignTable", [](const fs::path& f) {
        // This is a valid SQLite database whose settings table has other columns, so it can only
        // be told apart by its schema.
        sqlite3* db = nullptr;
        sqlite3_open(f.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE settings(a, b); INSERT INTO settings VALUES(1, 2);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(StoredSettingsTest, DamagedCopiesAreNeverOverwritten) {
    WallClock::SetFixed(WallClock::FromUtc(engine::CivilTime{2025, 2, 1, 15, 4, 5, 0}));  // same stamp twice
    WriteFileBytes(File(), "first damaged file");
    WriteFileBytes(dir_ / "settings.sqlite-wal", "its journal");
    WriteFileBytes(dir_ / "settings.sqlite-shm", "its index");
    // Opening moves the damaged file aside, and the immediate reset closes the fresh store before
    // its file is overwritten below.
    Open().reset();
    WriteFileBytes(File(), "second damaged file");
    Open().reset();

    // The fixed time 2025-02-01 15:04:05 gives the stamp 20250201T150405Z both times, so the
    // second copy can only stay apart through its "-1" ending.
    const fs::path first = dir_ / "settings.sqlite.damaged-20250201T150405Z";
    const fs::path second = dir_ / "settings.sqlite.damaged-20250201T150405Z-1";
    EXPECT_EQ(ReadFileBytes(first), "first damaged file");
    // The companions take the new name plus their own suffix, which keeps them paired with their
    // database and away from the fresh store under the old name.
    EXPECT_EQ(ReadFileBytes(first.string() + "-wal"), "its journal");
    EXPECT_EQ(ReadFileBytes(first.string() + "-shm"), "its index");
    EXPECT_EQ(ReadFileBytes(second), "second damaged file");
    EXPECT_EQ(Log::CountContaining("damaged", LogLevel::Warning), 2);
}

// A store another process holds locked is not damaged: it is left alone, its
// values are read, and this run keeps its changes in memory until a save finds
// it free.
TEST_F(StoredSettingsTest, LockedStoreIsLeftAlone) {
    {
        auto s = Open();
        s->SetInt("kept", 7);
        ASSERT_TRUE(s->Save());
    }
    const std::string before = ReadFileBytes(File());
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &holder), SQLITE_OK);
    // In exclusive locking mode the holder shuts out readers as well as writers, and its open
    // transaction keeps the lock while the store is opened.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                                   "INSERT INTO settings VALUES('other', 0, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    Log::ClearCapture();
    StoredSettings::Options options;
    // A short wait, as opening and saving against a lock are expected to fail here.
    options.busyTimeoutMs = 50;
    auto s = StoredSettings::Open(dir_.path(), options);
    EXPECT_FALSE(s->IsPersistent());
    EXPECT_EQ(Log::CountContaining("cannot open", LogLevel::Error), 1);
    EXPECT_EQ(s->GetInt("kept"), 7);
    EXPECT_TRUE(Aside().empty());
    s->SetInt("new", 1);
    EXPECT_EQ(s->GetInt("new"), 1);
    EXPECT_FALSE(s->Save());
    // The second failure must be as quiet as the first, as the warning count below shows.
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(Warnings(), 1);  // the open error only
    EXPECT_EQ(ReadFileBytes(File()), before);
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    // ROLLBACK alone does not free the file, because exclusive locking mode keeps its lock between
    // transactions; closing the connection does.
    sqlite3_close(holder);

    // This save has to gain access to the file and write the change made while it was locked.
    EXPECT_TRUE(s->Save());
    EXPECT_TRUE(s->IsPersistent());
    EXPECT_EQ(Log::CountContaining("writable again", LogLevel::Info), 1);
    s.reset();
    auto again = Open();
    EXPECT_EQ(again->GetInt("kept"), 7);
    EXPECT_EQ(again->GetInt("new"), 1);
}

TEST_F(StoredSettingsTest, FailedSaveKeepsItsChangesForTheNextOne) {
    StoredSettings::Options options;
    options.busyTimeoutMs = 50;
    auto s = StoredSettings::Open(dir_.path(), options);
    s->SetInt("a", 1);
    ASSERT_TRUE(s->Save());

    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &writer), SQLITE_OK);
    // Takes the write lock without changing anything, so the store that is already open can no
    // longer commit.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s->SetInt("a", 2);
    // Drops both the saved a = 1 and the pending a = 2, leaving b as the only key that should
    // reach disk.
    s->DeleteAll();
    s->SetInt("b", 3);
    EXPECT_FALSE(s->Save());
    EXPECT_TRUE(s->HasUnsavedChanges());
    EXPECT_EQ(Log::CountContaining("save failed", LogLevel::Error), 1);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);

    // The retry must repeat the wipe as well as the new key; if the failed save had forgotten the
    // wipe, "a" would still be listed after reopening.
    EXPECT_TRUE(s->Save());
    s.reset();
    auto again = Open();
    EXPECT_EQ(again->Keys(), std::vector<std::string>{"b"});
}

TEST_F(StoredSettingsTest, UnreadableEntriesAreSkippedAndKept) {
    {
        auto s = Open();
        s->SetInt("good", 1);
        ASSERT_TRUE(s->Save());
    }
    // Three rows the store cannot represent: an unknown kind 9, a number above the 32-bit maximum
    // of 2147483647, and text in a row marked as an integer.
    External("INSERT INTO settings VALUES('strange kind', 9, 'x'); "
             "INSERT INTO settings VALUES('too big', 0, 5000000000); "
             "INSERT INTO settings VALUES('text as int', 0, 'abc');");
    Log::ClearCapture();
    auto s = Open();
    EXPECT_EQ(s->GetInt("good"), 1);
    EXPECT_FALSE(s->HasKey("strange kind"));
    EXPECT_FALSE(s->HasKey("too big"));
    EXPECT_EQ(Log::CountContaining("3 unreadable entries", LogLevel::Warning), 1);
    EXPECT_TRUE(Aside().empty());
    s->SetInt("good", 2);
    ASSERT_TRUE(s->Save());
    s.reset();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // One good row plus the three skipped ones. They are counted through raw SQL because the store
    // itself does not list them.
    EXPECT_EQ(sqlite3_column_int(st, 0), 4);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(StoredSettingsTest, UnusableFolderKeepsSettingsInMemory) {
    // A plain file stands where the folder should be, so the folder cannot be created.
    const fs::path notAFolder = dir_ / "plain-file";
    WriteFileBytes(notAFolder, "keep me");
    auto s = StoredSettings::Open(notAFolder);
    EXPECT_FALSE(s->IsPersistent());
    EXPECT_EQ(Log::CountContaining("cannot create", LogLevel::Error), 1);
    s->SetString("x", "y");
    EXPECT_EQ(s->GetString("x"), "y");
    // Unlike the default store in the next test, this one was meant to reach disk, so saving
    // reports failure.
    EXPECT_FALSE(s->Save());
    EXPECT_EQ(ReadFileBytes(notAFolder), "keep me");
}

TEST_F(StoredSettingsTest, CurrentStoreIsProcessWide) {
    // Starts with no current store, so the first call to Current has to supply the in-memory one.
    StoredSettings::SetCurrent(nullptr);
    Log::ClearCapture();
    StoredSettings& fallback = StoredSettings::Current();
    fallback.SetInt("x", 1);
    EXPECT_EQ(StoredSettings::Current().GetInt("x"), 1);
    EXPECT_TRUE(StoredSettings::Current().Save());  // in memory by design: nothing to fail
    // Current was called three times by now, but the warning is given once.
    EXPECT_EQ(Log::CountContaining("no store was opened", LogLevel::Warning), 1);

    StoredSettings::SetCurrent(Open());
    EXPECT_TRUE(StoredSettings::Current().IsPersistent());
    EXPECT_FALSE(StoredSettings::Current().HasKey("x"));
    StoredSettings::Current().SetInt("y", 2);
    EXPECT_TRUE(StoredSettings::Current().Save());
    // Lets go of the store before its folder is removed, so later tests do not inherit it.
    StoredSettings::SetCurrent(nullptr);
    EXPECT_EQ(Open()->GetInt("y"), 2);
}

}  // namespace
