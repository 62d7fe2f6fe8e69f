// The second traffic layer in the "Game" scene, headless, with the hero on
// the waterfront quay: cars on the loop within the limits and on their lines,
// stopping for the intersections' Stop and Wait and going on Go; walkers
// cheering at the hero; a car driven into a walker ragdolling it; the layer
// emptying when the hero goes 200 m away; and the device-memory gate.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

#include "content/Startup.h"
#include "content/city/CityQuay.h"
#include "content/scenes/game/GameScene.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameAmbientTraffic.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/storage/StoredSettings.h"
#include "game/camera/PlayerCamera.h"
#include "game/vehicles/ambient/AICharacterControl.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "game/vehicles/ambient/CreateAI.h"
#include "game/vehicles/ambient/NodeTraffic.h"
#include "game/vehicles/ambient/WaysControlTraffic.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using engine::Vec3;

class GameAmbientTrafficTest : public test::HeadlessTest {
protected:
    void TearDown() override {
        engine::SystemInfo::OverrideMemory(engine::SystemInfo::Detect().systemMemorySize);
        HeadlessTest::TearDown();
    }
    // Loads "Game" on a device with `memoryMb` and puts the hero on the promenade.
    void Load(int memoryMb) {
        engine::SystemInfo::OverrideMemory(memoryMb);
        // A returning player: no intro putting the hero back on the first-run point.
        engine::StoredSettings::Current().SetInt("CutScene", 1);
        content::StartUp(engine());
        engine::SceneManager::LoadScene("Game");
        Step(2);
        if (engine::Camera* cam = engine::Camera::main()) {
            if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
            cam->cullingMask = 0;
            // Where the rig would be, over the hero: the stash keeps the shore's sectors awake.
            cam->transform().SetPosition(content::city::kQuayPromenade + Vec3{-10.f, 8.f, -12.f});
        }
        hero = GameObject::Find(content::kHeroObject);
        ASSERT_NE(hero, nullptr);
        PutHero(content::city::kQuayPromenade + Vec3{0, 0.1f, 0});
        spawner = GameObject::Find(content::kAmbientSpawnerObject)->GetComponent<CreateAI>();
    }
    void PutHero(Vec3 at) {
        hero->transform().SetPosition(at);
        if (auto* body = hero->GetComponent<engine::Rigidbody>()) body->SetVelocity({});
    }
    std::vector<AIVehicle*> Cars() const {
        std::vector<AIVehicle*> out;
        for (const auto& ref : spawner->VehiclePool)
            if (GameObject* g = ref.get(); g && g->activeInHierarchy()) out.push_back(g->GetComponent<AIVehicle>());
        return out;
    }
    std::vector<AICharacterControl*> Walkers() const {
        std::vector<AICharacterControl*> out;
        for (const auto& ref : spawner->HumansPool)
            if (GameObject* g = ref.get(); g && g->activeInHierarchy())
                if (auto* w = g->GetComponent<AICharacterControl>()) out.push_back(w);
        return out;
    }
    static float Speed(const AIVehicle& car) {
        const auto* body = car.gameObject().GetComponent<engine::Rigidbody>();
        return body ? body->velocity().magnitude() : 0.f;
    }
    GameObject* hero = nullptr;
    CreateAI* spawner = nullptr;
};

// The car's signed distance to the right of the line from `a` to `b`, in the ground plane.
float RightOfLine(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 d = b - a;
    d.y = 0;
    const float len = d.magnitude();
    if (len < 1e-3f) return 0.f;
    d = d / len;
    const Vec3 right{d.z, 0, -d.x};
    return Vec3::Dot(p - a, right);
}

