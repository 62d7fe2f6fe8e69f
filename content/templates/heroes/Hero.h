// The hero: the humanoid body with the Player on top (its tuning, the
// anti-tunnelling ray, the initializer, the character-sensor trigger, the
// water effects), coloured pieces on its bones; its ragdoll, built from the
// same bone names with its parts on layer 12; the ragdoll's wake-up; and
// the blasts of a superhero landing and of a ground smash. The second hero
// is the same body in other colours, with its own ragdoll; a blast-burnt
// ragdoll is the death by explosion's.

#pragma once

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kHeroTemplate = "Hero";
inline constexpr const char* kHeroRagdollTemplate = "HeroRagdoll";
inline constexpr const char* kHeroTwoRagdollTemplate = "HeroTwoRagdoll";
inline constexpr const char* kBurntRagdollTemplate = "HeroBurntRagdoll";
inline constexpr const char* kHeroWakeUpTemplate = "HeroRagdollWakeUper";
inline constexpr const char* kLandingExplosionTemplate = "HeroLandingExplosion";
inline constexpr const char* kSmashExplosionTemplate = "HeroSmashExplosion";
inline constexpr int kRagdollLayer = 12;  // "SmallDynamic", which the hero's own collisions ignore

// Registers the templates (once; safe to call again).
void RegisterHeroTemplates();

// Builds the second hero's body into `root` (the scene dresses it further).
void BuildHeroTwo(engine::GameObject& root);

}  // namespace content
