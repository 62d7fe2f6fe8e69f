// The HUD's rewarded-ad requests and what their payouts run: the treasure
// box, the free cash, the doubled quest reward, the mission item and the
// cut-scene skip.
#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/analytics/AppmetricaAnalytics.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/analytics/GameAnalytics.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/UIGame.h"

namespace Game::UI {

namespace {

using Shop::ShopManager;

// A label that is not set, or no longer there, is skipped, so callers need no check of their own.
void SetText(const engine::Ref<engine::Text>& r, std::string text) {
    if (engine::Text* t = r.get()) t->text = std::move(text);
}

// The mission item reward: per mission number, the main item and the
// ammunition given with it (-1 none).
enum class Catalogue { Weapons, Cars };
// Both numbers are positions in the shop's lists, not item IDs: index in the weapons or cars,
// bullets in the ammunition list. Since 0 is a real position, only a negative value can mean none.
struct MissionItem {
    Catalogue list;
    int index;
    int bullets;
};
// Mission n takes entry n - 1, so the order is part of the data: mission 7 gives weapon 20 with
// ammunition 5, and mission 4 gives car 1 alone. Adding an entry also widens the range that
// MissionCompleteReward accepts.
constexpr MissionItem kMissionItems[] = {
    {Catalogue::Weapons, 12, 0}, {Catalogue::Weapons, 14, 0}, {Catalogue::Weapons, 3, -1},
    {Catalogue::Cars, 1, -1},    {Catalogue::Weapons, 5, -1}, {Catalogue::Cars, 6, -1},
    {Catalogue::Weapons, 20, 5}, {Catalogue::Weapons, 6, -1}, {Catalogue::Cars, 4, -1},
};

// Null stands both for an index outside the list and for an empty reference inside it, so one test
// by the caller covers the two.
Items::GameItem* At(const std::vector<engine::Ref<Items::GameItem>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)].get();
}

// The three analytics services: a progression start, the named event, a
// game-data event of the one name.
void ReportToAnalytics(const std::string& name) {
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, name);
    if (firebasecall* f = firebasecall::Instance()) f->Event(name);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {name});
}

}  // namespace

// The id goes into the shared currentAdId before the ad is asked for, so it is already in place
// for anything that ShowRewarded sets off. Without an ads manager the previous id stays as it was.
void UIGame::RequestRewarded(int32_t rewardId, const char* placement) {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;
    Data_Darnwick::currentAdId = rewardId;
    ads->ShowRewarded(placement);
}

void UIGame::GameCashReward() { RequestRewarded(1, "gameplay_cash"); }
void UIGame::DoubleReward() { RequestRewarded(2, "double_reward"); }
void UIGame::GameDiamondReward() { RequestRewarded(3, "gameplay_diamond"); }
void UIGame::WatchVideoFreeVehicle() { RequestRewarded(6, "shop_items"); }
void UIGame::TryVehicle() { RequestRewarded(10, "gameplay_vehicle"); }
void UIGame::MissionCompleteItem() { RequestRewarded(14, "levelcp_items"); }
void UIGame::GetMultipleReward() { RequestRewarded(19, "treasure"); }
void UIGame::ShowTreasurePanelAd() { RequestRewarded(21, "treasure_panel"); }
void UIGame::GetFreeCashReward() { RequestRewarded(22, "cash_gameplay"); }
void UIGame::GetFreeCashRewardShop() { RequestRewarded(23, "cash_shop"); }
void UIGame::SkipCutSceneAD() { RequestRewarded(24, "skip_cutscene"); }
void UIGame::ShowCharacterPanelAd() { RequestRewarded(25, "ch_treasure_panel"); }
void UIGame::EnterArenaAd() { RequestRewarded(27, "enter_arena"); }
void UIGame::SwitchCurrentCharacterAD() { RequestRewarded(28, "two_character"); }
void UIGame::GetCharacterForTimeAd() { RequestRewarded(30, "time_ch"); }

// Switching off first makes an object that is already active go through activation again;
// switching on alone would change nothing for it.
void UIGame::Replay(const engine::Ref<engine::GameObject>& animation) {
    if (engine::GameObject* g = animation.get()) {
        g->SetActive(false);
        g->SetActive(true);
    }
}

// Adds Moneyreward once more rather than twice: a reward of 500 pays another 500, in gems or money
// as the panel says. With no panel or a reward of 0, nothing is paid and the button stays.
void UIGame::GiveDoubleReward() {
    using GlobalComponent::Qwest::QwestCompletePanel;
    QwestCompletePanel* result = QwestCompletePanel::Instance();
    if (result && result->Moneyreward != 0) {
        const PlayerInfoType kind = result->RewardInGems() ? PlayerInfoType::Gems : PlayerInfoType::Money;
        PlayerInfoManager::ChangeInfoValue(kind, result->Moneyreward, false);
        Replay(CashAnimation);
        // The offer is withdrawn once paid; Moneyreward itself is left unchanged here.
        SetShown(button2XReward, false);
    }
    // The mirrors hold the balance already: the player info rewrote them.
}

void UIGame::GiveFreeCashReward() {
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, kFreeCash, false);
    Replay(CashAnimation);
}

