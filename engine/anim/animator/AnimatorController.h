// Animator controllers: parameters, layers of states and transitions, made in
// C++ or read from a JSON text asset in data/anim/ (format in
// data/anim/README.md). An override controller is the same document with
// "base" naming another controller and "overrides" mapping clip names.
//
// Controller files are outside input. Only registered clips and behaviours
// resolve; an unknown clip, behaviour, state or parameter, a wrong kind of
// value or a malformed file logs one line naming the file and the field, and
// the controller is used without that piece (a state without its clip, a
// transition dropped). A file that does not parse gives no controller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/clips/AnimationClip.h"

namespace engine {

// The id of a parameter, state, tag or layer-qualified state name.
int StringToHash(std::string_view text);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    std::string parameter;
    float threshold = 0.f;
    int parameterIndex = -1;  // set by Finish
};

struct BlendChild {
    std::string clip;
    float threshold = 0.f;  // 1D
    Vec2 position;          // 2D
    std::shared_ptr<const AnimationClip> resolved;
};

enum class MotionKind { None, Clip, Blend1D, Blend2D };

struct AnimatorState {
    std::string name;
    std::string tag;
    MotionKind motion = MotionKind::None;
    std::vector<BlendChild> children;  // one for a plain clip
    std::string blendParameter, blendParameterY;
    float speed = 1.f;
    std::string speedParameter;  // optional float multiplying `speed`
    std::optional<bool> loop;    // unset: the (first) clip's own flag
    bool rootMotion = true;      // the clips' root motion counts
    std::vector<std::string> behaviours;
    std::string group;  // an optional sub-machine (OnStateMachineEnter/Exit)

    // Set by Finish: hashes, and parameter slots (-1: none).
    int nameHash = 0, tagHash = 0, fullPathHash = 0;
    int speedIndex = -1, blendIndex = -1, blendIndexY = -1;
};

struct AnimatorTransition {
    int from = -1;  // state index, -1 for "Any"
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    float duration = 0.f;
    bool fixedDuration = true;  // duration in seconds, else in the source state's lengths
    float offset = 0.f;         // the destination's starting normalised time
    bool canTransitionToSelf = false;  // "Any" transitions only
};

struct StateGroup {
    std::string name;
    std::vector<std::string> behaviours;
};

// Layers override the ones below them by their weight, on the bones of their
// mask.
struct AnimatorLayer {
    std::string name = "Base Layer";
    float weight = 1.f;  // the base layer always counts fully
    bool ikPass = false;
    // Bone names the layer drives (each with everything below it); empty: all.
    std::vector<std::string> mask;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // "Any" ones first in list order, then per state
    std::vector<StateGroup> groups;
    int defaultState = 0;

    int FindState(std::string_view name) const;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    // Hashes, resolved clips, parameter slots and list order; logs (under
    // `source`) and drops what does not resolve. An animator given an
    // unfinished controller finishes a copy of it.
    void Finish(const std::string& source = "");
    bool finished() const { return finished_; }

    // A copy with clips swapped by name (an override controller).
    std::shared_ptr<AnimatorController> WithOverrides(const std::unordered_map<std::string, std::string>& clips) const;

    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;

    // Parses a document; `source` names it in log lines. Null when it does
    // not parse or names an unknown base.
    static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& source);
    // Loads "anim/Humanoid" from the data folder once (cached, misses too).
    static std::shared_ptr<const AnimatorController> Load(const std::string& asset);

private:
    bool finished_ = false;
};

}  // namespace engine
