/*
 * Reads, writes, lists and deletes named files in one save folder. Public calls that take a file
 * name check it first, then resolve it against Folder(), which is the folder set by SetFolder or
 * else a default from the environment. Reads and writes go through FileIo, and the first write to
 * a folder also clears out stale temporary files. Failures are reported through return values and
 * the log, and the folder state is shared by the whole process under one mutex.
 */
#include "engine/storage/PersistentData.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The mutex guards the other fields. It is not recursive and Folder() takes it, so Folder() must
// not be called while it is held.
struct FolderState {
    std::mutex mutex;
    fs::path folder;
    bool set = false;
    bool swept = false;  // stale temporary files removed once per folder
};

FolderState& State() {
    static FolderState state;
    return state;
}

bool CheckName(std::string_view name, std::string_view action) {
    if (PersistentData::IsSafeName(name)) return true;
    Log::Warning("PersistentData: refused to {0} \"{1}\": only plain names of [A-Za-z0-9._-] are allowed", action,
                 ForLog(name));
    return false;
}

// Temporary files left by a process that died mid-write: ".<name>.tmp-<pid>-<n>"
// whose pid no longer runs.
void SweepStaleTemporaries(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!FileIo::IsTemporaryName(name)) continue;
        // Takes the last marker, since the file's own name may contain one too. In
        // ".save.json.tmp-4711-0" the number starts 5 characters after it and strtol stops at the
        // next dash, giving 4711.
        size_t at = name.rfind(".tmp-");
        long pid = std::strtol(name.c_str() + at + 5, nullptr, 10);
        // Zero means no number was found; zero and negative values would also make kill address
        // process groups instead of one process.
        if (pid <= 0) continue;
        // Signal 0 sends nothing and only tests whether the process exists. EPERM means it exists
        // but belongs to someone else, so its file stays.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;  // still running
        std::error_code removeError;
        fs::remove(it->path(), removeError);
    }
}

// A missing file gives an empty string without a log line, while other failures log a warning. An
// empty result can therefore also be an empty file; Exists tells the two apart.
std::string Read(std::string_view name, size_t maxBytes) {
    if (!CheckName(name, "read")) return {};
    FileIo::ReadResult r = FileIo::ReadAll(PersistentData::Folder() / std::string(name), maxBytes);
    if (r.status == FileIo::ReadStatus::Ok) return std::move(r.bytes);
    if (r.status != FileIo::ReadStatus::Missing) {
        Log::Warning("PersistentData: cannot read \"{0}\": {1}", ForLog(name), r.error);
    }
    return {};
}

bool Write(std::string_view name, std::string_view bytes) {
    if (!CheckName(name, "write")) return false;
    const fs::path folder = PersistentData::Folder();
    std::error_code ec;
    // WriteAtomically needs an existing folder, so it is made here; one that already exists is no
    // error.
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("PersistentData: cannot create {0}: {1}", folder.string(), ec.message());
        return false;
    }
    {
        FolderState& s = State();
        // Held during the sweep, so other first writers wait and the folder is swept once.
        std::lock_guard lock(s.mutex);
        if (!s.swept) {
            SweepStaleTemporaries(folder);
            s.swept = true;
        }
    }
    std::string error;
    if (!FileIo::WriteAtomically(folder / std::string(name), bytes, error)) {
        Log::Error("PersistentData: cannot write \"{0}\": {1}", name, error);
        return false;
    }
    return true;
}

}  // namespace

void PersistentData::SetFolder(const fs::path& folder) {
    FolderState& s = State();
    std::lock_guard lock(s.mutex);
    s.folder = folder;
    s.set = true;
    // A new folder may hold leftovers of its own, so the next write sweeps again.
    s.swept = false;
}

fs::path PersistentData::Folder() {
    {
        FolderState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.set) return s.folder;
    }
    return DefaultFolder();
}

// A relative XDG_DATA_HOME is ignored: "/data" is used, but "data" falls through to HOME, and
// without HOME the current directory serves.
fs::path PersistentData::DefaultFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "herocity";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return fs::path(home) / ".local" / "share" / "herocity";
    return fs::current_path() / "herocity-save";
}

// Without slashes a name cannot point outside the folder. Refusing a leading dot rules out "." and
// ".." and also the temporary names, so "save.json" passes while "../x" and ".save.json.tmp-1-0"
// do not.
bool PersistentData::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || name[0] == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

bool PersistentData::Exists(std::string_view name) {
    if (!CheckName(name, "look for")) return false;
    std::error_code ec;
    return fs::is_regular_file(Folder() / std::string(name), ec);
}

std::string PersistentData::ReadText(std::string_view name, size_t maxBytes) { return Read(name, maxBytes); }

std::vector<uint8_t> PersistentData::ReadBytes(std::string_view name, size_t maxBytes) {
    std::string bytes = Read(name, maxBytes);
    // Each char converts modulo 256, so a byte held as -1 comes out as 255.
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool PersistentData::WriteText(std::string_view name, std::string_view text) { return Write(name, text); }

bool PersistentData::WriteBytes(std::string_view name, std::span<const uint8_t> bytes) {
    return Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Returns true only if a file was removed. A missing file or a folder of that name gives false
// without a log line.
bool PersistentData::Delete(std::string_view name) {
    if (!CheckName(name, "delete")) return false;
    const fs::path file = Folder() / std::string(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return false;
    if (!fs::remove(file, ec)) {
        Log::Error("PersistentData: cannot delete \"{0}\": {1}", name, ec.message());
        return false;
    }
    return true;
}

std::vector<std::string> PersistentData::List() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(Folder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // Leaves out names that the other calls would refuse, temporary files among them.
        if (IsSafeName(name)) names.push_back(std::move(name));
    }
    // Directory order is unspecified, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace engine
