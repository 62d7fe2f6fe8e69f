// The smart controller's target bookkeeping: the filters, the three lists
// and the choice of the nearest target.
#include <cmath>
#include <limits>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Enemy {

using engine::Vec3;

namespace {
// Without a factions manager or an own status the answer is Neutral, which lets personal targets
// through but stops sight targets unless IsFCKingManiac is set. The target is dereferenced without
// a check, so callers test it first.
Relations RelationOf(const Character::HitEntity* self, const Character::HitEntity* t) {
    auto* factions = engine::Instance<::FactionsManager>::Find();
    if (!factions || !self) return Relations::Neutral;
    return factions->GetRelations(self->Faction, t->Faction);
}

// Emptied handles go together with t, so each removal also sweeps the list; with a null t the
// sweep is all that happens.
void Erase(SmartHumanoidController::TargetList& list, const Character::HitEntity* t) {
    std::erase_if(list, [t](const engine::Ref<Character::HitEntity>& r) { return !r.get() || r.get() == t; });
}

bool Contains(const SmartHumanoidController::TargetList& list, const Character::HitEntity* t) {
    for (const auto& r : list)
        if (r.get() == t) return true;
    return false;
}
}  // namespace

// Neutral is enough here, while SightQualifies turns a Neutral entity away unless IsFCKingManiac
// is set.
bool SmartHumanoidController::PersonalQualifies(const HitEntity* t) const {
    return t && RelationOf(currentStatus.get(), t) != Relations::Friendly;
}

bool SmartHumanoidController::SightQualifies(const HitEntity* t) const {
    if (!t) return false;
    const Relations r = RelationOf(currentStatus.get(), t);
    return r == Relations::Hostile || (IsFCKingManiac && r != Relations::Friendly);
}

// Matches the controller's own status and entities below the controlled NPC in the hierarchy. The
// target must not be null, since its transform is read.
bool SmartHumanoidController::IsOwn(const HitEntity* t) const {
    if (t == currentStatus.get()) return true;
    const BaseNPC* npc = CurrentControlledNpc.get();
    return npc && t->transform().IsChildOf(npc->transform());
}

void SmartHumanoidController::AddPersonalTarget(HitEntity* newTarget) {
    if (!IsInited() || !newTarget) return;
    if (RelationOf(currentStatus.get(), newTarget) == Relations::Friendly) return;
    // A repeated call does not double the personal entry; it puts the entity into the primary
    // sight list as well.
    if (Contains(personalTargets, newTarget)) {
        AddTarget(newTarget, false);
        return;
    }
    personalTargets.emplace_back(newTarget);
}

void SmartHumanoidController::AddTarget(HitEntity* newTarget, bool toSecondary) {
    if (!IsInited() || !newTarget) return;
    if (RelationOf(currentStatus.get(), newTarget) == Relations::Friendly || IsOwn(newTarget)) return;
    TargetList& list = toSecondary ? secondaryTargetInSightSensor : targetInSightSensor;
    // The duplicate check looks at the chosen list alone, so one entity may stand in both sight
    // lists. RemoveTarget therefore has to clear both.
    if (!Contains(list, newTarget)) list.emplace_back(newTarget);
}

void SmartHumanoidController::RemoveTarget(HitEntity* oldTarget, bool fromSighnLine) {
    if (!IsInited() || !oldTarget) return;
    // A Player that leaves the sensor stays listed; a call with fromSighnLine false still removes
    // it. The cast matches the Player itself, not a DriverStatus that stands for the player.
    if (fromSighnLine && dynamic_cast<Character::Player*>(oldTarget)) return;
    // During RunOut the primary sight list is left alone, so the target survives there; the
    // secondary entry goes in every state.
    if (currentActionState != ActionState::RunOut) Erase(targetInSightSensor, oldTarget);
    Erase(secondaryTargetInSightSensor, oldTarget);
}

// Touches the three source lists but not the ToAttack copies, which is what lets Nearest call it
// in the middle of its loop.
void SmartHumanoidController::RemoveEverywhere(const HitEntity* t) {
    Erase(personalTargets, t);
    Erase(targetInSightSensor, t);
    Erase(secondaryTargetInSightSensor, t);
}

bool SmartHumanoidController::IsPlayerBody(const HitEntity* t) const {
    return dynamic_cast<const Character::Player*>(t) != nullptr;
}

bool SmartHumanoidController::StandsForPlayer(const HitEntity* t) const {
    if (const auto* driver = dynamic_cast<const Combat::DriverStatus*>(t)) return driver->IsPlayer();
    if (const auto* ragdoll = dynamic_cast<const RagdollStatus*>(t)) {
        const Combat::RagdollWakeUper* w = ragdoll->wakeUper.get();
        const auto* players = Character::PlayerManager::TryInstance();
        const Character::Player* player = players ? players->Player.get() : nullptr;
        return w && player && w->mainObject.get() == &player->gameObject();
    }
    return false;
}

// The driver of the last vehicle comes first, provided it is the player; otherwise PlayerAsTarget
// decides. The result may be null.
Character::HitEntity* SmartHumanoidController::PlayerRepresentation() const {
    Character::PlayerManager* players = Character::PlayerManager::TryInstance();
    if (!players) return nullptr;
    if (auto* interactions = Character::PlayerInteractionsManager::Instance())
        if (Vehicle::DrivableVehicle* v = interactions->LastDrivableVehicle.get())
            if (Combat::DriverStatus* driver = v->CurrentDriver.get(); driver && driver->IsPlayer())
                return driver;
    return players->PlayerAsTarget();
}

