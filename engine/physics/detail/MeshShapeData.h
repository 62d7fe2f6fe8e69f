// A collision mesh prepared once for Bullet: its triangle search tree, the
// hull points for convex use and its local box. Shared by every collider
// using the same CollisionMesh (through a cache of weak handles).
#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace engine::detail {

struct MeshShapeData {
    std::shared_ptr<const CollisionMesh> mesh;  // the triangle array points into it
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> bvh;  // null when the mesh has no valid triangles
    std::vector<btVector3> hull;                  // at most 255 points
    btVector3 localMin{0, 0, 0}, localMax{0, 0, 0};

    ~MeshShapeData() {
        bvh.reset();  // the tree refers to the array
        array.reset();
    }

    // The shared data for `mesh`, built on first use (main thread only).
    static std::shared_ptr<MeshShapeData> For(const std::shared_ptr<const CollisionMesh>& mesh);
};

}  // namespace engine::detail
