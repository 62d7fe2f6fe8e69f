// A small humanoid for tests: a top object with an upright body capsule and,
// under "metarig", the rig's prefixed bones ("mixamorig:Hips" and the rest of
// engine/core/HumanoidBones.h) in a standing pose about 1.8 m tall.
#pragma once

#include <string>

#include "engine/core/objects/GameObject.h"

namespace test {

// The top object; its "metarig" child is the skeleton's root. `capsule`
// adds the standing body's CapsuleCollider (0.3 m radius, 1.8 m) on the top.
engine::GameObject* MakeTestHumanoid(const std::string& name, engine::Vec3 feet, bool capsule = true);

}  // namespace test
