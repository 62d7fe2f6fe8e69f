/*
 * Counts watched rewarded ads towards each pack's target and pays gems or money when a pack is
 * complete. ShowRewarded notes the requested pack in globals and asks the ad layer for an ad;
 * CheckPurchaseStatus then advances the stored count, pays through PayPack and rewrites the label
 * of the pressed button. The stored settings hold the count that decides a payout. CurrentCount in
 * the pack list is a copy for the labels, filled in Start and refreshed after each counted ad.
 */
#include "game/services/ads/RewardedCounters.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/menus/MainMenuManager.h"

namespace {

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

// The menu's reward animation replays (switched off and on again).
void Replay(const engine::Ref<engine::GameObject>& animation) {
    if (engine::GameObject* go = animation.get()) {
        go->SetActive(false);
        go->SetActive(true);
    }
}

}  // namespace

// The name is both the placement passed to the ad layer and the first part of the stored key, so
// changing a string here also abandons the progress saved under the old one.
const char* RewardedTypeName(RewardedType type) {
    switch (type) {
        case RewardedType::Gems100: return "Gems100";
        case RewardedType::Gems200: return "Gems200";
        case RewardedType::Gems500: return "Gems500";
        case RewardedType::Gems1000: return "Gems1000";
        case RewardedType::Cash1000: return "Cash1000";
        case RewardedType::Cash5000: return "Cash5000";
        case RewardedType::Cash10000: return "Cash10000";
        case RewardedType::Cash20000: return "Cash20000";
        case RewardedType::RewardShopOnly: return "RewardShopOnly";
    }
    return "RewardShopOnly";
}

RewardedCounters* RewardedCounters::Instance() { return engine::Instance<RewardedCounters>::TryGet(); }

std::string RewardedCounters::CountKey(RewardedType type) { return std::string(RewardedTypeName(type)) + "Count"; }

int32_t RewardedCounters::PackAmount(RewardedType type) {
    switch (type) {
        case RewardedType::Gems100: return 50;  // the pack says 100 and pays 50
        case RewardedType::Gems200: return 200;
        case RewardedType::Gems500: return 500;
        case RewardedType::Gems1000: return 1000;
        case RewardedType::Cash1000: return 1000;
        case RewardedType::Cash5000: return 5000;
        case RewardedType::Cash10000: return 10000;
        case RewardedType::Cash20000: return 20000;
        // No amount of its own: it leaves the switch and returns 0, which PayPack takes as nothing
        // to pay.
        case RewardedType::RewardShopOnly: break;
    }
    return 0;
}

// False stands for money, but also covers RewardShopOnly; PayPack returns on its zero amount
// before it asks.
bool RewardedCounters::PaysGems(RewardedType type) {
    return type == RewardedType::Gems100 || type == RewardedType::Gems200 || type == RewardedType::Gems500 ||
           type == RewardedType::Gems1000;
}

void RewardedCounters::Awake() {
    // Checked before Set, so a later copy leaves without registering itself. The whole game object
    // goes, not just this component.
    if (RewardedCounters* first = Instance(); first && first != this) {
        Destroy(&gameObject());
        return;
    }
    engine::Instance<RewardedCounters>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
}

void RewardedCounters::Start() {
    for (RewradedConfigurations& pack : Rewarded_Configurations)
        pack.CurrentCount = Settings().GetInt(CountKey(pack.Rewarded_Type), 0);
}

void RewardedCounters::OnDestroy() { engine::Instance<RewardedCounters>::Clear(this); }

// The pointer leads into the vector itself, so it must not be kept across a change to the list.
RewradedConfigurations* RewardedCounters::Find(RewardedType type) {
    for (RewradedConfigurations& pack : Rewarded_Configurations)
        if (pack.Rewarded_Type == type) return &pack;
    return nullptr;
}

void RewardedCounters::ShowRewarded(RewardedType type) {
    // Both globals are written before the request, so they are in place whenever the ad's reward
    // is handled. They stay written even if there is no AdsManager to ask.
    Data_Darnwick::currentAdId = kPackRewardId;
    GlobalConstant::RewardType = type;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(RewardedTypeName(type));
}

void RewardedCounters::CheckPurchaseStatus() { CheckPurchaseStatus(GlobalConstant::RewardType); }

// Works from the stored count, not from CurrentCount. With a target of 3 and 1 stored, next is 2
// and is only saved; with 2 stored, next is 3, the pack is paid and 0 is stored.
void RewardedCounters::CheckPurchaseStatus(RewardedType type) {
    RewradedConfigurations* pack = Find(type);
    if (!pack) {
        engine::Log::Warning("Rewarded pack {}: not in the pack list, nothing paid", RewardedTypeName(type));
        return;
    }
    const std::string key = CountKey(type);
    const int32_t next = Settings().GetInt(key, 0) + 1;
    if (next >= pack->TargetCount) {  // this ad completes the pack (also past a lowered target)
        PayPack(type);
        Settings().SetInt(key, 0);
    } else {
        Settings().SetInt(key, next);
    }
    Settings().Save();
    // Refreshed before the label is built, because LabelOf reads the count from the pack. After a
    // payout the label therefore starts again at 0.
    pack->CurrentCount = Settings().GetInt(key, 0);
    if (engine::GameObject* button = CurrentButton.get()) {
        if (LocalPrice* label = button->GetComponentInChildren<LocalPrice>(true)) {
            if (engine::Text* text = label->PriceText.get()) text->text = LocalPrice::LabelOf(*pack);
        }
    }
}

// Does not look at the count; the caller must have established that the pack is complete.
void RewardedCounters::PayPack(RewardedType type) {
    const int32_t amount = PackAmount(type);
    if (amount <= 0) return;
    const bool gems = PaysGems(type);
    PlayerInfoManager::ChangeInfoValue(gems ? PlayerInfoType::Gems : PlayerInfoType::Money, amount, false);
    // The amount is already credited here, so a missing menu costs only the animation.
    if (MainMenuManager* menu = MainMenuManager::Instance()) Replay(gems ? menu->DiamondAnimation : menu->MoneyAnimation);
}

std::string LocalPrice::LabelOf(const RewradedConfigurations& pack) {
    return "Watch " + std::to_string(pack.CurrentCount) + "/" + std::to_string(pack.TargetCount);
}

void LocalPrice::Start() {
    // A text linked beforehand is kept; only an empty reference falls back to the Text on this
    // object.
    if (!PriceText) PriceText = engine::Ref<engine::Text>(GetComponent<engine::Text>());
    UpdateMyTextCounters();
}

// Shows CurrentCount, so stored progress appears only once RewardedCounters::Start has copied it.
// Without counters, a matching pack or a text, the label keeps what it had.
void LocalPrice::UpdateMyTextCounters() {
    RewardedCounters* counters = RewardedCounters::Instance();
    RewradedConfigurations* pack = counters ? counters->Find(Rewrad_Type) : nullptr;
    engine::Text* text = PriceText.get();
    if (pack && text) text->text = LabelOf(*pack);
}
