// The player's lines of sight: to a place, and to an entity for the
// registry's alarm. Colliders of the hero's own body (and the target's) never
// block a line.
#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/player/PlayerManager.h"

namespace Game::Character {

// Both ends are the transforms' own positions, with no height offset. A missing hero position or
// target counts as no line of sight, so a caller can pass null and get false.
bool PlayerManager::OnPlayerSignline(const engine::Transform* target) const {
    const engine::Transform* from = playerPosition.get();
    if (!from || !target) return false;
    const engine::Vec3 line = target->position() - from->position();
    const float length = line.magnitude();
    // Coincident points have no direction to normalise, so this answers before the ray is built.
    if (length <= 1e-4f) return true;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from->position(), line.normalized(), length,
                                                                     PlayerSignlineMask, engine::QueryTriggers::Ignore)) {
        const engine::Collider* c = hit.collider.get();
        if (!c) continue;
        const engine::Transform& t = c->gameObject().transform();
        // Parts of both bodies are passed over, and the first other collider in the mask settles
        // the answer.
        if (!t.IsChildOf(*from) && !t.IsChildOf(*target)) return false;
    }
    return true;
}

bool PlayerManager::OnPlayerSignline(HitEntity* target, float maxDistance) const {
    const Character::Player* hero = Player.get();
    if (!hero || !target) return false;
    const engine::Vec3 from = hero->transform().position() + hero->NPCShootVectorOffset();
    const engine::Vec3 to = target->transform().position() + target->NPCShootVectorOffset();
    const engine::Vec3 line = to - from;
    // The ray is cut at maxDistance and the target's range is not tested. With the target 50 away
    // and maxDistance 30, only the first 30 units are checked, so true can also mean a clear line
    // that stops short. A maxDistance of zero or less gives true at the next check.
    const float length = std::min(line.magnitude(), maxDistance);
    if (length <= 1e-4f) return true;
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, line.normalized(), length, PlayerSignlineMask,
                                                                     engine::QueryTriggers::Ignore)) {
        const engine::Collider* c = hit.collider.get();
        if (!c) continue;
        const engine::GameObject* g = &c->gameObject();
        if (!g->transform().IsChildOf(hero->transform()) && !g->transform().IsChildOf(target->transform())) return false;
    }
    return true;
}

}  // namespace Game::Character

