// Buying stat levels: the level requirement, the point and the stored level
// an upgrade takes and gives, the live player's refilled stats, and stored
// levels outside the table.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "game/character/player/Player.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsManager.h"
#include "game/character/stats/UpgradeManager.h"
#include "game/combat/EntityManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "tests/support/Headless.h"

using Game::Character::Player;
using Game::Character::Stats::StatsList;
using Game::Character::Stats::StatsManager;
using Game::Character::Stats::UpgradeElement;
using Game::Character::Stats::UpgradeList;
using Game::Character::Stats::UpgradeManager;
using Game::GlobalComponent::BaseProfile;

namespace {

class UpgradeTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The entity manager is shared across tests, so it is reset both before and after each
        // one; otherwise entities of an earlier test could still be registered.
        Game::Combat::EntityManager::ResetInstance();
        engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        manager = engine::GameObject::Create("Upgrades")->AddComponent<UpgradeManager>();
        // Indexed by the stat's current level: going from 0 to 1 needs player level 1, from 1 to 2
        // needs 3, from 4 to 5 needs 12. Level 5 is the top and has no entry.
        manager->LevelPerStatLevel = {1, 3, 5, 8, 12};
        element = engine::GameObject::Create("HealthRow")->AddComponent<UpgradeElement>();
        element->stat = StatsList::Health;
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    // Writes under the stat's name, such as "Health", the key StatsManager::GetStat reads back.
    static void StoreLevel(StatsList stat, int32_t level) {
        BaseProfile::StoreValue<int32_t>(level, std::string(Game::Character::Stats::ToString(stat)));
    }
    UpgradeManager* manager = nullptr;
    UpgradeElement* element = nullptr;
};

// What the player has before the attempt, and whether the attempt should succeed.
struct RequirementCase {
    int32_t playerLevel;
    int32_t statLevel;
    int32_t points;
    bool raised;
};

class Requirement : public UpgradeTest, public testing::WithParamInterface<RequirementCase> {};

TEST_P(Requirement, RaisesOnlyWithPointsAndTheLevelForTheStatsLevel) {
    const RequirementCase& c = GetParam();
    PlayerInfoManager::SetLevel(c.playerLevel);
    PlayerInfoManager::SetUpgradePoints(c.points);
    StoreLevel(StatsList::Health, c.statLevel);
    // A refused upgrade must change nothing. Taking the point without raising the level, or the
    // reverse, would fail one of the two checks below.
    manager->Upgrade(*element);
    EXPECT_EQ(StatsManager::GetStat(StatsList::Health), c.raised ? c.statLevel + 1 : c.statLevel);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), c.raised ? c.points - 1 : c.points);
}

// In the first row, stat level 1 asks for entry 1, which is 3. Player level 4 is enough, so the
// stat goes to 2 and the points to 0. In the second, entry 2 asks for 5 and the attempt is
// refused.
INSTANTIATE_TEST_SUITE_P(Cases, Requirement,
                         testing::Values(RequirementCase{4, 1, 1, true},    // needs 3
                                         RequirementCase{4, 2, 1, false},   // needs 5
                                         RequirementCase{12, 4, 1, true},   // the last entry opens all
                                         RequirementCase{40, 0, 1, true},
                                         RequirementCase{12, 5, 1, false},  // the top level
                                         RequirementCase{12, 2, 0, false},  // no points
                                         RequirementCase{1, 0, 2, true}));

TEST_F(UpgradeTest, AShortLevelTableAppliesItsLastEntryBeyondItsEnd) {
    // Stat level 3 lies past the last index, 1, so the last entry, 6, applies: player level 5 is
    // refused and 6 accepted. The points are plentiful, so only the level decides.
    manager->LevelPerStatLevel = {1, 6};
    PlayerInfoManager::SetUpgradePoints(5);
    PlayerInfoManager::SetLevel(5);
    StoreLevel(StatsList::Health, 3);
    EXPECT_FALSE(manager->EnoughLevelForStatUping(*element));
    PlayerInfoManager::SetLevel(6);
    EXPECT_TRUE(manager->EnoughLevelForStatUping(*element));
}

TEST_F(UpgradeTest, AnUpgradeStoresTheLevelTakesAPointAndRefillsTheLivePlayer) {
    auto list = std::make_shared<UpgradeList>();
    list->Add({"Health", StatsList::Health, {100.f, 150.f, 200.f, 250.f, 300.f, 400.f}});
    list->Add({"Stamina", StatsList::Stamina, {100.f, 120.f, 140.f, 160.f, 180.f, 200.f}});
    auto* player = engine::GameObject::Create("Hero")->AddComponent<Player>();
    // The table has to be set before Initialization, which takes the maximum from it: stored level
    // 1 gives 150.
    player->stats.upgradeValues = list;
    StoreLevel(StatsList::Health, 1);
    player->Initialization(true);
    ASSERT_FLOAT_EQ(player->Health.Max, 150.f);
    // Takes health below its maximum, so that the refill shows. Otherwise a raised maximum alone
    // could not be told from a refill.
    player->OnHit(Game::Character::DamageType::Bullet, nullptr, 60.f, {}, {}, 0.f);

    PlayerInfoManager::SetLevel(12);
    PlayerInfoManager::SetUpgradePoints(2);
    manager->Upgrade(*element);
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("Health", -1), 2);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 1);
    // Level 2 gives 200, and the current value is brought up to the new maximum without
    // initializing the player again.
    EXPECT_FLOAT_EQ(player->Health.Max, 200.f);
    EXPECT_FLOAT_EQ(player->Health.Current, 200.f);
}

TEST_F(UpgradeTest, AStoredLevelOutsideTheTableIsClampedAndLogged) {
    engine::Log::ClearCapture();
    StoreLevel(StatsList::Health, 9);
    // The table has levels 0 to 5, so 9 reads as 5 and, further down, -3 reads as 0. The warning
    // names the stat and the value found.
    EXPECT_EQ(StatsManager::GetStat(StatsList::Health), 5);
    EXPECT_EQ(engine::Log::CountContaining("\"Health\" holds level 9", engine::LogLevel::Warning), 1);
    StoreLevel(StatsList::Stamina, -3);
    EXPECT_EQ(StatsManager::GetStat(StatsList::Stamina), 0);

    StatsManager stats;
    stats.upgradeValues = std::make_shared<UpgradeList>();
    stats.upgradeValues->Add({"Health", StatsList::Health, {1.f, 2.f, 3.f, 4.f, 5.f, 6.f}});
    // The profile still holds 9. Init goes through the same clamping and takes the last of the six
    // values instead of reading past the end.
    stats.Init();
    EXPECT_FLOAT_EQ(stats.GetPlayerStat(StatsList::Health), 6.f);
    EXPECT_FLOAT_EQ(stats.GetPlayerStat(StatsList::ScatterBullets), 0.f);  // no row
}

TEST_F(UpgradeTest, TheButtonDimsWhenTheStatCannotBeRaised) {
    auto* image = engine::GameObject::Create("Button")->AddComponent<engine::Image>();
    element->ButtonImage = engine::Ref<engine::Image>(image);
    PlayerInfoManager::SetLevel(12);
    PlayerInfoManager::SetUpgradePoints(1);
    // The element needs a frame to find the stat affordable: one point, and a player level high
    // enough.
    Step();
    EXPECT_FLOAT_EQ(image->color.a, 1.f);
    // No step follows, so the change of points has to reach the button at once and not wait for
    // the next frame.
    PlayerInfoManager::SetUpgradePoints(0);
    EXPECT_FLOAT_EQ(image->color.a, UpgradeElement::kDimmedOpacity);
}

}  // namespace
