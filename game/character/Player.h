// The user's hero as the damage and stats code sees it: a HitEntity that
// owns the hero's StatsManager and re-reads its stats at initialisation and
// after every upgrade. Its movement, stamina spending and input come with
// the hero's own step.
#pragma once

#include "game/character/Human.h"
#include "game/character/StatsManager.h"

namespace Game::Character {

class Player : public Human {
public:
    // What the body controller reads of the player's own step (seams until
    // that step lands): flying is the default move state Fly; CheckDrowning
    // is counted in `checkDrowningCalls` and drowns no one yet.
    bool IsFlying() const { return flyingMoveState; }
    bool CheckDrowning();
    bool flyingMoveState = false;
    int checkDrowningCalls = 0;

    float StaminaPerFlySprint = 0.4f;  // per second
    Stats::StatsManager stats;

    // The entity's step, then the stats and health from the upgrade table;
    // registers as the player.
    void Initialization(bool setUpHealth) override;
    // Health maximum and regeneration, fly-sprint cost and defences from the
    // stats (health full when resetCurrent), then the stamina.
    void UpdateStats(bool resetCurrent);
};

}  // namespace Game::Character
