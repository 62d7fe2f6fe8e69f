/*
 * Reads whole text files from a given path and writes them only where IsWritablePath agrees.
 * Failures come back as nullopt or false with a warning, except that a missing file on reading is
 * silent, since callers can treat it as normal.
 */
#include "game/camera/utils/CameraIO.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileIo.h"
#include "engine/storage/TextAssets.h"

namespace Game::CameraUtils {

namespace fs = std::filesystem;

fs::path IO::ConfigFolder() {
    return engine::TextAssets::Folder() / "Prefabs" / "Managers" / "GameCamera" / "Resources" / "Config";
}

std::optional<std::string> IO::ReadTextFile(const fs::path& path) {
    engine::FileIo::ReadResult r = engine::FileIo::ReadAll(path, kMaxBytes);
    if (r.status == engine::FileIo::ReadStatus::Ok) return std::move(r.bytes);
    if (r.status != engine::FileIo::ReadStatus::Missing)
        engine::Log::Warning("Cannot read {}: {}", path.string(), r.error);
    return std::nullopt;
}

bool IO::IsWritablePath(const fs::path& path) {
    if (path.extension() != ".json") return false;
    const std::string stem = path.stem().string();
    if (stem.empty()) return false;
    // A dot is refused too: "a.b.json" has the stem "a.b".
    for (char c : stem)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    // The comparison is on normalised text, so "Config/../Config" matches and the folder need not
    // exist yet.
    return path.parent_path().lexically_normal() == ConfigFolder().lexically_normal();
}

bool IO::WriteTextFile(const fs::path& path, std::string_view content) {
    if (!IsWritablePath(path)) {
        engine::Log::Warning("Refused to write {}: not a camera configuration file", path.string());
        return false;
    }
    std::error_code ec;
    // The error code keeps filesystem errors from throwing; a folder that could not be made shows
    // up as a failed write.
    fs::create_directories(path.parent_path(), ec);
    std::string error;
    if (!engine::FileIo::WriteAtomically(path, content, error)) {
        engine::Log::Warning("Cannot write {}: {}", path.string(), error);
        return false;
    }
    return true;
}

}  // namespace Game::CameraUtils
