// The player's line of sight to an entity, for the registry's alarm.
#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/player/PlayerManager.h"

namespace Game::Character {

bool PlayerManager::OnPlayerSignline(HitEntity* target, float maxDistance) const {
    const Character::Player* hero = Player.get();
    if (!hero || !target) return false;
    const engine::Vec3 from = hero->transform().position() + hero->NPCShootVectorOffset();
    const engine::Vec3 to = target->transform().position() + target->NPCShootVectorOffset();
    const engine::Vec3 line = to - from;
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

namespace Game::Character {

HitEntity* PlayerManager::PlayerAsTarget() const {
    Character::Player* hero = Player.get();
    if (!hero) return nullptr;
    if (engine::GameObject* ragdoll = hero->CurrentRagdoll(); ragdoll && ragdoll->activeInHierarchy())
        if (auto* status = ragdoll->GetComponent<HitEntity>()) return status;
    return hero;
}

bool PlayerManager::IsGettingInOrOut() const {
    const auto* body = AnimationController.get();
    return body && body->CurAnimState() == CharacterController::AnimState::GetInOutVehicle;
}

}  // namespace Game::Character
