// Position, rotation and scale of a game object, relative to its parent, and
// the parent/child hierarchy (children are owned by their GameObject).
// Axes: x right, y up, z forward; Euler angles in degrees, read back in
// [0, 360), applied yaw outermost (see Quat.h).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Quat.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform() = default;
    // A copy takes the pose, never the source's place in the moved list.
    Transform(const Transform& o)
        : Component(o),
          localPosition_(o.localPosition_),
          localRotation_(o.localRotation_),
          localScale_(o.localScale_),
          stamp_(o.stamp_) {}
    ~Transform() override;

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::Euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(Vec3 p);
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(Vec3 p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void SetForward(Vec3 f) { SetRotation(Quat::LookRotation(f)); }

    Transform* parent() const;
    // worldPositionStays keeps the world pose; otherwise the local values stay.
    // Null makes it a root of its scene. Parenting under a descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    // Child by name or slash path ("a/b c"), inactive children included.
    Transform* Find(std::string_view path) const;
    // True for itself and for any descendant of `ancestor`.
    bool IsChildOf(const Transform& ancestor) const;
    void DetachChildren();

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const;  // rotation only
    Vec3 InverseTransformDirection(Vec3 d) const;
    Vec3 TransformVector(Vec3 v) const;  // rotation and scale
    Vec3 InverseTransformVector(Vec3 v) const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulers, Space space = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 target, Vec3 up = Vec3::up());
    void LookAt(const Transform& target, Vec3 up = Vec3::up()) { LookAt(target.position(), up); }

    // Rises whenever this transform's or an ancestor's pose changes: modules
    // compare it to what they last pushed (physics, rendering).
    uint64_t version() const;
    // Rises on every pose change of any transform: a module that finds it
    // unchanged since its last scan can skip comparing versions.
    static uint64_t changeStamp();

    // The transforms moved since the list was last taken, for a module that
    // visits only what moved (physics). Kept only while a module tracks
    // moves; a transform is listed once, however often it moves, and leaves
    // the list when destroyed; its descendants moved with it. When the list
    // is incomplete (it overflowed, or two modules track moves) `complete` is
    // false and the taker must look at everything.
    static void TrackMoves(bool on);
    static void TakeMoved(std::vector<Transform*>& out, bool& complete);

private:
    friend class Engine;
    // The world pose, kept from its last reading while no transform anywhere
    // has changed and no object has been reparented, created or destroyed
    // since (the change and structure stamps): reading it again is then free,
    // where working it out walks every ancestor. Worked out with the same
    // arithmetic as the uncached reading, so both give the same numbers.
    struct Kept {
        uint64_t stamp = ~uint64_t{0}, structure = 0;  // when it was worked out
        bool Holds() const;
        void Renew();
    };
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale = Vec3::one();
        Kept kept;
    };
    // The local-to-world matrix, kept by the same rule.
    struct WorldMatrix {
        Mat4 matrix{1.f};
        Kept kept;
    };
    const WorldPose& World() const;
    void ForgetWorld() { world_.kept = matrix_.kept = Kept{}; }
    void Touch();
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    uint64_t stamp_ = 0;
    int movedIndex_ = -1;  // place in the moved list, -1 when not in it
    mutable WorldPose world_;  // main thread only, like every transform
    mutable WorldMatrix matrix_;
};

}  // namespace engine
