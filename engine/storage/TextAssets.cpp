/*
 * Turns an asset name into text read from the data folder and remembers the result for the
 * process. One shared state, guarded by one mutex, holds the folder and the cache. `Load` gets the
 * folder, looks in the cache, reads the disk with the lock released, then stores what it found,
 * text or nothing. Changing the folder empties the cache.
 */
#include "engine/storage/TextAssets.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

struct AssetState {
    std::mutex mutex;
    std::optional<fs::path> folder;  // resolved or set
    std::unordered_map<std::string, std::optional<std::string>> cache;
};

AssetState& State() {
    static AssetState state;
    return state;
}

bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

fs::path ExecutableFolder() {
    std::error_code ec;
    // On Linux this link points at the running binary. If it cannot be read the result is an empty
    // path, which the caller skips.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

fs::path ResolveDefaultFolder() {
    if (const char* env = std::getenv("HEROCITY_DATA"); env && env[0] != '\0' && IsFolder(env)) return env;
    if (fs::path exeDir = ExecutableFolder(); !exeDir.empty() && IsFolder(exeDir / "data")) return exeDir / "data";
    // This file sits at <source>/engine/storage/: the source tree's data/ is two up.
    const fs::path source = fs::path(__FILE__).parent_path().parent_path().parent_path() / "data";
    // `__FILE__` may be relative, depending on how the compiler was called. Such a path would
    // resolve against the current directory, so only an absolute one counts.
    if (source.is_absolute() && IsFolder(source)) return source;
    return fs::current_path() / "data";
}

constexpr const char* kExtensions[] = {"", ".json", ".txt"};

}  // namespace

void TextAssets::SetFolder(const fs::path& folder) {
    AssetState& s = State();
    std::lock_guard lock(s.mutex);
    if (folder.empty()) {
        s.folder.reset();
    } else {
        s.folder = folder;
    }
    // Entries are keyed by name alone, so text from the previous folder would otherwise still be
    // served.
    s.cache.clear();
}

fs::path TextAssets::Folder() {
    AssetState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.folder) s.folder = ResolveDefaultFolder();
    return *s.folder;
}

bool TextAssets::IsSafeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    size_t start = 0;
    // `<=` gives a trailing slash one more pass: for "a/" the last part starts at 2, the size, is
    // empty and is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char c : part) {
            // Where `char` is signed, UTF-8 bytes from 0x80 up are negative and would be refused
            // as control characters without this cast.
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f || c == '\\') return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::string> TextAssets::Load(std::string_view name) {
    // `Folder` takes the same non-recursive mutex, so it has to run before `Load` locks it.
    const fs::path folder = Folder();
    AssetState& s = State();
    const std::string key(name);
    {
        std::lock_guard lock(s.mutex);
        if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    }
    std::optional<std::string> text;
    if (!IsSafeName(name)) {
        Log::Warning("TextAssets: refused asset name \"{0}\": relative names with '/' only, no \"..\"", ForLog(key));
    } else {
        std::string lastError;
        for (const char* ext : kExtensions) {
            FileIo::ReadResult r = FileIo::ReadAll(folder / (key + ext), kMaxAssetBytes);
            if (r.status == FileIo::ReadStatus::Ok) {
                text = std::move(r.bytes);
                if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
                break;
            }
            // Only a missing file moves on to the next extension; another failure ends the search
            // and is the one logged.
            if (r.status != FileIo::ReadStatus::Missing) {
                lastError = ForLog(key + ext) + ": " + r.error;
                break;
            }
        }
        if (!text) {
            if (lastError.empty()) {
                Log::Warning("TextAssets: no asset \"{0}\" in {1}", ForLog(key), ForLog(folder.string()));
            } else {
                Log::Warning("TextAssets: cannot read {0}", lastError);
            }
        }
    }
    std::lock_guard lock(s.mutex);
    // If two threads loaded the same name at once, `emplace` keeps the first entry and both return
    // that one.
    return s.cache.emplace(key, std::move(text)).first->second;
}

void TextAssets::ClearCache() {
    AssetState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

}  // namespace engine
