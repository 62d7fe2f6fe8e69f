// The ragdolls of the gadget and frying-pan deaths, which the death
// manager's rows hand out for those kinds of last hit: a pedestrian's
// ragdoll wearing all five captured looks (fire, net, balloon, bubble, and
// none for the frying pan) of which its EffectDifferentiator shows the one of
// the death. A balloon or bubble death leaves its balloon or bubble behind
// in the street when the ragdoll goes back to its pool.
#pragma once

namespace content {

inline constexpr const char* kNetRagdollTemplate = "NetRagdoll";
inline constexpr const char* kBallonRagdollTemplate = "BallonRagdoll";
inline constexpr const char* kBubbleRagdollTemplate = "BubbleRagdoll";
inline constexpr const char* kFrypanRagdollTemplate = "FrypanRagdoll";

void RegisterGadgetRagdolls();

}  // namespace content
