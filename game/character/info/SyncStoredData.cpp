/*
 * Converts progress once per version key. Start runs Migrate, which reads the old balances into
 * members, resets the profile, writes the converted values back through PlayerInfoManager and
 * finally stores the key that makes later starts return early. Awake has to come first because
 * Migrate looks up old weapons by the names it gathers.
 */
#include "game/character/info/SyncStoredData.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "game/ui/shop/WeaponNameList.h"

void SyncStoredData::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("ClearAllPrefs", &SyncStoredData::ClearAllPrefs);
    t.Add("DisablePanel", &SyncStoredData::DisablePanel);
}

void SyncStoredData::Awake() {
    WeaponsNames.clear();
    for (const auto& member : Game::GlobalComponent::Serialization::TypeOf<Game::Items::WeaponNameList>().enumMembers)
        WeaponsNames.emplace_back(member.name);
}

void SyncStoredData::Start() {
    if (!work) return;
    Migrate();
    // The panel is hidden after the delay even when there was nothing to carry over.
    Invoke("DisablePanel", kPanelTime);
}

void SyncStoredData::Report(const std::string& text) {
    if (engine::Text* t = debug.get()) t->text = text;
    engine::Log::Info("SyncStoredData: {}", text);
}

void SyncStoredData::Migrate() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    if (settings.HasKey(VersionKeyHesh) && settings.GetString(VersionKeyHesh) == VersionKey) {
        Report("User already have version actual key");
        return;
    }
    currentMoney = PlayerInfoManager::Money();
    currentExp = PlayerInfoManager::Experience();
    currentSP = PlayerInfoManager::UpgradePoints();
    auto& store = Game::Shop::PlayerStoreProfile::Instance();
    for (const std::string& name : WeaponsNames) {
        // Owned old weapons are paid out as money before the exchange rate applies: 500 with two
        // weapons counts as 6500.
        if (store.GetOldWeapon(name)) currentMoney += kOldWeaponMoney;
    }
    // Upgrade points alone do not start the conversion; without money or experience the profile
    // stays as it is.
    if (currentMoney != 0 || currentExp != 0) {
        // The old values must already be in the members here, since the reset clears them from the
        // profile.
        Game::GlobalComponent::BaseProfile::ClearBaseProfileWithoutSystemSettings();
        // Fractions are dropped, so 6500 at a rate of 0.1001 gives 650.
        newMoney = InfoItem::Truncate(static_cast<float>(currentMoney) * MoneyExchangeRate);
        newExp = InfoItem::Truncate(static_cast<float>(currentExp) * ExpExchangeRate);
        PlayerInfoManager::SetMoney(newMoney);
        PlayerInfoManager::SetExperience(newExp);
        PlayerInfoManager::SetUpgradePoints(currentSP);
        // carried over means written, whatever the save steps
        if (PlayerInfoManager* info = PlayerInfoManager::Instance()) info->SaveAllInfoValues();
        Report(engine::Format("old money {0}, new money {1} \n old exp {2}, new exp {3}", currentMoney, newMoney,
                              currentExp, newExp));
    }
    // Stored last, because a run stopped halfway would otherwise count as finished.
    settings.SetString(VersionKeyHesh, VersionKey);
    settings.Save();
}

void SyncStoredData::ClearAllPrefs() { Game::GlobalComponent::BaseProfile::ClearBaseProfileWithoutSystemSettings(); }

void SyncStoredData::DisablePanel() {
    if (engine::GameObject* go = Panel.get()) go->SetActive(false);
}
