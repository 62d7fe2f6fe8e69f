// A headless world for the vehicle tests: the game's layer names, a pool
// manager, and test templates of a car ("TestCar": a 150 kg box whose status
// collider is 2 x 1.5 x 4 m, four wheel colliders, a substrate box, a water
// sensor), its door part ("TestCarPart", with an animator, so exits wait for
// the door) and its controller ("TestCarController"). Cars float (no
// gravity) unless a test puts them down.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/missions/GameEventManager.h"
#include "game/vehicles/car/CarController.h"
#include "game/vehicles/car/DrivableCar.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "game/vehicles/car/WheelBits.h"
#include "tests/support/Headless.h"

namespace test {

// SetUp gives these numbers their names in LayerMask, so code that looks a layer up by name and
// fixtures that set it by number mean the same one. Change a number only here.
inline constexpr int kTerrainLayer = 8, kSimpleStaticLayer = 9, kComplexStaticLayer = 10, kSmallDynamicLayer = 12,
                     kCharacterLayer = 13, kBigDynamicLayer = 14;

// A car that counts the collisions that reach its specific handler.
class CountingCar : public Game::Vehicle::DrivableCar {
public:
    int specificCollisions = 0;

protected:
    // Replaces the handler and does not pass the collision on to DrivableCar's, so a test sees
    // only the count and none of the effects that handler may have.
    void OnCollisionSpecific(const engine::Collision& /*col*/) override { ++specificCollisions; }
};

// Records the vehicle game events.
class VehicleEvents : public Game::GlobalComponent::Qwest::IEvent {
public:
    // Plain counts, so a test can tell an event raised twice from one raised once. The drowning
    // count is fed by VehicleDrawingEvent.
    int getInto = 0, getOut = 0, drowning = 0;
    void GetIntoVehicleEvent(Vehicle*) override { ++getInto; }
    void GetOutVehicleEvent(Vehicle*) override { ++getOut; }
    void VehicleDrawingEvent(Vehicle*) override { ++drowning; }
};

// SetUp names the layers, creates the pool manager and makes sure the templates exist; only then
// can TakeCar hand out cars. A derived fixture has to run this SetUp before it uses the pools or
// adds templates that build on these.
class VehicleTest : public HeadlessTest {
protected:
    static constexpr const char* kCar = "TestCar";
    static constexpr const char* kPart = "TestCarPart";
    static constexpr const char* kController = "TestCarController";

    void SetUp() override {
        HeadlessTest::SetUp();
        using engine::LayerMask;
        LayerMask::SetLayerName(kTerrainLayer, "Terrain");
        LayerMask::SetLayerName(kSimpleStaticLayer, "SimpleStaticObject");
        LayerMask::SetLayerName(kComplexStaticLayer, "ComplexStaticObject");
        LayerMask::SetLayerName(kSmallDynamicLayer, "SmallDynamic");
        LayerMask::SetLayerName(kCharacterLayer, "Character");
        LayerMask::SetLayerName(kBigDynamicLayer, "BigDynamic");
        pools = engine::GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
        RegisterTemplates();
    }

    // A car from the pool at `position`, floating.
    CountingCar& TakeCar(engine::Vec3 position = {}, bool gravity = false) {
        engine::GameObject* obj = pools->GetFromPool(kCar, position, engine::Quat::identity());
        auto* car = obj->GetComponent<CountingCar>();
        // Set on every take, not just in the template, so a car coming back from the pool does not
        // keep the gravity setting of its last use.
        car->MainRigidbody()->SetUseGravity(gravity);
        return *car;
    }

    // The scene's game-event dispatcher, recording what vehicles raise.
    std::shared_ptr<VehicleEvents> RecordEvents() {
        // Shared between the dispatcher and the test, so the counts can still be read whatever
        // becomes of the dispatcher's object.
        auto events = std::make_shared<VehicleEvents>();
        engine::GameObject* g = engine::GameObject::Create("GameEventManager");
        // Inactive until the recorder is in place, so that the manager does not become active
        // without its Event.
        g->SetActive(false);
        g->AddComponent<Game::GlobalComponent::Qwest::GameEventManager>()->Event = events;
        g->SetActive(true);
        return events;
    }

    // Has no Rigidbody, so it stays put as an obstacle or as ground; the caller picks the layer
    // that decides how vehicle code treats it.
    static engine::GameObject* StaticBox(engine::Vec3 at, engine::Vec3 size, int layer) {
        engine::GameObject* g = engine::GameObject::Create("Box");
        g->layer = layer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        return g;
    }

