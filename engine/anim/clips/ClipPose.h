// Posing helpers shared by the animator, ClipSampler and SimpleClipPlayer:
// binding a clip's paths under a root, blend-tree weights, clip times, and a
// pose buffer that accumulates weighted clips and writes bones and
// properties. Internal to engine/anim.
#pragma once

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/Object.h"
#include "engine/math/Quat.h"

namespace engine {

class Animator;
class GameObject;
class Transform;
struct AnimatedProperty;
struct IkGoals;

struct BoneBinding {
    std::string path;
    Ref<Transform> target;
    Vec3 restPosition, restEuler;  // the pose at binding: channels a clip lacks
    Quat restRotation;
};

struct PropertyBinding {
    std::string path, property;
    const AnimatedProperty* prop = nullptr;
    Ref<GameObject> target;
};

struct ClipBinding {
    std::vector<int> bones;       // per clip bone entry: binding index or -1
    std::vector<int> properties;  // per property curve: binding index or -1
};

class ClipBindings {
public:
    // Binds a clip's paths under `root` once; bones known to `previous` (same
    // path, same transform) keep their rest pose. Unresolved paths log once.
    void Add(const AnimationClip& clip, Transform& root, const ClipBindings* previous = nullptr);
    const ClipBinding* Find(const AnimationClip& clip) const;

    std::vector<BoneBinding> bones;
    std::vector<PropertyBinding> properties;

private:
    std::unordered_map<const AnimationClip*, ClipBinding> clips_;
    std::unordered_map<std::string, int> bonePaths_, propKeys_;
};

// Blend-tree weights of a state's children (sum 1; a plain clip gets 1).
// 1D: between the two thresholds around `x`, clamped at the ends; 2D: by
// inverse squared distance to (x, y), an exact position taking all.
void BlendWeights(const AnimatorState& state, float x, float y, std::vector<float>& out);
// Seconds of one play at speed 1: the children's lengths by weight (1 without a clip).
float StateLength(const AnimatorState& state, const std::vector<float>& weights);
bool StateLoops(const AnimatorState& state);
// Clip seconds at a state's normalised time (looping wraps, others hold the end).
float ClipTime(const AnimationClip& clip, float normalizedTime, bool loop);

class PoseBuffer {
public:
    PoseBuffer(size_t bones, size_t properties);
    void Add(const AnimationClip& clip, const ClipBinding& binding, float clipTime, float weight,
             const std::vector<BoneBinding>& bones);
    // Weight the clips left unclaimed goes to the rest pose.
    void FillRest(const std::vector<BoneBinding>& bones);
    // Lays `layer` over this buffer by `weight` on the masked bones (empty mask: all).
    void Blend(const PoseBuffer& layer, float weight, const std::vector<char>& mask,
               const std::vector<BoneBinding>& bones, const std::vector<PropertyBinding>& properties);
    void Write(const std::vector<BoneBinding>& bones, const std::vector<PropertyBinding>& properties) const;

private:
    struct Bone {
        Vec3 pos;
        Quat rot;
        float wp = 0.f, wr = 0.f;
    };
    struct Prop {
        std::array<float, 4> v{};
        float w = 0.f;
    };
    std::vector<Bone> bones_;
    std::vector<Prop> props_;
};

// Solves the hand, foot and look-at goals on the animator's humanoid bones.
void SolveGoals(Animator& animator, const IkGoals& goals);

}  // namespace engine
