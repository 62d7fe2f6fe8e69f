/*
 * Builds a flat ring that can be seen from above and below. Create assembles the object and copies
 * the parameters into the component, Generate turns those fields into a new mesh, and
 * GenerateGeometry does the arithmetic without touching any object. Changing a field later has no
 * effect on the shape until Generate runs again, and the colour reaches the material only in
 * Create.
 */
#include "game/camera/utils/RingPrimitive.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace Game::CameraUtils {

engine::GameObject* RingPrimitive::Create(float radiusA, float radiusB, float thickness, int segments,
                                          engine::Color color, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::Create("Ring", parent);
    go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>("Ring", "Unlit/Color");
    material->SetColor(color);
    renderer->SetSharedMaterial(material);
    auto* ring = go->AddComponent<RingPrimitive>();
    ring->radiusA = radiusA;
    ring->radiusB = radiusB;
    ring->thickness = thickness;
    ring->segments = segments;
    ring->color = color;
    // Must follow the assignments above, since it reads the shape from the fields.
    ring->Generate();
    return go;
}

void RingPrimitive::Generate() {
    auto* filter = gameObject().GetComponent<engine::MeshFilter>();
    if (!filter) filter = gameObject().AddComponent<engine::MeshFilter>();
    // A new mesh replaces the old one, so another holder of the old mesh sees no change.
    auto mesh = std::make_shared<engine::Mesh>("Ring");
    GenerateGeometry(*mesh, radiusA, radiusB, thickness, segments);
    filter->sharedMesh = mesh;
}

void RingPrimitive::GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments) {
    const int n = std::max(segments, kMinSegments);
    // Radius 1 with thickness 0.1 gives 0.9; radius 0.05 gives 0, which puts the inner edge on the
    // centre.
    const float innerA = std::max(0.f, radiusA - thickness), innerB = std::max(0.f, radiusB - thickness);
    // Two faces with their own vertices (so each keeps its own normal):
    // [0, n) outer up, [n, 2n) inner up, [2n, 3n) outer down, [3n, 4n) inner down.
    const auto count = static_cast<size_t>(4 * n);
    std::vector<engine::Vec3> vertices(count), normals(count);
    std::vector<engine::Vec2> uv(count);
    for (int face = 0; face < 2; ++face)
        for (int i = 0; i < n; ++i) {
            // Dividing by n leaves out the full circle, so the last vertex does not repeat the
            // first: 32 segments step by 11.25 degrees.
            const float a = 2.f * 3.14159265f * static_cast<float>(i) / static_cast<float>(n);
            const float c = std::cos(a), s = std::sin(a), u = static_cast<float>(i) / static_cast<float>(n);
            // With n = 32, face 1 and i = 5, outer is 64 + 5 = 69 and inner is 101.
            const auto outer = static_cast<size_t>(2 * n * face + i), inner = outer + static_cast<size_t>(n);
            vertices[outer] = {radiusA * c, 0.f, radiusB * s};
            vertices[inner] = {innerA * c, 0.f, innerB * s};
            normals[outer] = normals[inner] = face == 0 ? engine::Vec3::up() : -engine::Vec3::up();
            uv[outer] = {u, 1.f};
            uv[inner] = {u, 0.f};
        }
    std::vector<uint32_t> tris;
    // Two faces of n segments, each with two triangles of three indices, make 12n.
    tris.reserve(static_cast<size_t>(12 * n));
    for (int face = 0; face < 2; ++face)
        for (int i = 0; i < n; ++i) {
            const auto base = static_cast<uint32_t>(2 * n * face), un = static_cast<uint32_t>(n);
            // The remainder closes the ring: for n = 32 the segment at i = 31 joins back to vertex
            // 0 of its face.
            const uint32_t o0 = base + static_cast<uint32_t>(i), o1 = base + static_cast<uint32_t>((i + 1) % n);
            const uint32_t i0 = o0 + un, i1 = o1 + un;
            if (face == 0) {
                // In this order the cross product of a triangle's edges points up, like the face's
                // normals; the other branch swaps two corners to turn it down.
                tris.insert(tris.end(), {o0, i0, o1, o1, i0, i1});
            } else {
                tris.insert(tris.end(), {o0, o1, i0, o1, i1, i0});
            }
        }
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUVs(std::move(uv));
    mesh.SetTriangles(std::move(tris));
}

}  // namespace Game::CameraUtils
