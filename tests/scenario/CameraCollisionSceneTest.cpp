// The camera collision in the "Game" scene: its tunings set the near clip,
// a player reset selects the "Default" set, and a see-through box between
// the camera and the hero fades while a camera mode looks past it.
#include <gtest/gtest.h>

#include <memory>

#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/Log.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/character/player/PlayerManager.h"
#include "tests/scenario/GameSceneFixture.h"
#include "tests/support/CameraCollisionProbe.h"

using namespace engine;

namespace {

class CameraCollisionSceneTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(30);
    }
};

TEST_F(CameraCollisionSceneTest, TheNearClipComesFromTheShippedTunings) {
    GameObject* cam = GameObject::Find(content::kMainCameraObject);
    ASSERT_NE(cam, nullptr);
    CameraCollision* collision = CameraCollision::Instance();
    ASSERT_NE(collision, nullptr);
    EXPECT_EQ(&collision->gameObject(), cam);
    auto* config = cam->GetComponent<CollisionConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(collision->config.get(), config);
    EXPECT_FLOAT_EQ(config->GetFloat("NearClipPlane"), 0.01f);
    EXPECT_FLOAT_EQ(collision->standartNeapClipPlane, 0.01f);
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->nearClipPlane, 0.01f);
    // The shipped file was read: no missing asset, nothing damaged.
    EXPECT_EQ(Log::CountContaining("CollisionConfig", LogLevel::Warning), 0);
    // The game carries no tuning classes with a save key.
    EXPECT_EQ(FindObjectsOfType<ThirdPersonConfig>(true).size(), 0u);
    EXPECT_EQ(FindObjectsOfType<CarConfig>(true).size(), 0u);
}

TEST_F(CameraCollisionSceneTest, APlayerResetSelectsTheDefaultSet) {
    CameraCollision* collision = CameraCollision::Instance();
    ASSERT_NE(collision, nullptr);
    collision->SetCollisionConfig("Transformer");
    ASSERT_EQ(collision->config->GetCurrentMode(), "Transformer");
    Step(5);
    Game::Character::PlayerManager::Instance().ResetPlayer();
    EXPECT_EQ(collision->config->GetCurrentMode(), "Default");
    Step(30);
    EXPECT_FLOAT_EQ(collision->config->GetFloat("MinDistance"), 0.5f);
}

TEST_F(CameraCollisionSceneTest, ASeeThroughBoxFadesWhileLookedPastAndComesBack) {
    GameObject* hero = GameObject::Find(content::kHeroObject);
    ASSERT_NE(hero, nullptr);
    auto* probe = GameObject::Create("CollisionProbe")->AddComponent<test::CollisionProbeMode>();
    probe->hero = Ref<Transform>(&hero->transform());
    Step(90);  // the camera settles behind the hero
    auto paint = std::make_shared<Material>("BoxPaint");
    paint->SetColor(Color(0.9f, 0.45f, 0.1f, 1.f));
    GameObject& box = test::SeeThroughBox(probe->Head(), Camera::main()->transform().position(),
                                          hero->transform().position().y, 0.3f, paint);
    Step(60);
    auto* renderer = box.GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer->propertyBlock().HasValue("_Color"));
    EXPECT_NEAR(renderer->propertyBlock().GetColor("_Color").a, TransparencyManager::TransparencyMax, 0.02f);
    EXPECT_FLOAT_EQ(paint->color().a, 1.f);
    EXPECT_GT(probe->calls, 60);
    EXPECT_FLOAT_EQ(probe->collisionTarget, 1.f);

    box.transform().SetPosition(box.transform().position() + box.transform().right() * 3.f);
    Step(90);
    EXPECT_FALSE(renderer->HasPropertyBlock());
    EXPECT_EQ(Log::CountContaining("Exception in"), 0);
}

}  // namespace