    Game::GlobalComponent::PoolManager* pools = nullptr;

private:
    static void RegisterTemplates() {
        using namespace Game::Vehicle;
        using engine::GameObject;
        using engine::Ref;
        // Templates outlast a single test, so the set is registered once, with the car's name
        // standing for all three. The car comes last because it links to the other two.
        if (engine::Templates::Exists(kCar)) return;
        engine::Templates::Register(kPart, [](GameObject& root) {
            auto* part = root.AddComponent<CarSpecific>();
            part->GetOutAnimationTime = 3.f;
            part->CarAnimator = Ref<engine::Animator>(root.AddComponent<engine::Animator>());
        });
        engine::Templates::Register(kController, [](GameObject& root) {
            auto* c = root.AddComponent<CarController>();
            c->VehicleType = VehicleType::Car;
            auto* engineSource = root.AddComponent<engine::AudioSource>();
            engineSource->playOnAwake = false;
            c->EngineAudioSource = Ref<engine::AudioSource>(engineSource);
        });
        engine::Templates::Register(kCar, [](GameObject& root) {
            root.layer = kBigDynamicLayer;
            root.AddComponent<engine::Rigidbody>()->SetMass(150.f);
            auto* car = root.AddComponent<CountingCar>();
            car->MaxSpeed = 100.f;
            // The two sides differ, 2 against 2.5, so a mix-up of left and right can show in a
            // test.
            car->ExitLeftMinDistance = 2.f;
            car->ExitRightMinDistance = 2.5f;
            GameObject* status = GameObject::Create("Status", &root.transform());
            status->layer = kBigDynamicLayer;
            status->AddComponent<engine::BoxCollider>()->SetSize({2.f, 1.5f, 4.f});
            status->AddComponent<VehicleStatus>();
            GameObject* substrate = GameObject::Create("Substrate", &root.transform());
            substrate->layer = kBigDynamicLayer;
            auto* sub = substrate->AddComponent<engine::BoxCollider>();
            sub->SetSize({1.8f, 0.4f, 3.6f});
            // Centred at -0.95 and 0.4 high, the box spans -1.15 to -0.75. Its top meets the
            // underside of the status box, which is 1.5 high around 0 and so ends at -0.75.
            sub->SetCenter({0.f, -0.95f, 0.f});
            car->VehicleSubstrateColider = Ref<GameObject>(substrate);
            GameObject* wheels = GameObject::Create("Wheels", &root.transform());
            auto* steering = root.AddComponent<SteeringWheels>();
            for (int i = 0; i < 4; ++i) {
                GameObject* w = GameObject::Create("Wheel" + std::to_string(i), &wheels->transform());
                w->layer = kBigDynamicLayer;
                // Odd wheels are on the right, and the first two are in front: 0 is front left, 1
                // front right, 2 rear left, 3 rear right. With the suspension fully out a wheel
                // reaches down to -0.5 - 0.3 - 0.35 = -1.15, level with the bottom of the
                // substrate.
                w->transform().SetLocalPosition({i % 2 ? 0.8f : -0.8f, -0.5f, i < 2 ? 1.35f : -1.35f});
                auto* wheel = w->AddComponent<engine::WheelCollider>();
                wheel->SetRadius(0.35f);
                wheel->SetSuspensionDistance(0.3f);
                wheel->SetSuspensionSpring({35000.f, 4500.f, 1.f});
                // Only the front pair, 0 and 1, steers.
                if (i < 2) steering->Wheels.emplace_back(wheel);
            }
            // The car starts with its wheels switched off, so a test looking for wheel colliders
            // has to include inactive objects in its search.
            wheels->SetActive(false);
            car->Wheels = Ref<GameObject>(wheels);
            GameObject* water = GameObject::Create("WaterSensor", &root.transform());
            auto* sphere = water->AddComponent<engine::SphereCollider>();
            // A trigger, so the sensor notices what it overlaps without pushing the car about.
            sphere->SetIsTrigger(true);
            sphere->SetRadius(0.3f);
            car->WaterSensor = Ref<Game::Character::WaterSensor>(water->AddComponent<Game::Character::WaterSensor>());
            GameObject* com = GameObject::Create("CenterOfMass", &root.transform());
            com->transform().SetLocalPosition({0.f, -0.3f, 0.f});
            car->VehiclePoints.CenterOfMass = Ref<engine::Transform>(&com->transform());
            for (int i = 0; i < 5; ++i) {
                GameObject* e = GameObject::Create("EnterFrom" + std::to_string(i), &root.transform());
                // Point 1 is the only one on the right; 0, 2, 3 and 4 share the same place on the
                // left. A test that needs them apart has to move or turn them on the car it took.
                e->transform().SetLocalPosition({i == 1 ? 1.5f : -1.5f, -1.f, 0.3f});
                car->VehiclePoints.EnterFromPositions.emplace_back(&e->transform());
            }
            // Only the default: a test may give its own car another part, as long as it does so
            // before anything reads it.
            car->VehicleSpecificPrefab =
                Ref<VehicleSpecific>(engine::Templates::Prototype(kPart)->GetComponent<CarSpecific>());
            car->VehicleControllerPrefab = Ref<GameObject>(engine::Templates::Prototype(kController));
        });
    }
};

}  // namespace test
