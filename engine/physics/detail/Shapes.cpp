// Collider shapes: building the Bullet shape with the world scale baked in,
// mass properties, world bounds and closest points (analytic where the shape
// allows it, so these need no world).
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/detail/MeshShapeData.h"
#include "engine/physics/detail/PhysicsWorld.h"

namespace engine::detail {

namespace {

constexpr double kBoxInertiaFactor = 0.083;  // per kg per m^2 of the box's sides (the tuning's convention)
constexpr double kPi = 3.14159265358979323846;
// Keeps flattened or zero-scaled colliders from producing shapes with no volume, by which the
// capsule's mass split divides.
constexpr float kMinDimension = 1e-4f;  // m: smaller sizes are raised to this
constexpr float kBoxMargin = 0.04f;     // m, Bullet's default, shrunk for thin boxes
constexpr float kHullMargin = 0.005f;   // m, added around convex hulls
constexpr int kMaxHullVertices = 255;

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(float a, float b) { return a > b ? a : b; }

// Capsule dimensions after scaling: radius by the larger of the two cross
// axes, length by the axis; the cylinder part never negative.
void ScaledCapsule(const ColliderShapeDesc& d, Vec3 s, float& radius, float& cylinder) {
    Vec3 a = Abs(s);
    int axis = std::clamp(d.direction, 0, 2);
    float cross = axis == 0 ? MaxOf(a.y, a.z) : axis == 1 ? MaxOf(a.x, a.z) : MaxOf(a.x, a.y);
    radius = std::max(kMinDimension, std::fabs(d.radius) * cross);
    float height = std::fabs(d.height) * a[axis];
    cylinder = std::max(0.f, height - 2.f * radius);
}

// Must agree with the axis choice in BuildShape: 0 is X, 2 is Z, and anything else is Y.
Vec3 AxisVector(int axis) {
    return axis == 0 ? Vec3::right() : axis == 2 ? Vec3::forward() : Vec3::up();
}

// Keyed by mesh address and holding weak pointers, so the cache does not keep shape data alive. An
// address cannot be reused while its entry is live, because the data itself holds the mesh.
std::map<const CollisionMesh*, std::weak_ptr<MeshShapeData>>& MeshCache() {
    static std::map<const CollisionMesh*, std::weak_ptr<MeshShapeData>> cache;  // main thread only
    return cache;
}

}  // namespace

// Returns the data shared by the colliders using this mesh, building it when there is none or the
// last user has let go. It is unscaled; each collider applies its own scale later, so one triangle
// tree serves many sizes.
std::shared_ptr<MeshShapeData> MeshShapeData::For(const std::shared_ptr<const CollisionMesh>& mesh) {
    if (!mesh) return nullptr;
    auto& cache = MeshCache();
    if (auto it = cache.find(mesh.get()); it != cache.end()) {
        if (auto live = it->second.lock()) return live;
    }
    auto data = std::make_shared<MeshShapeData>();
    data->mesh = mesh;
    const auto& v = mesh->vertices;
    const auto& t = mesh->triangles;
    // One bad index would make Bullet read outside the vertex array, so the triangle tree is then
    // not built at all. Bounds and hull come from the vertices and are still made.
    bool indicesOk = t.size() % 3 == 0;
    for (int32_t i : t) {
        if (i < 0 || static_cast<size_t>(i) >= v.size()) indicesOk = false;
    }
    if (!indicesOk) {
        Log::Warning("Collision mesh has bad triangle indices ({} indices, {} vertices); it collides as nothing",
                     t.size(), v.size());
    }
    if (!v.empty()) {
        Vec3 lo = v[0], hi = v[0];
        for (Vec3 p : v) {
            lo = Vec3::Min(lo, p);
            hi = Vec3::Max(hi, p);
        }
        data->localMin = ToBt(lo);
        data->localMax = ToBt(hi);
    }
    if (indicesOk && !t.empty()) {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(t.size() / 3);
        // Bullet reads the mesh's own arrays through these pointers without copying them. The mesh
        // must therefore stay alive and unchanged as long as the tree does, which is why `data`
        // holds on to it.
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(t.data());
        part.m_triangleIndexStride = 3 * sizeof(int32_t);
        part.m_numVertices = static_cast<int>(v.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(v.data());
        part.m_vertexStride = sizeof(Vec3);
        part.m_indexType = PHY_INTEGER;
        part.m_vertexType = PHY_FLOAT;
        data->array = std::make_unique<btTriangleIndexVertexArray>();
        data->array->addIndexedMesh(part, PHY_INTEGER);
        data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
    }
    // The hull, for convex use.
    if (!v.empty()) {
        btConvexHullComputer hull;
        hull.compute(&v[0].x, static_cast<int>(sizeof(Vec3)), static_cast<int>(v.size()), 0, 0);
        int n = hull.vertices.size();
        // When the hull computation yields no vertices, the raw points are used in its place.
        if (n == 0) {
            for (Vec3 p : v) data->hull.push_back(ToBt(p));
        } else if (n <= kMaxHullVertices) {
            for (int i = 0; i < n; ++i) data->hull.push_back(hull.vertices[i]);
        } else {
            Log::Warning("Convex mesh hull has {} vertices; keeping {} of them", n, kMaxHullVertices);
            // Picks evenly spaced entries over the whole list. With 510 vertices the step is 2, so
            // indices 0, 2, 4 up to 508 are kept.
            for (int i = 0; i < kMaxHullVertices; ++i) data->hull.push_back(hull.vertices[i * n / kMaxHullVertices]);
        }
    }
    cache[mesh.get()] = data;
    return data;
}

// Builds the shape for one collider at a given scale, along with its offset, volume and inertia
// per kilogram. Sizes use the absolute scale, but the offset keeps the sign, so a centre at x = 1
// under scale -2 moves to x = -2.
BuiltShape PhysicsWorld::BuildShape(const ColliderShapeDesc& d, Vec3 scale) {
    BuiltShape out;
    Vec3 a = Abs(scale);
    out.offset.setOrigin(ToBt(Vec3::Scale(scale, d.center)));
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            Vec3 size = Vec3::Scale(Abs(d.size), a);
            size = {std::max(size.x, kMinDimension), std::max(size.y, kMinDimension), std::max(size.z, kMinDimension)};
            btVector3 half = ToBt(size * 0.5f);
            auto box = std::make_unique<btBoxShape>(half);
            // The margin is limited to a fifth of the smallest half extent. A 1 m cube keeps 0.04,
            // while a plate 0.1 m thick gets 0.01. Bullet's box adjusts its inner size to match,
            // so the outer size does not change.
            box->setMargin(std::min(kBoxMargin, 0.2f * half[half.minAxis()]));
            out.shape = std::move(box);
            double x = size.x, y = size.y, z = size.z;
            out.volume = x * y * z;
            out.unitInertia = btVector3(float(kBoxInertiaFactor * (y * y + z * z)), float(kBoxInertiaFactor * (x * x + z * z)),
                                        float(kBoxInertiaFactor * (x * x + y * y)));
            break;
        }
        case ColliderShapeDesc::Kind::Sphere: {
            // The largest axis decides the radius, since a sphere cannot be stretched; scale (1,
            // 3, 2) triples it.
            float r = std::max(kMinDimension, std::fabs(d.radius) * std::max({a.x, a.y, a.z}));
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0 / 3.0 * kPi * r * r * r;
            float i = 0.4f * r * r;
            out.unitInertia = btVector3(i, i, i);
            break;
        }
        case ColliderShapeDesc::Kind::Capsule: {
            float r = 0, cyl = 0;
            ScaledCapsule(d, scale, r, cyl);
            int axis = std::clamp(d.direction, 0, 2);
            if (axis == 0) {
                out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            } else if (axis == 2) {
                out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            } else {
                out.shape = std::make_unique<btCapsuleShape>(r, cyl);
            }
            double R = r, H = cyl;
            // The capsule is a cylinder plus two half spheres that together make one sphere. Mass
            // is shared out by volume, giving the fractions mc and ms for a total of 1.
            double vc = kPi * R * R * H, vs = 4.0 / 3.0 * kPi * R * R * R;
            out.volume = vc + vs;
            double mc = vc / out.volume, ms = vs / out.volume;
            double along = mc * R * R / 2 + ms * 2 * R * R / 5;
            // The terms with H move the half spheres out to the cylinder's ends. With H = 0 they
            // vanish and both moments become 2/5 of R squared, the value for a sphere.
            double across = mc * (H * H / 12 + R * R / 4) + ms * (2 * R * R / 5 + H * H / 4 + 3 * H * R / 8);
            btVector3 inertia{float(across), float(across), float(across)};
            inertia[axis] = float(along);
            out.unitInertia = inertia;
            break;
        }
        case ColliderShapeDesc::Kind::Mesh: {
            auto data = MeshShapeData::For(d.mesh);
            // Keeps the shared data alive for as long as the built shape, which may point into its
            // triangle tree.
            out.mesh = data;
            if (!data) {
                Log::Once("MeshColliderNoMesh", "MeshCollider without a mesh collides as nothing");
                out.shape = std::make_unique<btEmptyShape>();
                // Marked concave although empty, so code that needs a convex shape, such as
                // SweepBody, passes it over.
                out.concave = true;
                break;
            }
            btVector3 s = ToBt(a);
            if (d.convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which is then done once after the last
                // point and not once for each.
                for (const btVector3& p : data->hull) hull->addPoint(p, false);
                hull->recalcLocalAabb();
                hull->setLocalScaling(s);
                hull->setMargin(kHullMargin);
                btVector3 lo = data->localMin * s, hi = data->localMax * s;
                btVector3 size = hi - lo;
                double x = size.x(), y = size.y(), z = size.z();
                // Volume and inertia are those of the scaled bounding box, not of the hull. A flat
                // mesh has a box volume of 0, so the small floor keeps the volume positive.
                out.volume = std::max(1e-9, x * y * z);
                out.unitInertia = btVector3(float(kBoxInertiaFactor * (y * y + z * z)),
                                            float(kBoxInertiaFactor * (x * x + z * z)),
                                            float(kBoxInertiaFactor * (x * x + y * y)));
                // A mesh need not be centred on its origin, so the middle of its bounds serves as
                // the centre of mass.
                out.massCentre = (lo + hi) * 0.5f;
                out.shape = std::move(hull);
            } else if (data->bvh) {
                out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), s);
                out.concave = true;
            } else {
                out.shape = std::make_unique<btEmptyShape>();
                out.concave = true;
            }
            // Mesh vertices are in the collider's frame; the centre does not apply.
            out.offset.setOrigin(btVector3(0, 0, 0));
            break;
        }
    }
    return out;
}

