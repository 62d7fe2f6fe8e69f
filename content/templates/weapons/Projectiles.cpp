/*
 * Registers the explosive weapons and what they leave behind: fire and smoke effects, blasts,
 * burning patches, three kinds of round and two launchers. Small builders fill in the shared
 * parts, and each template then changes what differs. Templates refer to one another through
 * prototypes, so registration runs from the effects, through blasts and patches, to the rounds and
 * finally the launchers that fire them. PlaceCityFires uses the same set to put standing fires in
 * the world.
 */
#include "content/templates/weapons/Projectiles.h"

#include <memory>
#include <string>

#include "content/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/combat/effects/AreaVFX.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/weapons/Projectile.h"
#include "game/combat/weapons/RangeWeaponProjectile.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MinMaxCurve;
using engine::MinMaxGradient;
using engine::Ref;

namespace {

// The layer must lie in 0 to 31, since a wider shift of a 32-bit value is undefined.
constexpr uint32_t Bit(int layer) { return 1u << layer; }
constexpr uint32_t kBlastTargets = Bit(Layer::kDefault) | Bit(Layer::kCharacter) | Bit(Layer::kPlayer) |
                                   Bit(Layer::kSmallDynamic) | Bit(Layer::kBigDynamic) | Bit(Layer::kSimpleStaticObject);
// None of the layers listed here is listed as a target, so scenery that blocks a blast is not also
// hit by it.
constexpr uint32_t kBlastBlockers = Bit(Layer::kTerrain) | Bit(Layer::kComplexStaticObject);

// Looks the name up at the moment of the call, so the template named has to be registered by then.
Ref<GameObject> Proto(const char* name) { return Ref<GameObject>(engine::Templates::Prototype(name)); }

// Makes flames in one of two modes: a steady stream of `count` particles a second, or a single
// burst of `count`. The system is returned so that callers can replace some of the settings.
engine::ParticleSystem* Fire(GameObject& root, float size, float speed, int count, bool loop) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.loop = loop;
    ps->main.duration = loop ? 1.f : 0.5f;
    ps->main.startLifetime = MinMaxCurve(0.5f, 1.1f);
    // Speeds vary from 40% of the given value to all of it and sizes from half to all. The blast's
    // 8 and 1.2 become 3.2 to 8 and 0.6 to 1.2.
    ps->main.startSpeed = MinMaxCurve(speed * 0.4f, speed);
    ps->main.startSize = MinMaxCurve(size * 0.5f, size);
    ps->main.startColor = MinMaxGradient(Color(1.f, 0.85f, 0.3f, 1.f), Color(1.f, 0.3f, 0.05f, 1.f));
    // Particles stay where they were emitted, so a moving round draws a trail instead of dragging
    // its flames along.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // The rate is zero for a burst; otherwise particles would keep coming after the first flash.
    ps->emission.rateOverTime = loop ? float(count) : 0.f;
    if (!loop) ps->emission.bursts = {{0.f, count}};
    ps->shape.shapeType = engine::ParticleSystemShapeType::Sphere;
    ps->shape.radius = size;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.end = Color(0.15f, 0.15f, 0.15f, 0.f);
    return ps;
}

// Fills in a blast's reach and strength. The masks and the visual are common to both blasts, while
// `throwBodies` is true for the rocket and false for the shell.
void BuildBlast(GameObject& root, float range, float damage, float force, bool throwBodies) {
    auto* e = root.AddComponent<Game::Weapons::Explosion>();
    e->AffectedLayerMask = kBlastTargets;
    e->ExplosionBlockerLayerMask = kBlastBlockers;
    e->ExplosionFxPrefab = Proto(kBlastVisualTemplate);
    e->ExplosionRange = range;
    e->MaxDamage = damage;
    e->MaxForce = force;
    e->ChangeHumanOnRagdoll = throwBodies;
}

// Expects `p` to be on `root` already and adds the body, the collider and the trail. Callers
// adjust the body afterwards, because it does not exist before this call.
void BuildRound(GameObject& root, Game::Weapons::BallisticProjectile& p) {
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(2.f);
    // A sphere of 12 cm radius at speed can cross a thin collider within one physics step, and a
    // swept test catches that.
    body->SetCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousDynamic);
    root.AddComponent<engine::SphereCollider>()->SetRadius(0.12f);
    GameObject* trail = GameObject::Create("Trail", &root.transform());
    Fire(*trail, 0.15f, 0.5f, 40, true);
    p.Trail = Ref<GameObject>(trail);
    // The smoke is a separate template, while the flame trail above is a child and goes wherever
    // the round goes.
    p.DetachedTrail = Proto(kRocketSmokeTemplate);
    p.DetachedTrailLifeTime = 2.f;
}

