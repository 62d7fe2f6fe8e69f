/*
 * Registers the particle templates for hits, places the two hit effects in the scene and supplies
 * the stat tables. Burst is the common base of the particle systems: it makes a system that does
 * not start by itself, and each caller then changes what it needs. AddCombatContent runs the steps
 * in order, templates first, because the blood effect refers to the splats by template name. The
 * upgrade list and level list are built on first use and shared from then on.
 */
#include "content/scenes/game/hero/CombatContent.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/combat/effects/HitEffects.h"
#include "game/foundation/scene/TimedBehaviours.h"

namespace content {

namespace {

using Game::Character::Stats::StatsList;
using Game::Character::Stats::StatsMas;
using Game::Character::Stats::UpgradeList;

constexpr std::array<const char*, 3> kBloodSplatTemplates = {"BloodSplat1", "BloodSplat2", "BloodSplat3"};
constexpr int kSparksPerHit = 12;
constexpr int kBloodBurst = 16;       // particles of one splat or of the effect's own burst
constexpr float kExplosionSpan = 1.f;  // s of the spawned explosion's emission
// A spawned hit explosion switches itself off once its sparks have died and
// is gone soon after, wherever it was made.
constexpr float kExplosionHideAfter = 2.f;  // s
// The explosion's burst comes at time 0 and its sparks live at most 0.7 s, so they are gone before
// the 2 s switch-off, and removal follows a second later.
constexpr float kExplosionLife = 3.f;       // s

// One stat's row; the place in values is the level, so Health at level 3 is 275.
struct StatRow {
    const char* name;
    StatsList stat;
    std::array<float, 6> values;  // levels 0 to 5
};

// Our balancing: maxima and per-second rates rise, multipliers start at 1,
// costs and scatter fall, defences reach 0.3 of the damage taken away.
constexpr StatRow kStatRows[] = {
    {"Health", StatsList::Health, {100, 150, 200, 275, 350, 450}},
    {"Health regeneration", StatsList::HealthRegeneration, {0, 0.5f, 1, 2, 3, 5}},
    {"Stamina", StatsList::Stamina, {100, 125, 150, 180, 215, 250}},
    {"Stamina regeneration", StatsList::StaminaRegeneration, {0, 1, 2, 3, 4, 5}},
    {"Top speed", StatsList::DrivingMaxSpeed, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f}},
    {"Acceleration", StatsList::CarAcceleration, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f}},
    {"Melee damage", StatsList::MeleeWeaponDamage, {1, 1.15f, 1.3f, 1.5f, 1.75f, 2}},
    {"Attack speed", StatsList::MeleeWeaponAttackSpeed, {1, 1.05f, 1.1f, 1.15f, 1.2f, 1.3f}},
    {"Accuracy", StatsList::ScatterBullets, {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}},
    {"Special damage", StatsList::SpecialWeaponDamage, {1, 1.1f, 1.2f, 1.35f, 1.5f, 1.75f}},
    {"Special stamina cost", StatsList::SpecialWeaponStaminaCost, {1, 0.9f, 0.8f, 0.7f, 0.6f, 0.5f}},
    {"Flight speed", StatsList::SuperFlySpeedMult, {1, 1.1f, 1.2f, 1.3f, 1.45f, 1.6f}},
    {"Flight sprint cost", StatsList::SuperFlySprintStaminaCost, {0.4f, 0.36f, 0.32f, 0.28f, 0.24f, 0.2f}},
    {"Explosion damage", StatsList::ExplosionDamageMult, {1, 1.1f, 1.2f, 1.35f, 1.5f, 1.75f}},
    {"Explosion force", StatsList::ExplosionForceMult, {1, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f}},
    {"Bullet defence", StatsList::BulletsDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}},
    {"Energy defence", StatsList::EnergyDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}},
    {"Explosion defence", StatsList::ExplosionsDefence, {0, 0.05f, 0.1f, 0.15f, 0.2f, 0.3f}},
    {"Special 1", StatsList::SpecialStat1, {0, 1, 2, 3, 4, 5}},
    {"Special 2", StatsList::SpecialStat2, {0, 1, 2, 3, 4, 5}},
    {"Special 3", StatsList::SpecialStat3, {0, 1, 2, 3, 4, 5}},
};
// This checks the number of rows, not which stats they name, so a new stat needs a row of its own.
static_assert(std::size(kStatRows) == Game::Character::Stats::kStatsCount, "one row per stat");

