// Triangle meshes as data (positions, normals, uvs, colours, one index list
// per sub-mesh), the built-in primitives and the MeshFilter component that
// holds an object's mesh. Triangles wind clockwise seen from the front, as
// in a left-handed world.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Geometry.h"

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad };

class Mesh {
public:
    explicit Mesh(std::string name = "Mesh");
    Mesh(const Mesh& other);  // a new mesh (new id) with the same data
    Mesh& operator=(const Mesh&) = delete;

    std::string name;

    // The primitives are shared, immutable-by-convention meshes (made once per
    // run): Cube 1 m, Sphere diameter 1 m, Capsule and Cylinder 2 m tall and
    // 1 m wide, Plane 10 x 10 m facing up, Quad 1 x 1 m facing -z.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    static const char* PrimitiveName(PrimitiveType type);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Vec2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    int vertexCount() const { return int(vertices_.size()); }
    int subMeshCount() const { return int(submeshes_.size()); }
    // Indices of one sub-mesh (empty when out of range).
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    // All sub-meshes' indices in order.
    std::vector<uint32_t> triangles() const;

    // Setting vertices recalculates the bounds. Indices that point past the
    // vertex list are dropped with a warning (a broken mesh never reaches GL).
    void SetVertices(std::vector<Vec3> v);
    void SetNormals(std::vector<Vec3> n);
    void SetUVs(std::vector<Vec2> uv);
    void SetColors(std::vector<Color> c);
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    void SetSubMeshCount(int count);
    void Clear();
    void RecalculateNormals();  // area-weighted vertex normals
    void RecalculateBounds();

    const Bounds& bounds() const { return bounds_; }
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    int triangleCount() const;

private:
    void Touch() { ++version_; }
    std::vector<Vec3> vertices_, normals_;
    std::vector<Vec2> uv_;
    std::vector<Color> colors_;
    std::vector<std::vector<uint32_t>> submeshes_;
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

// Holds the mesh a MeshRenderer draws. `sharedMesh` may be a shared asset
// (a primitive); `mesh()` copies it into this filter's own mesh on first
// access, so edits stay local.
class MeshFilter final : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& o) : Component(o), sharedMesh(o.sharedMesh) {}

    std::shared_ptr<const Mesh> sharedMesh;
    Mesh& mesh();

private:
    std::shared_ptr<Mesh> own_;
};

class GameObject;
// A new active object with a MeshFilter of the primitive and a MeshRenderer
// (colliders come from the physics module: content adds them).
GameObject* CreatePrimitive(PrimitiveType type, Transform* parent = nullptr);

}  // namespace engine
