// The group of one arena fight: its enemies (EnemyScript children) and its
// breakable targets. Its scheduler sends one enemy at a time to attack, and
// the hero's CombatScript chooses its targets among the group.
//
// SETAI rebuilds the roll from the active children and restarts the
// scheduler from its first wait; every hit on an enemy, every enemy enable
// and disable and the 40 m check call it. Rolls and lists hold weak handles,
// so a destroyed enemy or crate reads as none. Distances are measured from
// the hero's current CombatScript (PlayerManager), else from the
// CombatScript asking. Random draws go through the engine's seeded random.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/enemy/arena/EnemyStruct.h"

namespace Game::Combat {
class CombatScript;
}

namespace Game::Enemy {

class BreakableObject;
class EnemyScript;

class EnemyManager : public engine::Behaviour {
public:
    static constexpr float kTurnWaitMin = 0.25f, kTurnWaitMax = 0.5f;  // s before a turn
    static constexpr float kAfterTurnMax = 0.5f;                       // s after one
    static constexpr float kSendDistance = 40.f;                       // m

    std::vector<engine::Ref<EnemyScript>> enemies;
    std::vector<EnemyStruct> allEnemies;
    std::vector<engine::Ref<BreakableObject>> allBreakableObjects;
    std::vector<int32_t> enemyIndexes;
    std::vector<float> enemyDistances;
    std::vector<int32_t> closetEnemies;
    std::vector<engine::Ref<EnemyScript>> targetEnemies;
    int32_t currentMinDistanceIndex = 0;
    engine::RoutineHandle AI_Loop_Coroutine;
    int32_t aliveEnemyCount = 0;
    bool SetOnce = false;  // unread

    void SETAI();
    void StartAI();
    int32_t AliveEnemyCount();
    int32_t AvailableEnemyCount() const;
    bool AnEnemyIsPreparingAttack() const;
    EnemyScript* ClosestEnemy(Game::Combat::CombatScript* combatScript);
    EnemyScript* ClosestEnemyOnly() const;
    EnemyScript* RandomEnemy() const;
    EnemyScript* RandomEnemyExcludingOne(const EnemyScript* exclude) const;
    void SetEnemyAvailiability(EnemyScript* enemy, bool state);
    void ResetAllEnemies();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnDisable() override;

private:
    engine::Routine AI_Loop(engine::Ref<EnemyScript> previous);
    // Where distances are measured from; null without a hero.
    engine::Transform* Hero(Game::Combat::CombatScript* asking = nullptr) const;
    bool everStarted_ = false;
};

}  // namespace Game::Enemy
