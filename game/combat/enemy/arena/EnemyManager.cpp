/*
 * Keeps an arena group's enemies, sends them to attack in turns and picks targets for the hero.
 * SETAI fills allEnemies and starts AI_Loop, which plays one turn and then starts its successor,
 * passing on the enemy just sent so that a different one is preferred. Breakable objects enter
 * allBreakableObjects themselves: they count as alive and can be targeted, but the scheduler does
 * not draw from that list. ClosestEnemy works in member lists that it refills on each call, so
 * their contents hold just until the next one.
 */
#include "game/combat/enemy/arena/EnemyManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"

namespace Game::Enemy {

using Game::Combat::CombatScript;

namespace {

constexpr size_t kNearestTaken = 3;  // target choice draws among this many nearest

bool Counts(const EnemyScript& e) {
    // A crate's health is kept in its BreakableObject, not in the EnemyScript that stands for it,
    // so the crate must be asked first.
    if (const auto* crate = e.GetComponent<BreakableObject>()) return crate->currentHealth > 0;
    return e.currentHealth > 0.f;
}

}  // namespace

void EnemyManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("SETAI", &EnemyManager::SETAI);
    t.Add("StartAI", &EnemyManager::StartAI);
    t.Add("ResetAllEnemies", &EnemyManager::ResetAllEnemies);
}

// Nothing in this class resumes the turns on enable; SETAI or StartAI has to be called again.
void EnemyManager::OnDisable() { StopAllRoutines(); }

engine::Transform* EnemyManager::Hero(CombatScript* asking) const {
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    if (CombatScript* current = pm ? pm->combatScript.get() : nullptr) return &current->transform();
    return asking ? &asking->transform() : nullptr;
}

void EnemyManager::SETAI() {
    if (everStarted_) StopAllRoutines();
    std::vector<EnemyScript*> found = gameObject().GetComponentsInChildren<EnemyScript>(false);
    // With no enemy found the scheduler stays stopped and the old lists remain as they were.
    if (found.empty()) return;
    enemies.clear();
    allEnemies.clear();
    for (EnemyScript* e : found) {
        // A crate's handle is an EnemyScript too and would otherwise be given attack turns.
        if (e->GetComponent<BreakableObject>()) continue;
        enemies.emplace_back(e);
        allEnemies.push_back({engine::Ref<EnemyScript>(e), e->currentHealth > 0.f});
    }
    StartAI();
}

// Does not stop a loop that is already running; SETAI does that before it calls here.
void EnemyManager::StartAI() {
    if (!gameObject().activeInHierarchy()) return;
    everStarted_ = true;
    AI_Loop_Coroutine = StartRoutine(AI_Loop({}));
}

engine::Routine EnemyManager::AI_Loop(engine::Ref<EnemyScript> previous) {
    while (true) {
        // Crates are included in this count, so a group with just crates left passes here and ends
        // below, when no attacker is found.
        if (AliveEnemyCount() == 0) co_return;
        co_await engine::Seconds(engine::Random::Range(kTurnWaitMin, kTurnWaitMax));
        EnemyScript* attacker = RandomEnemyExcludingOne(previous.get());
        // The previous attacker is drawn again if no other is available, so a lone enemy keeps
        // attacking.
        if (!attacker) attacker = RandomEnemy();
        if (!attacker) co_return;
        engine::Transform* hero = Hero();
        // Too far away, for example 45 m against the limit of 40: the turn is dropped, and a new
        // wait and a new draw follow.
        if (hero && engine::Vec3::Distance(attacker->transform().position(), hero->position()) > kSendDistance)
            continue;
        // The enemy can be destroyed during the waits below, so a handle is kept instead of the
        // pointer. Both conditions also hold for a missing enemy; otherwise the loop would wait
        // forever.
        const engine::Ref<EnemyScript> sent(attacker);
        co_await engine::Until([sent] {
            const EnemyScript* e = sent.get();
            return !e || !e->isStunned;
        });
        if (!sent.get()) continue;
        sent.get()->isWaiting = false;
        sent.get()->SetAttack();
        co_await engine::Until([sent] {
            const EnemyScript* e = sent.get();
            return !e || !e->isPreparingAttack;
        });
        if (EnemyScript* e = sent.get()) e->SetRetreat();
        co_await engine::Seconds(engine::Random::Range(0.f, kAfterTurnMax));
        // The next turn is a new routine and this one ends right after starting it, so the turns
        // follow one another instead of overlapping.
        if (AliveEnemyCount() > 0) AI_Loop_Coroutine = StartRoutine(AI_Loop(sent));
        co_return;
    }
}

// Enemies count by being active and enabled, crates by their health. The result is also stored in
// aliveEnemyCount.
int32_t EnemyManager::AliveEnemyCount() {
    int32_t n = 0;
    for (const EnemyStruct& entry : allEnemies)
        if (const EnemyScript* e = entry.enemyScript.get(); e && e->isActiveAndEnabled()) ++n;
    for (const auto& crate : allBreakableObjects)
        if (const BreakableObject* b = crate.get(); b && b->currentHealth > 0) ++n;
    aliveEnemyCount = n;
    return n;
}

int32_t EnemyManager::AvailableEnemyCount() const {
    return static_cast<int32_t>(std::count_if(allEnemies.begin(), allEnemies.end(), [](const EnemyStruct& e) {
        return e.enemyAvailability && e.enemyScript.get();
    }));
}

