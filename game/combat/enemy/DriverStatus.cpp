/*
 * Fills a pooled hit target from whoever takes the seat, then filters and routes the hits on it.
 * Init has to come first: it sets the armour flag and player reference that OnHit branches on, and
 * the dummy that OnDie notifies. A hit passes the armour gate, then the faction report, and ends
 * either in the player's own OnHit or in the base handling on the health copied here.
 */
#include "game/combat/enemy/DriverStatus.h"

#include "engine/core/objects/Instance.h"
#include "game/character/player/Player.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DummyDriver.h"

namespace Game::Combat {

void DriverStatus::Init(engine::GameObject* originalDriverGO, bool Vulnerable) {
    Initialization(true);
    inArmoredVehicle_ = !Vulnerable;
    Dead = false;
    driver = engine::Ref<engine::GameObject>(originalDriverGO);
    // The object is reused, so the last occupant's links go before the early return; a stale
    // playerScript would send an NPC driver's hits to the player.
    dummyDriver.reset();
    playerScript.reset();
    isPlayer_ = false;
    if (!originalDriverGO) return;
    if (auto* dummy = originalDriverGO->GetComponent<Vehicle::DummyDriver>()) {
        dummyDriver = engine::Ref<Vehicle::DummyDriver>(dummy);
        engine::GameObject* npc = dummy->DriverNPC.get();
        if (auto* source = npc ? npc->GetComponentInChildren<Character::HitEntity>(true) : nullptr) {
            Health.Setup(source->Health.Current, source->Health.Max);
            // Current is set again after Setup so that a driver hurt to 40 of 100 takes the seat
            // with 40.
            Health.Current = source->Health.Current;
            Defence.Set(source->Defence);
            Faction = source->Faction;
        }
    } else if (auto* player = originalDriverGO->GetComponent<Character::Player>()) {
        playerScript = engine::Ref<Character::Player>(player);
        isPlayer_ = true;
        Health.Setup(player->Health.Current, player->Health.Max);
        Health.Current = player->Health.Current;
        Defence.Set(player->Defence);
        Faction = player->Faction;
    }
}

void DriverStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                         engine::Vec3 hitPos, engine::Vec3 hitVector, float defenceReduction) {
    if (inArmoredVehicle_) {
        // Armour keeps out all but Instant damage from an NPC driver, and
        // everything from the player unless in the transformer form.
        if (const Character::Player* player = playerScript.get()) {
            if (!player->IsTransformer) return;
        } else if (damageType != Character::DamageType::Instant) {
            return;
        }
    }
    // Comes after the armour gate, so a hit that the armour stops is not reported as an attack.
    if (owner && owner->Faction == ::Faction::Player)
        if (auto* factions = engine::Instance<FactionsManager>::Find()) factions->PlayerAttackHuman(this);
    if (Character::Player* player = playerScript.get()) {
        // The player's own health takes it; the seat reports it to the vehicle.
        player->OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
        // This branch skips HitEntity::OnHit, so the event is raised by hand, with the damage as
        // it came in.
        DamageEvent.Invoke(damage, owner);
        return;
    }
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void DriverStatus::OnDie(Character::DamageType damageType) {
    HitEntity::OnDie(damageType);
    if (Vehicle::DummyDriver* dummy = dummyDriver.get()) dummy->DriverDie();
    // Kept last, because once returned the object may be handed out again.
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find()) pools->ReturnToPool(&gameObject());
}

}  // namespace Game::Combat
