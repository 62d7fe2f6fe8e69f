/*
 * Builds the six primitive meshes and implements the mesh data behind them. Each Make function
 * fills a Builder with vertices and outward-facing triangles, and Finish() turns them into a Mesh
 * with normals. Mesh::Primitive() builds all six once and shares them as const; code that wants to
 * change one object's geometry goes through MeshFilter::mesh(), which clones the shared mesh
 * first. Vertices must be set before triangles, because SetTriangles() checks indices against the
 * vertices present.
 */
#include "engine/render/drawables/Mesh.h"

#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_nextMeshId{1};
constexpr float kPi = 3.14159265358979f;

// Collects triangles and turns each so it winds clockwise seen from outside
// (Cross(b - a, c - a) points away from the body).
struct Builder {
    // Add() keeps `v` and `uv` the same length; `idx` holds three indices per triangle.
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;

    uint32_t Add(Vec3 p, Vec2 t) {
        v.push_back(p);
        uv.push_back(t);
        return uint32_t(v.size() - 1);
    }
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 n = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        // Each pole ring of the sphere collapses to a point, so 48 of its 768 triangles end here.
        if (n.sqrMagnitude() < 1e-14f) return;  // degenerate (a pole)
        // Only the sign of the dot product counts, so `outward` need not be normalised.
        if (Vec3::Dot(n, outward) < 0.f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // A flat face with its own four vertices.
    void Face(Vec3 center, Vec3 right, Vec3 up, Vec3 outward) {
        // `right` and `up` are half extents. Corners are not shared between faces, so
        // RecalculateNormals() keeps the cube's edges sharp.
        uint32_t a = Add(center - right + up, {0, 1});
        uint32_t b = Add(center + right + up, {1, 1});
        uint32_t c = Add(center + right - up, {1, 0});
        uint32_t d = Add(center - right - up, {0, 0});
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    // A grid of rings: `ring(i, j)` is the point of ring i at segment j.
    template <class F>
    void Rings(int rings, int segments, F&& ring, Vec3 bodyCenterFn(Vec3)) {
        // Offsets the indices, so a strip can follow vertices already in the builder.
        uint32_t base = uint32_t(v.size());
        for (int i = 0; i <= rings; ++i) {
            // The first and last segment lie at the same place but are separate vertices, because
            // u is 0 on one and 1 on the other. A sphere of 16 rings and 24 segments gets 17 x 25
            // = 425 vertices.
            for (int j = 0; j <= segments; ++j) Add(ring(i, j), {float(j) / segments, float(i) / rings});
        }
        auto at = [&](int i, int j) { return base + uint32_t(i * (segments + 1) + j); };
        for (int i = 0; i < rings; ++i) {
            for (int j = 0; j < segments; ++j) {
                // The middle of the diagonal both triangles share; its offset from the body's
                // centre or axis serves as the outward direction for both.
                Vec3 mid = (v[at(i, j)] + v[at(i + 1, j + 1)]) * 0.5f;
                Vec3 out = mid - bodyCenterFn(mid);
                Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1), out);
                Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j), out);
            }
        }
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto m = std::make_shared<Mesh>(name);
        // The order matters: SetTriangles() drops indices past the vertex count, and
        // RecalculateNormals() needs both. The moves empty the builder, so it makes one mesh.
        m->SetVertices(std::move(v));
        m->SetUVs(std::move(uv));
        m->SetTriangles(std::move(idx));
        m->RecalculateNormals();
        return m;
    }
};

Vec3 Origin(Vec3) { return Vec3::zero(); }
Vec3 AxisY(Vec3 p) { return {0.f, p.y, 0.f}; }
// The capsule's body: the nearest point of its inner segment.
Vec3 CapsuleAxis(Vec3 p) { return {0.f, std::clamp(p.y, -0.5f, 0.5f), 0.f}; }

std::shared_ptr<Mesh> MakeCube() {
    Builder b;
    // Half extents, for a cube of side 1. The axes passed per face make u grow to the right for a
    // viewer outside.
    const Vec3 X = Vec3::right() * 0.5f, Y = Vec3::up() * 0.5f, Z = Vec3::forward() * 0.5f;
    b.Face(-Z, X, Y, -Z);
    b.Face(Z, -X, Y, Z);
    b.Face(X, Z, Y, X);
    b.Face(-X, -Z, Y, -X);
    b.Face(Y, X, Z, Y);
    b.Face(-Y, X, -Z, -Y);
    return b.Finish("Cube");
}

Vec3 OnCircle(float angle, float radius, float y) { return {std::sin(angle) * radius, y, std::cos(angle) * radius}; }

