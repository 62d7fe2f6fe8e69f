/*
 * Checks a downloaded game list and derives the names and links built from it. Parse refuses a
 * document whose outline is wrong but skips single entries with a bad or own id, so an entry's
 * index in Items is its place among the kept ones. The icon file names use that same index, and
 * StoreLink checks the id again before building an address.
 */
#include "game/services/promo/CrossPromotionTypes.h"

#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"

namespace {
// Indexed by the MenuName value, so the order must match the enum. The texts also go into settings
// keys, cache file names and event names, so changing one detaches the files already stored.
constexpr const char* kNames[] = {"MainMenu", "ModeSelection", "Exit",      "Level1",    "Level2",
                                  "Level3",   "GameComplete",  "GamePause", "SceneMode", "SettingGameplay"};
}  // namespace

const char* MenuNameText(MenuName m) {
    const auto i = static_cast<size_t>(m);
    // A value outside the enum falls back to the first name instead of reading past the array.
    return i < std::size(kNames) ? kNames[i] : "MainMenu";
}

std::optional<MenuName> MenuNameFrom(std::string_view text) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (text == kNames[i]) return static_cast<MenuName>(i);
    return std::nullopt;
}

namespace CrossPromotion {

bool IsPackageName(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    // unsigned char keeps bytes above 127 from reaching isalnum as negative values, which would be
    // undefined behaviour.
    for (unsigned char c : id)
        if (!std::isalnum(c) && c != '_' && c != '.') return false;
    return true;
}

std::optional<CrossPromotionDescriptor> Parse(std::string_view text, const std::string& ownId, const std::string& menu) {
    // The false turns exceptions off: broken text gives a discarded value, tested below.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const auto fail = [&](const char* why) {
        engine::Log::Warning("Cross-promotion {}: the document is refused ({})", menu, why);
        return std::nullopt;
    };
    if (doc.is_discarded() || !doc.is_object()) return fail("not a JSON object");
    const auto version = doc.find("Version");
    if (version == doc.end() || !version->is_number_integer()) return fail("no whole \"Version\"");
    const auto list = doc.find("AppsList-Android");
    if (list == doc.end() || !list->is_array()) return fail("no \"AppsList-Android\" list");
    CrossPromotionDescriptor d;
    d.Version = version->get<int>();
    for (const nlohmann::json& e : *list) {
        if (!e.is_object()) return fail("an entry is not an object");
        const auto text = [&](const char* key) -> std::optional<std::string> {
            auto it = e.find(key);
            if (it == e.end() || !it->is_string()) return std::nullopt;
            return it->get<std::string>();
        };
        auto title = text("AppTitle"), icon = text("IconUrl"), id = text("Id");
        if (!title || !icon || !id) return fail("an entry lacks a text AppTitle, IconUrl or Id");
        if (!IsPackageName(*id)) {
            engine::Log::Warning("Cross-promotion {}: an entry's id is not a package name; it is dropped", menu);
            continue;
        }
        if (*id == ownId) continue;
        d.Items.push_back({std::move(*title), std::move(*icon), std::move(*id)});
    }
    // Counted after the filtering: five listed games with one refused and one own give 3.
    d.AppsCount = static_cast<int>(d.Items.size());
    return d;
}

// Other characters vanish without a substitute: "Space War: 2!" becomes "space_war_2".
std::string EventTitle(std::string_view title) {
    std::string out;
    for (unsigned char c : title) {
        if (c == ' ') out += '_';
        else if (std::isalnum(c) || c == '_') out += static_cast<char>(std::tolower(c));
    }
    return out;
}

std::string EventName(MenuName menu, std::string_view title) {
    std::string m = MenuNameText(menu);
    for (char& c : m) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "cp_" + m + "_app_" + EventTitle(title);
}

std::string CacheFile(MenuName menu) { return std::string("Link") + MenuNameText(menu) + ".json"; }
std::string IconFile(MenuName menu, size_t index) {
    return std::string("Link") + MenuNameText(menu) + "_" + std::to_string(index) + ".png";
}

std::string StoreLink(const std::string& id) {
    const std::string form = engine::ServiceSettings().String("links.storeAppDetails");
    if (form.empty() || !IsPackageName(id)) return {};
    // Only the first "{id}" is replaced; the 4 is its length, so "a{id}b" with the id "x.y" gives
    // "ax.yb".
    if (const size_t at = form.find("{id}"); at != std::string::npos)
        return form.substr(0, at) + id + form.substr(at + 4);
    return form + id;
}

}  // namespace CrossPromotion
