// The save migration of the start-up scene: the progress of an older version
// carried over at its exchange rates, once; a fresh install marked current.
#include "content/scenes/startup/StartupScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/character/info/SyncStoredData.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using Game::GlobalComponent::BaseProfile;
using PIM = PlayerInfoManager;

namespace {

class MigrationTest : public test::GameFlowTest {
protected:
    // An older version's profile: money, one old weapon, points, bought
    // items and a loadout, and no key of this version.
    void PlantOldProgress() {
        PIM::SetMoney(5000);
        PIM::SetExperience(0);
        PIM::SetUpgradePoints(3);
        BaseProfile::StoreValue<bool>(true, "Glock");
        BaseProfile::StoreArray<int32_t>({11, 12}, "BoughtItemsKeys");
        BaseProfile::StoreValue<std::string>("{}", "Loadout");
        Settings().DeleteKey("VersionKey");
        Settings().Save();
    }
    // A migration with its own rates, beside the live player info.
    SyncStoredData& AddMigration(float rate) {
        GameObject* go = GameObject::Create("OldSave");
        go->AddComponent<Game::Shop::PlayerStoreProfile>();
        GameObject* report = GameObject::Create("Report");
        auto* sync = go->AddComponent<SyncStoredData>();
        sync->work = true;
        sync->VersionKey = content::kVersionKey;
        sync->MoneyExchangeRate = rate;
        sync->ExpExchangeRate = rate;
        sync->debug = Ref<Text>(report->AddComponent<Text>());
        Step(1);
        return *sync;
    }
};

}  // namespace

TEST_F(MigrationTest, AFreshInstallIsMarkedCurrentAndKeepsItsStart) {
    Boot();
    EXPECT_EQ(Settings().GetString("VersionKey"), content::kVersionKey);
    EXPECT_EQ(PIM::Money(), 50);
    EXPECT_EQ(PIM::Gems(), 10);
    PIM::SetMoney(2500);
    Reboot();
    EXPECT_EQ(PIM::Money(), 2500) << "a later start took the live profile for an old one";
}

TEST_F(MigrationTest, OldProgressIsConvertedAtTheRatesOnce) {
    Boot();
    PlantOldProgress();
    SyncStoredData& sync = AddMigration(0.5f);
    EXPECT_EQ(sync.currentMoney, 8000);
    EXPECT_EQ(sync.newMoney, 4000);
    EXPECT_EQ(PIM::Money(), 4000);
    EXPECT_EQ(PIM::Experience(), 0);
    EXPECT_EQ(PIM::UpgradePoints(), 3);
    EXPECT_EQ(OnDisk("MoneyPlayerInfo"), IntText(4000));
    EXPECT_EQ(BaseProfile::ResolveArray<int32_t>("BoughtItemsKeys"), std::nullopt);
    EXPECT_FALSE(BaseProfile::HasKey("Loadout"));
    EXPECT_EQ(Settings().GetString("VersionKey"), content::kVersionKey);
    EXPECT_EQ(sync.debug.get()->text, "old money 8000, new money 4000 \n old exp 0, new exp 0");

    SyncStoredData& again = AddMigration(0.5f);
    EXPECT_EQ(again.debug.get()->text, "User already have version actual key");
    EXPECT_EQ(PIM::Money(), 4000);
}

TEST_F(MigrationTest, TheStartupSceneCarriesAnOldSaveOverBeforeSeeding) {
    Boot();
    PlantOldProgress();
    Settings().SetString("VersionKey", "1.2");
    Settings().Save();
    Reboot();
    EXPECT_EQ(PIM::Money(), 8000);  // one to one, the old weapon included
    EXPECT_EQ(PIM::UpgradePoints(), 3);
    EXPECT_EQ(Settings().GetString("VersionKey"), content::kVersionKey);
    Reboot();
    EXPECT_EQ(PIM::Money(), 8000);
}
