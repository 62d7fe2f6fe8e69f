// How the camera code treats a collider a ray hits. So far the
// classification: a trigger is Trigger; an object tagged with the ignore tag
// Ignore; an object with a TransparentCollision marker or the transparent
// tag IgnoreTransparent; anything else blocks the view (Collision). The ray
// patterns and the fading come with the configurable camera modes.
//
// IgnoreCollision marks an object no camera ray stops at (a driven car).
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/physics/Collider.h"

enum class CollisionClass { Collision = 0, Trigger = 1, Ignore = 2, IgnoreTransparent = 3 };

class IgnoreCollision : public engine::Behaviour {
public:
    bool IsWorkingForCurrentCamera() const { return false; }
};

class TransparentCollision : public engine::Behaviour {};

class CameraCollision {
public:
    static inline std::string IgnoreCollisionTag = "IgnoreCollision";
    static inline std::string TransparentCollisionTag = "CameraTransparent";

    static CollisionClass GetCollisionClass(const engine::Collider& collider);
};
