// The game scene's combat pieces: the blood and sparks hit effects with the
// pooled blood splats, the explosion that hitfx spawns, the upgrade table
// with its level requirements, and the hidden upgrade screen the HUD opens.
#pragma once

#include <memory>

#include "game/character/stats/StatsList.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kBloodEffectObject = "BloodHitEffect";
inline constexpr const char* kSparksEffectObject = "SparksHitEffect";
inline constexpr const char* kHitExplosionTemplate = "HitExplosion";
inline constexpr const char* kUpgradeScreenObject = "UpgradeScreen";
inline constexpr const char* kUpgradeManagerObject = "UpgradeManager";

void AddCombatContent(engine::Scene& scene);

// The values of every stat at levels 0 to 5 (one shared table for the run).
std::shared_ptr<Game::Character::Stats::UpgradeList> GameUpgradeList();
// The player level needed for each stat level.
const std::vector<int32_t>& GameLevelPerStatLevel();

// The hidden screen: seven tabs, a row per stat. Built by AddCombatContent.
engine::GameObject& AddUpgradeScreen();

}  // namespace content
