// The hit target of whoever sits at a vehicle's wheel: the player, or the
// NPC behind a seated dummy driver. Taken from the pool when someone takes
// the seat and parented under the vehicle; its DamageEvent reports hits to
// the vehicle.
//
// Init copies the health, defence and faction of the player or of the NPC
// template behind the dummy. In an armoured vehicle only Instant damage
// reaches an NPC driver, and the player only in the transformer form. A hit
// by a Player-faction owner is the player attacking this driver (a crime when
// the driver is a friend of the police). The player's hits go on to the
// player's own OnHit; a death tells the dummy (DriverDie) and sends the
// object back to its pool. The player's death at the wheel comes with the
// character work.
#pragma once

#include "engine/core/objects/GameObject.h"
#include "game/character/body/HitEntity.h"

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
