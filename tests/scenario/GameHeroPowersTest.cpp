// The "Game" scene's hero with its climbing and flight, and the camera
// effects beside it, headless: the wall sensors, the fly buttons, the speed
// lines pointed at the hero, the shakes on the effect manager.
#include <gtest/gtest.h>

#include "content/scenes/game/GameCameraEffects.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/objects/GameObject.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/SpeedEffect.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/ClimbingSensors.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Character::CharacterController::AnimationController;

namespace {

class GameHeroPowersTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(30);
    }
};

TEST_F(GameHeroPowersTest, TheHeroClimbsAndFliesAndTheCameraCarriesItsEffects) {
    GameObject* hero = GameObject::Find(content::kHeroObject);
    ASSERT_NE(hero, nullptr);
    auto* body = hero->GetComponent<AnimationController>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->UseSuperFly);
    EXPECT_TRUE(body->EnableClimbWalls);
    ASSERT_NE(body->climbingSensors.get(), nullptr);
    EXPECT_NE(body->climbingSensors->TopPoint.get(), nullptr);
    EXPECT_EQ(body->FlyInputs.size(), 2u);  // the on-foot and the flight panels' "Fly"

    EffectManager* effects = EffectManager::Instance();
    ASSERT_NE(effects, nullptr);
    for (CameraEffect* e : {static_cast<CameraEffect*>(effects->gameObject().GetComponent<CameraShake>()),
                            static_cast<CameraEffect*>(effects->gameObject().GetComponent<CameraShakeMild>()),
                            static_cast<CameraEffect*>(effects->gameObject().GetComponent<SprintShake>())})
        EXPECT_NE(e, nullptr);
    Fall* fall = effects->gameObject().GetComponent<Fall>();
    ASSERT_NE(fall, nullptr);
    EXPECT_GT(fall->Mass, 0.f);
    EXPECT_EQ(effects->effects.size(), 4u);

    SpeedEffect* lines = SpeedEffect::instance();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->lines.size(), size_t(content::kSpeedLineCount));
    EXPECT_EQ(lines->curRbody.get(), hero->GetComponent<Rigidbody>());
    EXPECT_EQ(lines->climbingSensors.get(), body->climbingSensors.get());
    EXPECT_FLOAT_EQ(lines->transform().localPosition().z, lines->minZPos);  // standing: out of view
}

}  // namespace
