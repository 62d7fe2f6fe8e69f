// The second traffic layer's walkers: the humanoid rig (bones under
// "metarig", its ragdoll parts kinematic and their colliders off until the
// walker dies), an upright capsule on a rigid body moved by the walk clip's
// root motion, the animator data/anim/AmbientWalker.json, a planning
// navigation agent, the mover and brain (ThirdPersonCharacter,
// AICharacterControl with findHeroRadius 6 m), the death and hands-up
// sounds, the customer marker and the despawner of a walker.
#pragma once

#include <array>

namespace content {

inline constexpr const char* kAmbientWalkerAnimator = "anim/AmbientWalker";
inline constexpr std::array<const char*, 4> kAmbientWalkerTemplates = {"AmbientWalkerA", "AmbientWalkerB",
                                                                       "AmbientWalkerC", "AmbientWalkerD"};
inline constexpr float kAmbientFindHeroRadius = 6.f;  // m

// Registers the four walker templates (once).
void RegisterAmbientWalkerTemplates();

}  // namespace content
