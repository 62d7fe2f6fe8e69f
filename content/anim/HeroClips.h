// The hero's clips: the humanoid's locomotion with the hero's own events
// (footsteps on the ground clips) and its rig root held at rest, so the
// animator writes "metarig" every frame after the player's step has reset
// its world rotation; and the ground smash, whose event sets off the smash
// blast. data/anim/Hero.json plays them over the humanoid's controller;
// HeroController() adds the "Smash" state ("DoSmash" from any state, back to
// "Grounded" at its end). Safe to call more than once.
#pragma once

#include <memory>

namespace engine {
class AnimatorController;
}

namespace content {

inline constexpr const char* kHeroSmashState = "Smash";

void RegisterHeroClips();
// The hero's controller (made once), null without data/anim/Hero.json.
std::shared_ptr<const engine::AnimatorController> HeroController();

}  // namespace content
