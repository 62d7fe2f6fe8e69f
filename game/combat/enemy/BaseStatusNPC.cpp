// The NPC's HitEntity: alarm on a hit, contacts, the speed check, the drop
// and the base death.
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/player/Player.h"
#include "game/character/powers/Transformer.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/foundation/flow/GameManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/items/PickUpManager.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Enemy {

using engine::Vec3;

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (!BaseNPC.get()) BaseNPC = engine::Ref<Enemy::BaseNPC>(GetComponent<Enemy::BaseNPC>());
    isTransformer = GetComponent<Character::Transformer>() != nullptr;
    // Shared by all NPCs and looked up only while negative. If it stays negative, CollisionValue
    // skips the tripling.
    if (bigDynamicLayerNumber < 0) bigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    slowUpdateProc_ = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { SpeedCheck(); }, 1.f);
}

void BaseStatusNPC::OnEnable() {
    // A pooled NPC reappears somewhere else; without this the jump from its old place would count
    // as distance covered.
    lastPosition = transform().position();
    checkSpeedTimer = CheckSpeedTime;
}

void BaseStatusNPC::Init() { Initialization(true); }

ActionType BaseStatusNPC::SmartActionType() const {
    const Enemy::BaseNPC* npc = BaseNPC.get();
    return npc ? npc->SpecificNpcLinks.SmartActionType : ActionType::Neutral;
}

void BaseStatusNPC::OnStatusAlarm(Character::HitEntity* disturber) {
    if (Enemy::BaseNPC* npc = BaseNPC.get()) npc->OnAlarm(disturber);
}

void BaseStatusNPC::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, Vec3 hitPos,
                          Vec3 hitVector, float defenceReduction) {
    // Runs before the damage, while the NPC is still alive and in place. A hit without an owner,
    // or on a dead NPC, raises no alarm.
    if (owner && !Dead)
        Combat::EntityManager::Instance().OverallAlarm(owner, this, transform().position(), AlarmShoutRange);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

float BaseStatusNPC::CollisionValue(const engine::Collision& collision) const {
    if (collision.contacts.empty()) return 0.f;
    const Vec3 v = collision.relativeVelocity;
    // Only the velocity along the normal counts, so a glancing contact weighs less than a head-on
    // one at the same speed.
    float f = Vec3::Dot(v, collision.contacts.front().normal);
    const engine::GameObject* other = collision.collider ? &collision.collider->gameObject() : nullptr;
    if (other && bigDynamicLayerNumber >= 0 && other->layer == bigDynamicLayerNumber) f *= OnBigDynamicCollisionForceCounter;
    // A body catching up from behind moves the way the NPC faces, which makes this dot product
    // positive. The factors multiply: 2 m/s along the normal from a BigDynamic body behind gives 2
    // x 3 x 2 = 12, over the threshold of 10, while an ordinary body gives 4.
    if (Vec3::Dot(transform().forward(), v.normalized()) > kBehindDot) f *= OnBackCollisionRelativeForceCouter;
    return f;
}

void BaseStatusNPC::OnCollisionEnter(const engine::Collision& collision) {
    if (Dead || collision.contacts.empty()) return;
    const float f = CollisionValue(collision);
    if (std::abs(f) < kKnockThreshold) return;
    // Stays null for a collider outside a vehicle; OnHit then deals the damage without an alarm.
    Character::HitEntity* driver = nullptr;
    if (collision.collider)
        if (auto* vehicle = collision.collider->GetComponentInParent<Vehicle::VehicleStatus>())
            driver = vehicle->GetVehicleDriver();
    const engine::ContactPoint& contact = collision.contacts.front();
    OnHit(Character::DamageType::Collision, driver, f * kCollisionDamageFactor, contact.point,
          contact.normal.normalized(), 0.f);
    CollisionReaction();
}

void BaseStatusNPC::FixedUpdate() {
    if (slowUpdateProc_) slowUpdateProc_->ProceedOnFixedUpdate();
}

void BaseStatusNPC::SpeedCheck() {
    const Vec3 now = transform().position();
    // Height is left out, so a straight fall does not count as speed.
    const float distance = Vec3(now.x - lastPosition.x, 0.f, now.z - lastPosition.z).magnitude();
    // Updated during the grace time too, so the first real check measures one period and not the
    // whole wait.
    lastPosition = now;
    const float elapsed = slowUpdateProc_->DeltaTime();
    // With ticks about 1 s apart, the 2 s of grace use up roughly two of them before a speed is
    // judged.
    if (checkSpeedTimer > 0.f) {
        checkSpeedTimer -= elapsed;
        return;
    }
    // 9 m in a 1 s period is over the limit of 8. The test on elapsed also keeps the division away
    // from zero.
    if (!Dead && elapsed > 0.f && distance / elapsed > MinVelocityToFall) CollisionReaction();
}

void BaseStatusNPC::DropPickup() {
    UI::PickUpManager* pickups = UI::PickUpManager::Instance();
    if (!pickups) return;
    const engine::Transform& t = transform();
    const Vec3 at = t.position() + t.right();
    Character::PlayerManager* players = Character::PlayerManager::TryInstance();
    const Character::Player* player = players ? players->Player.get() : nullptr;
    const auto* game = Managers::GameManager::Instance();
    const bool transformers = game && game->IsTransformersGame;
    // The order sets the priority: with a maximum of 100, a player at 25 or less gets health
    // whatever the game type. In a transformers game, an NPC that is no transformer or may not
    // drop energy otherwise leaves nothing.
    if (player && player->Health.Current <= player->Health.Max * MinPlayerHealthProcentForHealthPack)
        pickups->GenerateHealthPackOnPoint(at, UI::PickUpManager::HealthPackType::Random);
    else if (transformers && isTransformer && canDropEnergy)
        pickups->GenerateEnergyOnPoint(at);
    else if (!transformers)
        pickups->GenerateMoneyOnPoint(at);
}

void BaseStatusNPC::OnDie(Character::DamageType damageType) { BaseDeath(damageType); }

void BaseStatusNPC::BaseDeath(Character::DamageType damageType) {
    HitEntity::OnDie(damageType);
    // Comes before the return to the pool, because the drop point is read from this object's
    // transform.
    DropPickup();
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find(); pools && pools->IsInUse(&gameObject()))
        pools->ReturnToPool(&gameObject());
}

}  // namespace Game::Enemy
