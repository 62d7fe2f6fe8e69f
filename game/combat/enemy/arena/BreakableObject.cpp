/*
 * Carries a breakable arena target from its entry in the group through hits to its burst. Enabling
 * runs Intialize, which lists the object with its EnemyManager and binds it to a CombatScript;
 * Update binds again when the hero's script changes. OnPlayerHit lowers currentHealth and, at 0 or
 * below, calls Death, which starts the timed routine Break. TakeDamage works on the same health
 * but is a path of its own: it places copies of the pieces and destroys the object at once,
 * without Death or Break.
 */
#include "game/combat/enemy/arena/BreakableObject.h"

#include <algorithm>
#include <memory>

#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/time/Time.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/missions/LevelObjective.h"

namespace Game::Enemy {

using Game::Combat::CombatScript;

namespace {

void Show(engine::GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// The piece's drawn mesh as a collision mesh; null without one.
std::shared_ptr<const engine::CollisionMesh> PieceShape(const engine::GameObject& piece) {
    const auto* filter = piece.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->sharedMesh) return nullptr;
    auto shape = std::make_shared<engine::CollisionMesh>();
    shape->vertices = filter->sharedMesh->vertices();
    for (uint32_t i : filter->sharedMesh->triangles()) shape->triangles.push_back(static_cast<int32_t>(i));
    return shape;
}

}  // namespace

void BreakableObject::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("Intialize", &BreakableObject::Intialize);
    t.Add("Death", &BreakableObject::Death);
    t.Add("TakeDamage", &BreakableObject::TakeDamage);
}

// Runs on each enable, so the parent lookups are skipped when already filled and the list is
// searched first to avoid a second entry. Health is not refilled here; Start does that.
void BreakableObject::Intialize() {
    isDead = false;
    if (!enemyManager.get()) enemyManager = engine::Ref<EnemyManager>(GetComponentInParent<EnemyManager>());
    if (!enemyScript.get()) enemyScript = engine::Ref<EnemyScript>(GetComponentInParent<EnemyScript>());
    if (EnemyManager* group = enemyManager.get()) {
        auto& list = group->allBreakableObjects;
        if (std::none_of(list.begin(), list.end(), [this](const auto& r) { return r.get() == this; }))
            list.emplace_back(this);
    }
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    CombatScript* combat = pm ? pm->combatScript.get() : nullptr;
    // Order of choice: the current hero's script, then the one already stored, then one found in
    // the scene.
    if (!combat) combat = playerCombat.get();
    if (!combat) combat = engine::FindObjectOfType<CombatScript>();
    if (combat) Bind(*combat);
}

void BreakableObject::Bind(CombatScript& combat) {
    playerCombat = engine::Ref<CombatScript>(&combat);
    // Remembers which script the subscription belongs to. Update compares against it, so a hero
    // swap binds once instead of on each frame, and a moment without a hero keeps the old binding.
    bound_ = playerCombat;
    hitSub_ = combat.OnHit.Subscribe(this, [this](EnemyScript* target) { OnPlayerHit(target); });
}

void BreakableObject::Update() {
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    CombatScript* current = pm ? pm->combatScript.get() : nullptr;
    if (current && current != bound_.get()) Bind(*current);
}

void BreakableObject::OnPlayerHit(EnemyScript* target) {
    EnemyScript* handle = enemyScript.get();
    if (!handle || target != handle || isDead) return;
    // The handle's multiplier is the damage in points, and 0 or less breaks the target outright.
    // With 100 health and a multiplier of 40 the hit leaves 60; the multiplier then returns to 1,
    // so the next hit takes 1 point unless it is set again.
    if (handle->damageMultiplier <= 0) currentHealth = 0;
    else currentHealth -= handle->damageMultiplier;
    damageMultiplier = 1;
    handle->damageMultiplier = 1;
    if (currentHealth > 0) {
        if (EnemyManager* group = enemyManager.get()) group->SETAI();
        StartRoutine(Shake(kHitShake, kHitShakeAmplitude));
    } else {
        Death();
    }
}