std::shared_ptr<Mesh> MakeSphere() {
    Builder b;
    constexpr int kRings = 16, kSegments = 24;
    b.Rings(
        kRings, kSegments,
        [](int i, int j) {
            // Latitude runs from -90 to 90 degrees: ring 0 is the bottom pole, ring 8 the equator
            // at radius 0.5, ring 16 the top pole.
            float lat = kPi * float(i) / kRings - kPi * 0.5f;
            return OnCircle(2.f * kPi * float(j) / kSegments, 0.5f * std::cos(lat), 0.5f * std::sin(lat));
        },
        Origin);
    return b.Finish("Sphere");
}

void Cap(Builder& b, float y, float radius, int segments, Vec3 outward) {
    // The cap has its own rim vertices; sharing them with the side wall would blend the two
    // normals and round the edge.
    uint32_t center = b.Add({0.f, y, 0.f}, {0.5f, 0.5f});
    uint32_t first = uint32_t(b.v.size());
    for (int j = 0; j <= segments; ++j) {
        float a = 2.f * kPi * float(j) / segments;
        b.Add(OnCircle(a, radius, y), {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (int j = 0; j < segments; ++j) b.Tri(center, first + uint32_t(j), first + uint32_t(j + 1), outward);
}

std::shared_ptr<Mesh> MakeCylinder() {
    Builder b;
    constexpr int kSegments = 24;
    // A single strip from y = -1 to y = 1, so the cylinder is 2 high and 1 across.
    b.Rings(
        1, kSegments, [](int i, int j) { return OnCircle(2.f * kPi * float(j) / kSegments, 0.5f, i == 0 ? -1.f : 1.f); },
        AxisY);
    Cap(b, 1.f, 0.5f, kSegments, Vec3::up());
    Cap(b, -1.f, 0.5f, kSegments, Vec3::down());
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MakeCapsule() {
    Builder b;
    constexpr int kHalfRings = 8, kSegments = 24;
    // Lower hemisphere, the straight part, upper hemisphere: one ring strip.
    b.Rings(
        2 * kHalfRings + 1, kSegments,
        [](int i, int j) {
            float a = 2.f * kPi * float(j) / kSegments;
            // Rings 0 to 8 climb from the bottom pole to the lower equator at y = -0.5, rings 9 to
            // 17 from the upper equator at y = 0.5 to the top pole. The step from 8 to 9 is the
            // straight part, and the total height is 2.
            if (i <= kHalfRings) {
                float lat = -kPi * 0.5f + (kPi * 0.5f) * float(i) / kHalfRings;
                return OnCircle(a, 0.5f * std::cos(lat), -0.5f + 0.5f * std::sin(lat));
            }
            float lat = (kPi * 0.5f) * float(i - kHalfRings - 1) / kHalfRings;
            return OnCircle(a, 0.5f * std::cos(lat), 0.5f + 0.5f * std::sin(lat));
        },
        CapsuleAxis);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    constexpr int kCells = 10;
    for (int i = 0; i <= kCells; ++i) {
        for (int j = 0; j <= kCells; ++j) {
            // 11 x 11 points span -5 to 5 on x and z; u grows toward negative x and v toward
            // negative z.
            b.Add({5.f - float(j), 0.f, 5.f - float(i)}, {float(j) / kCells, float(i) / kCells});
        }
    }
    auto at = [](int i, int j) { return uint32_t(i * (kCells + 1) + j); };
    for (int i = 0; i < kCells; ++i) {
        for (int j = 0; j < kCells; ++j) {
            b.Tri(at(i, j), at(i, j + 1), at(i + 1, j + 1), Vec3::up());
            b.Tri(at(i, j), at(i + 1, j + 1), at(i + 1, j), Vec3::up());
        }
    }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    b.Face(Vec3::zero(), Vec3::right() * 0.5f, Vec3::up() * 0.5f, Vec3::back());
    return b.Finish("Quad");
}

const std::vector<uint32_t> kNoIndices;

}  // namespace

// Starts with one empty sub-mesh, the minimum that SetSubMeshCount() and Clear() keep too.
Mesh::Mesh(std::string n) : name(std::move(n)), submeshes_(1), id_(g_nextMeshId++) {}

Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices_(o.vertices_), normals_(o.normals_), uv_(o.uv_), colors_(o.colors_),
      submeshes_(o.submeshes_), bounds_(o.bounds_), id_(g_nextMeshId++) {}

const char* Mesh::PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
    }
    return "Mesh";
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::once_flag once;
    static std::array<std::shared_ptr<const Mesh>, 6> meshes;
    // The first call builds the whole table; threads arriving meanwhile wait until it is complete.
    // The enum values serve as indices, so they must stay within 0 to 5.
    std::call_once(once, [] {
        meshes[size_t(PrimitiveType::Sphere)] = MakeSphere();
        meshes[size_t(PrimitiveType::Capsule)] = MakeCapsule();
        meshes[size_t(PrimitiveType::Cylinder)] = MakeCylinder();
        meshes[size_t(PrimitiveType::Cube)] = MakeCube();
        meshes[size_t(PrimitiveType::Plane)] = MakePlane();
        meshes[size_t(PrimitiveType::Quad)] = MakeQuad();
    });
    size_t i = size_t(type);
    // A value outside the table falls back to the cube; a negative one becomes a huge index in the
    // cast and lands here too.
    return i < meshes.size() ? meshes[i] : meshes[size_t(PrimitiveType::Cube)];
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Returned by reference, so it has to be a list that outlives the call.
    if (submesh < 0 || submesh >= int(submeshes_.size())) return kNoIndices;
    return submeshes_[size_t(submesh)];
}

std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    for (const auto& s : submeshes_) n += s.size();
    return int(n / 3);
}

