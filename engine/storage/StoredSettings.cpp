/*
 * Keeps typed key/value settings in a map in memory and writes the changed ones to a SQLite table
 * on Save. Open first inspects the file read-only, then opens it for writing and loads its rows; a
 * damaged file is renamed aside, and one that is merely unavailable is read if possible and tried
 * again by later saves. Getters and setters touch only the map, under the store's mutex, and
 * setters and deletes note the key as dirty. Save turns the dirty keys into upserts and deletes
 * inside one transaction and forgets them only after the commit. One process-wide slot holds the
 * store that Current returns.
 */
#include "engine/storage/StoredSettings.h"

#include <sqlite3.h>

#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <variant>

#include "engine/core/Log.h"
#include "engine/time/WallClock.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Stored kinds; the numbers are on disk.
enum class Kind : int { Int = 0, Float = 1, String = 2 };
using Value = std::variant<int32_t, float, std::string>;

// `value` has no declared type, so SQLite keeps whatever type was bound; LoadRows relies on that
// when it checks the type against `kind`.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, kind, value FROM settings";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDeleteOne = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";

// The v2 close accepts a connection that still has unfinalized statements and frees it once the
// last of them is gone.
struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Why opening failed: a damaged file is moved aside; anything else (locked,
// no permission, disk error) is left exactly as it is.
enum class Problem { Damaged, Unavailable };
// `reason` is log text, but Open also tests its first words to pick the log level, so the wording
// in Inspect matters.
struct Failure {
    Problem problem;
    std::string reason;
};

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

// SQLITE_ERROR is a generic code. Callers set `errorMeansDamage` where our own fixed SQL ran
// against the file's tables, so that an error such as a missing column means the table is not ours
// to use. The message is copied here, before the caller closes the connection.
Failure FailureOf(sqlite3* db, int rc, std::string_view step, bool errorMeansDamage = false) {
    std::string reason = Format("{0}: {1}", step, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    const bool damaged = IsDamage(rc) || (errorMeansDamage && (rc & 0xff) == SQLITE_ERROR);
    return {damaged ? Problem::Damaged : Problem::Unavailable, std::move(reason)};
}

// On failure the returned Stmt is empty and `rc` holds the reason, so check `rc` before stepping.
Stmt Prepare(sqlite3* db, const char* sql, int& rc) {
    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    return Stmt(raw);
}

// Runs a statement that returns no rows we need; SQLITE_OK or the error.
int Exec(sqlite3* db, const char* sql) {
    int rc = 0;
    Stmt s = Prepare(db, sql, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// SQLite usually hands back a connection even when opening fails, and it still has to be closed,
// so it is wrapped before anyone looks at `rc`; FailureOf also reads its message from it. NOMUTEX
// turns off SQLite's own locking per connection, which leaves it to the store's mutex to keep two
// threads off one connection.
Db OpenConnection(const fs::path& file, int flags, int busyTimeoutMs, int& rc) {
    sqlite3* raw = nullptr;
    rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (db) {
        sqlite3_extended_result_codes(db.get(), 1);
        sqlite3_busy_timeout(db.get(), busyTimeoutMs);
    }
    return db;
}

// False means either no such table or a failed query; only `rc` tells them apart, and it is
// SQLITE_OK in the first case.
bool TableExists(sqlite3* db, int& rc) {
    Stmt s = Prepare(db, "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'settings'", rc);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(s.get());
    bool exists = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    return exists;
}

// Gives 0 for a missing file or a failed query too, so callers can only ask whether there is
// something to read.
uintmax_t SizeOf(const fs::path& p) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(p, ec);
    return ec ? 0 : size;
}

fs::path Journal(const fs::path& file) { return file.string() + "-wal"; }

// Read-only look at an existing file, so that a damaged one is judged
// without a single byte of it being written.
std::optional<Failure> Inspect(const fs::path& file, int busyTimeoutMs) {
    std::error_code ec;
    fs::file_status st = fs::status(file, ec);
    if ((ec || st.type() == fs::file_type::not_found || (st.type() == fs::file_type::regular && SizeOf(file) == 0)) &&
        SizeOf(Journal(file)) > 0) {
        // The journal holds saves that never reached the main file: opening
        // would start a fresh database and delete them.
        return Failure{Problem::Damaged, "a journal without its main file"};
    }
    // No file yet is no failure: OpenReadWrite creates it.
    if (ec || st.type() == fs::file_type::not_found) return std::nullopt;
    if (st.type() != fs::file_type::regular) return Failure{Problem::Damaged, "not a regular file"};
    if (fs::file_size(file, ec) == 0 && !ec) return std::nullopt;  // an empty file is an empty database
    {
        // Not even SQLite's header: judged here, before SQLite could rebuild
        // the index (-shm) of whatever journal lies beside it.
        static constexpr char kMagic[] = "SQLite format 3";  // with its '\0', 16 bytes
        char header[sizeof kMagic] = {};
        std::ifstream in(file, std::ios::binary);
        in.read(header, sizeof header);
        // The count catches a file shorter than 16 bytes, whose remaining header bytes would still
        // be the zeros from the initializer.
        if (in.gcount() != static_cast<std::streamsize>(sizeof header) ||
            std::memcmp(header, kMagic, sizeof kMagic) != 0) {
            return Failure{Problem::Damaged, "not a database"};
        }
    }

    int rc = 0;
    Db db = OpenConnection(file, SQLITE_OPEN_READONLY, busyTimeoutMs, rc);
    if (rc != SQLITE_OK) return FailureOf(db.get(), rc, "open");
    // A sound database answers with exactly one row, "ok"; otherwise there is a row for each
    // problem found. The loop steps to the end but keeps only the first row for the log.
    Stmt check = Prepare(db.get(), "PRAGMA quick_check", rc);
    if (rc != SQLITE_OK) return FailureOf(db.get(), rc, "quick_check");
    std::string first;
    int rows = 0;
    while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
        if (rows++ == 0) {
            const unsigned char* text = sqlite3_column_text(check.get(), 0);
            first = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    if (rc != SQLITE_DONE) return FailureOf(db.get(), rc, "quick_check");
    if (rows != 1 || first != "ok") {
        if (first.size() > 200) first.resize(200);
        return Failure{Problem::Damaged, "quick_check: " + first};
    }
    // A database without the table passes, since OpenReadWrite creates it. With the table present,
    // preparing the select is enough to prove the columns exist; no row is read here.
    bool hasTable = TableExists(db.get(), rc);
    if (rc != SQLITE_OK) return FailureOf(db.get(), rc, "schema");
    if (hasTable) {
        Stmt select = Prepare(db.get(), kSelectAll, rc);  // the columns we read must be there
        if (rc != SQLITE_OK) return FailureOf(db.get(), rc, "settings table", true);
    }
    return std::nullopt;
}

// Reads every row of the settings table into `into`; SQLITE_DONE or the error.
int LoadRows(sqlite3* d, std::map<std::string, Value, std::less<>>& into, size_t& skipped) {
    // Rows read before an error stay in `into`, so callers pass a fresh map and drop it when the
    // result is not SQLITE_DONE.
    int rc = 0;
    Stmt select = Prepare(d, kSelectAll, rc);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The length comes from SQLite rather than from a terminator, so a key with a '\0' inside
        // survives. The text is fetched first because that call may convert the column and change
        // its byte count.
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        const int64_t kind = sqlite3_column_int64(s, 1);
        const int type = sqlite3_column_type(s, 2);
        // The kind and the type SQLite actually stored must agree, or the row is skipped. An Int
        // row holding 3000000000 passes the type check but fails the range check and ends at the
        // skip counter as well.
        if (kind == static_cast<int>(Kind::Int) && type == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(s, 2);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                into.insert_or_assign(std::move(key), static_cast<int32_t>(v));
                continue;
            }
        } else if (kind == static_cast<int>(Kind::Float) && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            // Save widens floats to double, which is exact, so narrowing here gives back the same
            // number.
            into.insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
            continue;
        } else if (kind == static_cast<int>(Kind::Float) && type == SQLITE_NULL) {
            into.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());  // SQLite keeps NaN as NULL
            continue;
        } else if (kind == static_cast<int>(Kind::String) && type == SQLITE_TEXT) {
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            into.insert_or_assign(std::move(key),
                                  std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 2))));
            continue;
        }
        ++skipped;  // left in the file untouched unless the game writes that key again
    }
    return rc;
}