// The pose carries no scale, as the shape and the offset already include it. Applying scale here
// would count it twice.
btTransform PhysicsWorld::ShapeWorldPose(const Collider& c, const btTransform& offset) {
    const Transform& t = c.transform();
    btTransform pose(ToBt(t.rotation()), ToBt(t.position()));
    return pose * offset;
}

// Computes bounds from the collider and its transform alone. A disabled or inactive collider gets
// a zero-size box at its position.
Bounds PhysicsWorld::ShapeBounds(const Collider& c) {
    auto box = [](Vec3 centre, Vec3 extents) {
        Bounds b;
        b.center = centre;
        b.extents = extents;
        return b;
    };
    const Transform& t = c.transform();
    if (!c.isActiveAndEnabled()) return box(t.position(), Vec3::zero());
    ColliderShapeDesc d = c.shapeDesc();
    Vec3 scale = t.lossyScale();
    Quat rot = t.rotation();
    Vec3 centre = t.position() + rot * Vec3::Scale(scale, d.center);
    // Half size of the world-aligned box around a rotated one: each world axis sums the absolute
    // reach of the three local axes. A cube with half extents of 1 turned 45 degrees about Z
    // reaches 0.707 + 0.707, about 1.414, along X and Y.
    auto boxExtents = [&](Vec3 half) {
        Vec3 ax = rot * Vec3::right(), ay = rot * Vec3::up(), az = rot * Vec3::forward();
        return Vec3{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
                    std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
                    std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
    };
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box:
            return box(centre, boxExtents(Vec3::Scale(Abs(d.size), Abs(scale)) * 0.5f));
        case ColliderShapeDesc::Kind::Sphere: {
            Vec3 a = Abs(scale);
            float r = std::fabs(d.radius) * std::max({a.x, a.y, a.z});
            return box(centre, {r, r, r});
        }
        case ColliderShapeDesc::Kind::Capsule: {
            float r = 0, cyl = 0;
            ScaledCapsule(d, scale, r, cyl);
            Vec3 axis = rot * AxisVector(std::clamp(d.direction, 0, 2));
            // The rotated centre segment's reach on each axis, plus the radius that surrounds it
            // on all sides.
            Vec3 e = Abs(axis) * (cyl * 0.5f) + Vec3{r, r, r};
            return box(centre, e);
        }
        case ColliderShapeDesc::Kind::Mesh: {
            auto data = MeshShapeData::For(d.mesh);
            if (!data || data->mesh->vertices.empty()) return box(t.position(), Vec3::zero());
            Vec3 lo = Vec3::Scale(FromBt(data->localMin), Abs(scale)), hi = Vec3::Scale(FromBt(data->localMax), Abs(scale));
            Vec3 mid = t.position() + rot * ((lo + hi) * 0.5f);
            // Encloses the rotated local bounds and not the vertices themselves, so it can be
            // larger than the tightest box.
            return box(mid, boxExtents((hi - lo) * 0.5f));
        }
    }
    return box(t.position(), Vec3::zero());
}

