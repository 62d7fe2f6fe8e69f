// Markers read when the navigation mesh is baked from the physics world: the
// area of a collider's surface, and boxes that mark what lies inside them.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {

// On a collider's object: its surface is baked with this area ("Water", "Jump"...).
class NavMeshArea final : public Component {
public:
    std::string area = "Walkable";
};

// A box (local centre and size, scaled by the object) whose walkable cells
// take `area` after the surfaces are baked.
class NavMeshAreaVolume final : public Component {
public:
    Vec3 center;
    Vec3 size = Vec3::one();
    std::string area = "Not Walkable";
};

}  // namespace engine
