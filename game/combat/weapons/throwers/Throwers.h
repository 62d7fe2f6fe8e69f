// The hero's gadgets: a laser beam (EGA_Laser) and a flame jet
// (FlameController) that hurt whatever their ray touches every frame while
// their object lives, and the thrown net, balloon, bubble and power object
// that act once on contact and destroy themselves (thrown objects are
// created and destroyed, not pooled). They derive from Weapon only for its
// fields (Damage, SoundHit, WeaponDamageType); their Attack operations do
// nothing.
//
// Rules:
// - A victim is the HitEntity on the touched collider's object. It takes
//   OnHit(kind, owner, Damage, point, zero vector, DefenceIgnorance) - a body
//   part passes it on scaled by its counter - and the alarm (20 m), the hit
//   sound and the attack on a human name the entity the part stands for.
// - The owner is `player` (none when unset: the damage has no owner, the
//   alarm no disturber, the attack on a human still counts).
// - A robot is the HealthController of the touched collider's object or of
//   its body's object. The beam, the flame and a power throw without
//   applyCertainDemage take its whole MaxHealth; thrown net, balloon and
//   bubble capture it through its PowerEffectController.
// - Beam and flame deal Damage every frame the ray stays on a victim, not
//   scaled by the frame time: their content is tuned for 60 frames a second.
// - Thrown objects react to colliders on layers 8, 13, 14 and 15 only and fly
//   on through anything else. One that has destroyed itself is spent: a
//   second contact in the same step (its object not yet gone) does nothing.
// - Laser, flame, power throw, ApplyDamage and PowerGuidedMove sit in the
//   global namespace with the balloon and bubble; only the thrown net's
//   controller sits in Game::Weapons, beside the net visual's global one.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class Collider;
class LineRenderer;
class ParticleSystem;
}  // namespace engine

namespace Game::Character {
class Player;
}

namespace Game::Weapons {

// What every gadget shares: the owner, the defence ignorance and the victim
// handling. Attack does nothing.
class GadgetWeapon : public Weapon {
public:
    static constexpr float kAlarmRadius = 20.f;  // m
    // The layers thrown objects react to.
    static constexpr uint32_t kThrownLayers = (1u << 8) | (1u << 13) | (1u << 14) | (1u << 15);

    engine::Ref<HitEntity> currentOwner;
    engine::Ref<Character::Player> player;
    float DefenceIgnorance = 0.f;

    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, engine::Vec3) override {}
    void Attack(HitEntity*, HitEntity*) override {}

    static bool IsThrownLayer(int layer) { return layer >= 0 && layer < 32 && (kThrownLayers >> layer & 1u); }

protected:
    // currentOwner = player.
    void TakeOwner();
    // Damage, alarm, hit sound and the attack on a human for `victim` at `at`.
    void HitVictim(Character::HitEntity* victim, Character::DamageType kind, engine::Vec3 at);
    // The ray's victim handling shared by beam and flame.
    void HitByRay(engine::Collider& hit, engine::Vec3 at, Character::DamageType kind);
    // The net, balloon and bubble contact: damage, capture, self-destruction.
    void ThrownContact(engine::Collider& other, Character::DamageType kind, float timeToDeath);
};

// The thrown net (the gadget's own controller; the net visual carries the
// global NetThrowController).
class NetThrowController : public GadgetWeapon {
public:
    uint32_t layer = 0;
    float timeToDeath = 0.f;  // s a captured robot lives

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Game::Weapons

class EGA_Laser : public Game::Weapons::GadgetWeapon {
public:
    engine::Ref<engine::GameObject> HitEffect;  // placed at the beam's end
    float HitOffset = 0.f;
    float MaxLength = 0.f;  // m
    engine::Ref<engine::LineRenderer> Laser;
    float MainTextureLength = 1.f;
    float NoiseTextureLength = 1.f;
    engine::Vec4 Length{1.f, 1.f, 1.f, 1.f};  // tiling: main (x, y), noise (z, w)
    bool LaserSaver = false;
    bool UpdateSaver = false;
    uint32_t layer = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> Effects;
    std::vector<engine::Ref<engine::ParticleSystem>> Hit;
    Game::Character::DamageType HitDamageType = Game::Character::DamageType::Energy;
    float ProjectileDamage = 0.f;

    // The line off, the beam stops updating, every playing effect stopped.
    void DisablePrepare();

protected:
    void Start() override;
    void Update() override;

private:
    void SetLength(float distance);
};

class FlameController : public Game::Weapons::GadgetWeapon {
public:
    float MaxLength = 0.f;  // m
    uint32_t layer = 0;
    Game::Character::DamageType HitDamageType = Game::Character::DamageType::Energy;

protected:
    void Update() override;
};

// The balloon and the bubble: the thrown net's contact with their own kinds.
class BallonThrowController : public Game::Weapons::GadgetWeapon {
public:
    uint32_t layer = 0;
    float timeToDeath = 0.f;  // s

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

class BubbleThrowController : public Game::Weapons::GadgetWeapon {
public:
    uint32_t layer = 0;
    float timeToDeath = 0.f;  // s

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

class PowerThrowController : public Game::Weapons::GadgetWeapon {
public:
    uint32_t layer = 0;
    bool doNotDestroy = false;
    bool applyCertainDemage = false;
    std::vector<std::string> ignoreTags;

    void Demage(engine::Collider& other);

protected:
    void OnTriggerEnter(engine::Collider& other) override { Demage(other); }
};

// Hands a trigger contact to the PowerThrowController of its object.
class ApplyDamage : public engine::Behaviour {
public:
    bool Ontrigger = false;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

// The net visual's part: it destroys its object on touching anything off the
// player's layer.
class NetThrowController : public engine::Behaviour {
public:
    static constexpr int kPlayerLayer = 15;
    uint32_t layer = 0;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

// A thrown object's flight: toward a target, closing a fixed share of the
// gap each frame; without one, straight on along its own z.
class PowerGuidedMove : public engine::Behaviour {
public:
    static constexpr float kFreeFlightFactor = 5.f;

    float speed = 0.f;
    engine::Ref<engine::Transform> spawnPoint;  // set by the thrower
    engine::Ref<engine::Transform> target;
    engine::Vec3 Offset;
    bool noOffSet = false;

protected:
    void Update() override;
};
