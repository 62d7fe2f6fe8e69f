// The hero's clips: the humanoid's locomotion with the hero's own events
// (footsteps on the ground clips) and its rig root held at rest, so the
// animator writes "metarig" every frame after the player's step has reset
// its world rotation. data/anim/Hero.json plays them over the humanoid's
// controller. Safe to call more than once.
#pragma once

namespace content {

void RegisterHeroClips();

}  // namespace content
