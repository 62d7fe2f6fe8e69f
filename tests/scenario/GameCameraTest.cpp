// The "Game" scene's player camera: the rig follows the scene's hero (and
// glides round the streets without a target), and a finger dragged across
// the rotate pad turns the rig's yaw.
#include <gtest/gtest.h>

#include <string>

#include "content/city/CityGlide.h"
#include "content/scenes/BuildList.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/Log.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/slots/InputManager.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;

namespace {

class GameCameraTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(30);  // the controls fade in
    }
    static float Yaw(const Transform& t) { return PlayerCamera::NormalizeAngle(t.eulerAngles().y); }
};

TEST_F(GameCameraTest, TheRigFollowsTheScenesHeroAndGlidesWithoutOne) {
    PlayerCamera* player = PlayerCamera::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(&player->gameObject(), GameObject::Find(content::kGameCameraObject));
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(&main->gameObject(), GameObject::Find(content::kMainCameraObject));
    EXPECT_EQ(player->camera.get(), main);
    EXPECT_EQ(main->nearClipPlane, 0.01f);
    EXPECT_EQ(player->cameraStates.size(), 7u);
    EXPECT_EQ(Game::CameraInput::InputManager::Instance().gameObject().name, "CameraInput");
    EXPECT_EQ(Log::CountContaining("PlayerCamera", LogLevel::Error), 0);
    EXPECT_EQ(Log::CountContaining("no input preset", LogLevel::Warning), 0);

    // The scene's hero is the target from the start: the glide is off.
    GameObject* hero = GameObject::Find(content::kHeroObject);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(player->target.get(), &hero->transform());
    auto* glide = player->GetComponent<content::city::CityGlide>();
    ASSERT_NE(glide, nullptr);
    Step(120);
    EXPECT_FALSE(glide->enabled());
    const Vec3 look = hero->transform().position() + Vec3{0.f, player->height, 0.f};
    EXPECT_LE((player->transform().position() - look).magnitude(), player->distance + 1e-3f);
    EXPECT_NEAR(player->distance, player->cameraStates[0].distance, 0.01f);

    // Without a target the rig is left alone, and the glide moves it again.
    player->target.reset();
    glide->SetEnabled(true);
    const Vec3 before = player->transform().position();
    Step(10);
    EXPECT_GT((player->transform().position() - before).magnitude(), 1.f);
}

TEST_F(GameCameraTest, ADragAcrossTheRotatePadTurnsTheRig) {
    PlayerCamera* player = PlayerCamera::Instance();
    ASSERT_NE(player, nullptr);
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().SetPosition(player->transform().position());
    player->target = Ref<Transform>(&hero->transform());
    Step(120);  // settled behind the hero
    const float yaw0 = Yaw(player->transform());

    GameObject* pad = UiProbe::Find(std::string(content::kOnFootPanelObject) + "/RotatePad");
    ASSERT_NE(pad, nullptr);
    const Vec2 from = UiProbe::ScreenCenter(*pad) + Vec2{-150.f, 250.f};
    script().Drag(Next(), 0, from, from + Vec2{300.f, 0.f}, 10);
    Step(12);
    EXPECT_TRUE(player->isDragging);
    EXPECT_GT(player->xDeg, 20.f);
    const float turned = PlayerCamera::NormalizeAngle(Yaw(player->transform()) - yaw0);
    EXPECT_GT(turned, 20.f);
    Step(30);  // on the ground the view holds after the finger lifts
    EXPECT_NEAR(PlayerCamera::NormalizeAngle(Yaw(player->transform()) - yaw0), player->xDeg, 0.5f);
}

}  // namespace
