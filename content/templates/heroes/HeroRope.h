// The hero's rope powers: the swing on its joint, the rope drawn from the
// "HookPlaceholder" hands, and the rope stage's masks and tuning on the body
// controller; the rope's material; the tag the camera's target finder looks
// for on pullable props.
#pragma once

#include <cstdint>
#include <memory>

#include "content/Tags.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace content {

inline constexpr const char* kRopeTargetTag = Tags::kRopeTarget;
inline constexpr const char* kHookPlaceholder = "HookPlaceholder";

// What the rope zips to (the buildings), pulls and is stopped by.
uint32_t RopeWallsMask();
uint32_t RopeDragMask();
uint32_t RopeBlockMask();

// The rope's line material (its "_Progress" reveals and fades the rope).
std::shared_ptr<engine::Material> RopeMaterial();

// Adds the swing, the rope and their tuning to a hero built on the humanoid
// body (with its skeleton and Player).
void AddHeroRope(engine::GameObject& hero);

}  // namespace content
