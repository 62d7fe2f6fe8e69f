/*
 * Turns clips into bone and property values in stages. ClipBindings resolves paths to indices, and
 * PoseBuffer slots use those same indices, so a buffer must be sized from the bindings it is used
 * with. BlendWeights and ClipTime supply weights and times for Add, and FillRest must run before
 * Blend or Write, because Add leaves positions and properties as weighted sums. A slot still at
 * zero weight is unclaimed, and Write leaves its target alone.
 */
#include "engine/anim/clips/ClipPose.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/anim/clips/AnimatedProperty.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/skeleton/Ik.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

// --- bindings ------------------------------------------------------------------

void ClipBindings::Add(const AnimationClip& clip, Transform& root, const ClipBindings* previous) {
    // Clips are keyed by address, so adding one again does nothing, even if the hierarchy has
    // changed since.
    if (clips_.count(&clip)) return;
    const std::string& owner = root.gameObject().name;
    ClipBinding cb;
    for (const BoneCurves& bc : clip.bones) {
        auto it = bonePaths_.find(bc.path);
        if (it != bonePaths_.end()) {
            cb.bones.push_back(it->second);
            continue;
        }
        // A path that finds no transform still gets an entry, with an empty target, so indices
        // stay aligned with clip.bones and later clips do not search for it again.
        BoneBinding b{bc.path, {}, {}, {}, {}};
        Transform* t = bc.path.empty() ? &root : root.Find(bc.path);
        if (!t) {
            Log::Once("anim.bone." + owner + "." + bc.path, "'{}': clip '{}' drives '{}', which is not there", owner,
                      clip.name, bc.path);
        } else {
            b.target = Ref<Transform>(t);
            b.restPosition = t->localPosition();
            b.restRotation = t->localRotation();
            // The transform may already hold an animated pose, and missing channels would then
            // fall back to that, so a rest pose recorded earlier for the same transform wins.
            if (previous) {
                for (const BoneBinding& ob : previous->bones)
                    if (ob.path == bc.path && ob.target.get() == t) {
                        b.restPosition = ob.restPosition;
                        b.restRotation = ob.restRotation;
                    }
            }
            b.restEuler = b.restRotation.eulerAngles();
        }
        bones.push_back(std::move(b));
        cb.bones.push_back(bonePaths_[bc.path] = int(bones.size() - 1));
    }
    for (const PropertyCurve& pc : clip.properties) {
        std::string key = pc.path + "|" + pc.property;
        auto it = propKeys_.find(key);
        if (it != propKeys_.end()) {
            cb.properties.push_back(it->second);
            continue;
        }
        const AnimatedProperty* prop = AnimatedProperties::Find(pc.property);
        Transform* t = pc.path.empty() ? &root : root.Find(pc.path);
        // The -1 keeps the list parallel to clip.properties. As the key is not stored, a later
        // clip that uses the same property tries to resolve it again.
        if (!prop || !t || int(pc.channels.size()) < prop->channels) {
            Log::Once("anim.prop." + owner + "." + key, "'{}': clip '{}' property '{}' on '{}' does not resolve", owner,
                      clip.name, pc.property, pc.path);
            cb.properties.push_back(-1);
            continue;
        }
        properties.push_back(PropertyBinding{pc.path, pc.property, prop, Ref<GameObject>(&t->gameObject())});
        cb.properties.push_back(propKeys_[key] = int(properties.size() - 1));
    }
    clips_[&clip] = std::move(cb);
}

const ClipBinding* ClipBindings::Find(const AnimationClip& clip) const {
    auto it = clips_.find(&clip);
    return it == clips_.end() ? nullptr : &it->second;
}

// --- blend trees and times ---------------------------------------------------------

