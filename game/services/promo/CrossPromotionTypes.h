// Cross-promotion's data: the menus that can show the maker's other games,
// their configured attributes, and the parsed document.
//
// The document is outside input ({"Version": n, "AppsList-Android": [{"AppTitle",
// "IconUrl", "Id"}, ...]}) and is checked before anything is built from it:
//  - an entry whose Id is not a package name (letters, digits, "_" and ".",
//    1..100 characters) is dropped with a log line, before any store link;
//  - the entry that is this app itself ("app.identifier") is left out;
//  - icon addresses go only to Http::GetImage (https, size caps);
//  - titles reach event names only through EventTitle (letters, digits and
//    "_", lower case, spaces as "_").
// File names come only from the menu's enum name and an index:
// "Link" + menu + ".json" and "Link" + menu + "_" + i + ".png".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace services::promo {}

enum class MenuName {
    MainMenu = 0, ModeSelection, Exit, Level1, Level2, Level3, GameComplete, GamePause, SceneMode, SettingGameplay
};
const char* MenuNameText(MenuName m);
std::optional<MenuName> MenuNameFrom(std::string_view text);

struct CrossPromotionAttributes {
    MenuName menuName = MenuName::MainMenu;
    // The document's address; scene data read from "links.crossPromotionLists"
    // by the menu's name (empty: nothing is fetched).
    std::string URL;
    bool slider = false;
    float SwitchImageDelay = 3.f;  // s
    float FillSpeed = 0.01f;       // s between cross-fade steps
};

struct AppItem {
    std::string AppTitle;
    std::string IconUrl;
    std::string Id;
};

struct CrossPromotionDescriptor {
    int Version = 0;
    int AppsCount = 0;  // the kept entries (this app and refused ids left out)
    std::vector<AppItem> Items;
};

namespace CrossPromotion {
constexpr size_t kMaxIdLength = 100;
constexpr float kPixelsPerUnit = 40.f;  // icons, pivot at the centre

bool IsPackageName(std::string_view id);
// nullopt (and a log line) for text that is not such a document.
std::optional<CrossPromotionDescriptor> Parse(std::string_view text, const std::string& ownId,
                                              const std::string& menu);
std::string EventTitle(std::string_view title);
// "cp_" + menu in lower case + "_app_" + EventTitle(title).
std::string EventName(MenuName menu, std::string_view title);
std::string CacheFile(MenuName menu);
std::string IconFile(MenuName menu, size_t index);
// The store page of `id` from the form "links.storeAppDetails": its "{id}"
// replaced, or the id appended when the form has none; empty form: empty.
std::string StoreLink(const std::string& id);
}  // namespace CrossPromotion