void Mesh::SetVertices(std::vector<Vec3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}

void Mesh::SetNormals(std::vector<Vec3> n) {
    normals_ = std::move(n);
    Touch();
}

void Mesh::SetUVs(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    Touch();
}

void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}

void Mesh::SetSubMeshCount(int count) {
    // Shrinking discards the triangles of the last sub-meshes; growing adds empty ones.
    submeshes_.resize(size_t(std::clamp(count, 1, 64)));
    Touch();
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0 || submesh >= 64) {
        Log::Warning("Mesh '{}': sub-mesh {} out of range", name, submesh);
        return;
    }
    // Writing sub-mesh 3 of a mesh that has one grows it to four, with 1 and 2 left empty.
    if (submesh >= int(submeshes_.size())) submeshes_.resize(size_t(submesh + 1));
    // 7 indices give 6 here; the leftover is ignored and counts as one dropped triangle in the
    // warning.
    size_t whole = indices.size() - indices.size() % 3;
    std::vector<uint32_t> kept;
    kept.reserve(whole);
    size_t dropped = 0;
    for (size_t i = 0; i < whole; i += 3) {
        uint32_t n = uint32_t(vertices_.size());
        // With 4 vertices the triangle (0, 1, 4) is dropped whole, since RecalculateNormals() uses
        // stored indices without a check of its own.
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n) {
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
        } else {
            ++dropped;
        }
    }
    if (dropped || whole != indices.size()) {
        Log::Warning("Mesh '{}': dropped {} triangles with indices past {} vertices", name,
                     dropped + (whole != indices.size() ? 1 : 0), vertices_.size());
    }
    submeshes_[size_t(submesh)] = std::move(kept);
    Touch();
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> n(vertices_.size());
    for (const auto& s : submeshes_) {
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            Vec3 a = vertices_[s[i]], b = vertices_[s[i + 1]], c = vertices_[s[i + 2]];
            // Left unnormalised on purpose of weighting: the length is twice the triangle's area,
            // so larger triangles count for more at a shared vertex.
            Vec3 f = Vec3::Cross(b - a, c - a);  // points out of the front face
            n[s[i]] += f;
            n[s[i + 1]] += f;
            n[s[i + 2]] += f;
        }
    }
    for (Vec3& v : n) v = v.normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Seeded with a real vertex, so a mesh away from the origin gets a tight box.
    Vec3 mn = vertices_[0], mx = vertices_[0];
    for (const Vec3& p : vertices_) {
        mn = Vec3::Min(mn, p);
        mx = Vec3::Max(mx, p);
    }
    bounds_.SetMinMax(mn, mx);
}

Mesh& MeshFilter::mesh() {
    // Clones on first use and again once `sharedMesh` has been assigned something else; otherwise
    // the same instance comes back. Without a shared mesh it starts an empty one named after the
    // object.
    if (!own_ || sharedMesh != own_) {
        own_ = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>(gameObject().name);
        // Has to come before the next assignment, after which `sharedMesh` is the clone itself.
        if (sharedMesh) own_->name = sharedMesh->name + " Instance";
        sharedMesh = own_;
    }
    return *own_;
}

GameObject* CreatePrimitive(PrimitiveType type, Transform* parent) {
    GameObject* go = GameObject::Create(Mesh::PrimitiveName(type), parent);
    // All primitives of one type point at the same mesh; mesh() gives this object its own copy.
    go->AddComponent<MeshFilter>()->sharedMesh = Mesh::Primitive(type);
    go->AddComponent<MeshRenderer>();
    return go;
}

}  // namespace engine
