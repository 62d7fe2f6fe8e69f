/*
 * Puts up to two low walls and two crates into each large enough square, one near each corner.
 * AddParkObstacles walks the squares and hands each corner to a local helper, which asks Free
 * whether the spot is clear and builds a scaled cube with a box collider if so. A blocked corner
 * is skipped, not moved, so the returned count can be below four per square.
 */
#include "content/city/CityParkObstacles.h"

#include <memory>

#include "content/Layers.h"
#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"

namespace content::city {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Measured to the obstacle's centre, so a 4 m wall starts 3 m from the square's edge.
constexpr float kInset = 5.f;           // m from the square's edge
constexpr float kClearance = 3.f;       // m kept free round a ramp or a story point
// At 16 m the wall centres lie at 5 and 11 m; the walls span 3 to 7 and 9 to 13, leaving a 2 m
// gap.
constexpr float kMinSquareSide = 16.f;  // m: smaller squares get nothing
constexpr Vec3 kWallSize{4.f, kParkWallHeight, 0.4f};
constexpr Vec3 kCrateSize{kParkCrateHeight, kParkCrateHeight, kParkCrateHeight};

const engine::Color kWallColour{0.66f, 0.63f, 0.58f, 1.f};
const engine::Color kCrateColour{0.55f, 0.40f, 0.22f, 1.f};

bool Free(const CityLayout& layout, Vec2 at, Vec3 size) {
    // A 4 by 0.4 m wall needs a clear spot of 10 by 6.4 m.
    const Area spot = Area{at.x - size.x / 2, at.y - size.z / 2, at.x + size.x / 2, at.y + size.z / 2}.Inflated(kClearance);
    // Any height from 0 up counts as on the ramp, so even its lowest edge blocks the spot.
    for (const Ramp& r : layout.ramps)
        for (Vec2 p : {Vec2{spot.x0, spot.z0}, Vec2{spot.x1, spot.z0}, Vec2{spot.x0, spot.z1}, Vec2{spot.x1, spot.z1},
                       at})
            if (RampHeightAt(r, p.x, p.y) >= 0.f) return false;
    for (const StoryPoint& s : kStoryPoints)
        if (spot.Contains(s.position.x, s.position.z)) return false;
    return true;
}

}  // namespace

int AddParkObstacles(const CityLayout& layout, GameObject& root) {
    auto wall = std::make_shared<engine::Material>("ParkWall");
    wall->SetColor(kWallColour);
    auto crate = std::make_shared<engine::Material>("ParkCrate");
    crate->SetColor(kCrateColour);
    int placed = 0;
    auto place = [&](const char* name, Vec2 at, Vec3 size, const std::shared_ptr<engine::Material>& paint) {
        if (!Free(layout, at, size)) return;
        GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root.transform());
        g->name = name;
        g->layer = Layer::kSimpleStaticObject;
        // A cube's position is its centre, so half the height is added to stand it on the ground.
        g->transform().SetPosition({at.x, kGroundY + size.y / 2, at.y});
        g->transform().SetLocalScale(size);
        g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
        g->AddComponent<engine::BoxCollider>();
        ++placed;
    };
    for (const Area& s : layout.squares) {
        if (s.width() < kMinSquareSide || s.depth() < kMinSquareSide) continue;
        place("ParkWall", {s.x0 + kInset, s.z0 + kInset}, kWallSize, wall);
        place("ParkWall", {s.x1 - kInset, s.z0 + kInset}, kWallSize, wall);
        place("ParkCrate", {s.x1 - kInset, s.z1 - kInset}, kCrateSize, crate);
        place("ParkCrate", {s.x0 + kInset, s.z1 - kInset}, kCrateSize, crate);
    }
    // The second number counts squares that were too small or fully blocked too.
    engine::Log::Info("City: {} low walls and crates in {} squares", placed, layout.squares.size());
    return placed;
}

}  // namespace content::city
