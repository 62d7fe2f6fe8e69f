// A robot's health: the bar, the cap, the refill on enable, the death with
// its score in a points level, and the dead guard.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/combat/enemy/robots/SpawnAndPetrol.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/GameEventManager.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/QwestCompletePanel.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using Game::Enemy::HealthController;
using Game::Enemy::SpawnAndPetrol;
using Game::GlobalComponent::Qwest::GameEventManager;
using Game::GlobalComponent::Qwest::QwestCompletePanel;

// Builds a points level and robots wired by hand, then damages, heals and re-enables them to check
// what a death changes. SetUp links the level to the event manager, through which a kill reaches
// the score, the counter text and the completion panel. Robot assembles an inactive object, fills
// in its health controller and only then activates it, so that enabling sees the finished setup.
// Each call to Robot overwrites the fixture's body, collider, spawn, model, effect and bar, so
// these describe the newest robot only. Preferences are reset before and after each test to stop
// coins from leaking between tests.
class RobotHealthTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Preferences::ResetInstance();
        events = GameObject::Create("Events")->AddComponent<GameEventManager>();
        panel = GameObject::Create("Panel")->AddComponent<QwestCompletePanel>();
        level = GameObject::Create("Level")->AddComponent<ModesAndLevelsManager>();
        level->Type = LevelType::Points;
        level->currentMode = 1;
        level->currentPoints = 1000;
        // The target lies 500 above the starting points, which is what one kill adds, so a single
        // kill ends the mission exactly on target.
        level->currentTargetPoints = 1500;
        level->reward.MoneyReward = 250;
        level->counterText = engine::Ref<engine::Text>(GameObject::Create("Counter")->AddComponent<engine::Text>());
        events->modesAndLevelsManager = engine::Ref<ModesAndLevelsManager>(level);
    }
    void TearDown() override {
        Preferences::ResetInstance();
        HeadlessTest::TearDown();
    }
    HealthController* Robot(const char* tag = "RoboEnemy") {
        GameObject* g = GameObject::Create("Robot");
        // The tag decides both the refill on enabling and the kind of death, so it is set before
        // the controller first wakes.
        g->tag = tag;
        g->SetActive(false);  // as a pooled template: set up, then enabled
        body = g->AddComponent<engine::Rigidbody>();
        collider = g->AddComponent<engine::BoxCollider>();
        spawn = g->AddComponent<SpawnAndPetrol>();
        model = GameObject::Create("Model", &g->transform());
        effect = GameObject::Create("Boom", &g->transform());
        bar = GameObject::Create("Bar")->AddComponent<engine::Image>();
        auto* h = g->AddComponent<HealthController>();
        h->MaxHealth = 100.f;
        h->body = engine::Ref<GameObject>(model);
        h->DeathEffect = engine::Ref<GameObject>(effect);
        h->healthBar = engine::Ref<engine::Image>(bar);
        // Activation comes last because enabling refills health from MaxHealth and touches the
        // model, effect and bar assigned above.
        g->SetActive(true);
        Step();
        return h;
    }

    GameEventManager* events = nullptr;
    QwestCompletePanel* panel = nullptr;
    ModesAndLevelsManager* level = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* collider = nullptr;
    SpawnAndPetrol* spawn = nullptr;
    GameObject* model = nullptr;
    GameObject* effect = nullptr;
    engine::Image* bar = nullptr;
};

