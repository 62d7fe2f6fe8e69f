// Whole-file text reading and writing for the camera tools. Reading takes any
// path. Writing is kept to the camera configuration files: a name of letters,
// digits and '_' ending in ".json" directly in the configuration folder
// under the data folder (ConfigFolder); anything else is refused with a log
// line, so no other file can be replaced through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Game::CameraUtils {

class IO {
public:
    static constexpr std::size_t kMaxBytes = 16u << 20;

    // <data folder>/Prefabs/Managers/GameCamera/Resources/Config
    static std::filesystem::path ConfigFolder();

    // The whole text; nullopt when the file does not exist or cannot be read.
    static std::optional<std::string> ReadTextFile(const std::filesystem::path& path);
    // Creates or replaces the file (atomically, making the folder when needed).
    static bool WriteTextFile(const std::filesystem::path& path, std::string_view content);
    static bool IsWritablePath(const std::filesystem::path& path);
};

}  // namespace Game::CameraUtils
