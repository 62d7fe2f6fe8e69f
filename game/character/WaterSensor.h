// Tells a body whether it is in water: counts the "Water" trigger volumes
// its collider is inside and keeps the height of the last one entered.
// Vehicles carry one of their own; the character's surface and drowning
// sensors build on it.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"

namespace Game::Character {

// Three flags of where a body stands.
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
    static inline int WaterLayerNumber = -1;  // resolved from "Water" once

    bool DebugLog = false;
    engine::Ref<engine::Collider> sensorCollider;  // the object's own when not set
    float waterHeight = defaultSurfaceHeight;
    SurfaceStatePack currSurfaceStatePack;
    int waterTriggersCount = 0;
    engine::Ref<engine::Collider> lastEnteredTrigger;
    bool gameIsStarted = false;

    bool InWater() const { return currSurfaceStatePack.InWater; }
    bool AboveWater() const { return currSurfaceStatePack.AboveWater; }
    bool AboveGround() const { return currSurfaceStatePack.AboveGround; }
    void SetAboveGround(bool v) { currSurfaceStatePack.AboveGround = v; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return currSurfaceStatePack; }

    // CheckSurface once.
    virtual void Init();
    // Count 0, no last trigger, all flags false, no water height.
    virtual void Reset();
    // InWater = inside at least one water volume.
    virtual void CheckSurface();

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

}  // namespace Game::Character