TEST_F(RobotHealthTest, HitsWearTheBarDownToDeathAndHealingIsCapped) {
    HealthController* h = Robot();
    // The effect was created active, so finding it off shows that starting the controller hides
    // it.
    EXPECT_FALSE(effect->activeSelf());
    struct Hit {
        int damage;
        float bar;
    };
    // The bar shows health over MaxHealth: 100 - 30 = 70 gives 0.7, and the second hit leaves 40,
    // which gives 0.4.
    for (Hit hit : {Hit{30, 0.7f}, Hit{30, 0.4f}}) {
        h->SubtractHealth(hit.damage);
        EXPECT_FLOAT_EQ(bar->fillAmount(), hit.bar) << hit.damage;
    }
    // 40 + 500 would be 540, and the cap holds it at MaxHealth.
    h->AddHealth(500);
    EXPECT_FLOAT_EQ(h->Health, 100.f);
    h->SubtractHealth(60);
    // The two hits sum to 110 against 100 health, so the last one overshoots; the bar must still
    // stop at 0 and not go negative.
    h->SubtractHealth(50);
    EXPECT_TRUE(h->IsDead());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousSpeculative);
    EXPECT_FALSE(collider->enabled());
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_FALSE(model->activeSelf());
    EXPECT_FLOAT_EQ(h->Health, 100.f);  // refilled for the respawn
    // The effect switches itself off again within 0.6 s of the death.
    StepSeconds(0.6);
    EXPECT_FALSE(effect->activeSelf());

    // Enabled again: alive, physical and whole.
    h->gameObject().SetActive(false);
    // Enabling is what revives: it clears the dead flag and restores the collider, model,
    // collision mode and bar that death had changed.
    h->gameObject().SetActive(true);
    EXPECT_FALSE(h->IsDead());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(model->activeSelf());
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.f);
}

TEST_F(RobotHealthTest, EnablingRefillsUnlessTaggedPlayerAndUntaggedBodiesOnlyLosePhysics) {
    HealthController* hero = Robot("Player");
    hero->SubtractHealth(40);
    hero->SetEnabled(false);
    // Only the component is toggled, not the object. A robot with another tag would be back at 100
    // here, while the player's 100 - 40 = 60 stays.
    hero->SetEnabled(true);
    EXPECT_FLOAT_EQ(hero->Health, 60.f);

    // This second call points body, collider, model and the rest at the crate, so the checks below
    // no longer concern the hero.
    HealthController* crate = Robot("Untagged");
    crate->SubtractHealth(100);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(collider->enabled());
    // An untagged body stops colliding and turns kinematic, but stays visible, shows no effect,
    // asks for no respawn and scores nothing.
    EXPECT_TRUE(model->activeSelf());
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_EQ(spawn->respawnRequests, 0);
    EXPECT_EQ(level->currentPoints, 1000);
}

TEST_F(RobotHealthTest, AKillInAPointsLevelScoresOnceEvenWhenKilledTwiceInAFrame) {
    HealthController* h = Robot();
    h->SubtractHealth(100);
    // The first death has already refilled health to 100, so without the dead guard this hit would
    // kill again and bring the points to 2000. The direct PerformDeath call must be stopped by the
    // same guard.
    h->SubtractHealth(100);
    h->PerformDeath();
    EXPECT_EQ(level->currentPoints, 1500);
    EXPECT_EQ(level->counterText->text, "1500/1500");
    ASSERT_EQ(panel->shown.size(), 1u);
    EXPECT_EQ(panel->shown[0], "Mission complete");
    EXPECT_EQ(panel->lastReward.MoneyReward, 250);
    EXPECT_EQ(spawn->respawnRequests, 1);
}

TEST_F(RobotHealthTest, ModeZeroPaysCoinsAndAnEndedOrOtherLevelScoresNothing) {
    struct Case {
        int mode;
        bool ended;
        LevelType type;
        int coins, points;
    };
    // Each kill yields either 100 coins, 500 points or nothing. Mode 0 pays coins even in a points
    // level, an ended game or another level type pays neither, and mode 2 scores just as mode 1
    // does.
    const Case cases[] = {
        {0, false, LevelType::Points, 100, 1000},
        {1, true, LevelType::Points, 0, 1000},
        {1, false, LevelType::Enemies, 0, 1000},
        {2, false, LevelType::Points, 0, 1500},
    };
    for (const Case& c : cases) {
        // The level and the preferences are shared by all rows, so everything a kill may change is
        // set back first.
        Preferences::Instance().SetCoins(0);
        level->currentMode = c.mode;
        level->gameEnd = c.ended;
        level->Type = c.type;
        level->currentPoints = 1000;
        // A new robot is needed for each row because the one before it is already dead.
        Robot()->SubtractHealth(100);
        EXPECT_EQ(Preferences::Instance().Coins(), c.coins) << c.mode << c.ended;
        EXPECT_EQ(level->currentPoints, c.points) << c.mode << c.ended;
    }
}

}  // namespace
