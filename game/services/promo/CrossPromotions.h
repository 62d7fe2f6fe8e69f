// One menu's cross-promotion block (made by CP_Set, hidden, kept for the run):
// it shows its cached document at once, checks its address for a newer one
// once per run, keeps the icons in the persistent folder and builds the
// hidden image buttons that the menu views (CP_Get) copy.
//
// Start: with the cache "Link<menu>.json" it is parsed and shown (a cache
// that does not parse is deleted and fetched again); without one the
// document is fetched. Check for updates (once per run for each menu and
// address: every menu updates, not only the first to ask): fetch;
// on a transport or parse error nothing changes. A cached version at least
// as new stops there. A newer one deletes the icons it no longer lists
// (indices from the new count up to the old, both counting kept entries
// only) and fetches every icon again. The text is written through
// PersistentData (a temporary file renamed over the old one).
// Build the view: missing (or, forced, all) icons are fetched one after the
// other; a refused or failed icon is logged and nothing is written for it.
// With `slider` a child "CP<i>" per game (image disabled, its button the
// store action); otherwise one game at random on the block's own image and
// button.
// Store action: the store page of the entry's id through UrlOpener, then the
// event "cp_<menu>_app_<title>" to the main analytics adapter.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/net/Http.h"
#include "game/services/promo/CrossPromotionTypes.h"

namespace engine {
class Button;
class Image;
struct UiSprite;
}  // namespace engine

class CrossPromotions : public engine::Behaviour {
public:
    MenuName menuName = MenuName::MainMenu;
    std::string url;
    bool slider = false;
    bool logOn = true;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Button> button;

    const std::optional<CrossPromotionDescriptor>& currentDesc() const { return _currentDesc; }
    // The id and title last given to the single form.
    const std::string& id() const { return id_; }
    const std::string& AppName() const { return appName_; }
    // Whether the view has been built (icons fetched) since the last change.
    bool viewBuilt() const { return viewBuilt_; }
    bool busy() const { return busy_; }

    // Loads an icon file into a sprite (centre pivot, 40 pixels a unit);
    // null when missing or not a picture of at most 1024 x 1024.
    static std::shared_ptr<const engine::UiSprite> LoadIcon(const std::string& file);
    static void OpenStore(MenuName menu, const AppItem& item);
    // Tests: a new run (every address may be checked again).
    static void ResetRunForTests();

protected:
    void Start() override;

private:
    engine::Routine CheckForUpdates();
    engine::Routine BuildView(bool forceReplace);
    void Show();
    std::optional<CrossPromotionDescriptor> _currentDesc;
    std::optional<engine::HttpResult> pendingDoc_;
    std::string id_, appName_;
    bool viewBuilt_ = false;
    bool busy_ = false;
};