void BuildPatch(GameObject& root) {
    // Kinematic, so neither gravity nor a collision moves the patch.
    root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    root.AddComponent<engine::SphereCollider>()->SetRadius(kPatchRadius);
    GameObject* flames = GameObject::Create("Flames", &root.transform());
    flames->transform().SetLocalRotation(engine::Quat::Euler(90.f, 0.f, 0.f));  // the circle on the ground
    engine::ParticleSystem* ps = Fire(*flames, 0.5f, 1.5f, 60, true);
    // Fire has set a sphere of radius 0.5; both shape fields are replaced here.
    ps->shape.shapeType = engine::ParticleSystemShapeType::Circle;
    ps->shape.radius = 1.f;
    auto* fx = root.AddComponent<Game::Combat::AreaVFX>();
    fx->EffectObjects = {Ref<GameObject>(flames)};
    fx->ScaleMultiplier = {1.f, 1.f, 0.f};  // the circle's own axes
    // The effect refers to the collider added above, so that has to exist first.
    fx->SampleCollider = Ref<engine::SphereCollider>(root.GetComponent<engine::SphereCollider>());
    auto* area = root.AddComponent<DamageOverTimeArea>();
    area->EffectDuration = kPatchDuration;
    area->DamageType = Game::Character::DamageType::Energy;
    // Equal bounds give the area a single radius, the same as the collider's.
    area->MinRadius = area->MaxRadius = kPatchRadius;
    area->VisualEffects = Ref<Game::Combat::BaseFX>(fx);
}

// Builds either launcher. `round` names the projectile's template, which must be registered
// earlier, and `shown` serves as both the weapon's name and part of its material's name.
void BuildLauncher(GameObject& root, const char* round, const char* shown, float delay, float damage, float curve) {
    auto* gun = root.AddComponent<Game::Weapons::RangeWeaponProjectile>();
    gun->Archetype = Game::Weapons::WeaponArchetype::Ranged;
    gun->Type = Game::Weapons::WeaponTypes::Heavy;
    gun->RangedType = Game::Weapons::RangedWeaponType::RocketLauncher;
    // Both launchers get this same list entry, so it cannot tell them apart; Name can.
    gun->WeaponNameInList = Game::Items::WeaponNameList::RPG;
    gun->Name = shown;
    gun->AttackDistance = 60.f;
    gun->AttackDelay = delay;
    gun->Damage = damage;
    gun->WeaponDamageType = Game::Character::DamageType::Explosion;
    gun->AmmoCartridgeCapacity = 4;
    gun->AmmoOutOfCartridgeCount = 12;
    gun->ShootAlarmRange = 40.f;
    gun->CurveRate = curve;
    gun->ProjectilePrefab = Proto(round);
    GameObject* muzzle = GameObject::Create("Muzzle", &root.transform());
    muzzle->transform().SetLocalPosition({0.f, 0.05f, 0.9f});
    // The tube, along the aim.
    GameObject* tube = engine::CreatePrimitive(engine::PrimitiveType::Cylinder, &root.transform());
    tube->name = "Tube";
    // The cylinder may come with a collider, which would make a carried weapon bump into things.
    // Immediate removal means it is gone before the template can be copied.
    if (auto* c = tube->GetComponent<engine::Collider>()) engine::Object::DestroyImmediate(c);
    tube->transform().SetLocalPosition({0.f, 0.05f, 0.3f});
    tube->transform().SetLocalRotation(engine::Quat::Euler(90.f, 0.f, 0.f));
    // With a cylinder 2 tall the tube is 1 m long, from z = -0.2 to 0.8, so the muzzle at 0.9 lies
    // 10 cm in front of its mouth.
    tube->transform().SetLocalScale({0.12f, 0.5f, 0.12f});
    auto paint = std::make_shared<engine::Material>(std::string("Launcher") + shown);
    paint->SetColor(Color(0.25f, 0.3f, 0.22f, 1.f));
    tube->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    gun->WeaponObjects = {Ref<GameObject>(tube)};
    gun->Muzzle = Ref<engine::Transform>(&muzzle->transform());
}

}  // namespace

