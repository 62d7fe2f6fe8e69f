// The city's pedestrians in the "Game" scene, headless: they walk their
// sidewalk lines under the walk clip, a heavy body driven into one from
// behind knocks it over, and once its ragdoll has settled it gets up and
// walks on.
#include <gtest/gtest.h>

#include <cstdio>

#include "content/city/StoryPoints.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::HumanoidStatusNPC;
using Game::Enemy::PedestrianHumanoidController;
using Game::Traffic::TrafficManager;

// Watches the traffic manager's spawned pedestrians once a second, counting how many play the walk
// clip and how many keep to their line, then rams one and follows it from ragdoll back to its
// feet. The manager's list is read live, so each entry is checked for its type, its controller and
// an active object before it counts. The ram is put on the layer below before it gets its collider
// and body.
constexpr int kBigDynamic = 14;

class GameNpcsTest : public test::GameCityTest {
protected:
    void SetUp() override {
        // Set before the base SetUp so that loading already runs at this step; the recovery loop
        // also turns frames into seconds by dividing by 60.
        frameDelta = 1.0 / 60.0;
        GameCityTest::SetUp();
        manager = &TrafficManager::Instance();
        engine::Camera* camera = engine::Camera::main();
        const Vec3 start = content::city::kStoryPoints.front().position;
        camera->transform().SetPosition(start + Vec3{0, 25, -20});
        // A mask of 0 selects no layer: the camera keeps a position for code that asks for it, but
        // draws no objects.
        camera->cullingMask = 0;
    }
    TrafficManager* manager = nullptr;
};

TEST_F(GameNpcsTest, PedestriansWalkTheirLinesAndAKnockedDownOneGetsUp) {
    engine::Log::ClearCapture();
    int walking = 0, samples = 0, onLine = 0;
    for (int second = 0; second < 40; ++second) {
        StepSeconds(1.0);
        // The first ten seconds are left for pedestrians to spawn and reach their lines; samples
        // come from seconds 10 to 39.
        if (second < 10) continue;
        for (const auto& ref : manager->spawnedNpcs) {
            auto* npc = dynamic_cast<HumanoidNPC*>(ref.get());
            auto* walker = npc ? dynamic_cast<PedestrianHumanoidController*>(npc->CurrentController()) : nullptr;
            // Counts a pedestrian only once it has a start point and is no longer heading for the
            // beginning of its line; before that, its distance from the line says nothing.
            if (!walker || !walker->fromPoint || walker->toLineStart || !npc->gameObject().activeInHierarchy()) continue;
            ++samples;
            if (npc->NPCAnimator && npc->NPCAnimator->GetBool("Walk")) ++walking;
            Vec3 p = npc->transform().position(), a = walker->startLine, b = walker->target;
            // Heights are dropped so that the distance is measured on the ground plane, without
            // kerbs or slopes.
            p.y = a.y = b.y = 0;
            if (Game::Traffic::TrafficDriver::OffLaneDistance(a, b, p) <= 1.f) ++onLine;
        }
    }
    std::printf("pedestrian samples %d: %d walking animated, %d within 1 m of their line\n", samples, walking, onLine);
    ASSERT_GT(samples, 0);
    EXPECT_GT(walking, samples / 2);
    EXPECT_GE(double(onLine), 0.95 * samples);

    // A heavy body at 8 m/s into one from behind.
    HumanoidNPC* victim = nullptr;
    // There is no break, so the last active pedestrian in the list becomes the victim.
    for (const auto& ref : manager->spawnedNpcs)
        if (auto* npc = dynamic_cast<HumanoidNPC*>(ref.get()); npc && npc->gameObject().activeInHierarchy()) victim = npc;
    ASSERT_NE(victim, nullptr);
    auto* status = dynamic_cast<HumanoidStatusNPC*>(victim->StatusNpc.get());
    const Vec3 at = victim->transform().position();
    const Vec3 back = victim->transform().forward();
    engine::GameObject* ram = engine::GameObject::Create("Ram");
    ram->layer = kBigDynamic;
    // The 1 m cube starts with its front face 1 m behind the pedestrian's position and spans
    // heights 0.4 to 1.4 m. At 8 m/s it covers that metre in about 0.13 s, well within the half
    // second stepped below.
    ram->transform().SetPosition(at - back * 1.5f + Vec3(0.f, 0.9f, 0.f));
    ram->transform().SetForward(back);
    ram->AddComponent<engine::BoxCollider>()->SetSize({1.f, 1.f, 1.f});
    auto* body = ram->AddComponent<engine::Rigidbody>();
    body->SetMass(1000.f);
    body->SetUseGravity(false);
    body->SetVelocity(back * 8.f);
    StepSeconds(0.5);
    ASSERT_NE(status->currentRagdoll.get(), nullptr) << "knocked down";
    // Removed at once, so that the heavy body does not keep pushing the ragdoll while it settles.
    engine::Object::Destroy(ram);
    Game::Combat::RagdollWakeUper* wakeUp = status->currentWakeUper.get();
    ASSERT_NE(wakeUp, nullptr);
    double up = -1;
    // The victim's own object is inactive while the ragdoll lies there, so its return marks the
    // moment it stands. The loop allows 20 s although 12 is the limit, so a late riser still gets
    // its time printed; -1 means it never rose.
    for (int i = 0; i < 20 * 60 && up < 0; ++i) {
        Step();
        if (victim->gameObject().activeSelf()) up = i / 60.0;
    }
    std::printf("the knocked-down pedestrian stood up %.2f s later\n", up);
    ASSERT_GE(up, 0.0);
    EXPECT_LE(up, 12.0);
    StepSeconds(20.0);
    EXPECT_EQ(engine::Log::CountContaining("exception", engine::LogLevel::Error), 0);
}

}  // namespace
