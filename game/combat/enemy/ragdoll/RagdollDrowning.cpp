/*
 * Holds a drowned ragdoll at a given water height by acting on the rigidbody of its hips. Init
 * chooses that body, clears its motion and sets isInit, the switch FixedUpdate tests on each
 * physics step. A step either hands the ragdoll back to its pool and clears the switch, or
 * corrects force, speed, spin and height in turn.
 */
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Ragdoll.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Combat {

namespace {
// The ragdoll around a component: the nearest object up the tree carrying
// the ragdoll's parts, else the top of the tree.
engine::GameObject& RagdollRootOf(const engine::Component& c) {
    if (auto* parts = c.gameObject().GetComponentInParent<engine::Ragdoll>()) return parts->gameObject();
    return c.transform().root().gameObject();
}
}  // namespace

void RagdollDrowning::Init(engine::Transform* hipsTransform, float surfaceHeight) {
    // Null hips, or hips without a rigidbody, leave this reference empty; FixedUpdate then does
    // nothing even though isInit is set.
    hips = engine::Ref<engine::Rigidbody>(hipsTransform ? hipsTransform->gameObject().GetComponent<engine::Rigidbody>()
                                                        : nullptr);
    waterHight = surfaceHeight;
    isInit = true;
    if (engine::Rigidbody* body = hips.get()) {
        body->SetVelocity(engine::Vec3::zero());
        body->SetAngularVelocity(engine::Vec3::zero());
    }
}

void RagdollDrowning::Init(float surfaceHeight) { Init(&transform(), surfaceHeight); }

void RagdollDrowning::FixedUpdate() {
    engine::Rigidbody* body = hips.get();
    if (!isInit || !body) return;
    engine::GameObject& root = RagdollRootOf(*this);
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (auto* players = Character::PlayerManager::TryInstance(); players && pools && pools->IsInUse(&root))
        if (auto* target = root.GetComponent<Character::HitEntity>(); target && !players->OnPlayerSignline(target)) {
            isInit = false;
            pools->ReturnToPool(&root);
            return;
        }
    // Signed: hips 0.2 m under give 220 upward, hips 0.1 m above give 110 downward, so the force
    // works toward the surface from both sides.
    const float depth = waterHight - body->transform().position().y;
    body->AddForce(engine::Vec3::up() * (FloatingForсe * depth));
    engine::Vec3 v = body->velocity();
    v.x = std::clamp(v.x, -ClampVelocity, ClampVelocity);
    v.z = std::clamp(v.z, -ClampVelocity, ClampVelocity);
    body->SetVelocity(v);
    engine::Vec3 w = body->angularVelocity();
    w.y = 0.f;
    body->SetAngularVelocity(w);
    engine::Vec3 p = body->transform().position();
    // Closes a share of the gap equal to the step time: at 0.02 s a 0.5 m gap shrinks by 0.01 m.
    // The clamp to 1 prevents overshooting.
    p.y += (waterHight - p.y) * engine::Mathf::Clamp01(engine::Time::deltaTime());
    body->transform().SetPosition(p);
}

}  // namespace Game::Combat