void RegisterProjectileTemplates() {
    // One name stands for the whole set, which makes repeated calls harmless.
    if (engine::Templates::Exists(kRocketLauncherTemplate)) return;
    engine::Templates::Register(kBlastVisualTemplate, [](GameObject& root) { Fire(root, 1.2f, 8.f, 90, false); });
    engine::Templates::Register(kRocketSmokeTemplate, [](GameObject& root) {
        engine::ParticleSystem* ps = Fire(root, 0.3f, 0.3f, 30, true);
        // Replaces just the starting colours. The fade to a transparent dark grey set by Fire
        // still applies.
        ps->main.startColor = MinMaxGradient(Color(0.7f, 0.7f, 0.7f, 0.8f), Color(0.4f, 0.4f, 0.4f, 0.6f));
    });
    engine::Templates::Register(kRocketExplosionTemplate, [](GameObject& root) {
        BuildBlast(root, kRocketBlastRange, kRocketBlastDamage, kRocketBlastForce, true);
    });
    engine::Templates::Register(kShellExplosionTemplate, [](GameObject& root) {
        // Half the rocket's force, so tuning kRocketBlastForce changes the shell too.
        BuildBlast(root, kShellBlastRange, kShellBlastDamage, kRocketBlastForce * 0.5f, false);
    });
    engine::Templates::Register(kBurningPatchTemplate, BuildPatch);
    engine::Templates::Register(kCityFireTemplate, [](GameObject& root) {
        BuildPatch(root);
        // Has to follow BuildPatch, which writes kPatchDuration into the same field.
        root.GetComponent<DamageOverTimeArea>()->EffectDuration = 0.f;
    });
    engine::Templates::Register(kRocketTemplate, [](GameObject& root) {
        auto* p = root.AddComponent<Game::Weapons::BallisticProjectile>();
        BuildRound(root, *p);
        // The rocket flies without gravity. The area shell below leaves its body's gravity setting
        // alone.
        root.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        p->ExplosionPrefab = Proto(kRocketExplosionTemplate);
        // These repeat the values given to the explosion template. Both read the same constants,
        // so they stay in step.
        p->ExplosionRange = kRocketBlastRange;
        p->ExplosionDamage = kRocketBlastDamage;
        p->ExplosionForce = kRocketBlastForce;
    });
    engine::Templates::Register(kAreaShellTemplate, [](GameObject& root) {
        auto* p = root.AddComponent<Game::Weapons::EffectAreaProjectile>();
        BuildRound(root, *p);
        p->ExplosionPrefab = Proto(kShellExplosionTemplate);
        p->AreaEffectPrefab = Proto(kBurningPatchTemplate);
        p->ExplosionRange = kShellBlastRange;
        p->ExplosionDamage = kShellBlastDamage;
        p->ReturnToPoolDelay = 1.f;
    });
    engine::Templates::Register(kHomingMissileTemplate, [](GameObject& root) {
        // Sets up its own body instead of calling BuildRound, so it has no detached smoke and
        // keeps the default mass and collision mode.
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        root.AddComponent<engine::SphereCollider>()->SetRadius(0.12f);
        auto* p = root.AddComponent<Game::Weapons::HomingProjectile>();
        p->ExplosionPrefab = Proto(kRocketExplosionTemplate);
        p->ExplosionRange = kRocketBlastRange;
        p->ExplosionDamage = kRocketBlastDamage;
        p->FirstPoint = {0.f, 4.f, 3.f};
        p->Speed = 18.f;
        GameObject* trail = GameObject::Create("Trail", &root.transform());
        Fire(*trail, 0.15f, 0.5f, 40, true);
        p->Trail = Ref<GameObject>(trail);
    });
    engine::Templates::Register(kRocketLauncherTemplate,
                                [](GameObject& root) { BuildLauncher(root, kRocketTemplate, "Rocket launcher", 1.2f, 50.f, 0.f); });
    engine::Templates::Register(kGrenadeLauncherTemplate, [](GameObject& root) {
        BuildLauncher(root, kAreaShellTemplate, "Grenade launcher", 1.f, 20.f, 0.15f);
        // Set after BuildLauncher, which has no parameter for it; the rocket launcher keeps the
        // default rate.
        root.GetComponent<Game::Weapons::RangeWeaponProjectile>()->ProjectileSpeedRate = 25.f;
    });
}

void PlaceCityFires(const std::vector<engine::Vec3>& points, GameObject& parent) {
    // Lets a caller place fires without any earlier setup. An empty list still registers the
    // templates but creates nothing.
    RegisterProjectileTemplates();
    for (const engine::Vec3& at : points)
        engine::Instantiate(kCityFireTemplate, at, engine::Quat::identity(), &parent.transform());
}

}  // namespace content
