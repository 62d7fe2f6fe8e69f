// The game scene's combat content: a hit in the city shows a pooled blood
// splat or sparks, the upgrade table covers every stat, and the hidden
// upgrade screen has its seven tabs with a row per stat that buys a level.
#include <gtest/gtest.h>

#include <set>

#include "content/scenes/BuildList.h"
#include "content/scenes/game/hero/CombatContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "game/character/body/HitEntity.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/stats/StatsManager.h"
#include "game/character/stats/UpgradeManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/HitEffects.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

using namespace Game::Character;
using namespace Game::Character::Stats;

namespace {

// Loads the "Game" scene directly and drives its combat effects, upgrade table and upgrade screen
// by calling their methods instead of clicking. The effects belong to the scene and are replaced
// when it reloads, while the entity manager is reset by hand around each test. Because the
// start-up scene is skipped, whatever it would have supplied has to be created by the test that
// needs it.
class CombatContentTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        test::HeadlessTest::SetUp();
        // Cleared before the scene loads, so that whatever the scene's objects register goes to a
        // new manager and nothing carries over from an earlier test.
        Game::Combat::EntityManager::ResetInstance();
        content::RegisterBuildList(engine());
        engine::SceneManager::LoadScene("Game");
        Step(2);
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        test::HeadlessTest::TearDown();
    }
    // The hidden screen, reached from its manager's tabs.
    static engine::GameObject* Screen() {
        // Climbs from the first tab's OnState object to the top of its hierarchy and accepts that
        // root only if it has the screen's name. Any gap on the way gives null, so callers assert
        // the result before using it.
        UpgradeManager* manager = UpgradeManager::Instance();
        if (!manager || manager->Panels.empty() || !manager->Panels.front().OnState.get()) return nullptr;
        engine::GameObject& root = manager->Panels.front().OnState->transform().root().gameObject();
        return root.name == content::kUpgradeScreenObject ? &root : nullptr;
    }
};

TEST_F(CombatContentTest, AHitInTheCityShowsAPooledSplatOrSparks) {
    ASSERT_NE(Game::Combat::BloodHitEffect::Instance(), nullptr);
    ASSERT_NE(Game::Combat::SparksHitEffect::Instance(), nullptr);
    auto* victim = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
    victim->Initialization(true);
    auto& pool = Game::GlobalComponent::PoolManager::Instance();
    // The scene may already hold pooled items, so the test compares with this count instead of
    // expecting exactly one.
    const int before = pool.ItemInUseCount;
    // HitEffect has not been set yet, so this also shows that blood is what a new entity gives.
    victim->OnHit(DamageType::Bullet, nullptr, 10.f, {0.f, 1.f, 0.f}, {}, 0.f);
    EXPECT_EQ(pool.ItemInUseCount, before + 1);
    // The effect object itself moves to the hit position, whose height is 1.
    EXPECT_FLOAT_EQ(Game::Combat::BloodHitEffect::Instance()->transform().position().y, 1.f);
    victim->HitEffect = HitEffectType::Sparks;
    victim->OnHit(DamageType::Bullet, nullptr, 10.f, {0.f, 1.f, 0.f}, {}, 0.f);
    // Sparks are checked through the effect's own particle system, not through the pool count.
    EXPECT_GT(Game::Combat::SparksHitEffect::Instance()->m_Particles.front()->particleCount(), 0);
}

TEST_F(CombatContentTest, AfterReloadingTheSceneHitsUseTheNewEffects) {
    // The reference reads as null once its object is destroyed, so it can be checked after the
    // reload, when a plain pointer would dangle.
    const engine::Ref<Game::Combat::SparksHitEffect> old(Game::Combat::SparksHitEffect::Instance());
    engine::SceneManager::LoadScene("Game");
    Step(2);
    Game::Combat::SparksHitEffect* fresh = Game::Combat::SparksHitEffect::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(old.get(), nullptr);
    auto* car = engine::GameObject::Create("Car")->AddComponent<HitEntity>();
    car->HitEffect = HitEffectType::Sparks;
    car->Initialization(true);
    car->OnHit(DamageType::Collision, nullptr, 5.f, {2.f, 1.f, 0.f}, {}, 0.f);
    // The hit was at x = 2, so this proves that the new instance, and not a leftover one, received
    // it.
    EXPECT_FLOAT_EQ(fresh->transform().position().x, 2.f);
    EXPECT_GT(fresh->m_Particles.front()->particleCount(), 0);
}

TEST_F(CombatContentTest, TheTableAndTheScreenCoverEveryStat) {
    const auto list = content::GameUpgradeList();
    ASSERT_EQ(list->Count(), kStatsCount);
    for (StatsList s : {StatsList::DrivingMaxSpeed, StatsList::CarAcceleration}) {
        ASSERT_NE(list->GetStatMas(s), nullptr);
        EXPECT_FLOAT_EQ(list->GetStatMas(s)->values[0], 1.f);
    }
    engine::GameObject* screen = Screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(UpgradeManager::Instance()->Panels.size(), 7u);
    // A set, so two rows for one stat count once: a duplicate cannot hide a stat that has no row.
    // The search passes true to include inactive objects, as the screen is still hidden.
    std::set<StatsList> rows;
    for (UpgradeElement* e : screen->GetComponentsInChildren<UpgradeElement>(true)) rows.insert(e->stat);
    EXPECT_EQ(rows.size(), static_cast<size_t>(kStatsCount));
}

TEST_F(CombatContentTest, ARowOnTheOpenedScreenBuysALevel) {
    // The counters come with the start-up scene, which a direct load skips.
    if (!PlayerInfoManager::Instance()) engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    PlayerInfoManager::SetLevel(3);
    // A single point, so that the purchase uses up the supply: the button is at full opacity
    // before Upgrade and dimmed after it.
    PlayerInfoManager::SetUpgradePoints(1);
    engine::GameObject* screen = Screen();
    ASSERT_NE(screen, nullptr);
    screen->SetActive(true);
    // Gives the rows a frame on the now active screen before they are used.
    Step();
    UpgradeElement* health = nullptr;
    for (UpgradeElement* e : screen->GetComponentsInChildren<UpgradeElement>(true))
        if (e->stat == StatsList::Health) health = e;
    ASSERT_NE(health, nullptr);
    // Brings the button up to date with the point just granted, which the next check relies on.
    health->SwitchButton();
    EXPECT_FLOAT_EQ(health->ButtonImage->color.a, 1.f);
    health->Upgrade();
    EXPECT_EQ(StatsManager::GetStat(StatsList::Health), 1);
    EXPECT_FLOAT_EQ(health->progressBar->value(), 1.f);
    EXPECT_FLOAT_EQ(health->ButtonImage->color.a, UpgradeElement::kDimmedOpacity);
}

}  // namespace

// The checks fall at 1.9, 2.1 and 3.1 seconds: the blast is first active, then hidden but still
// existing, then destroyed. Hiding and removal are therefore separate stages, and the reference
// turns null only at the second.
TEST_F(CombatContentTest, ASpawnedHitExplosionHidesAfterItsSparksAndIsThenGone) {
    engine::GameObject* blast = engine::Instantiate(content::kHitExplosionTemplate, engine::Placement{});
    ASSERT_NE(blast, nullptr);
    engine::Ref<engine::GameObject> ref(blast);
    StepSeconds(1.9);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_TRUE(ref.get()->activeSelf());
    StepSeconds(0.2);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_FALSE(ref.get()->activeSelf());
    StepSeconds(1.0);
    EXPECT_EQ(ref.get(), nullptr);
}
