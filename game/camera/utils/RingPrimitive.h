// A flat elliptic ring mesh in the object's x-z plane, the target marker of
// the camera modes: the outer edge on the ellipse of radii (radiusA along x,
// radiusB along z), the inner edge `thickness` further in on both radii.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/Mesh.h"

namespace Game::CameraUtils {

class RingPrimitive final : public engine::Behaviour {
public:
    static constexpr int kMinSegments = 3;

    float radiusA = 1.f, radiusB = 1.f, thickness = 0.1f;  // m
    int segments = 32;
    engine::Color color = engine::Color::white();

    // A new object "Ring" with the ring's mesh, a renderer and a plain material.
    static engine::GameObject* Create(float radiusA, float radiusB, float thickness, int segments, engine::Color color,
                                      engine::Transform* parent = nullptr);
    // Rebuilds this object's mesh from the fields.
    void Generate();
    // Fills `mesh`: per face (up, then down) `segments` outer then `segments`
    // inner vertices, two triangles per segment. Fewer than kMinSegments segments count as
    // kMinSegments; a thickness beyond a radius stops at the centre.
    static void GenerateGeometry(engine::Mesh& mesh, float radiusA, float radiusB, float thickness, int segments);
};

}  // namespace Game::CameraUtils