// The values of a store that cannot be opened for writing (read-only folder
// or disk, no room for the -shm index, locked by another process). A plain
// read-only open sees the journal too; failing that, SQLite's immutable mode
// reads the main file alone, without locks or an index. Nothing is written.
std::optional<std::map<std::string, Value, std::less<>>> ReadOnly(const fs::path& file, bool& journalUnread) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || SizeOf(file) == 0) return std::nullopt;
    std::string uri = "file:";
    // Percent-encodes the path for the URI, because a '?' or '#' in a folder name would end the
    // path early: "my save" becomes "my%20save". The unsigned char keeps bytes above 127 valid for
    // isalnum and two hex digits long, which fits the 4-byte buffer with its '\0'.
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned>(c));
            uri += escaped;
        }
    }
    // The order matters: the plain mode comes first because it includes the journal. Any failure
    // moves on to the next mode, and the zero timeout means neither waits for a lock.
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        int rc = 0;
        Db db = OpenConnection(uri + mode, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 0, rc);
        if (rc != SQLITE_OK) continue;
        bool hasTable = TableExists(db.get(), rc);
        if (rc != SQLITE_OK) continue;
        // Fresh for each mode, so rows from a half-finished first attempt don't leak into the
        // second. A file without the table counts as read, with no values.
        std::map<std::string, Value, std::less<>> values;
        size_t skipped = 0;
        if (hasTable && LoadRows(db.get(), values, skipped) != SQLITE_DONE) continue;
        // Set only if the immutable read was the one that worked and a non-empty journal exists,
        // that is, when newer saves may have been left out.
        journalUnread = std::string_view(mode).find("immutable") != std::string_view::npos && SizeOf(Journal(file)) > 0;
        return values;
    }
    return std::nullopt;
}

