// The vehicle tests' world with what damage needs: smoke templates for the
// three smoke states ("TestSmokeLow", "TestSmokeMedium", "TestSmokeCritical",
// a particle system each), a wreck ("TestWreck": a body with two wheel bodies
// on each side) and an explosion ("TestExplosion", back in its pool 2 s after
// its start). ArmCar gives a taken car's status a smoke point and these
// templates.
#pragma once

#include "engine/render/drawables/ParticleSystem.h"
#include "game/combat/effects/Explosion.h"
#include "game/vehicles/car/DestroyedCar.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

namespace test {

class VehicleDamageTest : public VehicleTest {
protected:
    using SmokeState = Game::Vehicle::VehicleStatus::SmokeState;
    static constexpr const char* kSmoke[] = {"TestSmokeLow", "TestSmokeMedium", "TestSmokeCritical"};
    static constexpr const char* kWreck = "TestWreck";
    static constexpr const char* kExplosion = "TestExplosion";
    static constexpr float kWheelX = 0.8f;  // m, the wheels' distance from the wreck's middle

    void SetUp() override {
        VehicleTest::SetUp();
        RegisterDamageTemplates();
    }

    // The car's status with a smoke point, the smokes, and (when `destructible`)
    // the wreck and explosion templates.
    static Game::Vehicle::VehicleStatus& ArmCar(CountingCar& car, bool destructible = true) {
        using engine::GameObject;
        using engine::Ref;
        Game::Vehicle::VehicleStatus& s = *car.GetVehicleStatus();
        if (!s.SmokePoint.get()) {
            GameObject* point = GameObject::Create("SmokePoint", &s.transform());
            point->transform().SetLocalPosition({0.f, 0.5f, 1.5f});
            s.SmokePoint = Ref<GameObject>(point);
        }
        s.CarSmokes.clear();
        const SmokeState states[] = {SmokeState::Low, SmokeState::Medium, SmokeState::Critical};
        for (int i = 0; i < 3; ++i)
            s.CarSmokes.push_back({states[i], Ref<GameObject>(engine::Templates::Prototype(kSmoke[i]))});
        s.DestroyReplace = destructible ? Ref<GameObject>(engine::Templates::Prototype(kWreck)) : nullptr;
        s.Explosion = destructible ? Ref<GameObject>(engine::Templates::Prototype(kExplosion)) : nullptr;
        s.DestroyOffset = {0.f, 0.2f, 0.f};
        return s;
    }

    // Smoke under the point, or null.
    static engine::GameObject* SmokeOf(const Game::Vehicle::VehicleStatus& s) {
        engine::GameObject* point = s.SmokePoint.get();
        return point && point->transform().childCount() > 0 ? &point->transform().GetChild(0)->gameObject() : nullptr;
    }

private:
    static void RegisterDamageTemplates() {
        using engine::GameObject;
        using engine::Ref;
        if (engine::Templates::Exists(kWreck)) return;
        for (const char* name : kSmoke)
            engine::Templates::Register(name, [](GameObject& root) {
                root.AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
            });
        engine::Templates::Register(kWreck, [](GameObject& root) {
            root.layer = kBigDynamicLayer;
            auto* body = root.AddComponent<engine::Rigidbody>();
            body->SetMass(1000.f);
            body->SetUseGravity(false);
            root.AddComponent<engine::BoxCollider>()->SetSize({1.8f, 1.f, 4.f});
            auto* wreck = root.AddComponent<Game::Vehicle::DestroyedCar>();
            for (int i = 0; i < 4; ++i) {
                const bool left = i < 2;
                GameObject* w = GameObject::Create(std::string(left ? "Left" : "Right") + std::to_string(i % 2),
                                                   &root.transform());
                w->transform().SetLocalPosition({left ? -kWheelX : kWheelX, -0.4f, i % 2 ? -1.3f : 1.3f});
                auto* rb = w->AddComponent<engine::Rigidbody>();
                rb->SetMass(20.f);
                rb->SetUseGravity(false);
                (left ? wreck->LeftWheels : wreck->RightWheels).emplace_back(rb);
            }
        });
        engine::Templates::Register(kExplosion, [](GameObject& root) {
            root.AddComponent<Game::Weapons::Explosion>()->BurstTime = 2.f;
            root.AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
        });
    }
};

}  // namespace test
