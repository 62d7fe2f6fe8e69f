// Small components that tell a body where it stands relative to water and
// ground, and mark the player for triggers.
//
// - WaterSensor counts the "Water" trigger volumes the body is inside. A
//   repeat entry of the volume entered last is ignored, the count never goes
//   below 0, and a volume switched off or destroyed over the body counts as
//   left (the physics layer sends its exit). The water height is the height
//   of the entered volume's origin, which water volumes put at the surface.
// - SurfaceSensor adds a ray straight down that finds the ground and the
//   water surface below, up to 10 hits into an array made once.
// - PlayerSurfaceSensor also runs the player's drowning check each step.
// - CharacterWaterSensor drowns an NPC humanoid sunk deeper than
//   `DepthForDrowning`, checking every 0.25 s.
// - CharacterSensor greets talking NPCs that the player passes; quest points
//   and pickups recognise the player by it. CharacterSource is a marker.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/foundation/SlowUpdateProc.h"

namespace engine {
class Collider;
class ParticleSystem;
class ReceiverTable;
}  // namespace engine

namespace Game::Character {

class HitEntity;
class Player;

struct SurfaceStatePack {
    bool AboveGround = false;
    bool AboveWater = false;
    bool InWater = false;
    void SetTypePack(bool aboveGround, bool aboveWater, bool inWater) {
        AboveGround = aboveGround;
        AboveWater = aboveWater;
        InWater = inWater;
    }
};

class WaterSensor : public engine::Behaviour {
public:
    static constexpr float defaultSurfaceHeight = -1000.f;  // m: no surface known

    bool DebugLog = false;
    engine::Ref<engine::Collider> sensorCollider;  // the object's own when not set
    float waterHeight = defaultSurfaceHeight;
    SurfaceStatePack currSurfaceStatePack;
    int waterTriggersCount = 0;
    engine::Ref<engine::Collider> lastEnteredTrigger;
    bool gameIsStarted = false;
    // The "Water" layer's number, resolved once (-1 until then).
    static int WaterLayerNumber;

    virtual void Init();
    virtual void Reset();
    virtual void CheckSurface();

    bool InWater() const { return currSurfaceStatePack.InWater; }
    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool value) { currSurfaceStatePack.AboveGround = value; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static bool IsWater(const engine::Collider& c);
};

class SurfaceSensor : public WaterSensor {
public:
    static constexpr int kMaxHits = 10;

    bool PSS_DebugLog = false;
    uint32_t SurfaceLayerMask = 0;
    engine::Vec3 TransformPositionOffset;
    float CheckingRayLenght = 3.f;  // m
    std::vector<engine::RaycastHit> surfaceRaycastHits;
    std::array<engine::RaycastHit, kMaxHits> currentHits;  // reused every step
    float groundHeight = defaultSurfaceHeight;

    void CheckSurface() override;
    float CurrGroundSurfaceHeight() const { return groundHeight; }

protected:
    void Awake() override;
    void FixedUpdate() override;
};

class PlayerSurfaceSensor : public SurfaceSensor {
public:
    engine::Ref<Game::Character::Player> player;

    void Init() override;

protected:
    void Awake() override;
    void FixedUpdate() override;
};

class CharacterWaterSensor : public WaterSensor {
public:
    static constexpr float slowUpdateTime = 0.25f;  // s

    bool CWS_DebugLog = false;
    engine::Ref<engine::ParticleSystem> WaterEffect;
    float DepthForDrowning = 1.6f;  // m under the surface
    int DrowningDamageMult = 1;
    engine::Ref<HitEntity> currentHitEntity;

    CharacterWaterSensor();
    CharacterWaterSensor(const CharacterWaterSensor& o);
    CharacterWaterSensor& operator=(const CharacterWaterSensor&) = delete;
    using WaterSensor::Init;
    // The base Init, then remembers the entity to drown.
    void Init(HitEntity* entity);

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void SlowUpdate();
    GlobalComponent::SlowUpdateProc slowUpdateProc;
};

class CharacterSensor : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

class CharacterSource : public engine::Behaviour {};

}  // namespace Game::Character
