/*
 * Pays the menu's free cash and gems and starts the rewarded ads behind its store packs. The free
 * grants are static and go through Grant, which changes the balance whether or not a menu exists.
 * A pack press takes two calls in order: SelectButton remembers the button, then ShowRewarded
 * turns the index into a reward type and an analytics event.
 */
#include "game/ui/menus/MainMenuManager.h"

#include <array>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/widgets/Button.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/RewardedCounters.h"
#include "game/services/analytics/firebasecall.h"

namespace {

constexpr const char* kMenuScene = "Menu";

struct StorePack {
    RewardedType type;
    const char* event;
};
// The position is the index a button passes, so the order must match the buttons: 5 gives Gems200.
// A new pack also needs the array size raised.
constexpr std::array<StorePack, 8> kStorePacks = {{
    {RewardedType::Cash1000, "rewarded_store_cash1000"},
    {RewardedType::Cash5000, "rewarded_store_cash5000"},
    {RewardedType::Cash10000, "rewarded_store_cash10000"},
    {RewardedType::Cash20000, "rewarded_store_cash20000"},
    {RewardedType::Gems100, "rewarded_store_gems100"},
    {RewardedType::Gems200, "rewarded_store_gems200"},
    {RewardedType::Gems500, "rewarded_store_gems500"},
    {RewardedType::Gems1000, "rewarded_store_gems1000"},
}};

// The pointer to member lets both grants share this code while each names its own animation
// object.
void Grant(PlayerInfoType kind, int32_t amount, engine::Ref<engine::GameObject> MainMenuManager::*animation) {
    MainMenuManager* menu = MainMenuManager::Instance();
    if (menu && engine::SceneManager::GetActiveScene().name() == kMenuScene) {
        if (engine::GameObject* go = (menu->*animation).get()) go->SetActive(true);
    }
    // Outside the menu check on purpose of the payout: the balance changes in other scenes too,
    // where no animation is shown.
    PlayerInfoManager::ChangeInfoValue(kind, amount, false);
}

}  // namespace

MainMenuManager* MainMenuManager::Instance() { return engine::Instance<MainMenuManager>::TryGet(); }

void MainMenuManager::Awake() {
    engine::Instance<MainMenuManager>::Set(this);
    if (engine::GameObject* restore = restoreBtn.get()) {
        if (engine::Button* b = restore->GetComponent<engine::Button>())
            b->SetInteractable(engine::StoredSettings::Current().GetInt(kMissionCompleteKey) > 0);
    }
}

#if HEROCITY_DEVELOPMENT_BUILD
void MainMenuManager::AddCash() { PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, kDebugGrant, false); }
void MainMenuManager::AddGems() { PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Gems, kDebugGrant, false); }
#endif

void MainMenuManager::OnDestroy() { engine::Instance<MainMenuManager>::Clear(this); }

void MainMenuManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // The cast picks the one-argument overload; the bare name would be ambiguous.
    t.Add("ShowRewarded", static_cast<void (MainMenuManager::*)(int32_t)>(&MainMenuManager::ShowRewarded));
    t.Add("SelectButton", &MainMenuManager::SelectButton);
#if HEROCITY_DEVELOPMENT_BUILD
    t.Add("AddCash", &MainMenuManager::AddCash);
    t.Add("AddGems", &MainMenuManager::AddGems);
#endif
}

void MainMenuManager::FreeCashGranted() { Grant(PlayerInfoType::Money, kFreeCash, &MainMenuManager::MoneyAnimation); }

void MainMenuManager::FreeDiamondGranted() { Grant(PlayerInfoType::Gems, kFreeGems, &MainMenuManager::DiamondAnimation); }

// Passes on whatever SelectButton stored last, or null when nothing was selected or that object is
// gone.
void MainMenuManager::ShowRewarded(int32_t index) { ShowRewarded(index, selected_.get()); }

void MainMenuManager::ShowRewarded(int32_t index, engine::GameObject* button) {
    RewardedCounters* counters = RewardedCounters::Instance();
    // Guards both uses of the table below, as the index comes from the caller.
    if (index < 0 || index >= static_cast<int32_t>(kStorePacks.size())) {
        engine::Log::Warning("MainMenuManager: no store pack {}", index);
        return;
    }
    if (counters) {
        // Set before the request, so the counters already know the pressed button when
        // ShowRewarded runs.
        counters->CurrentButton = engine::Ref<engine::GameObject>(button);
        counters->ShowRewarded(kStorePacks[index].type);
    }
    if (firebasecall* f = firebasecall::Instance()) f->Event(kStorePacks[index].event);
}
