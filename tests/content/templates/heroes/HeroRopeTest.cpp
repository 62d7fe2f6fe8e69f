// The hero's rope content on real physics: the swing held for a few seconds
// lifts the hero off the street and carries it well away; the rope course's
// wall takes a zip and its benches are what the finder looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "content/Layers.h"
#include "content/scenes/game/hero/GameRope.h"
#include "content/templates/heroes/HeroRope.h"
#include "content/templates/heroes/Humanoid.h"
#include "content/templates/props/Props.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/powers/RobotPowers.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"
#include "game/combat/targets/TargetController.h"
#include "game/combat/targets/TargetManager.h"
#include "tests/game/camera/CameraRigSupport.h"
#include "tests/game/character/StageDriver.h"

using namespace engine;
using Game::Character::CharacterController::AnimationController;
using Game::Character::CharacterController::AnimState;

namespace {

using HeroDriver = ropetest::StageDriver;

// Puts a hero with the full rope content on a flat street and steers it through a driver
// component, whose record the tests edit between steps.
class HeroRopeTest : public cameratest::CameraRigTest {
protected:
    void SetUp() override {
        frameDelta = 1.0 / 60.0;
        CameraRigTest::SetUp();
        HeroDriver::RunBeforeTheController();
        content::ApplyLayers();
        GameObject* ground = GameObject::Create("Street");
        ground->layer = content::Layer::kTerrain;
        // The box is 1 m thick, so centring it at -0.5 puts the street's surface at y = 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});
        Wake();
        GameObject& h = hero();
        h.AddComponent<Game::Character::Player>();
        content::BuildHumanoidBody(h, {.playerSensor = true, .layer = content::Layer::kPlayer});
        Skeleton::BuildHumanoid(h.transform());
        h.AddComponent<RobotPowers>();
        content::AddHeroRope(h);
        // Fetched after the builders have run, because this fixture does not add the controller or
        // the rigidbody itself.
        controller = h.GetComponent<AnimationController>();
        body = h.GetComponent<Rigidbody>();
        controller->Initialization();
        driver = h.AddComponent<HeroDriver>();
        driver->controller = controller;
        driver->record.lookPos = Vec3::forward() * 100.f;
        // Sixty steps of 1/60 s let the hero settle for one second, so tests read their starting
        // position from a body at rest on the street.
        Step(60);
    }

    // Borrowed pointers to components of the hero object, set in SetUp; the tests must not delete
    // them.
    AnimationController* controller = nullptr;
    Rigidbody* body = nullptr;
    HeroDriver* driver = nullptr;
};

TEST_F(HeroRopeTest, TheHeroCarriesTheRopePieces) {
    EXPECT_TRUE(controller->useRope);
    // Fatal checks, since the lines below dereference the rope.
    ASSERT_NE(controller->rope.get(), nullptr);
    ASSERT_NE(controller->swing.get(), nullptr);
    EXPECT_EQ(controller->rope->HookPlaceholder->gameObject().name, content::kHookPlaceholder);
    // The rope has two hook placeholders, and they must be different transforms.
    EXPECT_NE(controller->rope->HookPlaceholder.get(), controller->rope->HookPlaceholder1.get());
    EXPECT_EQ(controller->rope->mat, content::RopeMaterial());
    EXPECT_FLOAT_EQ(controller->ropeStartForce, 1000.f);
}

TEST_F(HeroRopeTest, HoldingTheSwingLiftsTheHeroAndTheReleaseCarriesItAway) {
    const Vec3 start = body->position();
    // Stays set through the whole loop below, which is what holding the button means to the
    // controller; clearing it afterwards is the release.
    driver->record.swing = true;
    float top = start.y;
    // These latch: flying, the drawn line and the wind sound may each last only some of the
    // frames, and the state is back to Default by the end, so a single check after the loop could
    // miss them.
    bool flew = false, drawn = false, heardWind = false;
    AudioSource* wind = hero().GetComponent<RobotPowers>()->Swing.get();
    ASSERT_NE(wind, nullptr);
    // Measured in engine time, so three seconds are about 180 steps at 1/60 s however fast the
    // machine runs.
    const float until = Time::time() + 3.f;
    while (Time::time() < until) {
        Step();
        top = std::max(top, body->position().y);
        flew = flew || controller->swingState == AnimationController::SwingShootState::Flying;
        drawn = drawn || controller->swing->lineRenderer->positionCount() > 0;
        heardWind = heardWind || wind->isPlaying();
        // Prints the path for tuning when the environment variable is set; it changes nothing in
        // the simulation.
        if (getenv("SWING_TRACE"))
            printf("%.2f swing %d pos %.1f %.1f %.1f v %.1f %.1f %.1f\n", Time::time(), int(controller->swingState),
                   body->position().x, body->position().y, body->position().z, body->velocity().x,
                   body->velocity().y, body->velocity().z);
    }
    driver->record.swing = false;
    // Leaves time to fly on and come down before the end position is read. The peak height is not
    // updated here, so the lift must come from the hold itself.
    StepSeconds(4.0);
    EXPECT_TRUE(flew);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(heardWind);
    EXPECT_GT(top - start.y, 3.f);
    const Vec3 end = body->position();
    EXPECT_LT(end.y, start.y + 0.5f) << "landed";
    // Scaling by 1, 0, 1 drops the height, so the 15 m must be covered along the street and a high
    // swing on the spot would not pass.
    EXPECT_GT(Vec3::Distance(Vec3::Scale(end, {1, 0, 1}), Vec3::Scale(start, {1, 0, 1})), 15.f);
    EXPECT_EQ(controller->swingState, AnimationController::SwingShootState::Default);
}

TEST_F(HeroRopeTest, TheCourseWallTakesAZipAndItsBenchesAreRopeTargets) {
    content::BuildRopeCourse({0, 0, 0});
    GameObject* course = GameObject::Find(content::kRopeCourseObject);
    ASSERT_NE(course, nullptr);
    int benches = 0;
    // Counts direct children only, so a bench nested deeper in the course would not be found.
    for (int i = 0; i < course->transform().childCount(); ++i)
        if (course->transform().GetChild(i)->gameObject().tag == content::kRopeTargetTag) ++benches;
    EXPECT_EQ(benches, 2);
    Transform* wall = course->transform().Find("ZipWall");
    ASSERT_NE(wall, nullptr);
    // Compares the wall's layer with the mask only; no zip is fired in this test.
    EXPECT_TRUE(AnimationController::LayerInLayerMask(wall->gameObject().layer, content::RopeWallsMask()));
}

}  // namespace
