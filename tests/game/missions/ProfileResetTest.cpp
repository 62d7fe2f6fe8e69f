/*
 * Checks the two profile resets, the full new game and the one that spares the player's own
 * figures, against a profile filled with progress, purchases, relations, counters and settings.
 * The fixture stores distinct values and registers an observer that notes, after each reset step,
 * which groups of data are gone. The tests then compare the order of steps, the snapshots and what
 * remains in memory and on disk. Further tests cover clearing the player info alone, managers used
 * before they exist, and stored enumerations read back as numbers.
 */
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsList.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/ProfileReset.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "game/ui/shop/WeaponNameList.h"
#include "tests/game/foundation/profile/BaseProfileTestSupport.h"

using Game::GlobalComponent::BaseProfile;
using Game::Shop::PlayerStoreProfile;
using ProfileTestSupport::ProfileTest;

namespace {

// The progress names the resets delete, written out here as the data knows them.
const std::vector<std::string> kWeaponNames = {
    "SuperKick", "Ability", "Any", "None", "Fists", "Baton", "Bat", "SmallKnife", "Crowbar", "GolfClub", "Knife",
    "Axe", "Glock", "Magnum", "DesertEagle", "Ak74", "M4A1", "PKM", "Shotgun", "ShortShotgun", "SPAS", "Uzi",
    "Launcher", "Blaster", "Lasergun", "Railgun", "FLASH", "RPG", "Minigun", "PlasmaBlades"};
// These totals survive a new game. GemsPlayerInfo is in neither this list nor the next, because a
// new game sets it anew from the gems received.
const std::vector<std::string> kPlayerInfoKept = {"AllReceivedGemsPlayerInfo", "TotalReceivedMoneyPlayerInfo",
                                                  "TotalSpentMoneyPlayerInfo", "TotalTimeInGamePlayerInfo"};
const std::vector<std::string> kPlayerInfoCleared = {"MoneyPlayerInfo", "ExperiencePlayerInfo", "LvLPlayerInfo",
                                                     "VipLvLPlayerInfo", "UpgradePointsPlayerInfo"};

// Joins the stat names, the weapon names and three single entries. SetUp stores every one of them
// and the resets must delete every one, so a name added here is covered on both sides.
std::vector<std::string> ProgressNames() {
    std::vector<std::string> names;
    for (std::string_view stat : Game::Character::Stats::kStatsListNames) names.emplace_back(stat);
    names.insert(names.end(), kWeaponNames.begin(), kWeaponNames.end());
    names.insert(names.end(), {"QwestStatus", "QwestArrow", "SkipTraining"});
    return names;
}

// A profile in the middle of a game: progress, owned items, relations and counters,
// next to the system settings and plain menu entries.
class ResetTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        // The value itself does not matter; each name only has to exist, so that its absence after
        // a reset means it was deleted.
        for (const std::string& name : ProgressNames()) BaseProfile::StoreValue<int32_t>(3, name);
        BaseProfile::SetSoundVolume(0.2f);
        BaseProfile::SetMusicVolume(0.3f);
        BaseProfile::SetVibrationVolume(0.4f);
        BaseProfile::StoreValue(true, "PerformanceDetected");
        BaseProfile::StoreValue(true, "AutoAim");
        // These go straight into the settings store, without BaseProfile. "Money" is a different
        // entry from "MoneyPlayerInfo", which a new game does delete.
        settings().SetInt("Money", 500);
        settings().SetInt("quality", 2);
        BaseProfile::StoreArray<std::string>({"Run", "Jump"}, "CompletedTrainingsArray");
        BaseProfile::StoreArray<int32_t>({10, 11}, "BoughtItemsKeys");
        BaseProfile::StoreArray<int32_t>({1, 1}, "BoughtItemsValues");
        BaseProfile::StoreArray<int32_t>({20}, "GemsBoughtItemsKeys");
        BaseProfile::StoreValue(std::string("equipped"), "Loadout");
        BaseProfile::StoreArray<int32_t>({3, 4}, "PlayerRelationsFactions");
        BaseProfile::StoreArray<float>({-5.f, 2.f}, "PlayerRelationsValues");
        // The numbers 9, 40 and 12 differ on purpose: the value found after a reset tells whether
        // an entry was left alone or taken from another.
        for (const std::string& key : kPlayerInfoCleared) BaseProfile::StoreValue<int32_t>(9, key);
        for (const std::string& key : kPlayerInfoKept) BaseProfile::StoreValue<int32_t>(40, key);
        BaseProfile::StoreValue<int32_t>(12, "GemsPlayerInfo");
        // Registered last, after all data is stored. The callback captures this fixture, so
        // TearDown has to remove it before the fixture goes away.
        BaseProfile::SetResetStepObserver([this](std::string_view step) { OnStep(step); });
    }
    void TearDown() override {
        BaseProfile::SetResetStepObserver(nullptr);
        ProfileTest::TearDown();
    }

    // A cleared array is one stored with length 0 and without its first element. An array that was
    // never stored does not count as cleared, as its length entry is missing.
    static bool Cleared(const std::string& array) { return Raw(array + "Length") == Int(0) && !Has(array + "0"); }

    // What each step has done when it reports, and what the next ones have not yet done.
    void OnStep(std::string_view step) {
        // Each report adds the step's name and a five-place snapshot: trainings, bought items,
        // loadout, relations and player info, with a dash for what is still there. After the
        // second step it reads "TB---", which shows both that two steps are done and that three
        // have not yet run.
        steps.emplace_back(step);
        std::string seen;
        seen += Cleared("CompletedTrainingsArray") ? 'T' : '-';
        seen += Cleared("BoughtItemsKeys") && Cleared("GemsBoughtItemsKeys") ? 'B' : '-';
        seen += Has("Loadout") ? '-' : 'L';
        seen += Cleared("PlayerRelationsFactions") && Cleared("PlayerRelationsValues") ? 'R' : '-';
        seen += Has("MoneyPlayerInfo") ? '-' : 'P';
        progress.push_back(seen);
    }

    // Covers what both resets have in common. Player info is left out, because the two treat it
    // differently.
    void ExpectProgressGoneAndSettingsKept() {
        for (const std::string& name : ProgressNames()) EXPECT_FALSE(Has(name)) << name;
        EXPECT_EQ(BaseProfile::SoundVolume(), 0.2f);
        EXPECT_EQ(BaseProfile::MusicVolume(), 0.3f);
        EXPECT_EQ(BaseProfile::VibrationVolume(), 0.4f);
        EXPECT_TRUE(BaseProfile::GetValue<bool>("PerformanceDetected"));
        EXPECT_TRUE(BaseProfile::GetValue<bool>("AutoAim"));
        EXPECT_EQ(settings().GetInt("Money"), 500);
        EXPECT_EQ(settings().GetInt("quality"), 2);
        EXPECT_TRUE(Has("BoughtItemsValues0"));  // only the key arrays say what is owned
        EXPECT_FALSE(Has("Loadout"));
    }

    std::vector<std::string> steps;
    std::vector<std::string> progress;
};

}  // namespace