// Looks at the link itself, not its target, so a dangling link counts as present and its name is
// not reused.
bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the file and its -wal and -shm aside under a name no earlier
// damaged copy has. The WAL goes too: a fresh database must never replay
// (or delete) the damaged one's journal.
bool MoveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string stamp = WallClock::FormatUtc(WallClock::UtcNow(), "yyyyMMdd'T'HHmmss'Z'");
    const std::string base = file.string() + ".damaged-" + stamp;
    std::string candidate = base;
    // A name is taken if any of the three files has it, so the set stays together under one name:
    // first the base, then base-1, base-2 and so on.
    for (int n = 1; Exists(candidate) || Exists(candidate + "-wal") || Exists(candidate + "-shm"); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    aside = candidate;
    std::error_code ec;
    // The suffix stays at the very end of the new name, since SQLite finds a journal by the
    // database name plus "-wal". Companions that don't exist are skipped.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = file.string() + suffix;
        if (!Exists(from)) continue;
        fs::rename(from, candidate + suffix, ec);
        if (ec) {
            error = Format("renaming {0}: {1}", from.filename().string(), ec.message());
            return false;
        }
    }
    return true;
}

}  // namespace

// The flags and `db` together give the state. With `db` set, saves go to disk. Without it,
// `memoryByChoice` makes Save succeed without writing, `retryOpen` makes Save try to open again,
// and neither means a damaged file stayed in place and Save returns false.
struct StoredSettings::Impl {
    mutable std::mutex mutex;
    fs::path file;
    bool memoryByChoice = false;
    bool retryOpen = false;    // not open for writing yet: every save tries again
    bool saveFailing = false;  // the last save failed (logged once until one succeeds)
    Options options;
    Db db;
    // Declared after `db`, so these are finalized before the connection closes when the Impl is
    // destroyed.
    Stmt begin, commit, rollback, upsert, deleteOne, deleteAll;
    // Read together with `dirty`: a dirty key found here is to be written, and a dirty key missing
    // here is to be deleted from the file.
    std::map<std::string, Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;  // changed or deleted since the last save
    bool clearAll = false;                     // DeleteAll since the last save

