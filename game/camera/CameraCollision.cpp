/*
 * Sorts a collider into one class by trigger flag, tags and marker component; the first match
 * wins, so a trigger carrying the ignore tag is still Trigger.
 */
#include "game/camera/CameraCollision.h"

#include "engine/core/objects/GameObject.h"

CollisionClass CameraCollision::GetCollisionClass(const engine::Collider& collider) {
    if (collider.isTrigger()) return CollisionClass::Trigger;
    engine::GameObject& go = collider.gameObject();
    if (go.CompareTag(IgnoreCollisionTag)) return CollisionClass::Ignore;
    if (go.GetComponent<TransparentCollision>() || go.CompareTag(TransparentCollisionTag))
        return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}