// The same sum as GiveFreeCashReward, without the HUD's cash animation.
void UIGame::GiveFreeCashRewardShop() { PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, kFreeCash, false); }

// ---- treasure ----

void UIGame::ShowTreasurePanel() {
    // An empty list has no valid index to draw, so this must come before the random pick and
    // before any part of the panel changes.
    if (prizes.empty()) {
        engine::Log::Warning("UIGame: the treasure has no prizes; no panel");
        return;
    }
    SetShown(openBoxButton, false);
    currentPrize = prizes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(prizes.size())))];
    SetText(prizeText, engine::Format("{0:N0}", currentPrize));
    // currentMultiple is the multiple the next ad offers, one ahead of what the player already
    // holds. GiveMultipleReward and ClaimTreasure both rely on that offset.
    currentMultiple = kFirstMultiple;
    SetText(multiplePrizetText, std::to_string(currentMultiple) + kMultipleSuffix);
    SetShown(multiplePrizetButton, true);
    SetShown(treasurePanel, true);
}

// Shows the total for the multiple just earned, then moves the offer on, so the order matters.
// With a prize of 1000 and currentMultiple 2, the text becomes 2,000 and the button offers 3. No
// money is paid until ClaimTreasure.
void UIGame::GiveMultipleReward() {
    // Widened before multiplying, so the product is not limited to 32 bits.
    SetText(prizeText, engine::Format("{0:N0}", int64_t{currentMultiple} * currentPrize));
    ++currentMultiple;
    SetText(multiplePrizetText, std::to_string(currentMultiple) + kMultipleSuffix);
    // The button goes away when the next offer would reach kMultipleLimit, so that multiple is
    // never offered from here.
    SetShown(multiplePrizetButton, currentMultiple < kMultipleLimit);
}

void UIGame::ClaimTreasure() {
    // Steps back from the offered multiple to the earned one: a prize of 1000 with 3 on offer pays
    // 1000 * 2 = 2000.
    const int64_t amount = int64_t{currentPrize} * (currentMultiple - 1);
    // An amount of zero or less pays nothing, yet the panel still closes and the animation still
    // plays.
    if (amount > 0) PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, static_cast<int32_t>(amount), false);
    SetShown(treasurePanel, false);
    SetShown(currentTreasure, false);
    Replay(CashAnimation);
}

// ---- mission item ----

void UIGame::MissionCompleteReward() {
    // Mode 0 takes the mission number from the stored settings and mode 1 from the selected level.
    // In another mode rewardMissionComplete keeps the value it had.
    const int mode = Preferences::Instance().GameMode();
    if (mode == 0) {
        rewardMissionComplete = engine::StoredSettings::Current().GetInt(kMissionCompleteKey, 0);
    } else if (mode == 1) {
        rewardMissionComplete = Preferences::Instance().GetLevelSelected();
    }
    const int n = rewardMissionComplete;
    // Mission numbers count from 1. The stored default of 0 and numbers past the table end here,
    // without a log line, before n - 1 is used as an index.
    if (n < 1 || n > static_cast<int>(std::size(kMissionItems))) return;
    ShopManager* shop = ShopManager::Instance();
    if (!shop) {
        engine::Log::Warning("UIGame: no shop for the reward of mission {}", n);
        return;
    }
    const MissionItem& reward = kMissionItems[n - 1];
    Items::GameItem* item = At(reward.list == Catalogue::Weapons ? shop->AllWeapons : shop->AllCars, reward.index);
    if (!item) {
        engine::Log::Warning("UIGame: the catalogue has no item for the reward of mission {}", n);
        return;
    }
    if (shop->BoughtAlredy(item)) return;  // not even the ammunition
    shop->Give(item, false);
    if (reward.bullets >= 0)
        if (Items::GameItem* ammo = At(shop->Bullets, reward.bullets)) shop->Give(ammo, false);
}

// ---- cut-scene skip ----

void UIGame::SkipCutScene() { Invoke("SkipNow", kSkipDelay, {.unscaled = true}); }

// Runs after the delay set by SkipCutScene, so the objective is looked up now and not when the
// skip was asked for. Without one, the cut scene is taken down through the player manager; with
// one, the objective ends it itself.
void UIGame::SkipNow() {
    LevelObjective* objective = currentLevelObjective.get();
    if (!objective) {
        if (auto* players = Character::PlayerManager::TryInstance()) {
            for (const auto& item : players->CutSceneRequiredItems) SetShown(item, false);
            players->SetupCutScene(false);
        }
        ReportToAnalytics("Cutscene_Skip");
        return;
    }
    objective->EndCutScene();
    // Read after EndCutScene, so the event carries the value as that call leaves it; a value of 3
    // is reported as "Cutscene_Skip_3".
    ReportToAnalytics("Cutscene_Skip_" + std::to_string(objective->cutSceneShowValue));
    AdsManager* ads = AdsManager::Instance();
    // Reached only when an objective ended the cut scene; the other path returns before it.
    if (ads && AdsManager::newPlacement) ads->ShowInterstitial("skip_cutscene");
}

// The button is hidden even when there is no objective to set up.
void UIGame::EnterArenaNow() {
    SetShown(enterArenaButton, false);
    if (LevelObjective* objective = currentLevelObjective.get()) objective->SetupMission();
}

}  // namespace Game::UI
