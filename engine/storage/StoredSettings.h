// The player's stored settings: typed key-value pairs in one SQLite file that
// survive a crash of the process at any instant once saved. Everything is
// loaded into memory on open; `Save` writes only what changed since.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Values keep their kind: reading a key as another kind gives the default.
// Keys are any UTF-8 text, case-sensitive (blanks, quotes and semicolons are
// plain characters: keys and values only ever reach SQL as bound parameters).
//
// Durability: WAL journal with synchronous=NORMAL, so a committed save is in
// the operating system's hands and survives any crash of the process (a power
// cut may lose the last saves; FULL closes that gap at a cost per save).
//
// A damaged file (will not open, not a database, fails quick_check, or holds
// an unreadable table) is renamed aside as "<file>.damaged-<UTC stamp>[-n]"
// with its -wal and -shm files, one warning is logged and the store starts
// empty. The file and its WAL are never written to (SQLite may rebuild the
// -shm index of a real database while checking it: that file holds no data).
// A -wal journal whose main file is missing or empty holds the only copy of
// the last saves (SQLite would start afresh and delete it): the pair is set
// aside the same way, with an error line.
//
// A store that cannot be opened for writing for another reason (a read-only
// folder or disk, no room for the -shm index, locked by another process, no
// permission) is left alone: its values are read when the file can be read at
// all (read-only, else SQLite's immutable mode, which sees the main file but
// not its journal: a warning says so), changes live in memory, and every later
// `Save` tries to open it again, without waiting for a lock. Once it opens,
// the file's values are merged under the unsaved changes and the save goes
// through. One log line per change of state: the failed open, then "writable
// again"; a save that fails on an open store logs once until one succeeds.
//
// Destroying a store does not save it: the engine saves on pause and quit.
// Any thread (one lock per store).
class StoredSettings {
public:
    enum class Synchronous { Normal, Full };
    struct Options {
        Synchronous synchronous = Synchronous::Normal;
        int busyTimeoutMs = 2000;  // how long to wait for another process's write lock
    };
    static constexpr const char* kFileName = "settings.sqlite";

    // Opens (or creates) the store in `folder`, creating the folder if needed.
    // Never null.
    static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& folder, const Options& options);
    static std::unique_ptr<StoredSettings> Open(const std::filesystem::path& folder) { return Open(folder, Options()); }
    // A store that never reaches disk.
    static std::unique_ptr<StoredSettings> InMemory();

    // The process-wide store the game reads. Set by the engine at start-up
    // (and by tests, one temporary folder each); until then an in-memory store
    // stands in, with a warning. The reference is valid until the next
    // SetCurrent.
    static StoredSettings& Current();
    static void SetCurrent(std::unique_ptr<StoredSettings> settings);

    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;
    ~StoredSettings();

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the changed keys and deletions in one transaction. False (with a
    // log line, changes kept for the next try) when it could not.
    bool Save();

    std::vector<std::string> Keys() const;  // sorted
    bool HasUnsavedChanges() const;
    bool IsPersistent() const;               // open for writing: false in memory, or until a save reopens it
    const std::filesystem::path& file() const;  // empty for InMemory()

private:
    struct Impl;
    explicit StoredSettings(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
