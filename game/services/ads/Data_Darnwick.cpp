/*
 * Turns the ticket of a watched rewarded ad into its payout. RewardedAdWatched takes the ticket
 * out of AdsManager, Pay logs it and hands it to Dispatch, and Dispatch picks the receiver by the
 * ticket's reward id. The small helpers above Dispatch look their targets up at payout time and
 * skip the ones that are null, so a reward can arrive in a scene without a HUD or a shop. After
 * the dispatch Pay refreshes the HUD's ad button. The object itself is a single copy that survives
 * scene changes.
 */
#include "game/services/ads/Data_Darnwick.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/melee/CombatScript.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/GameplayAdsManager.h"
#include "game/services/ads/RewardedCounters.h"
#include "game/ui/shop/DailyBonusesManager.h"
#include "game/ui/shop/FortuneWheel.h"
#include "game/ui/menus/LevelSelection.h"
#include "game/ui/menus/MainMenuManager.h"
#include "game/ui/shop/Shop.h"
#include "game/ui/shop/ShopMainMenu.h"
#include "game/ui/shop/WeaponDialogPanel.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/UIGame.h"

namespace {

using Game::UI::UIGame;
using CardShop = Game::Shop::New::Shop;

constexpr const char* kGameScene = "Game";
constexpr float kResumeScale = 1.f;

bool InGameScene() { return engine::SceneManager::GetActiveScene().name() == kGameScene; }

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

// Runs `fn` on the HUD when the scene has one.
template <class F>
void OnHud(F fn) {
    if (UIGame* hud = UIGame::Instance()) fn(*hud);
}

// The shop manager may be absent, in which case there is no display to bring up to date.
void RefreshShop() {
    if (Game::Shop::ShopManager* shop = Game::Shop::ShopManager::Instance()) shop->UpdateInfo();
}

// Ids 1 and 3: the menu's class-wide grant, then the HUD's animation in "Game".
void PayCurrency(bool cash) {
    // The grant comes before the scene check, so the currency is paid in every scene; only the
    // animation and the shop update depend on being in "Game".
    if (cash) {
        MainMenuManager::FreeCashGranted();
    } else {
        MainMenuManager::FreeDiamondGranted();
    }
    if (InGameScene()) {
        OnHud([cash](UIGame& hud) { Show(cash ? hud.CashAnimation : hud.DiamondAnimation, true); });
        RefreshShop();
    }
    // Outside the scene check on purpose of the flow: the time scale returns to 1 whether or not
    // an animation was shown.
    engine::Time::SetTimeScale(kResumeScale);
}

// Id 31: the skill's charges back to 5 and the skill runs again.
void PaySkill() {
    // Each lookup passes null on to the next, so the one check on combat covers a missing manager,
    // hero or script.
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    Game::Character::Player* player = pm ? pm->Player.get() : nullptr;
    Game::Combat::CombatScript* combat = player ? player->GetComponentInChildren<Game::Combat::CombatScript>() : nullptr;
    if (!combat) {
        Data_Darnwick::CoditionalLoggerWarnings("Skill reward: no hero with a combat script");
        return;
    }
    // Writes the count instead of adding to it: 2 charges left become 5, not 7. The key index is
    // one below powers, so powers 1 uses SkillKey(0). The value is stored and saved before OnSkill
    // runs.
    engine::StoredSettings::Current().SetInt(Game::Combat::CombatScript::SkillKey(combat->powers - 1),
                                             Data_Darnwick::kSkillChargesPerAd);
    engine::StoredSettings::Current().Save();
    combat->OnSkill();
}

void PayPackOrLevel(const RewardTicket& ticket) {
    // The placement decides before the pack does. A level ticket with level 4 calls UnlockByAd(4)
    // and returns, so the pack that every ticket carries, Gems100 by default, is not paid as well.
    if (ticket.placement == AdsManager::kLevelUnlockPlacement) {
        LevelSelection::UnlockByAd(ticket.level);
        return;
    }
    if (RewardedCounters* counters = RewardedCounters::Instance()) {
        counters->CheckPurchaseStatus(ticket.pack);
    } else {
        Data_Darnwick::CoditionalLoggerWarnings("Pack reward: no rewarded counters");
    }
}

// The counterpart of OnHud for any other target: the caller passes the looked-up pointer, and null
// means the step is skipped without a log line.
template <class T, class F>
void OnFound(T* target, F fn) {
    if (target) fn(*target);
}

// Reads the id from the ticket, not from currentAdId, so a requester that stores a new id while an
// ad is running does not change what that ad pays.
void Dispatch(const RewardTicket& t) {
    using Game::GlobalComponent::Qwest::QwestCompletePanel;
    switch (t.adId) {
        case 1: PayCurrency(true); break;
        case 2: OnHud([](UIGame& h) { h.GiveDoubleReward(); }); break;
        case 3: PayCurrency(false); break;
        case 4: OnHud([](UIGame& h) { h.RefillStamina(); }); break;
        case 5: OnFound(WeaponDialogPanel::Instance(), [](WeaponDialogPanel& w) { w.WeapontSlotADComplete(); }); break;
        case 6: OnFound(Game::Shop::ShopManager::Instance(), [](auto& s) { s.WatchVideoFreeVehicle(); }); break;
        // The two steps are independent: the cash animation is shown on the HUD even when no daily
        // bonus manager was found.
        case 7:
            OnFound(DailyBonusesManager::Instance(), [](DailyBonusesManager& d) { d.DoubleCurrentReward(); });
            OnHud([](UIGame& h) { Show(h.CashAnimation, true); });
            break;
        case 8:
            OnHud([](UIGame& h) { h.RefillHealth(); });
            engine::Time::SetTimeScale(kResumeScale);
            break;
        // The refill, the hidden bullets panel and the time scale do not wait for each other; time
        // returns to 1 even when the initializer or the HUD is missing.
        case 9:
            OnFound(Game::Character::PlayerInitializer::Instance(), [](auto& p) { p.RefillBullet(); });
            OnHud([](UIGame& h) { Show(h.bulletsUI, false); });
            engine::Time::SetTimeScale(kResumeScale);
            break;
        case 10:
            OnFound(Game::Character::PlayerInteractionsManager::Instance(), [](auto& p) { p.VehicleWatchDisable(); });
            break;
        case 11: OnFound(GameplayAdsManager::Instance(), [](GameplayAdsManager& g) { g.Reward(); }); break;
        case 12: OnFound(FortuneWheel::Instance(), [](FortuneWheel& w) { w.AddSpinAndSpin(); }); break;
        case 13: OnFound(FortuneWheel::Instance(), [](FortuneWheel& w) { w.GiveDoubleReward(); }); break;
        case 14: OnHud([](UIGame& h) { h.MissionCompleteReward(); }); break;
        case 15: PayPackOrLevel(t); break;
        case 16: OnFound(ShopMainMenu::Instance(), [](ShopMainMenu& s) { s.GiveFreeItem(); }); break;
        case 17: OnFound(QwestCompletePanel::Instance(), [](QwestCompletePanel& q) { q.GiveDoubleReward(); }); break;
        case 18: OnFound(CardShop::instance(), [](CardShop& s) { s.GiveItem(); }); break;
        case 19: OnHud([](UIGame& h) { h.GiveMultipleReward(); }); break;
        case 20: OnFound(CardShop::instance(), [](CardShop& s) { s.GiveItemTemporary(); }); break;
        case 21: OnHud([](UIGame& h) { h.ShowTreasurePanel(); }); break;
        case 22: OnHud([](UIGame& h) { h.GiveFreeCashReward(); }); break;
        // The HUD pays first, then the card shop is told; either one may be missing without
        // stopping the other.
        case 23:
            OnHud([](UIGame& h) { h.GiveFreeCashRewardShop(); });
            OnFound(CardShop::instance(), [](CardShop& s) { s.FreeCashPaid(); });
            break;
        case 24: OnHud([](UIGame& h) { h.SkipCutScene(); }); break;
        case 25: OnHud([](UIGame& h) { h.ShowCharacterPanel(); }); break;
        case 26: OnHud([](UIGame& h) { h.ShowCharacterPanelForButton(); }); break;
        case 27: OnHud([](UIGame& h) { h.EnterArenaNow(); }); break;
        case 28: OnHud([](UIGame& h) { h.SwitchCurrentCharacter(); }); break;
        case 29: OnFound(QwestCompletePanel::Instance(), [](QwestCompletePanel& q) { q.RetryArena(); }); break;
        case 30: OnHud([](UIGame& h) { h.GiveCharacterForTime(); }); break;
        case 31: PaySkill(); break;
        // Also reached by id 0, the value currentAdId starts with. The ticket is already used up
        // by then when the call came through RewardedAdWatched.
        default: Data_Darnwick::CoditionalLoggerWarnings("Rewarded ad: reward id " + std::to_string(t.adId) + " pays nothing");
    }
}

}  // namespace