void BreakableObject::Death() {
    // Death can come from a hit or by its receiver name; the flag keeps a second call from
    // starting Break again and throwing the pieces twice.
    if (isDead) return;
    isDead = true;
    // The level is looked up through the parents, so this must happen before the object is
    // detached below.
    if (auto* level = GetComponentInParent<ModesAndLevelsManager>()) level->RemoveAssignObjective(&gameObject());
    Show(LineRenderer.get(), false);
    for (const auto& g : EnemiesPowerParticles) Show(g.get(), false);
    for (const auto& g : EnergyParticles) Show(g.get(), false);
    transform().SetParent(nullptr);
    StartRoutine(Break());
}

// Counted from the start: the shake runs until 1 s, the pieces fly at 1.2 s, the second burst and
// the removal from the group's list come at 1.4 s, and the object is destroyed at 3.4 s.
engine::Routine BreakableObject::Break() {
    Show(BurstReadyParticle.get(), true);
    StartRoutine(Shake(kBurstShake, kBurstShakeAmplitude));
    co_await engine::Seconds(kBurstDelay);
    Show(BurstParticle.get(), true);
    for (const auto& ref : brokenPieces) {
        engine::GameObject* piece = ref.get();
        if (!piece) continue;
        piece->SetActive(true);
        if (auto shape = PieceShape(*piece)) {
            auto* collider = piece->AddComponent<engine::MeshCollider>();
            collider->SetSharedMesh(std::move(shape));
            collider->SetConvex(true);
        } else {
            piece->AddComponent<engine::BoxCollider>();  // a piece drawn without a mesh
        }
        auto* body = piece->GetComponent<engine::Rigidbody>();
        // A piece may bring its own body; one is added just where it is missing, since the impulse
        // below needs it.
        if (!body) body = piece->AddComponent<engine::Rigidbody>();
        const float r = static_cast<float>(engine::Random::Range(10, 20));
        const float x = static_cast<float>(engine::Random::Range(-1, 1));
        const float z = static_cast<float>(engine::Random::Range(-1, 1));
        // `r` is the upward push and also scales the sideways one: r = 12, x = -1, z = 0 gives an
        // impulse of (-12, 12, 0).
        body->AddForce(engine::Vec3(x * r, r, z * r), engine::ForceMode::Impulse);
    }
    co_await engine::Seconds(kPiecesDelay);
    Show(BurstParticle2.get(), true);
    if (EnemyManager* group = enemyManager.get())
        std::erase_if(group->allBreakableObjects, [this](const auto& r) { return !r.get() || r.get() == this; });
    co_await engine::Seconds(kGoneDelay);
    engine::Object::Destroy(&gameObject());
}

engine::Routine BreakableObject::Shake(float duration, float amplitude) {
    engine::Transform& t = transform();
    const engine::Vec3 rest = t.localPosition();
    const float until = engine::Time::time() + duration;
    while (engine::Time::time() < until) {
        // Offsets are taken from the stored rest position, not from the last frame's, so they do
        // not add up to a drift. Height stays at its rest value.
        t.SetLocalPosition({rest.x + engine::Random::Range(-amplitude, amplitude), rest.y,
                            rest.z + engine::Random::Range(-amplitude, amplitude)});
        co_await engine::NextFrame();
    }
    t.SetLocalPosition(rest);
}

// Takes damage directly, past the handle and its multiplier. From 100, a blow of 30 leaves 70 with
// no shake; a blow that reaches 0 puts a copy of each remaining piece at this object's own
// position and rotation.
void BreakableObject::TakeDamage(int damage) {
    currentHealth -= damage;
    if (currentHealth > 0) return;
    engine::Transform& t = transform();
    for (const auto& ref : brokenPieces)
        if (engine::GameObject* piece = ref.get())
            engine::Instantiate(*piece, engine::Placement{t.position(), t.rotation()});
    engine::Object::Destroy(&gameObject());
}

}  // namespace Game::Enemy
