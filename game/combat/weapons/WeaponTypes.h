// The weapon enumerations and the two small records that weapons and their
// controllers pass around: an attack request and the result of a gun ray.
#pragma once

#include <cstdint>

#include "engine/core/objects/Object.h"
#include "engine/math/Vector.h"
#include "game/combat/weapons/AmmoTypes.h"

namespace engine {
class GameObject;
}
namespace Game::Character {
class HitEntity;
}

namespace Game::Weapons {

enum class WeaponArchetype : int32_t { Ranged = 0, Grenade = 1, Melee = 2 };

enum class WeaponTypes : int32_t { None = -1, Melee = 0, Pistol = 1, Rifle = 2, Heavy = 3, Shotgun = 4, SMG = 5 };

enum class RangedWeaponType : int32_t {
    None = -1,
    Pistol = 0,
    Revolver = 1,
    Shotgun = 2,
    SemiRiffle = 3,
    AssaultRifle = 4,
    Launcher = 5,
    Lasergun = 6,
    RocketLauncher = 7,
    Minigun = 8,
    FireEyes = 9,
};

enum class WeaponSlotTypes : int32_t { None = -1, Melee = 0, Additional = 1, Main = 2, Heavy = 3, Universal = 4 };

enum class AttackMethod : int32_t { None = -1, Attack = 0, AttackByDirection = 1, AttackEntity = 2 };

enum class ShotSFXType : int32_t { None = -1, Gun = 0, Laser = 1, AlternativeLaser = 2 };

enum class TargetType : int32_t { Enemy = 0, Default = 1, UseObject = 2, None = 3 };

// What the animator fires next; it stays until another request overwrites it.
// The victim is a weak handle: a pooled or destroyed victim reads empty.
struct AttackTargetParameters {
    Weapons::AttackMethod AttackMethod = Weapons::AttackMethod::Attack;
    engine::Ref<Character::HitEntity> Victim;
    engine::Vec3 Direction;
};

// What a gun ray hit. `Hit` tells a hit from a miss (whose HitPosition is
// the end of the ray), so a hit at the world origin is still a hit.
struct CastResult {
    engine::Ref<engine::GameObject> TargetObject;
    engine::Vec3 HitPosition;
    bool Hit = false;
    Weapons::TargetType TargetType = Weapons::TargetType::None;
    engine::Ref<Character::HitEntity> HitEntity;
    engine::Vec3 HitVector;
    float RayLength = 0.f;
};

}  // namespace Game::Weapons
