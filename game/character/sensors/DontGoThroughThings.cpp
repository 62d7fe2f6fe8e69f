/*
 * Checks the path between the body's last and current fixed-step positions and deals with what
 * lies on it. Start caches the components and the clearance to keep from a surface. Each
 * FixedUpdate casts the ray if the conditions hold, then records position and time for the next
 * step, even when the cast was skipped. Triggers on the path are passed to SendTriggerEnter, while
 * a solid hit moves the body back and ends the walk through the hits.
 */
#include "game/character/sensors/DontGoThroughThings.h"

#include <algorithm>
#include <vector>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"

namespace Game::Character {

using engine::Vec3;

void DontGoThroughThings::Start() {
    offset = Vec3(0.f, 1.f, 0.f);
    myRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    myCollider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    controller = engine::Ref<CharacterController::AnimationController>(
        GetComponent<CharacterController::AnimationController>());
    previousPosition = transform().position() + offset;
    if (engine::Collider* c = myCollider.get()) {
        const Vec3 e = c->bounds().extents;
        minimumExtent = std::min({e.x, e.y, e.z});
    }
    // Extents of 0.3, 0.9 and 0.3 with a skin of 0.1 give 0.27. Without a collider, minimumExtent
    // keeps the value of its field.
    partialExtent = minimumExtent * (1.f - skinWidth);
    previousTime = engine::Time::fixedTime();
}

void DontGoThroughThings::FixedUpdate() {
    engine::Rigidbody* body = myRigidbody.get();
    const CharacterController::AnimationController* c = controller.get();
    const float now = engine::Time::fixedTime();
    // A missing controller counts as airborne. The time test drops a remembered position that is
    // 0.3 s old or more, for example after the component was disabled, which could otherwise give
    // a long false path.
    if (body && !(c && c->AnimOnGround) && now - previousTime < minDeltaTime) {
        const Vec3 movement = body->position() + offset - previousPosition;
        const float length = movement.magnitude();
        // A body that has not moved has no direction, and the division below would be by zero.
        if (length > 0.f) {
            const Vec3 direction = movement / length;
            for (const engine::RaycastHit& hit :
                 engine::Physics::RaycastAll(previousPosition, direction, length, layerMask, engine::QueryTriggers::Collide)) {
                engine::Collider* other = hit.collider.get();
                if (!other || other->attachedRigidbody() == body) continue;
                if (other->isTrigger()) {
                    SendTriggerEnter(*other);
                    continue;
                }
                // The ray runs at `offset` above the body's position, so that is taken off again.
                // Moving along +x into a wall at x = 5 with a partialExtent of 0.27 puts the body
                // at x = 4.73.
                body->SetPosition(hit.point - direction * partialExtent - offset);
                const Vec3 v = body->velocity();
                // Keeps the direction: 8 m/s becomes 5 m/s, while a slower body keeps its
                // velocity.
                if (v.magnitude() > kMaxSpeedAfterHit) body->SetVelocity(v.normalized() * kMaxSpeedAfterHit);
                previousTime = now;
                break;
            }
        }
    }
    previousTime = now;
    // Read after any correction, so the next ray starts from where the body was put back.
    previousPosition = (body ? body->position() : transform().position()) + offset;
}

void DontGoThroughThings::SendTriggerEnter(engine::Collider& trigger) {
    engine::Collider* mine = myCollider.get();
    engine::Engine* engine = engine::Engine::TryCurrent();
    if (!mine || !engine) return;
    // Collected before any call, because a handler may add, destroy or disable components; each
    // target is therefore checked again just before its turn.
    std::vector<engine::Ref<engine::Behaviour>> targets;
    auto collect = [&targets](engine::GameObject& obj) {
        for (const auto& comp : obj.components())
            if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get())) targets.emplace_back(b);
    };
    collect(trigger.gameObject());
    // The object comparison keeps a trigger on the body's own object from being collected twice.
    if (engine::Rigidbody* owner = trigger.attachedRigidbody(); owner && &owner->gameObject() != &trigger.gameObject())
        collect(owner->gameObject());
    for (const auto& ref : targets) {
        engine::Behaviour* b = ref.get();
        if (!b || b->IsPendingDestroy() || !b->isActiveAndEnabled()) continue;
        engine->SafeCall(b, "OnTriggerEnter", [&] { engine::PhysicsCallbacks::TriggerEnter(*b, *mine); });
    }
}

void DontGoThroughThings::SetPrevPostion() { previousPosition = transform().position(); }

void DontGoThroughThings::SetPrevPostion(Vec3 newPosition) { previousPosition = newPosition; }

void DontGoThroughThings::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    t.Add("SetPrevPostion", static_cast<void (DontGoThroughThings::*)()>(&DontGoThroughThings::SetPrevPostion));
}

}  // namespace Game::Character