bool EnemyManager::AnEnemyIsPreparingAttack() const {
    return std::any_of(allEnemies.begin(), allEnemies.end(), [](const EnemyStruct& e) {
        const EnemyScript* s = e.enemyScript.get();
        return s && s->isPreparingAttack;
    });
}

// Picks at random among the nearest living targets and tries to avoid the one already locked.
// enemyIndexes and enemyDistances run in parallel, and their indexes point into targetEnemies. If
// target 0 is dead, 1 is 6 m away and 2 is 2 m away, they hold {1, 2} and {6, 2}, and
// closetEnemies becomes {2, 1}.
EnemyScript* EnemyManager::ClosestEnemy(CombatScript* combatScript) {
    targetEnemies.clear();
    for (const EnemyStruct& entry : allEnemies)
        if (EnemyScript* e = entry.enemyScript.get()) targetEnemies.emplace_back(e);
    for (const auto& crate : allBreakableObjects)
        if (const BreakableObject* b = crate.get())
            if (EnemyScript* handle = b->enemyScript.get()) targetEnemies.emplace_back(handle);

    engine::Transform* hero = Hero(combatScript);
    const engine::Vec3 from = hero ? hero->position() : engine::Vec3::zero();
    enemyIndexes.clear();
    enemyDistances.clear();
    for (size_t i = 0; i < targetEnemies.size(); ++i) {
        EnemyScript* e = targetEnemies[i].get();
        if (!e || !Counts(*e)) continue;
        enemyIndexes.push_back(static_cast<int32_t>(i));
        enemyDistances.push_back(engine::Vec3::Distance(e->transform().position(), from));
    }
    if (enemyIndexes.empty()) return nullptr;

    closetEnemies.clear();
    std::vector<bool> taken(enemyIndexes.size(), false);
    // Takes the nearest entry not yet taken, up to three times: of distances 9, 2, 5 and 7 it
    // keeps 2, 5 and 7, so the target at 9 cannot be drawn.
    while (closetEnemies.size() < kNearestTaken && closetEnemies.size() < enemyIndexes.size()) {
        float best = std::numeric_limits<float>::infinity();
        currentMinDistanceIndex = -1;
        for (size_t j = 0; j < enemyIndexes.size(); ++j)
            if (!taken[j] && enemyDistances[j] < best) {
                best = enemyDistances[j];
                currentMinDistanceIndex = static_cast<int32_t>(j);
            }
        // An infinite or NaN distance is never below `best`; without this exit the loop would not
        // end once just such entries remain.
        if (currentMinDistanceIndex < 0) break;
        taken[static_cast<size_t>(currentMinDistanceIndex)] = true;
        closetEnemies.push_back(enemyIndexes[static_cast<size_t>(currentMinDistanceIndex)]);
    }

    const int count = static_cast<int>(closetEnemies.size());
    auto pick = [&] { return targetEnemies[static_cast<size_t>(closetEnemies[engine::Random::Range(0, count)])].get(); };
    EnemyScript* chosen = pick();
    // A single candidate could only repeat itself, so it is accepted even when locked. Otherwise
    // the draw is repeated while it hits the locked target, with 100 tries as the bound.
    if (count > 1 && combatScript) {
        const EnemyScript* locked = combatScript->lockedTarget.get();
        for (int tries = 0; chosen == locked && tries < 100; ++tries) chosen = pick();
    }
    return chosen;
}

// Unlike ClosestEnemy it skips crates, draws nothing at random and leaves the member lists alone.
// On equal distances the earlier entry wins. Without a hero, distances are measured from the world
// origin.
EnemyScript* EnemyManager::ClosestEnemyOnly() const {
    engine::Transform* hero = Hero();
    const engine::Vec3 from = hero ? hero->position() : engine::Vec3::zero();
    EnemyScript* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const EnemyStruct& entry : allEnemies) {
        EnemyScript* e = entry.enemyScript.get();
        if (!e || e->GetComponent<BreakableObject>() || e->currentHealth <= 0.f) continue;
        const float d = engine::Vec3::Distance(e->transform().position(), from);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
        }
    }
    return best;
}

EnemyScript* EnemyManager::RandomEnemyExcludingOne(const EnemyScript* exclude) const {
    std::vector<EnemyScript*> pool;
    for (const EnemyStruct& entry : allEnemies)
        if (EnemyScript* e = entry.enemyScript.get(); e && entry.enemyAvailability && e != exclude) pool.push_back(e);
    // Must come before the draw, which needs at least one entry to index.
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

EnemyScript* EnemyManager::RandomEnemy() const { return RandomEnemyExcludingOne(nullptr); }

void EnemyManager::SetEnemyAvailiability(EnemyScript* enemy, bool state) {
    for (EnemyStruct& entry : allEnemies)
        if (entry.enemyScript.get() == enemy) entry.enemyAvailability = state;
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    CombatScript* combat = pm ? pm->combatScript.get() : nullptr;
    Game::Combat::EnemyDetection* probe = combat ? combat->enemyDetection.get() : nullptr;
    if (!probe && enemy) probe = enemy->enemyDetection.get();
    // The current target is dropped whether `state` is true or false, but just when it is this
    // enemy. The hero's detection is preferred; the enemy's own reference serves when there is
    // none.
    if (probe && probe->CurrentTarget() == enemy) probe->SetCurrentTarget(nullptr);
}

void EnemyManager::ResetAllEnemies() {
    // Dead enemies are left as they are.
    for (const auto& ref : enemies)
        if (EnemyScript* e = ref.get(); e && e->currentHealth > 0.f) e->ResetEnemyOnSwap();
}

}  // namespace Game::Enemy
