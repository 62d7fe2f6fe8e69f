// The melee fight's clips and states: the hero's attack chain, ground punch,
// dodge and hit reaction (added to the hero's controller), and the arena
// enemy's punch, reactions and deaths (data/anim/ArenaEnemy.json).
#pragma once

namespace engine {
class AnimatorController;
}

namespace content {

inline constexpr const char* kArenaEnemyAnimator = "anim/ArenaEnemy";
inline constexpr float kEnemyPunchLength = 0.7f;  // s
inline constexpr float kEnemyPunchHit = 0.35f;    // s into the punch: HitEvent

void RegisterMeleeClips();
// Adds the melee triggers and states to the hero's controller (before Finish).
void AddHeroMeleeStates(engine::AnimatorController& c);

}  // namespace content
