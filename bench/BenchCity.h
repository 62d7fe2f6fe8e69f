// The benchmarks' city: a 1 km square of gently bumped ground (a
// 100,000-triangle mesh) and 2,000 building boxes, the same every run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace bench {

constexpr float kCitySize = 1000.f;  // m, a side of the square city
constexpr int kGroundCells = 224;    // per side: 224 x 224 x 2 = 100,352 triangles
constexpr int kBuildings = 2000;

// A small deterministic generator, so every run measures the same world.
struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

inline std::shared_ptr<engine::CollisionMesh> CityGround() {
    auto m = std::make_shared<engine::CollisionMesh>();
    const int n = kGroundCells;
    const float step = kCitySize / float(n);
    for (int z = 0; z <= n; ++z) {
        for (int x = 0; x <= n; ++x) {
            // Gentle bumps so the tree is not a flat sheet.
            float h = 0.5f * float((x * 7 + z * 13) % 5) * 0.1f;
            m->vertices.push_back({float(x) * step - kCitySize / 2, h, float(z) * step - kCitySize / 2});
        }
    }
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            int a = z * (n + 1) + x, b = a + 1, c = a + (n + 1), d = c + 1;
            // Front faces up (clockwise seen from above in our frame).
            m->triangles.insert(m->triangles.end(), {a, c, d, a, d, b});
        }
    }
    return m;
}

// A building: its centre, size and yaw (degrees), from the city's generator.
struct CityBuilding {
    engine::Vec3 centre, size;
    float yaw = 0;
};

inline CityBuilding NextBuilding(Lcg& rng) {
    CityBuilding b;
    float h = rng.Range(6, 60);
    b.centre = {rng.Range(-480, 480), h / 2, rng.Range(-480, 480)};
    b.yaw = rng.Range(0, 90);
    b.size = {rng.Range(8, 30), h, rng.Range(8, 30)};
    return b;
}

// The city's buildings, in the order BuildCity makes them.
inline std::vector<CityBuilding> CityBuildings() {
    std::vector<CityBuilding> out;
    Lcg rng{7};
    for (int i = 0; i < kBuildings; ++i) out.push_back(NextBuilding(rng));
    return out;
}

inline void BuildCity() {
    engine::GameObject* ground = engine::GameObject::Create("Ground");
    ground->AddComponent<engine::MeshCollider>()->SetSharedMesh(CityGround());
    Lcg rng{7};
    for (int i = 0; i < kBuildings; ++i) {
        CityBuilding b = NextBuilding(rng);
        engine::GameObject* g = engine::GameObject::Create("Building");
        g->transform().SetPosition(b.centre);
        g->transform().SetEulerAngles({0, b.yaw, 0});
        g->AddComponent<engine::BoxCollider>()->SetSize(b.size);
    }
}

}  // namespace bench
