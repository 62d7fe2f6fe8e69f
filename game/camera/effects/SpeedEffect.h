// Speed lines in front of the camera. The effect's object sits under the
// camera; above velocityForEnableEffect it comes toward the camera with the
// hero's speed (minZPos .. maxZPos, full at velocityForMaxEffect), rolls a
// little at random and jitters each line's depth. Slow, on a wall (the
// climbing sensors saw one at their last check) or with the body inactive,
// it sits at minZPos, out of view behind the camera.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Object.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "game/character/sensors/ClimbingSensors.h"

class SpeedEffect : public engine::Behaviour {
public:
    static SpeedEffect* instance() { return engine::Instance<SpeedEffect>::TryGet(); }

    std::vector<engine::Ref<engine::Transform>> lines;
    float minZPos = -8.f;  // m, local depth
    float maxZPos = -4.f;
    float lineLocalZPos = 10.f;
    float deltaZ = 0.5f;
    float deltaRot = 0.5f;  // degrees
    float velocityForMaxEffect = 20.f;    // m/s
    float velocityForEnableEffect = 5.f;  // m/s
    engine::Ref<Game::Character::ClimbingSensors> climbingSensors;
    engine::Ref<engine::Rigidbody> curRbody;

    // This frame's step (Update runs it).
    void UpdateLines();

protected:
    void Awake() override { engine::Instance<SpeedEffect>::Set(this); }
    void OnDestroy() override { engine::Instance<SpeedEffect>::Clear(this); }
    void Update() override { UpdateLines(); }
};

// An underwater look that is not built: the fog settings are kept, the
// update and the effect do nothing.
class UnderwaterEffect : public engine::Behaviour {
public:
    // The one created, else one found in the scene (null when none).
    static UnderwaterEffect* Instance() { return engine::Instance<UnderwaterEffect>::Find(); }

    engine::Color FogColor;
    float FogDensity = 0.f;
    float FogStartDistance = 0.f;
    engine::Color noramalColor;
    engine::Ref<engine::Camera> gameCamera;
    float depth = -1000.f;
    bool effectEnabled = false;

    void UnderwaterCameraEffect() {}

protected:
    void Awake() override { engine::Instance<UnderwaterEffect>::Set(this); }
    void OnDestroy() override { engine::Instance<UnderwaterEffect>::Clear(this); }
};

// Turns its object about the vertical axis (menu cameras).
class CameraRotator : public engine::Behaviour {
public:
    float speed = 0.f;  // degrees per second

protected:
    void Update() override;
};