Data_Darnwick* Data_Darnwick::instance() { return engine::Instance<Data_Darnwick>::TryGet(); }

void Data_Darnwick::Awake() {
    // A second copy, for example from a scene loaded again, destroys its own object and returns
    // before it can register, so instance() keeps pointing to the first.
    if (Data_Darnwick* first = instance(); first && first != this) {
        Destroy(&gameObject());  // the first copy stays
        return;
    }
    engine::Instance<Data_Darnwick>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
}

void Data_Darnwick::OnDestroy() { engine::Instance<Data_Darnwick>::Clear(this); }

// Taking the ticket empties it, so a second call for the same ad ends in the warning and pays
// nothing.
void Data_Darnwick::RewardedAdWatched() {
    std::optional<RewardTicket> ticket = AdsManager::TakeRewardTicket();
    if (!ticket) {
        CoditionalLoggerWarnings("Rewarded ad watched without a request waiting for it: nothing paid");
        return;
    }
    Pay(*ticket);
}

// Pays whatever ticket it is given and does not touch the stored one; paying only once is ensured
// by RewardedAdWatched.
void Data_Darnwick::Pay(const RewardTicket& ticket) {
    CoditionalLoggerLogs("Rewarded ad: paying reward id " + std::to_string(ticket.adId) + " at '" + ticket.placement + "'");
    Dispatch(ticket);
    OnHud([](UIGame& hud) {
        // Hidden first, then set from the switch: with canShowGpAd true a visible button goes off
        // and on again, with false it stays hidden.
        Show(hud.repeatingAd, false);
        Show(hud.repeatingAd, AdsManager::canShowGpAd);
    });
}

// The text is passed as an argument to "{}", so braces inside a message are not read as format
// fields. The two below do the same.
void Data_Darnwick::CoditionalLoggerLogs(const std::string& logs) { engine::Log::Info("{}", logs); }
void Data_Darnwick::CoditionalLoggerWarnings(const std::string& logs) { engine::Log::Warning("{}", logs); }
void Data_Darnwick::CoditionalLoggerErrors(const std::string& logs) { engine::Log::Error("{}", logs); }
