// A hero's body controller standing on the ground, for tests of what only a
// grounded hero that is doing nothing else may start (a power skill: the
// body's CanDoAnything). The animator gets a controller whose "OnGround"
// starts true, with the skill flags, the melee triggers and the skill
// states' parameters; the body reads it as its main animator.
#pragma once

#include <memory>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/GameObject.h"
#include "game/character/movement/AnimationController.h"

namespace test {

inline std::shared_ptr<const engine::AnimatorController> GroundedFlags() {
    static auto c = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"OnGround","type":"bool","default":true},)"
        R"({"name":"PowerSkill","type":"bool"},{"name":"Barrel Skill","type":"bool"},)"
        R"({"name":"InstantSnapMove","type":"bool"},{"name":"IndexSkill","type":"int"},)"
        R"({"name":"SubPower","type":"trigger"},{"name":"StopPower","type":"trigger"},)"
        R"({"name":"AirPunch","type":"trigger"},{"name":"AirKick3","type":"trigger"},)"
        R"({"name":"DualPunch","type":"trigger"},{"name":"ZombieSlap","type":"trigger"},)"
        R"({"name":"GroundPunch","type":"trigger"},{"name":"Dodge","type":"trigger"},{"name":"Hit","type":"trigger"}],)"
        R"("layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
        "grounded body");
    return c;
}

// Adds (or reuses) the body on `hero`, reading `anim`.
inline Game::Character::CharacterController::AnimationController& AddGroundedBody(engine::GameObject& hero,
                                                                                  engine::Animator& anim) {
    using Game::Character::CharacterController::AnimationController;
    anim.SetController(GroundedFlags());
    AnimationController* body = hero.GetComponent<AnimationController>();
    if (!body) body = hero.AddComponent<AnimationController>();
    body->MainAnimator = engine::Ref<engine::Animator>(&anim);
    body->GenerateAnimatorHashes();
    body->AnimOnGround = true;
    return *body;
}

}  // namespace test
