/*
 * Counts the water triggers the sensor is inside and derives the InWater flag from that count. The
 * trigger callbacks leave the flag alone; it follows at the next fixed step or Init, so it can lag
 * briefly.
 */
#include "game/character/WaterSensor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"

namespace Game::Character {

void WaterSensor::Awake() {
    // A negative number means not set; a layer chosen beforehand is kept.
    if (WaterLayerNumber < 0) WaterLayerNumber = engine::LayerMask::NameToLayer("Water");
    waterHeight = defaultSurfaceHeight;
    if (!sensorCollider.get())
        if (auto* c = GetComponent<engine::Collider>()) sensorCollider = engine::Ref<engine::Collider>(c);
}

void WaterSensor::Start() { gameIsStarted = true; }

void WaterSensor::Init() { CheckSurface(); }

void WaterSensor::Reset() {
    waterTriggersCount = 0;
    lastEnteredTrigger.reset();
    currSurfaceStatePack.SetTypePack(false, false, false);
    waterHeight = defaultSurfaceHeight;
}

void WaterSensor::CheckSurface() { currSurfaceStatePack.InWater = waterTriggersCount > 0; }

void WaterSensor::FixedUpdate() { CheckSurface(); }

void WaterSensor::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer != WaterLayerNumber) return;
    // A repeated entry of the latest trigger is not counted twice.
    if (lastEnteredTrigger.get() == &other) return;
    waterHeight = other.transform().position().y;
    ++waterTriggersCount;
    lastEnteredTrigger = engine::Ref<engine::Collider>(&other);
}

void WaterSensor::OnTriggerExit(engine::Collider& other) {
    if (other.gameObject().layer != WaterLayerNumber) return;
    if (lastEnteredTrigger.get() == &other) lastEnteredTrigger.reset();
    // An exit can arrive after Reset has zeroed the count. At -1 the next entry would only reach 0
    // and InWater would stay false.
    if (waterTriggersCount > 0) --waterTriggersCount;
}

}  // namespace Game::Character
