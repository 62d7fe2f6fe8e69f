// The melee ring of the "Game" scene, headless with the real hero, its
// controllers and physics: the hero walks into the ring, clicks on the HUD's
// Attack button fight the three thugs and break the crate, the last kill
// plays the final blow, punches taken cost 50 health each, and leaving the
// ring puts it to sleep again.
#include <gtest/gtest.h>

#include <set>

#include "content/scenes/game/hero/GameMelee.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/anim/animator/Animator.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Combat::CombatScript;
using Game::Enemy::EnemyScript;

namespace {

constexpr float kHeroHealth = 1000.f;  // enough to take every punch of the fight

class MeleeArenaTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(30);
        player = Game::Character::PlayerManager::Instance().Player.get();
        ASSERT_NE(player, nullptr);
        combat = Game::Character::PlayerManager::Instance().combatScript.get();
        ASSERT_NE(combat, nullptr);
        ring = GameObject::Find(content::kMeleeRingObject);
        ASSERT_NE(ring, nullptr);
        group = ring->transform().Find("Enemies")->gameObject().GetComponent<Game::Enemy::EnemyManager>();
        ASSERT_NE(group, nullptr);
    }
    // Moves the hero at once and holds it there until the city's sectors
    // round it have woken (the stash follows the camera, which follows the
    // hero); its anti-tunnelling guard, which would put a long jump back,
    // looks away meanwhile.
    void Teleport(Vec3 at) {
        auto* guard = player->GetComponent<Game::Character::DontGoThroughThings>();
        auto* body = player->GetComponent<Rigidbody>();
        if (guard) guard->SetEnabled(false);
        for (int i = 0; i < 120; ++i) {
            player->transform().SetPosition(at);
            if (body) body->SetVelocity(Vec3::zero());
            Step();
        }
        Step(5);
        if (guard) guard->SetEnabled(true);
    }
    float ToRing() const {
        const Vec3 d = player->transform().position() - content::kMeleeRingCentre;
        return Vec3(d.x, 0.f, d.z).magnitude();
    }

    Game::Character::Player* player = nullptr;
    CombatScript* combat = nullptr;
    GameObject* ring = nullptr;
    Game::Enemy::EnemyManager* group = nullptr;
};

TEST_F(MeleeArenaTest, TheHeroClearsTheRingWithTheAttackButton) {
    // West of the ring, facing east (the way the scene's hero and camera face).
    Teleport(content::kMeleeRingCentre + Vec3{-16.f, 0.05f, 0.f});
    Step(90);
    ASSERT_NEAR(player->transform().position().y, content::kMeleeRingCentre.y, 0.5f) << "the square carries the hero";
    EXPECT_FALSE(group->gameObject().activeSelf());
    GameObject* attack = UiProbe::Find(content::kMeleeAttackButton);
    ASSERT_NE(attack, nullptr);
    EXPECT_FALSE(attack->activeInHierarchy());

    script().Axis(Next(), "Vertical", 1.f);
    for (int i = 0; i < 600 && ToRing() > 5.f; ++i) {
        Step();
    }
    script().Axis(Next(), "Vertical", 0.f);
    Step(20);
    ASSERT_LT(ToRing(), 6.f) << "the hero walked to the ring";
    ASSERT_TRUE(group->gameObject().activeSelf());
    ASSERT_TRUE(attack->activeInHierarchy());

    player->Health.Setup(kHeroHealth, kHeroHealth);
    std::vector<float> punches;
    Subscription taken = player->DamageEvent.Subscribe([&](float damage, Game::Character::HitEntity*) {
        punches.push_back(damage);
    });
    std::vector<EnemyScript*> thugs;
    for (EnemyScript* e : group->gameObject().GetComponentsInChildren<EnemyScript>(true))
        if (!e->GetComponent<Game::Enemy::BreakableObject>()) thugs.push_back(e);
    ASSERT_EQ(thugs.size(), 3u);
    auto* crate = group->gameObject().GetComponentInChildren<Game::Enemy::BreakableObject>(true);
    ASSERT_NE(crate, nullptr);
    const Ref<GameObject> crateObject(&crate->gameObject());

    auto allDown = [&] {
        for (EnemyScript* e : thugs)
            if (e->currentHealth > 0.f) return false;
        return !crateObject.get() || crateObject.get()->GetComponent<Game::Enemy::BreakableObject>()->isDead;
    };
    const double start = Time::timeAsDouble();
    int clicks = 0;
    bool finalBlowSeen = false;
    // Standing idle, the hero takes the thugs' punches.
    for (int i = 0; i < 900 && punches.size() < 2; ++i) Step();
    ASSERT_GE(punches.size(), 2u) << "the thugs come one at a time and punch";
    EXPECT_FLOAT_EQ(player->Health.Current, kHeroHealth - 100.f);

    // The player aims at the crate first (the probe's target, locked while
    // the aim is held), so that a thug is the last one standing.
    Game::Combat::EnemyDetection* probe = combat->enemyDetection.get();
    ASSERT_NE(probe, nullptr);
    while (!allDown() && Time::timeAsDouble() - start < 90.0) {
        const Game::Enemy::BreakableObject* standing =
            crateObject.get() ? crateObject.get()->GetComponent<Game::Enemy::BreakableObject>() : nullptr;
        if (standing && !standing->isDead) {
            const Vec3 to = standing->transform().position() - probe->transform().position();
            probe->inputDirection = Vec3(to.x, 0.f, to.z);
            probe->SetCurrentTarget(standing->enemyScript.get());
        } else if (probe->inputDirection != Vec3::zero()) {
            probe->inputDirection = Vec3::zero();
            probe->SetCurrentTarget(nullptr);
        }
        if (!combat->isAttackingEnemy && attack->activeInHierarchy()) {
            ASSERT_TRUE(UiProbe::Click(*attack));
            ++clicks;
        }
        Step();
        if (combat->lastHitCamera.get() && combat->lastHitCamera.get()->activeSelf()) {
            finalBlowSeen = true;
            EXPECT_FLOAT_EQ(Time::baseTimeScale(), 0.5f);
        }
    }
    const double took = Time::timeAsDouble() - start;
    EXPECT_TRUE(allDown()) << "after " << took << " s and " << clicks << " clicks";
    EXPECT_LT(took, 90.0);
    for (EnemyScript* e : thugs) EXPECT_FALSE(e->enabled()) << e->gameObject().name;
    // The final blow's 2 s of real time, then the last thug's 3 s before it is hidden.
    const double ended = Time::realtimeAsDouble(), endedGame = Time::timeAsDouble();
    while (Time::realtimeAsDouble() - ended < 2.5 || Time::timeAsDouble() - endedGame < 3.2) Step();
    EXPECT_TRUE(finalBlowSeen) << "the last kill plays the final blow";
    EXPECT_FALSE(combat->lastHitCamera.get()->activeSelf());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(crateObject.get(), nullptr) << "the broken crate is gone";
    for (EnemyScript* e : thugs) EXPECT_FALSE(e->gameObject().activeSelf()) << "hidden after its death";
    for (float p : punches) EXPECT_FLOAT_EQ(p, 50.f);
    EXPECT_FLOAT_EQ(player->Health.Current, kHeroHealth - 50.f * static_cast<float>(punches.size()));

    // Out of the ring it sleeps and its buttons go.
    Teleport(content::kMeleeRingCentre + Vec3{-25.f, 0.05f, 0.f});
    Step(10);
    EXPECT_FALSE(group->gameObject().activeSelf());
    EXPECT_FALSE(attack->activeInHierarchy());
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

}  // namespace