TEST_F(ResetTest, ANewGameKeepsTheSystemSettingsAndRunsTheFiveClearsInOrder) {
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    ExpectProgressGoneAndSettingsKept();
    EXPECT_EQ(steps, (std::vector<std::string>{"TrainingManager.ClearCompletedTrainingsInfo", "ShopManager.ClearBI",
                                               "PlayerStoreProfile.ClearLoadout",
                                               "FactionsManager.ClearPlayerRelations",
                                               "PlayerInfoManager.ClearPlayerInfo"}));
    // Each snapshot has exactly one letter more than the one before. A step that reported too
    // early, or cleared another step's data, would break the pattern.
    EXPECT_EQ(progress, (std::vector<std::string>{"T----", "TB---", "TBL--", "TBLR-", "TBLRP"}));

    // A new game starts with every gem ever received and keeps the running totals.
    for (const std::string& key : kPlayerInfoCleared) EXPECT_FALSE(Has(key)) << key;
    for (const std::string& key : kPlayerInfoKept) EXPECT_EQ(Raw(key), Int(40)) << key;
    // The 12 gems held before are replaced by the 40 of "AllReceivedGemsPlayerInfo", so gems
    // already spent come back.
    EXPECT_EQ(Raw("GemsPlayerInfo"), Int(40));

    // The last store saved every deletion before it.
    EXPECT_EQ(OnDisk("Loadout"), "");
    EXPECT_EQ(OnDisk("Health"), "");
    EXPECT_EQ(OnDisk("GemsPlayerInfo"), Int(40));
}

