/*
 * Copies the hero's stats into the health, defence and fly-sprint fields, which keep their old
 * values until UpdateStats runs again.
 */
#include "game/character/Player.h"

#include "game/combat/EntityManager.h"

namespace Game::Character {

using Stats::StatsList;

void Player::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    stats.Init();
    // Needs stats.Init first, since every value copied here is read from stats.
    UpdateStats(true);
    const float max = stats.GetPlayerStat(StatsList::Health);
    Health.Setup(max > 0.f ? max : Health.Max, max);
    Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
    Combat::EntityManager::Instance().RegisterPlayer(this);
}

bool Player::CheckDrowning() {
    ++checkDrowningCalls;
    return IsDrowning;
}

void Player::UpdateStats(bool resetCurrent) {
    // Hands the current health back with the new maximum, so an upgrade alone does not refill it.
    // The Setup without arguments fills health to the maximum, so it has to come after the new one
    // is set.
    Health.Setup(Health.Current, stats.GetPlayerStat(StatsList::Health));
    if (resetCurrent) Health.Setup();
    Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
    StaminaPerFlySprint = stats.GetPlayerStat(StatsList::SuperFlySprintStaminaCost);
    Defence.SetValue(DamageType::Bullet, stats.GetPlayerStat(StatsList::BulletsDefence));
    Defence.SetValue(DamageType::Energy, stats.GetPlayerStat(StatsList::EnergyDefence));
    Defence.SetValue(DamageType::Explosion, stats.GetPlayerStat(StatsList::ExplosionsDefence));
    stats.UpdateStats(resetCurrent);
}

}  // namespace Game::Character
