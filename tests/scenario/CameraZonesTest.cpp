// The "Game" scene's camera modes and zones: the manager and its modes stand
// on the rig without changing what the player sees, and the hero walking
// into the square's zone shakes the camera, again after leaving and coming
// back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/GameCameraModes.h"
#include "content/scenes/game/GameCameraZones.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/modes/CameraManager.h"
#include "game/camera/zones/CameraEvent.h"
#include "game/camera/zones/CameraTrigger.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Character::CameraManager;
namespace Modes = Game::Character::Modes;

namespace {

// Runs the game scene with scripted input and checks the camera rig at rest, while walking and
// when a zone starts a shake. The walking test records the camera's path in two separate engine
// runs, with and without the manager, and compares them frame by frame. The zone test watches the
// shake component after every step, so its frames must go through its own counting helper instead
// of plain steps.
class CameraZonesTest : public test::GameSceneTest {
protected:
    // The main camera's position each frame over `seconds` of walking ahead.
    std::vector<Vec3> Walk(double seconds) {
        std::vector<Vec3> poses;
        // One axis entry holds for the whole walk, and it is not released on return.
        script().Axis(Next(), "Vertical", 1.f);
        // At 60 frames a second, 10 seconds give 600 poses, so equal durations give lists of equal
        // length.
        const int frames = static_cast<int>(seconds * 60.0);
        for (int i = 0; i < frames; ++i) {
            Step();
            poses.push_back(Camera::main()->transform().position());
        }
        return poses;
    }
    // Dereferences the lookup directly, so the scene with the hero must already be loaded.
    GameObject& Hero() { return *GameObject::Find(content::kHeroObject); }

};

TEST_F(CameraZonesTest, TheRigCarriesTheModesSwitchedOffAndNoneIsCurrent) {
    LoadGameScene(30);
    GameObject* managerObject = GameObject::Find(content::kCameraManagerObject);
    ASSERT_NE(managerObject, nullptr);
    CameraManager& manager = CameraManager::Instance();
    EXPECT_EQ(&manager.gameObject(), managerObject);
    EXPECT_EQ(manager.cameraModes.size(), 6u);
    for (Modes::Type t : {Modes::Type::Dead, Modes::Type::FPS, Modes::Type::Debug, Modes::Type::Shop, Modes::Type::None,
                          Modes::Type::LookAt}) {
        // The two checks differ: a mode switched on and off again would be inactive but already
        // awoken. Both being false means it has not run at all.
        Modes::CameraMode& mode = manager.GetCameraModeByType(t);
        EXPECT_FALSE(mode.gameObject().activeSelf()) << Modes::TypeName(t);
        EXPECT_FALSE(mode.awoken()) << Modes::TypeName(t);
    }
    EXPECT_EQ(manager.GetCurrentCameraMode(), nullptr);
    EXPECT_EQ(manager.ViewCamera.get(), Camera::main());
    EXPECT_EQ(GameObject::FindObjectsWithName(CameraManager::kDummyTargetName).size(), 1u);
    EXPECT_NE(Hero().GetComponent<CameraTrigger>(), nullptr);
    // A point 10 m straight ahead of the camera must be in view.
    EXPECT_TRUE(manager.IsInCameraFrustrum(Camera::main()->transform().position() +
                                           Camera::main()->transform().forward() * 10.f));
    EXPECT_EQ(Log::CountContaining("CameraManager", LogLevel::Warning), 0);
}

TEST_F(CameraZonesTest, TheCamerasPoseWhileWalkingIsTheSameWithoutTheManager) {
    LoadGameScene(60);
    const std::vector<Vec3> with = Walk(10.0);

    RestartEngine();
    // Loading with 0 leaves room to remove the objects first; the 60 steps after that match the 60
    // of the first run, so both walks start equally settled.
    LoadGameScene(0);
    GameObject* rig = GameObject::Find(content::kGameCameraObject);
    ASSERT_NE(rig, nullptr);
    // Immediate destruction takes the objects out before the next step, where a deferred one would
    // wait for the end of a frame.
    for (const char* name : {"Dead", "FPS", "Debug", "Shop", "None", "LookAt", "CameraManager"})
        Object::DestroyImmediate(rig->transform().Find(name) ? &rig->transform().Find(name)->gameObject() : nullptr);
    Object::DestroyImmediate(GameObject::Find(CameraManager::kDummyTargetName));
    // If the manager were still there, the comparison would set two equal rigs side by side and
    // prove nothing.
    ASSERT_EQ(CameraManager::TryInstance(), nullptr);
    Step(60);
    const std::vector<Vec3> without = Walk(10.0);

    ASSERT_EQ(with.size(), without.size());
    float worst = 0.f;
    for (size_t i = 0; i < with.size(); ++i) worst = std::max(worst, (with[i] - without[i]).magnitude());
    EXPECT_LT(worst, 1e-4f);
    // A camera that stood still in both runs would also show no difference, so real movement is
    // required.
    EXPECT_GT((with.back() - with.front()).magnitude(), 3.f) << "the hero walked and the camera followed";
}

// The square lies far from the hero's start, so the test brings the zone to
// the hero: it stands the square's trigger a few metres ahead of the hero
// (along the camera's view) and walks the hero into it.
TEST_F(CameraZonesTest, WalkingIntoTheSquareShakesTheCameraEachTime) {
    LoadGameScene(60);
    GameObject* zoneObject = GameObject::Find(content::kShakeSquareObject);
    ASSERT_NE(zoneObject, nullptr);
    auto* zone = zoneObject->GetComponent<CameraEvent>();
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->Type, CameraEvent::EventType::Effect);
    EXPECT_TRUE(zone->RestoreOnExit);
    // Half the side plus 2 m leaves a gap between the hero and the near edge: a 6 m square, met
    // face on, would have its centre 5 m away.
    const float ahead = content::kShakeSquareSize * 0.5f + 2.f;

