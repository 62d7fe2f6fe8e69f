// The hero's props (one per hero, on the hero). So far only the rig animator
// that the frying-pan power switches on.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"

class CharacterPropsController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> metarigAnimator;
};