void BlendWeights(const AnimatorState& s, float x, float y, std::vector<float>& w) {
    const size_t n = s.children.size();
    w.assign(n, 0.f);
    if (n == 0) return;
    if (n == 1 || s.motion == MotionKind::Clip) {
        w[0] = 1.f;
        return;
    }
    // Children at distances 1 and 2 get raw weights 1 and 0.25, which divided by their sum 1.25
    // become 0.8 and 0.2.
    if (s.motion == MotionKind::Blend2D) {
        float sum = 0.f;
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = s.children[i].position - Vec2(x, y);
            float d2 = d.x * d.x + d.y * d.y;
            // Also keeps the division below away from zero. The fill clears raw values already
            // stored for earlier children.
            if (d2 < 1e-8f) {
                std::fill(w.begin(), w.end(), 0.f);
                w[i] = 1.f;
                return;
            }
            sum += w[i] = 1.f / d2;
        }
        for (float& v : w) v /= sum;
        return;
    }
    // Sorting indices instead of children lets the weights land in the state's own child order.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return s.children[a].threshold < s.children[b].threshold; });
    if (x <= s.children[order.front()].threshold) {
        w[order.front()] = 1.f;
        return;
    }
    // With thresholds 0, 2 and 6, x = 3 falls in the second pair: t = (3 - 2) / 4 = 0.25, giving
    // 0, 0.75 and 0.25. If two children share a threshold, an x exactly on it picks the earlier
    // one and an x just above moves on to the later.
    for (size_t k = 0; k + 1 < n; ++k) {
        float lo = s.children[order[k]].threshold, hi = s.children[order[k + 1]].threshold;
        if (x <= hi) {
            float t = hi > lo ? (x - lo) / (hi - lo) : 1.f;
            w[order[k]] = 1.f - t;
            w[order[k + 1]] = t;
            return;
        }
    }
    w[order.back()] = 1.f;
}

// Needs a weight and a resolved clip for each child. Lengths 1 and 2 at weights 0.75 and 0.25 give
// 1.25 seconds.
float StateLength(const AnimatorState& s, const std::vector<float>& w) {
    if (s.children.empty()) return 1.f;
    float len = 0.f;
    for (size_t i = 0; i < s.children.size(); ++i) len += w[i] * s.children[i].resolved->length;
    return len > 0.f ? len : 1.f;
}

bool StateLoops(const AnimatorState& s) {
    if (s.loop) return *s.loop;
    return !s.children.empty() && s.children[0].resolved->loop;
}

// For a 2 second clip, t = 1.25 gives 0.5 when looping and 2 when not.
float ClipTime(const AnimationClip& clip, float t, bool loop) {
    return (loop ? Mathf::Repeat(t, 1.f) : Mathf::Clamp01(t)) * clip.length;
}

// --- pose buffer ---------------------------------------------------------------------

PoseBuffer::PoseBuffer(size_t bones, size_t properties) : bones_(bones), props_(properties) {}

void PoseBuffer::Add(const AnimationClip& clip, const ClipBinding& binding, float t, float w,
                     const std::vector<BoneBinding>& bones) {
    if (w <= 0.f) return;
    for (size_t j = 0; j < clip.bones.size() && j < binding.bones.size(); ++j) {
        int id = binding.bones[j];
        if (id < 0) continue;
        const BoneCurves& bc = clip.bones[j];
        const BoneBinding& rest = bones[size_t(id)];
        Bone& b = bones_[size_t(id)];
        if (bc.hasPosition) {
            // Starting from rest lets a clip with just a y curve keep the bone's rest x and z.
            Vec3 p = rest.restPosition;
            for (int k = 0; k < 3; ++k)
                if (bc.position[size_t(k)].length() > 0) p[k] = bc.position[size_t(k)].Evaluate(t);
            b.pos += p * w;
            b.wp += w;
        }
        if (bc.hasRotation) {
            Vec3 e = rest.restEuler;
            for (int k = 0; k < 3; ++k)
                if (bc.euler[size_t(k)].length() > 0) e[k] = bc.euler[size_t(k)].Evaluate(t);
            Quat q = Quat::Euler(e);
            // The share w / (wr + w) keeps a running weighted average: clips at 0.5, 0.25 and 0.25
            // enter at 1, 1/3 and 1/4. The first replaces b.rot outright, as the slot holds no
            // pose yet.
            b.rot = b.wr <= 0.f ? q : Quat::Lerp(b.rot, q, w / (b.wr + w));
            b.wr += w;
        }
    }
    for (size_t j = 0; j < clip.properties.size() && j < binding.properties.size(); ++j) {
        int id = binding.properties[j];
        if (id < 0) continue;
        const PropertyCurve& pc = clip.properties[j];
        Prop& p = props_[size_t(id)];
        for (size_t k = 0; k < pc.channels.size() && k < 4; ++k) p.v[k] += pc.channels[k].Evaluate(t) * w;
        p.w += w;
    }
}

void PoseBuffer::FillRest(const std::vector<BoneBinding>& bones) {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        if (b.wp > 0.f) {
            // A total of 0.6 is topped up with 0.4 of the rest position, while a total of 1.6 is
            // divided back to an average.
            b.pos = b.wp >= 1.f ? b.pos / b.wp : b.pos + bones[i].restPosition * (1.f - b.wp);
            b.wp = 1.f;
        }
        if (b.wr > 0.f) {
            // The rotation is already an average, so it needs correcting just for a shortfall in
            // weight.
            if (b.wr < 1.f) b.rot = Quat::Lerp(b.rot, bones[i].restRotation, 1.f - b.wr);
            b.wr = 1.f;
        }
    }
    for (Prop& p : props_) {
        // Properties have no recorded rest value, so a partial total is scaled up: 2 added at
        // weight 0.5 is stored as 1 and comes back as 2.
        if (p.w <= 0.f) continue;
        for (float& v : p.v) v /= p.w;
        p.w = 1.f;
    }
}

