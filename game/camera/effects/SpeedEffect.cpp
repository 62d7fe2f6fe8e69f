/*
 * Slides an object along its local z according to a rigidbody's speed, with random roll and line
 * offsets while the speed is high enough and no wall was sensed. Otherwise the object rests at
 * minZPos. A small rotator beside it turns its own object steadily.
 */
#include "game/camera/effects/SpeedEffect.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

using engine::Vec3;

void SpeedEffect::UpdateLines() {
    auto* sensors = climbingSensors.get();
    engine::Rigidbody* body = curRbody.get();
    if (!sensors || !body) return;
    engine::Transform& self = transform();
    Vec3 local = self.localPosition();
    const float speed = body->velocity().magnitude();
    if (body->gameObject().activeInHierarchy() && speed > velocityForEnableEffect && !sensors->prevHasWall) {
        const float span = velocityForMaxEffect - velocityForEnableEffect;
        // With thresholds 10 and 30, a speed of 15 gives k 0.25, a quarter of the way from minZPos
        // to maxZPos. A span of zero or less goes straight to 1, avoiding the division.
        const float k = span > 0.f ? std::clamp((std::clamp(speed, velocityForEnableEffect, velocityForMaxEffect) -
                                                 velocityForEnableEffect) / span, 0.f, 1.f)
                                   : 1.f;
        local.z = minZPos + k * (maxZPos - minZPos);
        self.SetLocalPosition(local);
        self.SetLocalRotation(engine::Quat::Euler(0.f, 0.f, engine::Random::Range(-deltaRot, deltaRot)));
        for (const engine::Ref<engine::Transform>& l : lines) {
            engine::Transform* line = l.get();
            if (!line) continue;
            Vec3 p = line->localPosition();
            // Starts from the fixed base, not the current z, so the jitter never accumulates.
            p.z = lineLocalZPos + engine::Random::Range(-deltaZ, deltaZ);
            line->SetLocalPosition(p);
        }
        return;
    }
    local.z = minZPos;
    self.SetLocalPosition(local);
}

// Turning about the world's up axis keeps the spin upright even when the object is tilted.
void CameraRotator::Update() { transform().Rotate(Vec3::up(), speed * engine::Time::deltaTime(), engine::Space::World); }
