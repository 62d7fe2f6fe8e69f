/*
 * Builds a row of obstacles out of scaled cubes and answers where a hero stands and how high each
 * obstacle is. The lane's enum value drives everything: it gives the x offset, the top height and
 * the shape. The builder takes its positions and heights from the same three query functions that
 * callers use, so the built course and the answers agree. All pieces hang under one object, which
 * is returned.
 */
#include "content/scenes/ClimbCourse.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/Layers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"

namespace content {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

namespace {

constexpr float kBlockWidth = 3.f;  // m across the lane
constexpr float kBlockDepth = 1.5f;
// Added to the block's 1.2 m top, this puts the ceiling's underside at 2.7 m.
constexpr float kCeilingGap = 1.5f;  // m above the block under the ceiling
constexpr float kCeilingThickness = 0.3f;
constexpr float kRampSlope = 15.f;  // degrees
constexpr float kRampLength = 6.f;
constexpr float kWallWidth = 6.f;
constexpr float kWallDepth = 6.f;
constexpr float kFloorSize = 80.f;

const engine::Color kBlockColour{0.62f, 0.58f, 0.52f, 1.f};
const engine::Color kFloorColour{0.35f, 0.38f, 0.36f, 1.f};

// Makes one solid box. The centre and rotation are in world space, while the size is a local
// scale, which equals metres only because the course object itself is left unscaled. The paint is
// shared, so recolouring it later recolours each box that uses it.
GameObject& Block(GameObject& parent, const char* name, Vec3 centre, Vec3 size, const Quat& rotation, int layer,
                  const std::shared_ptr<engine::Material>& paint) {
    GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &parent.transform());
    g->name = name;
    g->layer = layer;
    g->transform().SetPositionAndRotation(centre, rotation);
    g->transform().SetLocalScale(size);
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
    g->AddComponent<engine::BoxCollider>();
    return *g;
}

}  // namespace

float CourseFaceZ(Vec3 origin) { return origin.z + kCourseFaceDistance; }

float CourseTopHeight(CourseLane lane) {
    switch (lane) {
        case CourseLane::Low: return 0.8f;
        case CourseLane::Medium:
        case CourseLane::UnderCeiling: return 1.2f;
        case CourseLane::High: return 2.f;
        case CourseLane::Tall: return 3.f;
        case CourseLane::Ramp: return 0.f;
        case CourseLane::Wall: return kCourseWallHeight;
    }
    // Reached only by a value outside the enum, such as an int cast to a lane.
    return 0.f;
}

// The lane's number is its place along x: Wall is 6, so it starts 48 m from the origin.
// Renumbering the enum moves the lanes.
Vec3 CourseStart(Vec3 origin, CourseLane lane) {
    return origin + Vec3{static_cast<float>(lane) * kCourseLaneSpacing, 0.f, 0.f};
}

GameObject& BuildClimbCourse(Vec3 origin) {
    GameObject* course = GameObject::Create("ClimbCourse");
    course->transform().SetPosition(origin);
    auto stone = std::make_shared<engine::Material>("CourseBlock");
    stone->SetColor(kBlockColour);
    auto floor = std::make_shared<engine::Material>("CourseFloor");
    floor->SetColor(kFloorColour);
    const int solid = Layer::kSimpleStaticObject;
    // Seven lanes have six gaps between them, so 48 m. The floor is 80 m wider than that, which
    // leaves 40 m beyond the first and the last lane. Along z it reaches from 20 m behind the
    // origin to 60 m ahead.
    const float span = kCourseLaneSpacing * (kCourseLaneCount - 1);
    Block(*course, "Floor", origin + Vec3{span / 2, -0.5f, kFloorSize / 4}, {span + kFloorSize, 1.f, kFloorSize},
          Quat::identity(), Layer::kTerrain, floor);

    const float face = CourseFaceZ(origin);
    for (int i = 0; i < kCourseLaneCount; ++i) {
        // The cast relies on the lane count matching the enum. A lane added without a height case
        // would come out as a block of zero height.
        const auto lane = static_cast<CourseLane>(i);
        const Vec3 at = CourseStart(origin, lane);
        const float h = CourseTopHeight(lane);
        const std::string name = "Lane" + std::to_string(i);
        switch (lane) {
            case CourseLane::Ramp: {
                // A slab tilted up away from the hero, its low edge at the floor.
                const float rise = std::sin(kRampSlope * 3.14159265f / 180.f) * kRampLength;
                const float run = std::cos(kRampSlope * 3.14159265f / 180.f) * kRampLength;
                // Subtracting 0.25, half the slab's thickness, brings its upper surface rather
                // than its middle down to the ground at the low edge. With 15 degrees and 6 m,
                // rise is 1.55 and run 5.80, so the centre is at y 0.53 and the surface climbs
                // from about 0 to 1.54.
                Block(*course, name.c_str(), {at.x, rise / 2 - 0.25f, face + run / 2}, {kBlockWidth, 0.5f, kRampLength},
                      Quat::Euler(-kRampSlope, 0.f, 0.f), solid, stone);
                break;
            }
            case CourseLane::Wall:
                Block(*course, name.c_str(), {at.x, h / 2, face + kWallDepth / 2}, {kWallWidth, h, kWallDepth},
                      Quat::identity(), solid, stone);
                break;
            default:
                Block(*course, name.c_str(), {at.x, h / 2, face + kBlockDepth / 2}, {kBlockWidth, h, kBlockDepth},
                      Quat::identity(), solid, stone);
                break;
        }
        if (lane == CourseLane::UnderCeiling) {
            const float underside = h + kCeilingGap;
            // The extra 2 m of depth overhangs the block by 1 m at each end, so the ceiling
            // already begins above the hero's start point.
            Block(*course, "Ceiling", {at.x, underside + kCeilingThickness / 2, face + kBlockDepth / 2},
                  {kBlockWidth, kCeilingThickness, kBlockDepth + 2.f}, Quat::identity(), solid, stone);
            // Its posts, beside the block.
            for (float side : {-1.f, 1.f})
                Block(*course, "Post", {at.x + side * (kBlockWidth / 2 + 0.2f), underside / 2, face + kBlockDepth / 2},
                      {0.3f, underside, 0.3f}, Quat::identity(), solid, stone);
        }
    }
    return *course;
}

}  // namespace content
