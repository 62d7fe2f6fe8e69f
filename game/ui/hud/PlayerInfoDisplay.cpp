/*
 * Feeds player numbers to HUD widgets through a follower that pairs a change subscription with an
 * immediate call for the current value. Displays start it on enable and stop it on disable,
 * storing each value before drawing it. The upgrade button instead starts it once at waking and
 * lets it run.
 */
#include "game/ui/hud/PlayerInfoDisplay.h"

#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "game/character/info/LevelManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/ui/shop/ShopManager.h"

namespace Game::UI {

void PlayerInfoFollower::Follow(engine::Object& owner, PlayerInfoType kind, std::function<void(int32_t)> onValue) {
    owner_ = &owner;
    kind_ = kind;
    onValue_ = std::move(onValue);
    following_ = true;
    // Subscribed once and kept through Stop; following_ silences it in between, so repeated Follow
    // calls add no further scene listeners.
    if (!sceneLoaded_.active())
        sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(&owner, [this](const std::string&) {
            if (following_) Subscribe();
        });
    Subscribe();
}

void PlayerInfoFollower::Subscribe() {
    // The old subscription goes first, so a value change reaches onValue_ once, however often
    // scenes load.
    subscription_.Reset();
    if (PlayerInfoManager* info = PlayerInfoManager::Instance())
        subscription_ = info->infoEvents[kind_].Subscribe(owner_, onValue_);
    // Called even when there is no instance, so the widget is drawn at once and does not wait for
    // a change.
    onValue_(PlayerInfoManager::GetInfoValue(kind_));
}

void PlayerInfoFollower::Stop() {
    following_ = false;
    subscription_.Reset();
}

void PlayerInfoDisplayBase::Refresh() {
    follower_.Follow(*this, GetInfoType(), [this](int32_t value) {
        InfoValue = value;
        Display();
    });
}

void PlayerIntInfoDisplay::Display() {
    if (engine::Text* t = TextLink.get()) t->text = BeforeText + std::to_string(InfoValue);
}

void PlayerExperienceDisplay::Display() {
    LevelManager* levels = LevelManager::Instance();
    const int32_t next = levels ? levels->ExpForNextLevel : 0;
    // The "#" format prints nothing for zero: 120 points with no next level known show as "120/".
    if (engine::Text* t = TextLink.get()) t->text = std::to_string(InfoValue) + "/" + engine::Format("{0:#}", next);
    if (engine::Slider* s = SliderLink.get()) {
        // The maximum goes first, so the new value is set against the new range.
        s->maxValue = static_cast<float>(next);
        s->SetValue(static_cast<float>(InfoValue));
    }
}

void PlayerVipLevelDisplay::Display() {
    const int32_t level = PlayerInfoManager::VipLevel();
    engine::Image* image = ImageLink.get();
    // With no VIP level the picture is left as it was, as it also is when the shop has no matching
    // item.
    if (level <= 0 || !image) return;
    Shop::ShopManager* shop = Shop::ShopManager::Instance();
    if (!shop) return;
    if (Items::GameItem* bonus = shop->GetShopItemByType(Items::ItemsTypes::Bonus, Items::BonusTypes::VIP, level))
        image->sprite = bonus->ShopVariables.ItemIcon;
}

void LevelUpedButton::Awake() {
    // Followed from Awake and not tied to enabling, because Apply hides this very object; ending
    // the subscription on disable would leave nothing to show it again when points arrive.
    follower_.Follow(*this, PlayerInfoType::UpgradePoints, [this](int32_t points) { Apply(points); });
}

void LevelUpedButton::Apply(int32_t points) { gameObject().SetActive(points > 0); }

}  // namespace Game::UI
