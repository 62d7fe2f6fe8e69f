// The hero in the "Game" scene, headless: it stands on the pavement with
// the camera on it, walks on the move axis, runs faster sprinting, jumps and
// lands, and the reset button stands a knocked-down hero up again.
#include <gtest/gtest.h>

#include <string>

#include "content/anim/HeroClips.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/templates/heroes/Hero.h"
#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioProbe.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/events/UiProbe.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Character::Player;
using Game::Character::PlayerManager;

namespace {

// Plays the hero through scripted input, hand-made movement records and a HUD click, then judges
// it by its position, animator state, sounds and effect pools. The set-up loads the scene first
// and then keeps the hero that PlayerManager names; the pointer stays good because no test here
// swaps heroes. Scripted input is booked for a coming frame and takes effect only as the test
// steps, so each action is followed by steps before anything is measured.
class GameHeroTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(60);
        player_ = PlayerManager::Instance().Player.get();
    }
    Player& player() { return *player_; }
    Game::Character::CharacterController::AnimationController& body() { return *player_->animController.get(); }
    Vec3 Position() { return player_->transform().position(); }
    // Horizontal distance covered over `frames` frames.
    float Covered(int frames) {
        const Vec3 a = Position();
        Step(frames);
        const Vec3 b = Position();
        return Vec3(b.x - a.x, 0.f, b.z - a.z).magnitude();
    }

private:
    Player* player_ = nullptr;
};