// A short burst that flies out and falls.
engine::ParticleSystem& Burst(engine::GameObject& go, engine::Color a, engine::Color b, float speed, int count) {
    auto* ps = go.AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.3f;
    // Off here so that the scene's own effect objects stay quiet when the scene starts; the
    // templates turn it on again, since a spawned copy has to play at once.
    ps->main.playOnAwake = false;
    ps->main.startLifetime = engine::MinMaxCurve(0.3f, 0.7f);
    // Each particle draws a speed between half and full: 6 gives 3 to 6, which spreads the burst
    // in depth instead of forming a shell.
    ps->main.startSpeed = engine::MinMaxCurve(0.5f * speed, speed);
    ps->main.startSize = engine::MinMaxCurve(0.04f, 0.12f);
    ps->main.startColor = engine::MinMaxGradient(a, b);
    ps->main.gravityModifier = 1.f;
    // In world space, particles already flying stay on their paths when the effect object is moved
    // to the next hit.
    ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emission.rateOverTime = 0.f;
    // With no emission over time, the whole count leaves in one burst at time 0.
    ps->emission.bursts = {{0.f, count}};
    ps->shape.angle = 60.f;
    ps->shape.radius = 0.05f;
    return *ps;
}

const engine::Color kBloodDark{0.35f, 0.02f, 0.02f, 1.f};
const engine::Color kBloodLight{0.6f, 0.05f, 0.05f, 1.f};

void RegisterCombatTemplates() {
    // The explosion is registered last, so its presence shows that the splats are registered too;
    // a second scene build then leaves them as they are.
    if (engine::Templates::Exists(kHitExplosionTemplate)) return;
    for (size_t i = 0; i < kBloodSplatTemplates.size(); ++i) {
        // The three splats differ in speed only: 2, 3 and 4. The builder captures the value by
        // copy because it can run after this loop has ended.
        const float speed = 2.f + static_cast<float>(i);
        engine::Templates::Register(kBloodSplatTemplates[i], [speed](engine::GameObject& g) {
            Burst(g, kBloodDark, kBloodLight, speed, kBloodBurst).main.playOnAwake = true;
        });
    }
    engine::Templates::Register(kHitExplosionTemplate, [](engine::GameObject& g) {
        engine::ParticleSystem& ps =
            Burst(g, engine::Color(1.f, 0.8f, 0.3f, 1.f), engine::Color(0.9f, 0.3f, 0.05f, 1.f), 6.f, 40);
        ps.main.duration = kExplosionSpan;
        ps.main.playOnAwake = true;
        g.AddComponent<Game::GlobalComponent::DeactivateByTime>()->DeactivateTime = kExplosionHideAfter;
        g.AddComponent<Game::GlobalComponent::SelfDestruct>()->selfdestruct_in = kExplosionLife;
    });
}

void AddHitEffects() {
    engine::GameObject* blood = engine::GameObject::Create(kBloodEffectObject);
    Burst(*blood, kBloodDark, kBloodLight, 3.f, kBloodBurst);
    auto* bloodEffect = blood->AddComponent<Game::Combat::BloodHitEffect>();
    for (const char* name : kBloodSplatTemplates) bloodEffect->BloodSFXPrefabs.emplace_back(name);

    engine::GameObject* sparks = engine::GameObject::Create(kSparksEffectObject);
    engine::ParticleSystem& system =
        Burst(*sparks, engine::Color(1.f, 0.95f, 0.6f, 1.f), engine::Color(1.f, 0.6f, 0.2f, 1.f), 8.f, 0);
    // The empty burst is dropped, so the system emits nothing by itself and sparks come only when
    // asked for, with countEmit as the number.
    system.emission.bursts.clear();
    auto* sparksEffect = sparks->AddComponent<Game::Combat::SparksHitEffect>();
    sparksEffect->m_Particles = {engine::Ref<engine::ParticleSystem>(&system)};
    sparksEffect->countEmit = kSparksPerHit;
}

}  // namespace

std::shared_ptr<UpgradeList> GameUpgradeList() {
    // The list is filled once, on the first call, and later calls return the same pointer, so a
    // change made through one holder is seen by the others.
    static const std::shared_ptr<UpgradeList> list = [] {
        auto l = std::make_shared<UpgradeList>();
        for (const StatRow& r : kStatRows) {
            l->Add(StatsMas{r.name, r.stat, std::vector<float>(r.values.begin(), r.values.end())});
        }
        return l;
    }();
    return list;
}

const std::vector<int32_t>& GameLevelPerStatLevel() {
    // Five entries, one fewer than the six values in a stat's row; the levels rise, so a later
    // step asks for a higher player level.
    static const std::vector<int32_t> levels = {1, 3, 5, 8, 12};
    return levels;
}

void AddCombatContent(engine::Scene&) {
    RegisterCombatTemplates();
    AddHitEffects();
    AddUpgradeScreen();
}

}  // namespace content
