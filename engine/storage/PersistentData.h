// The game's own files in the persistent folder (caches, icons, exports):
// plain names only, whole-file reads with a size cap, atomic writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The folder is set by the app from `--save DIR`; until then it is
// $XDG_DATA_HOME/herocity (an absolute XDG_DATA_HOME only, as the XDG rules
// say), else ~/.local/share/herocity. It is created on the first write.
//
// Names are 1..128 characters of [A-Za-z0-9._-] with no leading dot: no
// folders, no way out of the folder, nothing hidden. Anything else is refused
// with a warning and the call fails (false, or empty). The names the game uses
// come from its own enumerations and indices, never from downloaded text.
//
// Writes are atomic: a crash during one leaves the previous file whole.
// Main thread or any thread, but not two writers of one name at once.
class PersistentData {
public:
    static constexpr size_t kDefaultReadCap = 32u << 20;  // bytes
    static constexpr size_t kMaxNameLength = 128;

    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();
    static std::filesystem::path DefaultFolder();

    static bool IsSafeName(std::string_view name);

    static bool Exists(std::string_view name);
    // Empty when missing, refused, unreadable or larger than `maxBytes` (the
    // last three with a log line).
    static std::string ReadText(std::string_view name, size_t maxBytes = kDefaultReadCap);
    static std::vector<uint8_t> ReadBytes(std::string_view name, size_t maxBytes = kDefaultReadCap);
    static bool WriteText(std::string_view name, std::string_view text);
    static bool WriteBytes(std::string_view name, std::span<const uint8_t> bytes);
    // False when refused, missing or not removed.
    static bool Delete(std::string_view name);
    // The plain files in the folder, sorted; temporary files are not listed.
    static std::vector<std::string> List();
};

}  // namespace engine