// Measured to the closest point of the main collider, so a large body counts from its surface:
// with the surface 3 units away and the centre 5, the result is 9, not 25. Without a collider the
// transform position serves.
float SmartHumanoidController::SquaredRangeTo(const HitEntity* t) const {
    const Vec3 me = rootTransform->position();
    const engine::Collider* c = t->MainCollider.get();
    const Vec3 at = c ? c->ClosestPoint(me) : t->transform().position();
    return (at - me).sqrMagnitude();
}

// squaredRange is both the limit to beat and the result, and it stays unchanged when null is
// returned. The list must be a working copy, because the loop adds to and erases from the source
// lists. readd names the source list: 0 personal, 1 primary sight, 2 secondary sight.
Character::HitEntity* SmartHumanoidController::Nearest(TargetList& list, float& squaredRange, int readd) {
    HitEntity* best = nullptr;
    const auto* players = Character::PlayerManager::TryInstance();
    const bool gettingInOut = players && players->IsGettingInOrOut();
    for (const engine::Ref<HitEntity>& ref : list) {
        HitEntity* t = ref.get();
        if (!t || t->Dead) {
            RemoveEverywhere(t);
            continue;
        }
        if (!t->gameObject().activeInHierarchy()) {
            const bool body = IsPlayerBody(t);
            if (body || StandsForPlayer(t)) {
                HitEntity* rep = PlayerRepresentation();
                if (rep && rep != t) {
                    if (readd == 0)
                        AddPersonalTarget(rep);
                    else
                        AddTarget(rep, readd == 2);
                }
            }
            // The player's body keeps its entries while getting in or out, so the target is not
            // lost during the change; other inactive entities leave the source lists at once.
            if (!(body && gettingInOut)) RemoveEverywhere(t);
        }
        const float r = SquaredRangeTo(t);
        // The strict comparison keeps the earlier entry when two are equally far.
        if (r < squaredRange) {
            squaredRange = r;
            best = t;
        }
    }
    return best;
}

// The lists are ranked, not merged: a personal target 30 units away wins over a sight target at 5,
// and squaredRange becomes 900. A later list is searched when the earlier ones gave nothing, so
// its search still starts from infinity. With no target squaredRange stays infinite.
Character::HitEntity* SmartHumanoidController::FindNearesEnemyTarget(float& squaredRange) {
    squaredRange = std::numeric_limits<float>::infinity();
    if (!rootTransform) return nullptr;
    if (personalTargets.empty() && targetInSightSensor.empty() && secondaryTargetInSightSensor.empty()) return nullptr;
    // Empty handles are copied too, so that Nearest meets them and sweeps the source lists.
    // Filtering at each search lets a changed relation take effect without editing those lists.
    const auto fill = [](TargetList& out, const TargetList& in, auto&& qualifies) {
        out.clear();
        for (const auto& r : in)
            if (!r.get() || qualifies(r.get())) out.push_back(r);
    };
    fill(personalTargetsToAttack, personalTargets, [this](const HitEntity* t) { return PersonalQualifies(t); });
    HitEntity* chosen = Nearest(personalTargetsToAttack, squaredRange, 0);
    if (!chosen) {
        fill(targetsToAttack, targetInSightSensor, [this](const HitEntity* t) { return SightQualifies(t); });
        chosen = Nearest(targetsToAttack, squaredRange, 1);
    }
    if (!chosen) {
        fill(secondaryTargetsToAttack, secondaryTargetInSightSensor,
             [this](const HitEntity* t) { return SightQualifies(t); });
        chosen = Nearest(secondaryTargetsToAttack, squaredRange, 2);
    }
    // A driver in an armoured vehicle is exchanged for the vehicle's status, if there is one.
    // squaredRange keeps the distance measured to the driver.
    if (auto* driver = dynamic_cast<Combat::DriverStatus*>(chosen); driver && driver->InArmoredVehicle())
        if (auto* vehicle = driver->GetComponentInParent<Vehicle::DrivableVehicle>())
            if (Vehicle::VehicleStatus* status = vehicle->GetVehicleStatus()) chosen = status;
    return chosen;
}

bool SmartHumanoidController::TargetInSightLine(HitEntity* target) const {
    if (!target || !rootTransform) return false;
    uint32_t mask = AnimationController ? AnimationController->GroundLayerMask : 0u;
    // The layers of bigDynamicLM are dropped for vehicles and drivers, so the target's own
    // bodywork on them cannot block the line; neither can another object on those layers. Ragdoll
    // targets get the same treatment with smallDynamicLM.
    if (dynamic_cast<const Vehicle::VehicleStatus*>(target) || dynamic_cast<const Combat::DriverStatus*>(target))
        mask &= ~bigDynamicLM;
    if (dynamic_cast<const RagdollStatus*>(target) || dynamic_cast<const RagdollDamageReciever*>(target))
        mask &= ~smallDynamicLM;
    const HitEntity* self = currentStatus.get();
    // Both ends are shifted by their entity's NPCShootVectorOffset, so the line tested is not the
    // one between the bare transform positions. Without an own status the start is unshifted.
    const Vec3 from = rootTransform->position() + (self ? self->NPCShootVectorOffset() : Vec3{});
    const Vec3 to = target->transform().position() + target->NPCShootVectorOffset();
    return !engine::Physics::Linecast(from, to, mask, engine::QueryTriggers::Ignore);
}

}  // namespace Game::Enemy
