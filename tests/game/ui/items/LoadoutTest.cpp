// The loadout record: a new player's saved form, the weapon slot keys, the
// worn skins listed once, a damaged stored record replaced by a new one, and
// trials that never reach the store.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "tests/support/Headless.h"

using Game::GlobalComponent::BaseProfile;
using Game::Shop::Loadout;
using Game::Shop::PlayerStoreProfile;

namespace {

class LoadoutTest : public test::HeadlessTest {
protected:
    // Reads the record back through the saved key, so the checks see what SaveLoadout wrote and
    // not the loadout held in memory.
    static std::shared_ptr<Loadout> Stored() {
        return BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>(PlayerStoreProfile::loadoutSavingKey);
    }
};

TEST_F(LoadoutTest, ANewPlayersSavedLoadoutHasEverySkinKeyNoWeaponsAndEmptyAbilities) {
    PlayerStoreProfile::LoadLoadout();
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));  // a load stores nothing
    PlayerStoreProfile::SaveLoadout();
    const auto stored = Stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Skin.size(), 23u);
    // Checks the key order too: entry(6) is the seventh key.
    EXPECT_EQ(stored->Skin.entry(6).first, "UpperLegsID");
    EXPECT_TRUE(stored->Weapons.empty());
    EXPECT_EQ(stored->ActiveSuperpowers, std::vector<int32_t>(3, 0));
    EXPECT_EQ(stored->PasiveSuperpowers, std::vector<int32_t>(5, 0));
}

TEST_F(LoadoutTest, WeaponKeysAndSkinIds) {
    EXPECT_EQ(Loadout::KeyFromWeaponSlot(0), "WeaponSlot0");
    EXPECT_EQ(Loadout::WeaponSlotFromKey("WeaponSlot12"), 12);
    // A key with no digits after the prefix, or with something other than a number there, gives -1
    // and not slot 0.
    EXPECT_EQ(Loadout::WeaponSlotFromKey("WeaponSlot"), -1);
    EXPECT_EQ(Loadout::WeaponSlotFromKey("WeaponSlotX"), -1);
    Loadout l;
    l.Skin["UpperLegsID"] = 40;
    l.Skin["LowerLegsID"] = 40;
    l.Skin["HatID"] = 7;
    // Both leg keys hold 40, so it is listed once, at the place of its first key, ahead of 7.
    EXPECT_EQ(l.GetEquipedSkinIDs(), (std::vector<int32_t>{40, 7}));
}

TEST_F(LoadoutTest, ADamagedStoredLoadoutGivesANewOneAndStaysAsItWas) {
    engine::Log::ClearCapture();
    // The JSON breaks off before the value of WeaponSlot1, so it can't be parsed.
    engine::StoredSettings::Current().SetString("v1_3_Loadout", R"({"Weapons":{"WeaponSlot1":)");
    // Dirties the loadout in memory first, so the empty Weapons below prove that the load replaced
    // it.
    PlayerStoreProfile::CurrentLoadout().Weapons["WeaponSlot1"] = 5;
    PlayerStoreProfile::LoadLoadout();
    EXPECT_TRUE(PlayerStoreProfile::CurrentLoadout().Weapons.empty());
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().Skin.size(), 23u);
    EXPECT_EQ(engine::StoredSettings::Current().GetString("v1_3_Loadout"), R"({"Weapons":{"WeaponSlot1":)");
}

TEST_F(LoadoutTest, TrialsAreWrittenWithTheirValueFromBefore) {
    Loadout l;
    l.Weapons["WeaponSlot1"] = 5;
    l.BeginWeaponTrial("WeaponSlot1");
    l.Weapons["WeaponSlot1"] = 9;
    l.BeginWeaponTrial("WeaponSlot2");
    l.Weapons["WeaponSlot2"] = 8;
    l.BeginWeaponTrial("WeaponSlot1");  // a second trial keeps the first's value from before
    l.Weapons["WeaponSlot1"] = 11;
    const Loadout lasting = l.Lasting();
    // 5 is the value from before the first trial; 9 and 11 were both set while the slot was on
    // trial.
    EXPECT_EQ(lasting.Weapons.at("WeaponSlot1"), 5);
    // WeaponSlot2 had no entry before its trial, so the lasting copy drops the key instead of
    // holding a zero.
    EXPECT_FALSE(lasting.Weapons.contains("WeaponSlot2"));
    EXPECT_FALSE(lasting.IsOnTrial("WeaponSlot1"));
    // Ending the trial leaves the current value in place, so 11 now counts as lasting.
    l.EndWeaponTrial("WeaponSlot1");
    EXPECT_EQ(l.Lasting().Weapons.at("WeaponSlot1"), 11);
}

}  // namespace
