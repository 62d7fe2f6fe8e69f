// Read-only text assets (configurations, maps, dialogs) by name from the data
// folder, e.g. TextAssets::Load("Config/CollisionConfig"). Loaded once, then
// served from a cache.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The data folder is, in order: the one the app sets (`--data DIR`), the
// HEROCITY_DATA environment variable (the tests use it), "data" next to the
// executable, then the source tree's "data".
//
// A name is relative, with '/' between folders; it may be given with or
// without its extension: the name as given is tried, then name + ".json",
// then name + ".txt". Absolute names, "..", "." or empty parts, backslashes
// and control characters are refused. A refused or missing asset gives
// nullopt and one log line (misses are cached too, so the line is not
// repeated). A leading UTF-8 byte-order mark is dropped. Any thread.
class TextAssets {
public:
    static constexpr size_t kMaxAssetBytes = 64u << 20;

    // Clears the cache; an empty path goes back to the default search.
    static void SetFolder(const std::filesystem::path& folder);
    static std::filesystem::path Folder();

    static std::optional<std::string> Load(std::string_view name);
    static bool IsSafeName(std::string_view name);
    static void ClearCache();
};

}  // namespace engine