void PoseBuffer::Blend(const PoseBuffer& layer, float weight, const std::vector<char>& mask,
                       const std::vector<BoneBinding>& bones, const std::vector<PropertyBinding>& properties) {
    // Expects `layer` to have been through FillRest and to share these bindings, since slots match
    // by index. The mask does not affect properties.
    weight = Mathf::Clamp01(weight);
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (!mask.empty() && !mask[i]) continue;
        const Bone& l = layer.bones_[i];
        Bone& o = bones_[i];
        Transform* t = bones[i].target.get();
        if (l.wp > 0.f) {
            // The base is what this buffer already holds, else the live transform. With the target
            // gone, the layer's own value stands in and comes through unchanged.
            Vec3 base = o.wp > 0.f ? o.pos : (t ? t->localPosition() : l.pos);
            o.pos = Vec3::Lerp(base, l.pos, weight);
            o.wp = 1.f;
        }
        if (l.wr > 0.f) {
            Quat base = o.wr > 0.f ? o.rot : (t ? t->localRotation() : l.rot);
            o.rot = Quat::Lerp(base, l.rot, weight);
            o.wr = 1.f;
        }
    }
    for (size_t i = 0; i < props_.size(); ++i) {
        const Prop& l = layer.props_[i];
        Prop& o = props_[i];
        if (l.w <= 0.f) continue;
        std::array<float, 4> base = o.v;
        if (o.w <= 0.f) {
            const PropertyBinding& pb = properties[i];
            GameObject* g = pb.target.get();
            if (!g || !pb.prop->read(*g, base.data())) base = l.v;
        }
        for (size_t k = 0; k < 4; ++k) o.v[k] = base[k] + (l.v[k] - base[k]) * weight;
        o.w = 1.f;
    }
}

void PoseBuffer::Write(const std::vector<BoneBinding>& bones, const std::vector<PropertyBinding>& properties) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones[i].target.get();
        if (!t) continue;
        if (bones_[i].wp > 0.f) t->SetLocalPosition(bones_[i].pos);
        if (bones_[i].wr > 0.f) t->SetLocalRotation(bones_[i].rot);
    }
    for (size_t i = 0; i < props_.size(); ++i) {
        if (props_[i].w <= 0.f) continue;
        // Resolved again at each write, because an earlier write may have run code that destroys
        // the object.
        if (GameObject* g = properties[i].target.get(); g && !g->IsPendingDestroy()) properties[i].prop->write(*g, props_[i].v.data());
    }
}

// --- IK goals --------------------------------------------------------------------------

void SolveGoals(Animator& a, const IkGoals& goals) {
    struct Limb {
        HumanBone upper, lower, end;
    };
    // Must stay in the order of AvatarIKGoal, because one index selects both goal and limb.
    static constexpr Limb kLimbs[] = {
        {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
        {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
        {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
        {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
    };
    for (size_t g = 0; g < 4; ++g) {
        const IkGoal& goal = goals.goals[g];
        if (goal.positionWeight <= 0.f && goal.rotationWeight <= 0.f) continue;
        Transform* up = a.GetBoneTransform(kLimbs[g].upper);
        Transform* mid = a.GetBoneTransform(kLimbs[g].lower);
        Transform* end = a.GetBoneTransform(kLimbs[g].end);
        if (!up || !mid || !end) continue;
        const IkHint& hint = goals.hints[g];  // hints share the goals' order
        if (goal.positionWeight > 0.f)
            Ik::SolveTwoBone(*up, *mid, *end, goal.position, goal.positionWeight,
                             hint.weight > 0.f ? std::optional<Vec3>(hint.position) : std::nullopt, hint.weight);
        // Comes after the position solve, which turns the parent bones and carries the end bone
        // with them.
        if (goal.rotationWeight > 0.f) end->SetRotation(Quat::Slerp(end->rotation(), goal.rotation, goal.rotationWeight));
    }
    if (goals.lookAt.weight > 0.f) {
        Transform* body = a.GetBoneTransform(HumanBone::Chest);
        Ik::SolveLookAt(body, a.GetBoneTransform(HumanBone::Head), goals.lookAt, a.transform().forward());
    }
}

}  // namespace engine