TEST_F(GameAmbientTrafficTest, CarsAndWalkersLiveOnTheQuayForTwoMinutes) {
    Load(4096);
    int maxCars = 0, maxWalkers = 0, samples = 0, onLine = 0, flipped = 0;
    std::map<AIVehicle*, int> stoppedAtSignal;  // 1: stopped under Stop or Wait, 2: then went on under Go
    for (int frame = 0; frame < 120 * 60; ++frame) {
        Step();
        const auto cars = Cars();
        const auto walkers = Walkers();
        maxCars = std::max(maxCars, static_cast<int>(cars.size()));
        maxWalkers = std::max(maxWalkers, static_cast<int>(walkers.size()));
        ASSERT_LE(static_cast<int>(cars.size()), content::kAmbientMaxVehicles);
        ASSERT_LE(static_cast<int>(walkers.size()), content::kAmbientMaxHumans);
        for (AIVehicle* car : cars) {
            const engine::Transform& t = car->transform();
            if (Vec3::Dot(t.up(), Vec3::up()) < 0.5f) ++flipped;
            NodeTraffic* node = car->nodeComponenet.get();
            if (node && car->currentNode.get() == &node->transform()) {
                const bool held = node->trafficMode != TrafficMode::Go && car->trafficStop;
                if (held && Speed(*car) < 0.3f && stoppedAtSignal[car] == 0) stoppedAtSignal[car] = 1;
                if (!held && stoppedAtSignal[car] == 1 && node->trafficMode == TrafficMode::Go && Speed(*car) > 1.f)
                    stoppedAtSignal[car] = 2;
            }
            if (frame % 30 != 0) continue;
            // On a straight stretch: between two nodes of one path, not backing out.
            engine::Transform* from = car->currentNode.get();
            engine::Transform* to = car->nextNode.get();
            if (!from || !to || car->RearGear || !from->gameObject().GetComponent<NodeTraffic>() ||
                !to->gameObject().GetComponent<NodeTraffic>() || from->parent() != to->parent())
                continue;
            if (Vec3::Distance(t.position(), from->position()) < 12.f) continue;  // still turning in
            ++samples;
            const float off = RightOfLine(t.position(), from->position(), to->position());
            if (std::abs(off - car->widthDistance) <= 2.f) ++onLine;
        }
    }
    int stoppedAndWent = 0, stopped = 0;
    for (auto [car, state] : stoppedAtSignal) stopped += state >= 1, stoppedAndWent += state == 2;
    std::printf("cars %d, walkers %d, line samples %d (%d on line), stopped %d, went on %d\n", maxCars, maxWalkers,
                samples, onLine, stopped, stoppedAndWent);
    EXPECT_GE(maxCars, 3);
    EXPECT_GE(maxWalkers, 4);
    EXPECT_GE(samples, 60);
    EXPECT_GE(onLine, samples * 85 / 100);  // 89-91 % measured: a car settling after a turn is off for a sample or two
    EXPECT_EQ(flipped, 0);
    EXPECT_GE(stoppedAndWent, 1);
}

TEST_F(GameAmbientTrafficTest, WalkersCheerACarKillsOneAndTheLayerEmptiesBehindTheHero) {
    Load(4096);
    StepSeconds(30.0);
    auto walkers = Walkers();
    ASSERT_GE(walkers.size(), 2u);
    // A walker put beside the hero stops and cheers.
    AICharacterControl* fan = walkers[0];
    const Vec3 heroAt = hero->transform().position();
    fan->transform().SetPosition(heroAt + Vec3{-3.f, 0.f, 0.f});
    Step(3);
    EXPECT_TRUE(fan->heroFound);
    EXPECT_TRUE(fan->h_animator->GetBool("Cheer"));
    // A car driven at 10 m/s into another walker on the open quay ragdolls it.
    auto cars = Cars();
    ASSERT_GE(cars.size(), 1u);
    AIVehicle* car = cars[0];
    car->vehicleStatus = VehicleStatusTraffic::EmptyOn;  // the test drives it: no brake of its own
    AICharacterControl* victim = walkers[1];
    const Vec3 lane{content::city::kQuayX1 - 6.f, content::city::kQuayTop, heroAt.z - 60.f};  // the promenade
    car->transform().SetPositionAndRotation(lane + Vec3{0, 0.8f, 0}, engine::Quat::identity());
    victim->transform().SetPosition(lane + Vec3{0, 0, 12.f});
    auto* body = car->gameObject().GetComponent<engine::Rigidbody>();
    const engine::Ref<AICharacterControl> brain(victim);  // a dead walker's brain is destroyed
    bool died = false;
    for (int i = 0; i < 120 && !died; ++i) {
        body->SetVelocity({0, body->velocity().y, 10.f});
        Step();
        died = !brain.get() || brain->dead();
    }
    EXPECT_TRUE(died);
    // The hero 200 m inland from the quay's edge (on whatever stands there): nothing of
    // the layer is left near him, nor spawns there.
    engine::RaycastHit ground;
    const Vec3 inland{content::city::kQuayX0 - 200.f, 150.f, heroAt.z};
    engine::Camera::main()->transform().SetPosition(inland + Vec3{0, -120.f, 0});  // the stash wakes the sectors there
    StepSeconds(3.0);
    ASSERT_TRUE(engine::Physics::Raycast(inland, Vec3::down(), ground, 200.f, engine::kDefaultRaycastLayers,
                                         engine::QueryTriggers::Ignore));
    PutHero(ground.point + Vec3{0, 0.1f, 0});
    StepSeconds(8.0);
    EXPECT_GT(Vec3::Distance(hero->transform().position(), heroAt), 195.f) << "the hero stayed away";
    EXPECT_EQ(Cars().size(), 0u);
    int alive = 0;
    for (AICharacterControl* w : Walkers()) alive += !w->dead();
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(AIContoller::manager->currentVehicles, 0);
}

TEST_F(GameAmbientTrafficTest, BelowTwentyFiveHundredMegabytesNothingOfTheLayerSpawns) {
    for (int memory : {2499, 2500}) {
        if (memory == 2500) RestartEngine();
        Load(memory);
        StepSeconds(12.0);
        GameObject* managerObject = GameObject::Find(content::kAmbientTrafficObject);
        const bool open = memory >= 2500;
        EXPECT_EQ(spawner->enabled(), open) << memory;
        EXPECT_EQ(Cars().size() + Walkers().size() > 0, open) << memory;
        if (!open) {
            EXPECT_TRUE(managerObject == nullptr || !managerObject->activeSelf());
        }
    }
}

}  // namespace
