// The rigid pieces drawn on a humanoid skeleton's bones (there is no
// skinning): a box along each limb toward its child bone, blocks for the
// hips, head and feet. Pieces carry no colliders.
#pragma once

#include <memory>

namespace engine {
class Material;
class Skeleton;
}  // namespace engine

namespace content {

struct BodyLook {
    std::shared_ptr<engine::Material> torso;  // hips, spine, chest, neck
    std::shared_ptr<engine::Material> limbs;  // arms and legs
    std::shared_ptr<engine::Material> head;
    std::shared_ptr<engine::Material> feet;
};

// One look for every piece.
BodyLook UniformLook(const std::shared_ptr<engine::Material>& look);

void AddBoneShapes(engine::Skeleton& skeleton, const BodyLook& look);

}  // namespace content
