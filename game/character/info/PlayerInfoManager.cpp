/*
 * Holds the counters as InfoItems in one map and sends a change made through the static setters
 * down one path: find the surviving manager, alter the item, then CallChangeEvents saves, mirrors
 * and notifies. Awake registers the first copy and loads the map from the profile; Start relies on
 * that load to decide whether to seed a first start. The listeners that feed the running totals
 * are added at each load of the two kept scenes and dropped at their unload.
 */
#include "game/character/info/PlayerInfoManager.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/GameplayUtils.h"
#include "game/ui/hud/UIGame.h"

using Game::GlobalComponent::BaseProfile;

namespace {

using TheInstance = engine::Instance<PlayerInfoManager>;

constexpr const char* kGameScene = "Game";
constexpr const char* kMenuScene = "Menu";

// Walks the enum's name table, so a new kind joins loading, the full save and the new-game reset
// once DescribeType lists it.
template <class F>
void ForEachKind(F&& f) {
    for (const auto& member : Game::GlobalComponent::Serialization::TypeOf<PlayerInfoType>().enumMembers) {
        f(static_cast<PlayerInfoType>(member.value));
    }
}

// Loading and unloading ask this same test, which keeps adding and clearing of listeners paired.
bool KeepsListeners(const std::string& scene) { return scene == kGameScene || scene == kMenuScene; }

}  // namespace

PlayerInfoManager* PlayerInfoManager::Instance() { return TheInstance::TryGet(); }

PlayerInfoManager* PlayerInfoManager::Live() {
    PlayerInfoManager* m = Instance();
    if (!m) engine::Log::Once("PlayerInfoManager.missing", "PlayerInfoManager: no manager; counters read their start values");
    return m;
}

// The enum's name is part of the key, so renaming a kind there would leave its stored value behind
// under the old key.
std::string PlayerInfoManager::InfoKey(PlayerInfoType kind) { return ToString(kind) + SavedInfoSubstring; }

// A kind not yet in the map enters it with its table default, so callers need no check. The
// reference stays good while other kinds are added, because map nodes do not move, but not past
// InitInfoDictionary, which clears the map.
InfoItem& PlayerInfoManager::Item(PlayerInfoType kind) {
    auto it = InfoItems.find(kind);
    if (it == InfoItems.end()) it = InfoItems.emplace(kind, ItemDefaultValues::Get(kind)).first;
    return it->second;
}

int32_t PlayerInfoManager::GetInfoValue(PlayerInfoType kind) {
    if (PlayerInfoManager* m = Live()) return m->Item(kind).Value();
    return ItemDefaultValues::Get(kind).Value();
}

int32_t PlayerInfoManager::GetMaxValue(PlayerInfoType kind) {
    if (PlayerInfoManager* m = Live()) return m->Item(kind).GetMaxValue();
    return ItemDefaultValues::Get(kind).GetMaxValue();
}

float PlayerInfoManager::GetVipMult(PlayerInfoType kind) {
    if (PlayerInfoManager* m = Live()) return m->Item(kind).GetVipMult();
    return ItemDefaultValues::Get(kind).GetVipMult();
}

// Without a manager the write is dropped, not kept for later.
void PlayerInfoManager::SetInfoValue(PlayerInfoType kind, int32_t value) {
    PlayerInfoManager* m = Live();
    if (!m) return;
    m->Item(kind).SetValue(value);
    m->CallChangeEvents(kind);
}

void PlayerInfoManager::ChangeInfoValue(PlayerInfoType kind, int32_t amount, bool useVipMultipler) {
    PlayerInfoManager* m = Live();
    if (!m) return;
    m->Item(kind).ChangeCurrentValue(amount, useVipMultipler);
    m->CallChangeEvents(kind);
}

void PlayerInfoManager::AddSpendMoney(int32_t money) {
    ChangeInfoValue(PlayerInfoType::TotalSpentMoney, money, false);
}

void PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType kind, OnInfoValueChanged listener,
                                               engine::Object* subscriber) {
    PlayerInfoManager* m = Live();
    // An empty listener is refused here, as calling an empty std::function throws.
    if (!m || !listener) return;
    if (subscriber) {
        m->infoEvents[kind].Listen(subscriber, std::move(listener));
    } else {
        m->infoEvents[kind].Listen(std::move(listener));
    }
}

// Saves and mirrors before notifying, so a listener that changes another counter, which runs this
// method again for that kind, does so when this one is already dealt with.
void PlayerInfoManager::CallChangeEvents(PlayerInfoType kind) {
    SaveItemInfoValue(kind);
    WriteMirror(kind);
    auto it = infoEvents.find(kind);
    if (it != infoEvents.end()) it->second.Invoke(Item(kind).Value());
}

void PlayerInfoManager::SaveItemInfoValue(PlayerInfoType kind) {
    InfoItem& item = Item(kind);
    // A fall is written at once too: waiting for the full save would give
    // the money back after a crash.
    if (!item.AvaibleToSave() && item.GetLastValueChange() >= 0) return;
    BaseProfile::StoreValue<int32_t>(item.Value(), InfoKey(kind));
    // Marks the value as saved only after the store. SaveAllInfoValues skips this mark.
    item.OnValueSave();
}

void PlayerInfoManager::WriteMirror(PlayerInfoType kind) {
    // The mirror reaches the disk with the next store of the profile.
    if (kind == PlayerInfoType::Money) engine::StoredSettings::Current().SetInt(kMoneyMirror, Item(kind).Value());
    if (kind == PlayerInfoType::Gems) engine::StoredSettings::Current().SetInt(kGemsMirror, Item(kind).Value());
}

void PlayerInfoManager::SaveAllInfoValues() {
    // A duplicate manager returns from Awake before loading, so its map is empty; without this
    // test Item would fill it with defaults and they would overwrite the player's profile.
    if (!IsRegistered()) return;
    ForEachKind([this](PlayerInfoType kind) { BaseProfile::StoreValue<int32_t>(Item(kind).Value(), InfoKey(kind)); });
}

void PlayerInfoManager::OnPausePanelOpen() { SaveAllInfoValues(); }

void PlayerInfoManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("OnPausePanelOpen", &PlayerInfoManager::OnPausePanelOpen);
    t.Add("SaveAllInfoValues", &PlayerInfoManager::SaveAllInfoValues);
}

void PlayerInfoManager::InitInfoDictionary() {
    InfoItems.clear();
    ForEachKind([this](PlayerInfoType kind) {
        InfoItem item = ItemDefaultValues::Get(kind);
        const int32_t start = item.Value();
        item.lastSavedValue = start;
        // Sets the item directly instead of through SetInfoValue, so loading neither calls
        // listeners nor rewrites the mirrors.
        item.SetValue(BaseProfile::ResolveValue<int32_t>(InfoKey(kind), start));
        InfoItems[kind] = item;
    });
}

void PlayerInfoManager::ClearPlayerInfo() {
    ForEachKind([](PlayerInfoType kind) {
        if (std::find(NotClearedInfo.begin(), NotClearedInfo.end(), kind) == NotClearedInfo.end()) {
            BaseProfile::ClearValue(InfoKey(kind));
        }
    });
    // This total is among the kinds spared above. With 120 gems ever received and 10 left, the new
    // game starts with 120. The store has to follow the clearing, which removes the Gems key.
    const int32_t allGems = BaseProfile::ResolveValue<int32_t>(InfoKey(PlayerInfoType::AllReceivedGems), 0);
    BaseProfile::StoreValue<int32_t>(allGems, InfoKey(PlayerInfoType::Gems));
    if (PlayerInfoManager* m = Instance()) {
        // the screens see the new game at once
        m->InitInfoDictionary();
        m->WriteMirror(PlayerInfoType::Money);
        m->WriteMirror(PlayerInfoType::Gems);
    }
}