    // Opens for writing and merges the file's values under the unsaved changes.
    std::optional<Failure> OpenReadWrite(int busyTimeoutMs);
    bool Reopen();
    // Statements go before their connection. This also runs after a failed open, when some of them
    // are still empty and resetting them does nothing.
    void Close() {
        begin.reset();
        commit.reset();
        rollback.reset();
        upsert.reset();
        deleteOne.reset();
        deleteAll.reset();
        db.reset();
    }

    template <class T>
    void Set(std::string_view key, T value) {
        // Setting the value a key already has marks nothing, so it causes no write. A change of
        // type does count: int 1 replaced by float 1.0 is a different variant and becomes dirty.
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        if (it != values.end() && Same(it->second, value)) return;
        if (it != values.end()) {
            it->second = std::move(value);
        } else {
            values.emplace(std::string(key), std::move(value));
        }
        if (!dirty.contains(key)) dirty.emplace(key);
    }

    static bool Same(const Value& v, int32_t x) { return std::holds_alternative<int32_t>(v) && std::get<int32_t>(v) == x; }
    // Compares bits, not numbers: a NaN set twice is unchanged, though NaN != NaN, while 0.0 and
    // -0.0 count as different and the new sign is kept.
    static bool Same(const Value& v, float x) {
        return std::holds_alternative<float>(v) && std::bit_cast<uint32_t>(std::get<float>(v)) == std::bit_cast<uint32_t>(x);
    }
    static bool Same(const Value& v, const std::string& x) {
        return std::holds_alternative<std::string>(v) && std::get<std::string>(v) == x;
    }
};

