// The humanoid body every walking character is built on: an upright capsule
// on a rigid body, the rig's skeleton under "metarig", the animator playing
// data/anim/Humanoid.json, the body controller with its tuning, a surface
// sensor, a shadow blob shown while on the ground and a sprint effect.
#pragma once

#include <cstdint>

#include "engine/physics/PhysicsTypes.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kHumanoidBodyTemplate = "HumanoidBody";
inline constexpr const char* kHumanoidAnimator = "anim/Humanoid";

// The surfaces a body stands on, sticks to and glides over.
uint32_t GroundLayerMask();
// Friction for a body standing still (it does not slide down slopes) and
// for one moving (it glides along walls and the ground).
engine::PhysicMaterial HighFrictionMaterial();
engine::PhysicMaterial ZeroFrictionMaterial();

struct HumanoidBodyOptions {
    bool playerSensor = false;  // a PlayerSurfaceSensor (the hero) instead of a SurfaceSensor
    int layer = 13;             // "Character"
};

// Builds the body on `root` (an empty object). The hero's template adds its
// Player and the rest on top of it.
void BuildHumanoidBody(engine::GameObject& root, const HumanoidBodyOptions& options = {});

// Registers "HumanoidBody" (once; safe to call again).
void RegisterHumanoidTemplates();

}  // namespace content
