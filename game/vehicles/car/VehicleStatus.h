// The health of a vehicle: a HitEntity on a child of every drivable vehicle.
// It shows smoke by health, sets the vehicle on fire at a quarter of its
// health, makes the player's attack on a driven car an attack on its driver,
// and at zero health kills the driver, leaves a burnt wreck (DestroyedCar)
// and an explosion and sends the vehicle back to its pool, throwing a player
// who is still inside out dead. It also keeps the player's camera from
// colliding with the vehicle while the player drives it.
//
// Rules:
// - HealthProcent is current / maximum rounded to one decimal, halves to the
//   even tenth: 0.75 reads 0.8, 0.25 reads 0.2, 0.74 reads 0.7. A maximum of
//   0 reads 0 (no NaN), which leaves the smoke as it is.
// - Smoke by that reading: above 0.75 none, above 0.5 Low, above 0.25
//   Medium, above 0 Critical; at 0 or below the smoke stays. Critical smoke
//   sets the vehicle on fire, except on the player's own vehicle while the
//   player is in the transformer form (then its smoke does not change either).
// - A fire takes 10 health at once and 10 every second after, and ends only
//   when the vehicle goes back to its pool or is repaired. It switches the
//   engine off; the driving controller switches it back on every step, so a
//   burning car the player drives stays drivable.
// - The player's hit on a car with a driver counts as the player attacking
//   the driver (a crime once per driver friendly with the police).
// - Destruction: without both a wreck and an explosion template the vehicle
//   dies where it stands and stays there, dead. With both, the wreck stands
//   at the vehicle's position + DestroyOffset (a world offset) and the
//   vehicle goes back to its pool after its get-out and DeInit, so no exit of
//   the last drive finishes later.
// - When the vehicle goes back to its pool the status revives: alive, full
//   health, not burning, registered again, smoke updated. The revive is
//   registered each time the status is enabled; the registry holds an entity
//   once however often it registers.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/character/body/HitEntity.h"

class IgnoreCollision;

namespace Game::Vehicle {

class DrivableVehicle;

class VehicleStatus : public Character::HitEntity {
public:
    enum class SmokeState { None = 0, Low = 1, Medium = 2, Critical = 3 };

    struct Smoke {
        VehicleStatus::SmokeState SmokeState = VehicleStatus::SmokeState::None;
        engine::Ref<engine::GameObject> SmokeParticle;  // a template
    };

    static constexpr float DeadVelocity = 250000.f;     // the wreck's upward force and torque range
    static constexpr float CorpseVelocityPower = 10.f;  // the thrown-out player's ragdoll force
    static constexpr float kFirePeriod = 1.f;           // s between fire hits
    static constexpr float kFireDamage = 10.f;
    // (health fraction threshold, smoke state), checked in this order.
    static constexpr std::array<std::pair<float, SmokeState>, 4> SmokeRates{{{0.75f, SmokeState::None},
                                                                               {0.5f, SmokeState::Low},
                                                                               {0.25f, SmokeState::Medium},
                                                                               {0.f, SmokeState::Critical}}};

    bool IsArmored = false;  // the driver of an armoured vehicle cannot be hurt
    std::vector<engine::Ref<engine::Collider>> AdditionalColliders;  // ignored by the camera too while driven
    engine::Ref<engine::GameObject> DestroyReplace;  // the wreck template
    engine::Vec3 DestroyOffset;                      // the wreck's world offset from the vehicle
    engine::Ref<engine::GameObject> Explosion;       // the explosion template
    float ReplacementDestroyTime = 5.f;              // s the wreck stays
    engine::Ref<engine::GameObject> SmokePoint;      // where smoke is attached
    std::vector<Smoke> CarSmokes;

    engine::Ref<DrivableVehicle> rootDrivableVehicle;
    engine::Ref<engine::GameObject> rootObject;
    SmokeState currentSmokeState = SmokeState::None;
    engine::Ref<engine::GameObject> currentSmoke;
    std::vector<engine::Ref<engine::ParticleSystem>> currentSmokeParticleSystems;
    engine::Ref<engine::GameObject> destroyedObject;
    bool burned = false;
    std::vector<engine::Ref<IgnoreCollision>> ignoreCollisionsInstance;

    float HealthProcent() const;
    void UpdateSmokeState();
    SmokeState CalculateSmokeState(float currentHpProcent) const;
    // The smoke template of the first CarSmokes entry for the state, or null.
    engine::GameObject* GetCurrentSmoke(SmokeState newSmokeState) const;
    // The root vehicle's CurrentDriver, or null.
    Character::HitEntity* GetVehicleDriver();
    void IgniteCar();
    void WorsenRelations();
    void Repair(float amount);
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();
    void OnDieAction(bool notDie);
    void DeInitOnExplosion();
    // The vehicle among the parents (looked up once), or null.
    DrivableVehicle* RootVehicle();

    // The HitEntity step; with setUpHealth full health and smoke; alive;
    // MainCollider = the status object's collider when not set.
    void Initialization(bool setUpHealth) override;
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;
    // Sparks at the hit.
    void SpecifficEffect(engine::Vec3 hitPos) override;
    void OnDie(Character::DamageType damageType) override;

protected:
    void Start() override;
    void OnEnable() override;

    // The fire: a hit at once and every kFirePeriod while it runs.
    engine::Routine CarBurned();

private:
    // The revive when the root goes back to its pool.
    void OnRootReturn(engine::GameObject* root);
    void OnRootReturnRemoveIgnores(engine::GameObject* root);
    void SetEngine(bool on);
    void ReturnSmoke();
};

}  // namespace Game::Vehicle