// Runs the same first four clears but not the player info one, so the last place of the final
// snapshot stays a dash, and the 9s and the 12 gems are unchanged.
TEST_F(ResetTest, TheProgressResetKeepsThePlayerInfo) {
    BaseProfile::ClearBaseDataAtlastLevel();
    ExpectProgressGoneAndSettingsKept();
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_EQ(progress.back(), "TBLR-");
    for (const std::string& key : kPlayerInfoCleared) EXPECT_EQ(Raw(key), Int(9)) << key;
    EXPECT_EQ(Raw("GemsPlayerInfo"), Int(12));
    EXPECT_EQ(OnDisk("Loadout"), "");
}

// No total of received gems is stored here, so it counts as 0. The gem entry is then written as 0:
// it is not deleted, nor does it keep its 12.
TEST_F(ProfileTest, ANewGameWithoutReceivedGemsStartsWithNone) {
    BaseProfile::StoreValue<int32_t>(12, "GemsPlayerInfo");
    PlayerInfoManager::ClearPlayerInfo();
    EXPECT_EQ(Raw("GemsPlayerInfo"), Int(0));
}

TEST_F(ProfileTest, ManagersRaiseTheirMessageUntilOneIsCreated) {
    // Gives the text of the GameError that the call throws, or an empty string when it throws
    // none. Other exception types pass through and fail the test.
    auto message = [](auto&& instance) -> std::string {
        try {
            instance();
        } catch (const engine::GameError& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_EQ(message([] { PlayerStoreProfile::Instance(); }), "PlayerStoreProfile is not initialized");
    EXPECT_EQ(message([] { FactionsManager::Instance(); }), "FactionsManager is not initialized");

    engine::GameObject* go = engine::GameObject::Create("Managers");
    // Adding the component is enough to make it the instance; no frame has to run first.
    auto* store = go->AddComponent<PlayerStoreProfile>();
    auto* factions = go->AddComponent<FactionsManager>();
    EXPECT_EQ(&PlayerStoreProfile::Instance(), store);
    EXPECT_EQ(&FactionsManager::Instance(), factions);
}

// The areas' enumerations, registered at start-up, read back as their numbers
// before any of their owners' code has run.
TEST_F(ProfileTest, TheAreasStoredEnumerationsReadAsTheirNumbersOnceRegistered) {
    struct Case {
        const char* stored;
        int32_t expected;
    };
    Game::GlobalComponent::RegisterAreaStoredTypes();
    Game::GlobalComponent::RegisterAreaStoredTypes();  // repeating it is harmless
    // Each stored text holds an enumerator's name and its type. The name becomes a number only
    // through the registered type, so "SuperKick" gives -11.
    for (const Case& c : {Case{R"({"$content":"SuperKick","$type":"Game.Items.WeaponNameList"})", -11},
                          Case{R"({"$content":"QwestArrow","$type":"Game.GlobalComponent.Qwest.QwestProfileList"})", 1},
                          Case{R"({"$content":"Gems","$type":"PlayerInfoType"})", 1}}) {
        Put("K", c.stored);
        // The default of 7 is none of the expected numbers, so a text that could not be resolved
        // would show up as a failure.
        EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("K", 7), c.expected) << c.stored;
        // Reading converts only the returned value; the stored text stays as it was.
        EXPECT_EQ(Raw("K"), c.stored);
    }
}