void PlayerInfoManager::Awake() {
    PlayerInfoManager* existing = TheInstance::TryGet();
    // Leaves before subscribing or loading, so the copy being destroyed does not answer scene
    // events.
    if (existing && existing != this) {
        Destroy(&gameObject());  // the first manager keeps the counters
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    TheInstance::Set(this);
    engine::SceneManager::sceneLoaded().Listen(this, [this](const std::string& s) { OnSceneLoaded(s); });
    engine::SceneManager::sceneUnloaded().Listen(this, [this](const std::string& s) { OnSceneUnloaded(s); });
    GameplayUtils::GamePaused().Listen(this, [this] {
        WriteMirror(PlayerInfoType::Money);
        WriteMirror(PlayerInfoType::Gems);
        engine::StoredSettings::Current().Save();
    });
    // Has to run before InitInfoDictionary: that load stores the defaults, after which each
    // profile would look used.
    bool anyStored = false;
    ForEachKind([&](PlayerInfoType kind) { anyStored = anyStored || BaseProfile::HasKey(InfoKey(kind)); });
    IsFirstTime = !anyStored;
    InitInfoDictionary();
}

// Three cases: a mirror that exists is left alone, a missing one on a used profile is rewritten
// from the balance, and a missing one on a fresh profile seeds the first value.
bool PlayerInfoManager::SeedMirror(PlayerInfoType kind, const char* mirror, int32_t firstValue) {
    if (engine::StoredSettings::Current().HasKey(mirror)) return false;
    if (!IsFirstTime) {
        WriteMirror(kind);  // the mirror was lost, the balance was not
        return false;
    }
    // Writes the mirror too, through CallChangeEvents, so the next start finds it and does not
    // seed again.
    SetInfoValue(kind, firstValue);
    return true;
}

void PlayerInfoManager::Start() {
    if (!IsRegistered()) return;
    const bool seededMoney = SeedMirror(PlayerInfoType::Money, kMoneyMirror, kFirstStartMoney);
    // Both results are taken before they are combined; calling SeedMirror inside the `||` would
    // skip the gems once the money was seeded.
    const bool seededGems = SeedMirror(PlayerInfoType::Gems, kGemsMirror, kFirstStartGems);
    if (seededMoney || seededGems) SaveAllInfoValues();
    engine::StoredSettings::Current().Save();
}

void PlayerInfoManager::OnDestroy() { TheInstance::Clear(this); }

void PlayerInfoManager::OnApplicationPause(bool paused) {
    // Coming back from the pause needs no work, as the counters stay in memory.
    if (paused) SaveAllInfoValues();
}

void PlayerInfoManager::OnApplicationQuit() { SaveAllInfoValues(); }

void PlayerInfoManager::OnSceneLoaded(const std::string& scene) {
    if (!KeepsListeners(scene)) return;
    AddOnValueChangedEvent(
        PlayerInfoType::Gems,
        [this](int32_t) {
            // Only gains feed the total: gems going from 10 to 25 add 15, and spending 5 adds
            // nothing. The nested change is to another kind, so this listener is not called again
            // by it.
            const int32_t change = Item(PlayerInfoType::Gems).GetLastValueChange();
            if (change > 0) ChangeInfoValue(PlayerInfoType::AllReceivedGems, change, false);
        },
        this);
    AddOnValueChangedEvent(
        PlayerInfoType::Money,
        [this](int32_t) {
            const int32_t change = Item(PlayerInfoType::Money).GetLastValueChange();
            if (change >= 0) ChangeInfoValue(PlayerInfoType::TotalReceivedMoney, change, false);
        },
        this);
    if (scene == kGameScene) {
        if (Game::UI::UIGame* hud = Game::UI::UIGame::Instance()) {
            pausePanel_ = hud->OnPausePanelOpen.Subscribe(this, [this] { OnPausePanelOpen(); });
        }
    }
}

void PlayerInfoManager::OnSceneUnloaded(const std::string& scene) {
    if (!KeepsListeners(scene)) return;
    // Without this the next load would add the totals' listeners a second time and count each gain
    // twice.
    for (auto& [kind, listeners] : infoEvents) listeners.Clear();
    pausePanel_.Reset();
    SaveAllInfoValues();
}

void PlayerInfoManager::RegisterStoredTypes() {
    Game::GlobalComponent::Serialization::TypeRegistry::Register<PlayerInfoType>();
}