// The steps build on each other: the table must exist before the statements that name it are
// prepared. On failure the connection and some statements may be left set, so the caller has to
// Close.
std::optional<Failure> StoredSettings::Impl::OpenReadWrite(int busyTimeoutMs) {
    int rc = 0;
    db = OpenConnection(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeoutMs, rc);
    if (rc != SQLITE_OK) return FailureOf(db.get(), rc, "open");
    sqlite3* d = db.get();
    {
        Stmt mode = Prepare(d, "PRAGMA journal_mode=WAL", rc);
        if (rc != SQLITE_OK) return FailureOf(d, rc, "journal mode");
        rc = sqlite3_step(mode.get());
        if (rc != SQLITE_ROW) return FailureOf(d, rc, "journal mode");
        const unsigned char* text = sqlite3_column_text(mode.get(), 0);
        std::string_view got = text ? reinterpret_cast<const char*>(text) : "";
        if (got != "wal") Log::Warning("StoredSettings: {0} runs in journal mode \"{1}\", not WAL", file.string(), got);
    }
    rc = Exec(d, options.synchronous == Synchronous::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return FailureOf(d, rc, "synchronous");
    rc = Exec(d, kCreateTable);
    if (rc != SQLITE_OK) return FailureOf(d, rc, "create table", true);

    // IMMEDIATE takes the write lock at once, so a lock held by another process shows up at the
    // start of a save rather than halfway through. The chain stops at the first failure to keep
    // its code in `rc`.
    begin = Prepare(d, "BEGIN IMMEDIATE", rc);
    if (rc == SQLITE_OK) commit = Prepare(d, "COMMIT", rc);
    if (rc == SQLITE_OK) rollback = Prepare(d, "ROLLBACK", rc);
    if (rc == SQLITE_OK) upsert = Prepare(d, kUpsert, rc);
    if (rc == SQLITE_OK) deleteOne = Prepare(d, kDeleteOne, rc);
    if (rc == SQLITE_OK) deleteAll = Prepare(d, kDeleteAll, rc);
    if (rc != SQLITE_OK) return FailureOf(d, rc, "prepare", true);

    size_t skipped = 0;
    // Loaded apart from `values`, so a failed load leaves the values in memory as they were.
    std::map<std::string, Value, std::less<>> loaded;
    rc = LoadRows(d, loaded, skipped);
    if (rc != SQLITE_DONE) return FailureOf(d, rc, "load", true);
    if (skipped > 0) Log::Warning("StoredSettings: {0} unreadable entries in {1} were skipped", skipped, file.string());
    // Reopen comes in with a timeout of 0; from here on the connection uses the configured one.
    sqlite3_busy_timeout(d, options.busyTimeoutMs);
    // What the game changed before the store could be opened wins over the file.
    if (clearAll) return std::nullopt;
    // A key deleted in memory is dirty but absent from `values`, and the test keeps the file's row
    // from bringing it back. With a=1 and b=2 in the file and a set to 5 in memory, the result is
    // a=5, b=2.
    for (auto& [key, value] : loaded) {
        if (!dirty.contains(key)) values.insert_or_assign(key, std::move(value));
    }
    return std::nullopt;
}

// Another try at a store that could not be opened for writing. It waits for
// no lock, so a save never stalls on one.
bool StoredSettings::Impl::Reopen() {
    // Save calls this with the mutex held, so it must not lock it again: std::mutex is not
    // recursive.
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Judged again first: what looks damaged now is left for the next start.
    std::optional<Failure> failure = ec ? Failure{Problem::Unavailable, ec.message()} : Inspect(file, 0);
    if (!failure) failure = OpenReadWrite(0);
    if (failure) {
        // Leaves `db` null and `retryOpen` set, so the next save with changes ends up here again.
        Close();
        return false;
    }
    retryOpen = false;
    Log::Info("StoredSettings: {0} is writable again; saving", file.string());
    return true;
}

StoredSettings::StoredSettings(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Closes without saving: changes made since the last successful Save are lost.
StoredSettings::~StoredSettings() {
    if (impl_) impl_->Close();
}

// With `memoryByChoice` set, Save reports success and just forgets the dirty marks. The file path
// stays empty.
std::unique_ptr<StoredSettings> StoredSettings::InMemory() {
    auto impl = std::make_unique<Impl>();
    impl->memoryByChoice = true;
    return std::unique_ptr<StoredSettings>(new StoredSettings(std::move(impl)));
}

// Each outcome returns a store, never null; what differs is whether it can save. No lock is taken
// because no other thread can reach the new store yet.
std::unique_ptr<StoredSettings> StoredSettings::Open(const fs::path& folder, const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->file = folder / kFileName;
    impl->options = options;
    std::unique_ptr<StoredSettings> store(new StoredSettings(std::move(impl)));
    Impl& s = *store->impl_;

    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("StoredSettings: cannot create {0} ({1}); settings kept in memory, saving is retried on later saves",
                   folder.string(), ec.message());
        s.retryOpen = true;
        return store;
    }

    std::optional<Failure> failure = Inspect(s.file, options.busyTimeoutMs);
    if (!failure) failure = s.OpenReadWrite(options.busyTimeoutMs);
    if (failure && failure->problem == Problem::Damaged) {
        s.Close();
        // OpenReadWrite may have failed late, but a store whose file is moved aside has to start
        // empty.
        s.values.clear();
        fs::path aside;
        std::string error;
        if (!MoveAside(s.file, aside, error)) {
            Log::Error("StoredSettings: {0} is damaged ({1}) and could not be moved aside ({2}); settings kept in "
                       "memory only",
                       s.file.string(), failure->reason, error);
            // `retryOpen` is still false, which is what keeps later saves from opening the damaged
            // file.
            return store;
        }
        // A lone journal is the one copy of the last saves: an error, not a warning.
        const LogLevel level = failure->reason.starts_with("a journal") ? LogLevel::Error : LogLevel::Warning;
        Log::Write(level, Format("StoredSettings: {0} is damaged ({1}); moved aside to {2}, starting empty",
                                 s.file.string(), failure->reason, aside.filename().string()));
        // The old name is free now, so this creates a new database. If that fails too, the block
        // below handles it as unavailable, whatever its kind, and nothing is moved a second time.
        failure = s.OpenReadWrite(options.busyTimeoutMs);
    }
    if (failure) {
        s.Close();
        s.values.clear();
        s.retryOpen = true;
        bool journalUnread = false;
        if (auto read = ReadOnly(s.file, journalUnread)) {
            // These values are not marked dirty: they are already in the file, and once it opens
            // for writing only real changes are written.
            s.values = std::move(*read);
            Log::Error("StoredSettings: cannot open {0} for writing ({1}); its {2} values were read, changes are kept "
                       "in memory and saving is retried on later saves",
                       s.file.string(), failure->reason, s.values.size());
            if (journalUnread) {
                Log::Warning("StoredSettings: the last saves in the journal of {0} cannot be read before it is "
                             "writable; they are left on disk",
                             s.file.string());
            }
        } else {
            Log::Error("StoredSettings: cannot open {0} ({1}); settings kept in memory, saving is retried on later "
                       "saves",
                       s.file.string(), failure->reason);
        }
    }
    return store;
}

namespace {
struct CurrentSlot {
    std::mutex mutex;
    std::unique_ptr<StoredSettings> store;
};
// A local static is built on first use, and C++ guarantees that happens once even with several
// threads, whatever the order of other globals.
CurrentSlot& Slot() {
    static CurrentSlot slot;
    return slot;
}
}  // namespace

// The lock covers only the lookup. The reference stays valid until SetCurrent replaces the store,
// so fetch it anew instead of keeping it.
StoredSettings& StoredSettings::Current() {
    CurrentSlot& slot = Slot();
    std::lock_guard lock(slot.mutex);
    if (!slot.store) {
        Log::Warning("StoredSettings: no store was opened; settings live in memory only");
        slot.store = InMemory();
    }
    return *slot.store;
}

void StoredSettings::SetCurrent(std::unique_ptr<StoredSettings> settings) {
    // Declared outside the locked block so that the old store is destroyed, and its database
    // closed, after the slot is unlocked. Nothing saves it first; call Save before replacing a
    // store with unsaved changes.
    std::unique_ptr<StoredSettings> old;
    CurrentSlot& slot = Slot();
    {
        std::lock_guard lock(slot.mutex);
        old = std::move(slot.store);
        slot.store = std::move(settings);
    }
}

// The getters don't convert: a key stored as a float or string gives the default here, just as a
// missing key does.
int32_t StoredSettings::GetInt(std::string_view key, int32_t defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !std::holds_alternative<int32_t>(it->second)) return defaultValue;
    return std::get<int32_t>(it->second);
}

