/*
 * Turns a clip name into a decoded sound or a rendered recipe and keeps the result in one
 * process-wide cache. A lookup first compares the data folder with the cached one, then searches
 * the cache, and only then checks the name and reads files.
 */
#include "engine/audio/AudioClips.h"

#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/audio/AudioFile.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"
#include "engine/storage/TextAssets.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxRecipeBytes = 1u << 20;  // bytes

struct ClipCache {
    fs::path folder;
    std::unordered_map<std::string, AudioClipPtr> clips;
};

ClipCache& Cache() {
    static ClipCache cache;
    return cache;
}

enum class Kind { Sound, Recipe };

// Null (logged) when the file is there but cannot be used; `found` tells a miss.
AudioClipPtr LoadFile(const fs::path& file, Kind kind, const std::string& clipName, bool& found) {
    // Each kind has its own size cap, passed to the read itself.
    FileIo::ReadResult r = FileIo::ReadAll(file, kind == Kind::Sound ? AudioFile::kMaxFileBytes : kMaxRecipeBytes);
    found = r.status != FileIo::ReadStatus::Missing;
    if (r.status == FileIo::ReadStatus::Missing) return nullptr;
    if (r.status != FileIo::ReadStatus::Ok) {
        Log::Warning("Audio '{0}': cannot read {1}: {2}", clipName, file.string(), r.error);
        return nullptr;
    }
    return kind == Kind::Sound ? AudioFile::Decode(clipName, r.bytes) : ClipSynth::Render(clipName, r.bytes);
}

AudioClipPtr Resolve(const fs::path& folder, const std::string& name) {
    const fs::path asset(name);
    const std::string ext = asset.extension().string();
    std::string clipName = asset.stem().string();
    bool found = false;
    // The sound extensions match in either case, while \".json\" below has to be lower case.
    if (AudioFile::FormatFromExtension(ext)) return LoadFile(folder / name, Kind::Sound, clipName, found);
    if (ext == ".json") {
        AudioClipPtr clip = LoadFile(folder / name, Kind::Recipe, clipName, found);
        if (!found) Log::Warning("Audio: no clip \"{0}\" in {1}", name, folder.string());
        return clip;
    }
    // Any other dot belongs to the name: \"step.v2\" keeps its \".v2\", which the stem would have
    // cut off.
    clipName = asset.filename().string();
    for (const char* sound : {".ogg", ".wav"}) {
        AudioClipPtr clip = LoadFile(folder / (name + sound), Kind::Sound, clipName, found);
        // The search stops at the first file that exists, even if it cannot be used. A damaged
        // .ogg therefore gives null and does not fall through to the .wav.
        if (found) return clip;
    }
    AudioClipPtr clip = LoadFile(folder / (name + ".json"), Kind::Recipe, clipName, found);
    if (!found) Log::Warning("Audio: no clip \"{0}\" (.ogg, .wav or .json) in {1}", name, folder.string());
    return clip;
}

}  // namespace

AudioClipPtr AudioClips::Load(std::string_view name) {
    ClipCache& cache = Cache();
    const fs::path folder = TextAssets::Folder();
    // Names are relative to the folder, so an entry from the old folder could stand for a
    // different file. Clips already handed out live on through their shared pointers.
    if (folder != cache.folder) {
        cache.clips.clear();
        cache.folder = folder;
    }
    const std::string key(name);
    if (auto it = cache.clips.find(key); it != cache.clips.end()) return it->second;
    AudioClipPtr clip;
    if (!TextAssets::IsSafeName(name)) {
        Log::Warning("Audio: refused clip name \"{0}\": relative names with '/' only, no \"..\"", key.substr(0, 120));
    } else {
        clip = Resolve(folder, key);
    }
    // A null result is stored too, so asking again for a refused or unusable name returns here
    // without touching the disk.
    return cache.clips.emplace(key, std::move(clip)).first->second;
}

void AudioClips::ClearCache() { Cache().clips.clear(); }

}  // namespace engine
