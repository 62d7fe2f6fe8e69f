// The web and store pages the menus open. Every address is a setting under
// "links" in "service-settings.json" (never built in); it is opened through
// the URL opener, whose rules (https, allowed hosts) apply. The game never
// writes an address to the log: a missing one is logged by its setting name.
#pragma once

namespace Game::UI {

struct MenuLinks {
    static constexpr const char* kPrivacyPolicy = "links.privacyPolicy";
    static constexpr const char* kStoreAppDetails = "links.storeAppDetails";
    static constexpr const char* kStoreDeveloperPage = "links.storeDeveloperPage";
    // The menu's cross-promotion buttons and the panel manager's four store
    // links ("links.menuStores.game1" .. "game4").
    static constexpr const char* kCrossPromotion[3] = {"links.crossPromotion.game1", "links.crossPromotion.game2",
                                                       "links.crossPromotion.game3"};
    static constexpr const char* kMenuStores[4] = {"links.menuStores.game1", "links.menuStores.game2",
                                                   "links.menuStores.game3", "links.menuStores.game4"};

    // Opens the address stored under `setting`; false (logged) when it is
    // empty or the opener refuses it.
    static bool Open(const char* setting);
};

}  // namespace Game::UI
