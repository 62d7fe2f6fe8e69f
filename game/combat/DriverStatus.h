// The hit target of whoever sits at a vehicle's wheel: the player, or the
// NPC behind a seated dummy driver. Taken from the pool when someone takes
// the seat and parented under the vehicle; its DamageEvent reports hits to
// the vehicle.
//
// So far: Init copies the health, defence and faction of the player or of
// the NPC template behind the dummy; an armoured vehicle shields its driver
// from everything but Instant damage; the player's hits go on to the
// player's own OnHit; a death tells the dummy (DriverDie) and sends the
// object back to its pool. The police reaction to hits and the player's
// death at the wheel come with the combat and character work.
#pragma once

#include "engine/core/GameObject.h"
#include "game/character/HitEntity.h"

namespace Game::Character {
class Player;
}
namespace Game::Vehicle {
class DummyDriver;
}

namespace Game::Combat {

class DriverStatus : public Character::HitEntity {
public:
    engine::Ref<engine::GameObject> driver;  // the seated person's object
    engine::Ref<Vehicle::DummyDriver> dummyDriver;
    engine::Ref<Character::Player> playerScript;

    bool IsPlayer() const { return isPlayer_; }
    bool InArmoredVehicle() const { return inArmoredVehicle_; }

    // `originalDriverGO` carries a Player or a DummyDriver; `Vulnerable` is
    // the vehicle's DriverIsVulnerable.
    void Init(engine::GameObject* originalDriverGO, bool Vulnerable);

    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;
    void OnDie(Character::DamageType damageType) override;

private:
    bool isPlayer_ = false;
    bool inArmoredVehicle_ = false;
};

}  // namespace Game::Combat