float StoredSettings::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !std::holds_alternative<float>(it->second)) return defaultValue;
    return std::get<float>(it->second);
}

// Returns a copy, since a view into the map could be changed by another thread once the lock is
// released.
std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end() || !std::holds_alternative<std::string>(it->second)) return std::string(defaultValue);
    return std::get<std::string>(it->second);
}

void StoredSettings::SetInt(std::string_view key, int32_t value) { impl_->Set(key, value); }
void StoredSettings::SetFloat(std::string_view key, float value) { impl_->Set(key, value); }
void StoredSettings::SetString(std::string_view key, std::string_view value) { impl_->Set(key, std::string(value)); }

bool StoredSettings::HasKey(std::string_view key) const {
    std::lock_guard lock(impl_->mutex);
    return impl_->values.find(key) != impl_->values.end();
}

// An absent key is not marked. A present one leaves the map but stays in `dirty`, which is how
// Save knows to delete its row.
void StoredSettings::DeleteKey(std::string_view key) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    if (!impl_->dirty.contains(key)) impl_->dirty.emplace(key);
}

// Older dirty marks are dropped because emptying the table covers them; keys set afterwards become
// dirty again and are written after the clear.
void StoredSettings::DeleteAll() {
    std::lock_guard lock(impl_->mutex);
    impl_->values.clear();
    impl_->dirty.clear();
    impl_->clearAll = true;
}

namespace {
// The reset right after the step makes the statement ready for its next use and ends its hold on
// the database; bindings survive it.
int StepOnce(sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}
}  // namespace