    int plays = 0;
    CameraShake* shake = nullptr;
    bool wasPlaying = false;
    float lastTimeout = 0.f;
    auto frame = [&] {
        Step();
        // Looked up each frame until found, because the component may appear only once a shake is
        // first played; then the pointer is kept.
        if (!shake) shake = EffectManager::Instance()->gameObject().GetComponent<CameraShake>();
        const bool playing = shake && shake->Playing;
        // A play is counted when shaking begins, or when the timer falls back during a shake.
        // Timer values of 0.2, 0.3, then 0.02 mean it was restarted, so that counts as a second
        // play.
        if (playing && (!wasPlaying || shake->timeout < lastTimeout)) ++plays;
        wasPlaying = playing;
        lastTimeout = playing ? shake->timeout : 0.f;
    };
    // Stops the hero for 30 frames, places the square ahead, then walks for at most 600 frames
    // until it is occupied. Ten more frames give the shake time to start and be counted.
    auto walkIn = [&] {
        script().Axis(Next(), "Vertical", 0.f);
        for (int i = 0; i < 30; ++i) frame();
        Vec3 view = Camera::main()->transform().forward();
        // Dropping the height before normalizing keeps the distance level and exact, whatever the
        // camera's pitch.
        view.y = 0.f;
        const Vec3 hero = Hero().transform().position();
        zoneObject->transform().SetPosition(hero + view.normalized() * ahead + Vec3{0.f, 1.f, 0.f});
        // These frames let physics notice the moved trigger, so the check below proves that the
        // entry comes from walking.
        for (int i = 0; i < 10; ++i) frame();
        EXPECT_FALSE(zone->occupied()) << "the hero stood inside the square";
        script().Axis(Next(), "Vertical", 1.f);
        for (int i = 0; i < 600 && !zone->occupied(); ++i) frame();
        for (int i = 0; i < 10; ++i) frame();
    };

    walkIn();
    ASSERT_TRUE(zone->occupied()) << "the hero never reached the square";
    EXPECT_EQ(zone->entries, 1);
    // Ten frames spent inside still give one play: staying in the square does not restart the
    // shake.
    EXPECT_EQ(plays, 1);

    // The hero leaves it (the square goes from under it), then walks in again.
    script().Axis(Next(), "Vertical", 0.f);
    // Fifty metres up ends the overlap without moving the hero, and the exit must register before
    // a second entry can count.
    zoneObject->transform().SetPosition(Hero().transform().position() + Vec3{0.f, 50.f, 0.f});
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FALSE(zone->occupied());
    walkIn();
    EXPECT_TRUE(zone->occupied());
    EXPECT_EQ(zone->entries, 2);
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(Log::CountContaining("CameraEvent", LogLevel::Warning), 0);
}

}  // namespace
