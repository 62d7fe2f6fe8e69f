// A gun: a cartridge, a reserve (the hero's shared container of its kind of
// ammunition, else a counter of its own), a timed reload, scatter, shotgun
// pellets and hit-scan shots cast through the TargetManager, which decides
// what each bullet hits. The animator asks the gun for its state every step
// (GetRangedAttackState) and fires it through the controller; the first
// state answer that finds the cartridge empty starts the reload.
//
// Rules beyond the plain operations:
// - A shot's direction is made a unit vector before the scatter is added; a
//   zero direction (or one the scatter cancels) casts nothing, its round spent,
//   as with no TargetManager in the scene.
// - A victim standing at the muzzle is shot along the muzzle's forward.
// - The friendly-fire probe of the player's gun runs through the main
//   camera; without one it is skipped. A probe that meets the owner's own
//   body does not hold fire.
// - A reload dies with the gun's object (a routine ends when its object is
//   deactivated): a gun put away mid-reload is not left reloading for ever;
//   the next empty state answer starts a new one.
// - The player's ScatterBullets stat scales the scatter; a player without
//   that stat (0) shoots with the plain scatter.
// - The last shot's end point carries its own hit flag (LastShotHit): a hit
//   at the world origin is a hit.
// - RangedType keeps the name the animator and the NPC controllers use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Transform.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class AudioSource;
}
namespace Game::Character {
class Player;
}

namespace Game::Weapons {

class JointAmmoContainer;

class RangedWeapon : public Weapon {
public:
    static constexpr float SaveAmmoTime = 5.0f;              // s
    static constexpr float TimeToDisableBigGunModel = 1.f;   // s after the last state question
    static constexpr const char* MuzzleName = "Muzzle";
    static inline uint32_t characterLayerMask = 0;           // the layer "Character", filled on first Init
    static inline int32_t charactetLayerNumber = -1;

    std::vector<engine::Ref<engine::GameObject>> BulletUI;
    RangedWeaponType RangedType = RangedWeaponType::None;
    bool BigGun = false;
    ShotSFXType ShotSfx = ShotSFXType::Gun;
    engine::Ref<engine::GameObject> Tracer;  // set: every shot emits the bullet trace
    engine::AudioClipPtr RechargeSound;
    int32_t ShotgunBulletsCount = 8;
    float RechargeDelay = 1.f;       // s of game time
    float ScatterAngle = 0.f;        // degrees
    float FireKickPower = 1.f;       // degrees of the camera's fire kick
    bool IsFiniteAmmo = true;        // false: never runs out (a weapon on trial)
    float ShootAlarmRange = 10.f;    // m
    engine::Ref<engine::Transform> Muzzle;  // the "Muzzle" child when not set
    bool IgnoreMuzzleDirection = false;
    bool IsRecharging = false;
    engine::Ref<JointAmmoContainer> AmmoContainer;  // the player's guns only
    float RangedFireDistanceNPC = 15.f;  // m
    int32_t AmmoCartridgeCapacity = 1;
    int32_t AmmoOutOfCartridgeCount = 0;  // the reserve without a container
    int32_t ammoInCartridgeCount = 0;
    float EnergyCost = 0.f;  // stamina per shot; above 0 the cartridge is the player's stamina
    engine::Vec3 LastHitDirectionVector, LastHitPosition;
    bool LastShotHit = false;
    float LastGetStateTime = 0.f, rechargeStartTime = 0.f;
    float saveAmmoTimer = SaveAmmoTime;
    bool scatterCalculateFromMuzzle = false;
    engine::Ref<Character::Player> player;  // the owner when it is the player
    float maxScatterRadius = 0.f;

    engine::Event<Weapon*> AmmoChangedEvent;
    engine::Event<Weapon*> RechargeStartedEvent;
    engine::Event<Weapon*> RechargeSuccessfullEvent;
    engine::Event<Weapon*> AfterAttackEvent;

    std::string weaponName;  // the object's name, taken when enabled

    // --- ammunition ---
    virtual int32_t AmmoInCartridgeCount() const;
    virtual void SetAmmoInCartridgeCount(int32_t value) { ammoInCartridgeCount = value; }
    // The reserve and the cartridge.
    virtual int32_t AmmoCount() const;
    // "cartridge / reserve", the cartridge alone for an infinite gun; asks the
    // HUD for its bullets panel first when both are empty.
    virtual std::string AmmoCountText() const;
    virtual Character::RangedAttackState GetRangedAttackState();
    // amount <= 0 spends a round (or the player's stamina), > 0 fills the reserve.
    virtual void ChangeAmmo(int32_t amount);
    bool IsCartridgeEmpty() const { return AmmoInCartridgeCount() <= 0; }
    // The container's count, else the gun's own.
    int32_t Reserve() const;
    void SetReserve(int32_t value);

    void Init() override;
    // Clears the two ammunition events and unloads the cartridge into the reserve.
    void DeInit() override;
    // Preparation only: the round, the attack time and the attack event.
    void Attack(HitEntity* owner) override;
    void Attack(HitEntity* owner, engine::Vec3 direction) override;
    void Attack(HitEntity* owner, HitEntity* victim) override;

    // The round, the attack time and PerformAttackEvent when the state is Shoot.
    bool PrepareAttack();
    void OnShootAlarm(HitEntity* owner, HitEntity* victim);
    void CheckRecharge();
    void RechargeStart();
    void RechargeFinish();
    void Discharge();
    float GetRechargeStatus() const;
    void RechargeCall();
    void PlayRechargeSound(engine::AudioSource* source) const { PlaySound(source, RechargeSound); }
    engine::Vec3 GetScatterVector(HitEntity* owner) const;
    void MakeShootTrace(engine::Vec3 direction, float length);
    void SetScatterCalculateFromMuzzle() { scatterCalculateFromMuzzle = true; }

    // The ray's start: the muzzle, else the weapon's own position.
    engine::Vec3 MuzzlePosition() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Whether a friend of the owner stands on the probe line.
    bool FriendOnProbeLine();
    // Saves the container when the gun is the default hero's and fires cartridges.
    void SaveAmmoOfDefaultHero();
    Character::Player* OwnerPlayer() const;

private:
    engine::Routine Reload(uint64_t serial);
    uint64_t reloadSerial_ = 0;
};

}  // namespace Game::Weapons