TEST_F(GameHeroTest, TheHeroStandsOnThePavementWithTheCameraOnIt) {
    ASSERT_NE(&player(), nullptr);
    EXPECT_EQ(player().gameObject().name, content::kHeroObject);
    ASSERT_NE(player().animController.get(), nullptr);
    EXPECT_TRUE(body().AnimOnGround);
    EXPECT_NEAR(Position().y, 2.15f, 0.1f);
    EXPECT_EQ(PlayerCamera::Instance()->target.get(), &player().transform());
    EXPECT_NE(PlayerManager::Instance().PlayerRagdoll(), nullptr);
    EXPECT_FALSE(PlayerManager::Instance().PlayerRagdoll()->activeSelf());
    EXPECT_FLOAT_EQ(player().Health.Current, player().Health.Max);
    EXPECT_GT(player().stats.stamina.Max, 0.f);
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(GameHeroTest, ItWalksRunsFasterSprintingJumpsAndLands) {
    // Drops the sounds of the loading and landing frames, so the footsteps counted below belong to
    // this walk alone.
    AudioProbe::ClearCalls();
    script().Axis(Next(), "Vertical", 1.f);
    // Half a second to get up to pace, so that Covered measures steady walking; the sprint below
    // gets the same, which keeps the two distances comparable.
    Step(30);
    const float walked = Covered(60);
    EXPECT_GT(walked, 1.f) << "walking a second";
    EXPECT_GE(AudioProbe::Count(AudioCallKind::OneShot, content::kHeroObject), 2) << "footsteps from the walk clip";
    script().Press(Next(), "Sprint");
    Step(30);
    const float sprinted = Covered(60);
    // The margin is relative: after 3 m walked, the sprint has to cover more than 3.6 m in the
    // same 60 frames.
    EXPECT_GT(sprinted, walked * 1.2f) << "walked " << walked << " m, sprinted " << sprinted << " m";
    script().Release(Next(), "Sprint").Axis(Next(), "Vertical", 0.f);
    // Lets the hero come to a stop, so that the height read next is that of a standing hero.
    Step(60);

    const float ground = Position().y;
    // The button is held for three frames, with press and release both booked before the first
    // step.
    script().Press(Next(), "Jump").Release(Next() + 3, "Jump");
    float top = ground;
    bool left = false;
    // 240 frames are 4 s, which leaves about 1.6 s after the touchdown for the landing to play
    // out.
    for (int i = 0; i < 240; ++i) {  // a jump of 12 m/s comes down after 2.4 s
        Step();
        top = std::max(top, Position().y);
        // Remembers a single airborne frame, since the state after the loop can only tell that the
        // hero is down, not that it ever left the ground.
        left = left || !body().AnimOnGround;
    }
    EXPECT_TRUE(left) << "never left the ground";
    EXPECT_GT(top, ground + 1.f);
    EXPECT_TRUE(body().AnimOnGround) << "never landed";
    EXPECT_NEAR(Position().y, ground, 0.2f);
    EXPECT_TRUE(player().gameObject().activeSelf()) << "a landing knocked the hero down";
    // It came down as a superhero: the landing blast went off (and back to its pool).
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    // The pool shows that the blast was used, and zero items in use shows that it was returned.
    // The assert also has to come before ConfigOf, whose result is dereferenced.
    ASSERT_TRUE(pools.HasPool(content::kLandingExplosionTemplate));
    EXPECT_EQ(pools.ConfigOf(content::kLandingExplosionTemplate)->ItemsInUse, 0);
}

TEST_F(GameHeroTest, AnAttackWithNothingInReachIsAGroundSmashThatSetsOffItsBlast) {
    player().Remote = true;  // the test hands the body its records
    Game::Character::CharacterController::AnimationController::Input attack;
    // The record shares the player's attack state instead of copying it, so setting
    // MeleeAttackState on the player, here and after the loop, changes what the next Move sees.
    attack.AttackState = player().attackState.shared();
    player().attackState->MeleeAttackState = Game::Character::MeleeAttackState::PunchLeft1;
    engine::Animator* animator = body().MainAnimator.get();
    ASSERT_NE(animator, nullptr);
    bool smashed = false;
    for (int i = 0; i < 30 && !smashed; ++i) {
        // The record is fed again before each step, and the loop ends on the first frame in the
        // smash, so the attack is not held longer than it takes to enter it.
        body().Move(attack);
        Step();
        smashed = animator->GetCurrentAnimatorStateInfo(0).IsName(content::kHeroSmashState);
    }
    EXPECT_TRUE(smashed) << "the animator never entered the smash";
    player().attackState->MeleeAttackState = Game::Character::MeleeAttackState::None;
    // One more Move is needed to pass on the cleared state; without it the animator would keep the
    // request and could smash again instead of returning to "Grounded".
    body().Move(attack);  // the attack is over: the feed clears "DoSmash"
    Step(60);             // the clip's event sets the blast off
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    EXPECT_TRUE(pools.HasPool(content::kSmashExplosionTemplate));
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Grounded")) << "back on its feet";
}

TEST_F(GameHeroTest, TheResetButtonStandsAKnockedDownHeroUp) {
    player().ReplaceOnRagdoll(true, false);
    EXPECT_FALSE(player().gameObject().activeSelf());
    EXPECT_TRUE(PlayerManager::Instance().PlayerRagdoll()->activeSelf());
    Step(30);
    // Lowers the health while the hero is down, so that full health at the end can only come from
    // the reset.
    player().Health.Setup(30.f, player().Health.Max);
    // The panel's name in the path picks the on-foot panel's button, should another object be
    // called "Reset" too.
    GameObject* reset = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/Reset");
    ASSERT_NE(reset, nullptr);
    UiProbe::Click(*reset);
    Step(30);
    EXPECT_TRUE(player().gameObject().activeSelf());
    // Hero and ragdoll take turns: one is active while the other is not, so the reset has to
    // switch both and bring the camera back to the hero.
    EXPECT_FALSE(PlayerManager::Instance().PlayerRagdoll()->activeSelf());
    EXPECT_EQ(PlayerCamera::Instance()->target.get(), &player().transform());
    EXPECT_FLOAT_EQ(player().Health.Current, player().Health.Max);
    EXPECT_TRUE(body().AnimOnGround);
}

}  // namespace