// Returns `p` itself, not a recomputed copy, when the point is inside or on the shape.
// ContainsPoint depends on this, as rounding from rotating there and back could otherwise look
// like a distance.
Vec3 PhysicsWorld::ShapeClosestPoint(const Collider& c, Vec3 p) {
    const Transform& t = c.transform();
    ColliderShapeDesc d = c.shapeDesc();
    Vec3 scale = t.lossyScale();
    Quat rot = t.rotation();
    Vec3 centre = t.position() + rot * Vec3::Scale(scale, d.center);
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            Vec3 half = Vec3::Scale(Abs(d.size), Abs(scale)) * 0.5f;
            // Undoing the rotation turns the problem into clamping each coordinate to the half
            // extents.
            Vec3 local = Quat::Inverse(rot) * (p - centre);
            Vec3 clamped{std::clamp(local.x, -half.x, half.x), std::clamp(local.y, -half.y, half.y),
                         std::clamp(local.z, -half.z, half.z)};
            if (clamped == local) return p;
            return centre + rot * clamped;
        }
        case ColliderShapeDesc::Kind::Sphere: {
            Vec3 a = Abs(scale);
            float r = std::fabs(d.radius) * std::max({a.x, a.y, a.z});
            Vec3 off = p - centre;
            float m = off.magnitude();
            if (m <= r) return p;
            // Here m is greater than r, which is not negative, so the division is sound. With r =
            // 1 and a point 4 m away, the offset is scaled by 0.25.
            return centre + off * (r / m);
        }
        case ColliderShapeDesc::Kind::Capsule: {
            float r = 0, cyl = 0;
            ScaledCapsule(d, scale, r, cyl);
            Vec3 axis = rot * AxisVector(std::clamp(d.direction, 0, 2));
            Vec3 a0 = centre - axis * (cyl * 0.5f);
            // Finds the nearest point on the centre segment, after which the capsule is treated as
            // a sphere around that point. A cylinder of length 0 always gives 0, the centre
            // itself.
            float along = std::clamp(Vec3::Dot(p - a0, axis), 0.f, cyl);
            Vec3 q = a0 + axis * along;
            Vec3 off = p - q;
            float m = off.magnitude();
            if (m <= r) return p;
            return q + off * (r / m);
        }
        case ColliderShapeDesc::Kind::Mesh: {
            auto data = MeshShapeData::For(d.mesh);
            if (!d.convex || !data || data->hull.empty()) {
                Log::Once("ClosestPointConcave", "ClosestPoint on a non-convex MeshCollider answers with its bounds");
                return ShapeBounds(c).ClosestPoint(p);
            }
            btConvexHullShape hull;
            for (const btVector3& v : data->hull) hull.addPoint(v, false);
            hull.recalcLocalAabb();
            hull.setLocalScaling(ToBt(Abs(scale)));
            // A margin would push the surface outward, and the answer should lie on the hull
            // itself.
            hull.setMargin(0);
            btTransform pose(ToBt(rot), ToBt(t.position()));
            btGjkEpaSolver2::sResults res;
            btScalar dist = btGjkEpaSolver2::SignedDistance(ToBt(p), 0, &hull, pose, res);
            // Zero or negative means the point touches or is within the hull. Otherwise the first
            // witness is the nearest point on the hull, already in world space.
            if (dist <= 0) return p;
            return FromBt(res.witnesses[0]);
        }
    }
    return p;
}

}  // namespace engine::detail