// Returns true when memory and file agree or the store is in memory by choice. The mutex is held
// throughout, so getters and setters on other threads wait until the save is over.
bool StoredSettings::Save() {
    Impl& s = *impl_;
    std::lock_guard lock(s.mutex);
    if (s.dirty.empty() && !s.clearAll) return true;
    if (!s.db) {
        if (s.memoryByChoice) {
            s.dirty.clear();
            s.clearAll = false;
            return true;
        }
        // Open failed with its own log line; a damaged store that stayed in
        // place is never written.
        if (!s.retryOpen || !s.Reopen()) return false;
    }
    sqlite3* d = s.db.get();
    auto fail = [&](std::string_view step, int rc) {
        // Copied before the rollback, which would replace the connection's last message.
        std::string message = sqlite3_errmsg(d);
        // Autocommit is on when no transaction is open, either because BEGIN failed or because
        // SQLite already rolled back by itself; a ROLLBACK would then be an error.
        if (!sqlite3_get_autocommit(d)) StepOnce(s.rollback.get());
        if (!s.saveFailing) {
            Log::Error("StoredSettings: save failed at {0}: {1} (code {2}); {3} changes kept, saving is retried on "
                       "later saves",
                       step, message, rc, s.dirty.size() + (s.clearAll ? 1 : 0));
        }
        s.saveFailing = true;
        return false;
    };
    int rc = StepOnce(s.begin.get());
    if (rc != SQLITE_DONE) return fail("begin", rc);
    // Must come before the keys. After DeleteAll and SetInt("a", 1), the table is emptied first
    // and then gets a; the other way round a would be lost.
    if (s.clearAll) {
        rc = StepOnce(s.deleteAll.get());
        if (rc != SQLITE_DONE) return fail("delete all", rc);
    }
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        sqlite3_stmt* st = it == s.values.end() ? s.deleteOne.get() : s.upsert.get();
        // SQLITE_STATIC means SQLite keeps the pointer instead of copying. The bytes belong to
        // `dirty` and `values`, which can't change while the mutex is held.
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != s.values.end()) {
            const Value& v = it->second;
            if (const int32_t* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(st, 2, static_cast<int>(Kind::Int));
                sqlite3_bind_int(st, 3, *i);
            } else if (const float* f = std::get_if<float>(&v)) {
                sqlite3_bind_int(st, 2, static_cast<int>(Kind::Float));
                sqlite3_bind_double(st, 3, static_cast<double>(*f));
            } else {
                const std::string& text = std::get<std::string>(v);
                sqlite3_bind_int(st, 2, static_cast<int>(Kind::String));
                sqlite3_bind_text(st, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
            }
        }
        rc = StepOnce(st);
        // Drops the borrowed pointers before the strings behind them can go away.
        sqlite3_clear_bindings(st);
        // The rollback undoes the keys written so far, and `dirty` is still complete, so the next
        // save repeats the whole set.
        if (rc != SQLITE_DONE) return fail(it == s.values.end() ? "delete" : "write", rc);
    }
    rc = StepOnce(s.commit.get());
    if (rc != SQLITE_DONE) return fail("commit", rc);
    if (s.saveFailing) Log::Info("StoredSettings: saving to {0} works again", s.file.string());
    s.saveFailing = false;
    // Only now, with the commit done, may the marks go; clearing them earlier would lose changes
    // if the commit failed.
    s.dirty.clear();
    s.clearAll = false;
    return true;
}

std::vector<std::string> StoredSettings::Keys() const {
    std::lock_guard lock(impl_->mutex);
    std::vector<std::string> keys;
    keys.reserve(impl_->values.size());
    // Keys come out sorted, as the map holds them, and include ones not saved yet.
    for (const auto& [key, value] : impl_->values) keys.push_back(key);
    return keys;
}

bool StoredSettings::HasUnsavedChanges() const {
    std::lock_guard lock(impl_->mutex);
    return !impl_->dirty.empty() || impl_->clearAll;
}

// Tells whether a database is open for writing now. It can turn from false to true when a later
// Save manages to reopen the file.
bool StoredSettings::IsPersistent() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

// Needs no lock: the path is set in Open before the store is handed out and not changed
// afterwards.
const fs::path& StoredSettings::file() const { return impl_->file; }

}  // namespace engine
