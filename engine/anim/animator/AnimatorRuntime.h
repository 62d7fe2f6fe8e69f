// The live state of an animator's bound controller: parameter values, each
// layer's playing states and transition, bone and property bindings, and the
// per-state behaviour instances. Internal to engine/anim.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/clips/ClipPose.h"
#include "engine/core/objects/Object.h"

namespace engine {

struct Animator::Runtime {
    using Param = AnimatorParameterValue;
    struct Playing {
        int state = -1;
        float time = 0.f, prevTime = 0.f;  // normalised
        bool fresh = true;         // not advanced yet since it started
        bool fromStart = false;    // the last advance began at the start: its window includes it
    };
    struct Request {
        bool valid = false;
        int state = -1;
        float time = 0.f;
        float duration = 0.f;
        bool fixed = true, fade = false;
    };
    struct Layer {
        Playing current, next;
        int transition = -1;  // index in the layer's list; -2 for a cross-fade
        float transitionDuration = 0.f, transitionElapsed = 0.f;  // seconds
        bool enterPending = true;  // the default state's OnStateEnter is due
        Request request;
        float weight = 1.f;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> stateBehaviours;
        std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> groupBehaviours;
        std::vector<char> mask;  // per bone binding; empty: every bone
    };
    std::vector<Param> params;
    std::vector<Layer> layers;
    ClipBindings bind;
    std::unordered_map<int, int> paramById;  // StringToHash(name) -> slot
};

}  // namespace engine
