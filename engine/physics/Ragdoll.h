// A ragdoll: the bodies of a bone tree, on its root. Each bone with a
// Rigidbody is one part; its colliders are the part's shape and a
// CharacterJoint ties it to the part above it.
//
// Physical, the parts are dynamic bodies with their colliders on; otherwise
// they are kinematic with their colliders off and follow their transforms
// (an animated or posed body). A ragdoll object taken out of the world (a
// pool deactivating it) takes its bodies, colliders and joints with it and
// brings them back on reactivation.
//
// Build makes one from a skeleton (physics links no animation: it takes a
// bone tree named by engine/core/HumanoidBones.h): the hips are found at
// "metarig/mixamorig:Hips", "metarig/hips", or as the root itself, the other
// bones by their prefixed names anywhere under the hips; roles without a bone
// are skipped and their children hang on the nearest part above. Each part
// gets a shape (a box for the hips, a sphere for the head, hands and feet, a
// capsule toward its child bone otherwise), a share of `mass` by a fixed
// table of body proportions, and a CharacterJoint to its parent part with
// limits for its role. The parts of a built ragdoll never collide with each
// other (a limp body folding into itself would fight its own joints).
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class Rigidbody;
class GameObject;

class Ragdoll final : public Component {
public:
    // Adds bodies, shapes and joints to the skeleton under `root` and a
    // Ragdoll on `root`; null (with a warning) when no hips are found.
    static Ragdoll* Build(GameObject& root, float mass, int layer);

    // The parts (the bodies under the root, the root's own first), found again after Build.
    std::vector<Rigidbody*> bones() const;
    // The part on the bone named `name`, or null.
    Rigidbody* bone(std::string_view name) const;

    bool isPhysical() const { return physical_; }
    void SetPhysical(bool physical);
    // Every bone under this root takes the local pose of the same-named
    // child under `source`, recursing where the names match; the parts are
    // placed there at rest.
    void CopyPoseFrom(const GameObject& source);
    void SetVelocity(Vec3 velocity);
    void StopAll();
    void SetLayerRecursively(int layer);

protected:
    void Awake() override;

private:
    void Collect();
    std::vector<Ref<Rigidbody>> parts_;
    bool physical_ = true;
};

}  // namespace engine
