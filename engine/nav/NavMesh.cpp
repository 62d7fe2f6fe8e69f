/*
 * Collects collider geometry, bakes or loads the navigation mesh, and answers position, path and
 * ray queries on it. The mesh lives in the NavModule's NavWorld. Sources, area boxes and settings
 * are hashed; a saved mesh is taken only when its hash and settings match, otherwise a new one is
 * baked. After each build, successful load or clear the module gets MeshReplaced. Queries go
 * through BuiltWorld and, with no mesh, report no result; with one, they first snap the starting
 * point to a polygon that the area mask admits.
 */
#include "engine/nav/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMeshSources.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/detail/NavWorld.h"
#include "engine/physics/Collider.h"
#include "engine/storage/FileIo.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/TextAssets.h"

namespace engine {

using detail::NavWorld;

namespace {

// Used for both ends of CalculatePath and the start of Raycast. Larger extents could snap a point
// to a polygon on another floor or behind a wall.
constexpr Vec3 kSampleExtents{2.f, 4.f, 2.f};  // m, half sizes around a path's ends
bool g_debugDraw = false;

NavWorld* BuiltWorld() {
    NavModule* m = NavModule::Find();
    return m && m->world().built() ? &m->world() : nullptr;
}

// Detour takes points as float[3]; this relies on y and z following x in memory. The pointer is
// good only as long as v lives.
const float* F(const Vec3& v) { return &v.x; }

// Triangles of a convex shape, each turned to face away from `centre`.
void AddOutward(NavMeshBuildSource& src, const std::vector<Vec3>& verts, const std::vector<int32_t>& tris,
                Vec3 centre) {
    const int32_t base = int32_t(src.vertices.size());
    src.vertices.insert(src.vertices.end(), verts.begin(), verts.end());
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const Vec3 a = verts[size_t(tris[t])], b = verts[size_t(tris[t + 1])], c = verts[size_t(tris[t + 2])];
        const Vec3 n = Vec3::Cross(b - a, c - a);
        // Compares the normal with the direction from centre to the triangle's middle. With centre
        // at the origin, (0, 1, 0), (1, 1, 0), (0, 1, 1) has normal (0, -1, 0), so the last two
        // corners are swapped and it faces up. Callers can thus pass triangles in either winding,
        // even after a mirroring scale.
        const bool outward = Vec3::Dot(n, (a + b + c) * (1.f / 3.f) - centre) >= 0.f;
        src.triangles.push_back(base + tris[t]);
        src.triangles.push_back(base + (outward ? tris[t + 1] : tris[t + 2]));
        src.triangles.push_back(base + (outward ? tris[t + 2] : tris[t + 1]));
    }
}

// A ring-by-ring shape round the local y axis: `rings` gives (y, radius) from bottom to top.
void Lathe(const std::vector<std::pair<float, float>>& rings, int segments, std::vector<Vec3>& verts,
           std::vector<int32_t>& tris) {
    // Vertex s of ring k lands at index k * segments + s; the index arithmetic below depends on
    // this layout. rings must not be empty, because front and back are read for the caps.
    for (const auto& [y, r] : rings)
        for (int s = 0; s < segments; ++s) {
            const float a = 2.f * float(M_PI) * float(s) / float(segments);
            verts.push_back({r * std::cos(a), y, r * std::sin(a)});
        }
    for (size_t ring = 0; ring + 1 < rings.size(); ++ring)
        for (int s = 0; s < segments; ++s) {
            const int32_t a = int32_t(ring) * segments + s, b = int32_t(ring) * segments + (s + 1) % segments;
            const int32_t c = a + segments, d = b + segments;
            tris.insert(tris.end(), {a, b, d, a, d, c});
        }
    // Caps.
    const int32_t bottom = int32_t(verts.size());
    verts.push_back({0, rings.front().first, 0});
    const int32_t top = int32_t(verts.size());
    verts.push_back({0, rings.back().first, 0});
    const int32_t lastRing = int32_t(rings.size() - 1) * segments;
    for (int s = 0; s < segments; ++s) {
        tris.insert(tris.end(), {bottom, int32_t(s), int32_t((s + 1) % segments)});
        tris.insert(tris.end(), {top, lastRing + s, lastRing + (s + 1) % segments});
    }
}

// Turns one collider into world-space triangles. Box, sphere and capsule are built in local space,
// transformed and then turned outward; a mesh keeps its own winding, as it need not be convex.
// False means there is no mesh or it has no triangles, and src is then to be dropped.
bool ShapeSource(const Collider& collider, NavMeshBuildSource& src) {
    const ColliderShapeDesc d = collider.shapeDesc();
    const Transform& t = collider.transform();
    std::vector<Vec3> local;
    std::vector<int32_t> tris;
    switch (d.kind) {
        case ColliderShapeDesc::Kind::Box: {
            const Vec3 h = d.size * 0.5f;
            // Bits 0, 1 and 2 of the corner number choose the +x, +y and +z side, so corner 5 is
            // +x, -y, +z. The triangle table below uses these numbers.
            for (int i = 0; i < 8; ++i)
                local.push_back(d.center + Vec3{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z});
            tris = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
            break;
        }
        case ColliderShapeDesc::Kind::Sphere:
        case ColliderShapeDesc::Kind::Capsule: {
            const float r = d.radius;
            // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height
            // under two radii gives 0 and so a sphere.
            const float half = d.kind == ColliderShapeDesc::Kind::Sphere ? 0.f : std::max(0.f, d.height * 0.5f - r);
            std::vector<std::pair<float, float>> rings;
            constexpr int kRings = 6;
            for (int i = 0; i <= kRings; ++i) {
                const float a = -float(M_PI) / 2 + float(M_PI) * float(i) / kRings;
                // The small addition keeps the pole rings from shrinking to a point, where their
                // triangles would have no area and no usable normal.
                const float y = r * std::sin(a), rr = r * std::cos(a) + 1e-4f;
                // Rings below the middle move down by half and those above move up. The middle
                // ring is doubled for a capsule, and the gap between its two copies is the
                // cylinder wall.
                if (i < kRings / 2) {
                    rings.push_back({y - half, rr});
                } else if (i > kRings / 2) {
                    rings.push_back({y + half, rr});
                } else {
                    rings.push_back({-half, rr});
                    if (half > 0) rings.push_back({half, rr});
                }
            }
            Lathe(rings, 10, local, tris);
            // Capsules along x or z: turn the y axis onto theirs.
            for (Vec3& v : local) {
                // Swapping two axes mirrors the shape and reverses its winding, which AddOutward
                // puts right later. The swap must come before the centre is added, or the centre
                // would be swapped as well.
                if (d.kind == ColliderShapeDesc::Kind::Capsule && d.direction == 0) v = {v.y, v.x, v.z};
                if (d.kind == ColliderShapeDesc::Kind::Capsule && d.direction == 2) v = {v.x, v.z, v.y};
                v = v + d.center;
            }
            break;
        }
        case ColliderShapeDesc::Kind::Mesh: {
            if (!d.mesh) return false;
            for (const Vec3& v : d.mesh->vertices) src.vertices.push_back(t.TransformPoint(v));
            // The indices are taken without an offset, so src must come in empty.
            src.triangles = d.mesh->triangles;
            return !src.triangles.empty();
        }
    }
    for (Vec3& v : local) v = t.TransformPoint(v);
    AddOutward(src, local, tris, t.TransformPoint(d.center));
    return true;
}

int AreaOfName(const std::string& name, const std::string& where) {
    const int area = NavMesh::GetAreaFromName(name);
    if (area >= 0) return area;
    Log::Warning("NavMesh: unknown area \"{}\" on '{}'; baked as Walkable", name, where);
    return NavMesh::kWalkable;
}

uint64_t Fnv(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

float NavMeshPath::Length() const {
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += (corners[i] - corners[i - 1]).magnitude();
    return total;
}

// Unnamed slots are skipped, so an empty name finds nothing; of two areas with one name the lower
// index wins. -1 means unknown.
int NavMesh::GetAreaFromName(std::string_view name) {
    const auto& areas = detail::Areas();
    for (int i = 0; i < kMaxAreas; ++i)
        if (!areas.names[i].empty() && areas.names[i] == name) return i;
    return -1;
}

void NavMesh::SetArea(int area, std::string name, float cost) {
    if (area < 0 || area >= kMaxAreas) {
        Log::Warning("NavMesh: area {} is outside 0..{}", area, kMaxAreas - 1);
        return;
    }
    detail::Areas().names[area] = std::move(name);
    SetAreaCost(area, cost);
}

float NavMesh::GetAreaCost(int area) { return area >= 0 && area < kMaxAreas ? detail::Areas().costs[area] : 1.f; }

void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= kMaxAreas) return;
    // Written as a negation so that NaN is raised to 1 as well. Detour's search estimates the
    // remaining cost from distance, and a cost below 1 could make that estimate too high.
    if (!(cost >= 1.f)) {
        Log::Warning("NavMesh: area cost {} raised to 1 (costs below 1 break the path search)", cost);
        cost = 1.f;
    }
    detail::Areas().costs[area] = cost;
}

std::vector<NavMeshBuildSource> NavMesh::CollectSources(uint32_t layerMask, const Bounds& bounds,
                                                        std::vector<NavMeshAreaBox>* volumes) {
    std::vector<NavMeshBuildSource> sources;
    for (Collider* c : FindObjectsOfType<Collider>()) {
        if (!c->isActiveAndEnabled() || c->isTrigger() || c->attachedRigidbody()) continue;
        if (!LayerMask::Contains(layerMask, c->gameObject().layer)) continue;
        if (!c->bounds().Intersects(bounds)) continue;
        NavMeshBuildSource src;
        const NavMeshArea* marker = c->gameObject().GetComponent<NavMeshArea>();
        src.area = marker ? AreaOfName(marker->area, c->gameObject().name) : kWalkable;
        if (ShapeSource(*c, src)) sources.push_back(std::move(src));
    }
    if (volumes) {
        for (NavMeshAreaVolume* v : FindObjectsOfType<NavMeshAreaVolume>()) {
            const Transform& t = v->transform();
            const Vec3 s = t.lossyScale();
            NavMeshAreaBox box;
            // The box is axis-aligned: the transform's rotation moves its centre but does not turn
            // it. abs keeps the size positive under a mirroring scale, so 2 at scale -3 gives 6.
            box.box = Bounds(t.TransformPoint(v->center),
                             {std::abs(v->size.x * s.x), std::abs(v->size.y * s.y), std::abs(v->size.z * s.z)});
            box.area = AreaOfName(v->area, v->gameObject().name);
            if (box.box.Intersects(bounds)) volumes->push_back(box);
        }
    }
    return sources;
}

// The order of sources and volumes counts: the same geometry listed differently gives another hash
// and leads to a new bake.
uint64_t NavMesh::SourceHash(const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
                             std::span<const NavMeshAreaBox> volumes) {
    uint64_t h = 14695981039346656037ull;
    h = Fnv(h, &settings, sizeof settings);
    for (const auto& s : sources) {
        h = Fnv(h, &s.area, sizeof s.area);
        h = Fnv(h, s.vertices.data(), s.vertices.size() * sizeof(Vec3));
        h = Fnv(h, s.triangles.data(), s.triangles.size() * sizeof(int32_t));
    }
    for (const auto& v : volumes) {
        h = Fnv(h, &v.box, sizeof v.box);
        h = Fnv(h, &v.area, sizeof v.area);
    }
    return h;
}

bool NavMesh::Bake(const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
                   std::span<const NavMeshAreaBox> volumes) {
    NavModule* m = NavModule::Require();
    if (!m) {
        Log::Error("NavMesh: no engine to bake into");
        return false;
    }
    const bool ok = m->world().Build(settings, sources, volumes, SourceHash(settings, sources, volumes));
    m->MeshReplaced();
    return ok;
}

// bounds selects colliders but does not cut them; one that only partly overlaps it is handed on
// whole.
bool NavMesh::BakeFromPhysics(uint32_t layerMask, const Bounds& bounds, const NavMeshBuildSettings& settings) {
    std::vector<NavMeshAreaBox> volumes;
    const auto sources = CollectSources(layerMask, bounds, &volumes);
    return Bake(settings, sources, volumes);
}

bool NavMesh::Save(const std::filesystem::path& file) {
    NavWorld* w = BuiltWorld();
    if (!w) {
        Log::Warning("NavMesh: nothing baked to save to {}", file.string());
        return false;
    }
    std::string error;
    if (!FileIo::WriteAtomically(file, w->Serialize(), error)) {
        Log::Error("NavMesh: could not save {}: {}", file.string(), error);
        return false;
    }
    return true;
}

namespace {

// Replaces the mesh with saved `bytes` when they match `hash` and
// `settings`; logs why not.
bool TryLoad(NavModule& m, std::string_view name, std::string_view bytes, uint64_t hash,
             const NavMeshBuildSettings& settings) {
    std::string why;
    if (m.world().Deserialize(bytes, hash, settings, why)) {
        m.MeshReplaced();
        return true;
    }
    Log::Warning("NavMesh: {} is stale ({})", ForLog(name), why);
    return false;
}

// Does the work of Bake with a hash the caller already has, so the sources are not hashed twice.
bool BakeInto(NavModule& m, const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
              std::span<const NavMeshAreaBox> volumes, uint64_t hash) {
    const bool ok = m.world().Build(settings, sources, volumes, hash);
    m.MeshReplaced();
    return ok;
}

}  // namespace

NavMesh::LoadResult NavMesh::LoadOrBake(std::string_view assetName, const NavMeshBuildSettings& settings,
                                        std::span<const NavMeshBuildSource> sources,
                                        std::span<const NavMeshAreaBox> volumes) {
    NavModule* m = NavModule::Require();
    if (!m) return LoadResult::Failed;
    const uint64_t hash = SourceHash(settings, sources, volumes);
    if (auto bytes = TextAssets::Load(assetName)) {
        if (TryLoad(*m, assetName, *bytes, hash, settings)) return LoadResult::Loaded;
        Log::Info("NavMesh: baking {} again", assetName);
    } else {
        Log::Info("NavMesh: no {}; baking", assetName);
    }
    return BakeInto(*m, settings, sources, volumes, hash) ? LoadResult::Rebaked : LoadResult::Failed;
}

// Tries the text asset, then the cache in persistent data, and bakes last, writing the result to
// the cache for the next start. Both candidates are checked against one hash of the present
// sources, so changed geometry passes over both.
NavMesh::LoadResult NavMesh::LoadOrBakeCache(std::string_view assetName, std::string_view cacheName,
                                             const NavMeshBuildSettings& settings,
                                             std::span<const NavMeshBuildSource> sources,
                                             std::span<const NavMeshAreaBox> volumes) {
    constexpr size_t kMaxCacheBytes = size_t(256) << 20;
    NavModule* m = NavModule::Require();
    if (!m) return LoadResult::Failed;
    const uint64_t hash = SourceHash(settings, sources, volumes);
    if (auto bytes = TextAssets::Load(assetName); bytes && TryLoad(*m, assetName, *bytes, hash, settings))
        return LoadResult::Loaded;
    if (PersistentData::Exists(cacheName)) {
        const std::string cached = PersistentData::ReadText(cacheName, kMaxCacheBytes);
        if (!cached.empty() && TryLoad(*m, cacheName, cached, hash, settings)) return LoadResult::Loaded;
    }
    Log::Info("NavMesh: no bake of these sources in {} or {}; baking", assetName, cacheName);
    if (!BakeInto(*m, settings, sources, volumes, hash)) return LoadResult::Failed;
    NavWorld* w = BuiltWorld();
    // A failed write costs only time at the next start; the mesh in memory is usable, so the
    // result stays Rebaked.
    if (!w || !PersistentData::WriteText(cacheName, w->Serialize()))
        Log::Warning("NavMesh: the bake could not be kept in {}; the next start bakes again", cacheName);
    return LoadResult::Rebaked;
}

void NavMesh::Clear() {
    if (NavModule* m = NavModule::Find()) {
        m->world().Clear();
        m->MeshReplaced();
    }
}

bool NavMesh::isBuilt() { return BuiltWorld() != nullptr; }

Bounds NavMesh::bounds() {
    NavWorld* w = BuiltWorld();
    return w ? w->bounds() : Bounds{};
}

bool NavMesh::SamplePosition(Vec3 position, float maxDistance, uint32_t areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    NavWorld* w = BuiltWorld();
    // The negated test turns away NaN along with negative distances.
    if (!w || !(maxDistance >= 0.f)) return false;
    dtQueryFilter filter;
    NavWorld::MakeFilter(areaMask, filter);
    Vec3 nearest;
    const dtPolyRef ref = w->Nearest(position, Vec3::one() * maxDistance, filter, &nearest);
    if (!ref) return false;
    const float distance = (nearest - position).magnitude();
    // Nearest searches a box, whose corners lie up to 1.73 times maxDistance away. With
    // maxDistance 1, a point offset by 0.9 in x and z is 1.27 off and is refused here.
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.normal = Vec3::up();
    hit.distance = distance;
    // One bit per area: area 3 gives 8. max keeps a negative area from becoming an invalid shift
    // and maps it to bit 0.
    hit.mask = 1u << std::max(0, w->AreaOf(ref));
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(Vec3 from, Vec3 to, uint32_t areaMask, NavMeshPath& path) {
    path.ClearCorners();
    NavWorld* w = BuiltWorld();
    if (!w) return false;
    dtQueryFilter filter;
    NavWorld::MakeFilter(areaMask, filter);
    Vec3 start, end;
    const dtPolyRef startRef = w->Nearest(from, kSampleExtents, filter, &start);
    const dtPolyRef endRef = w->Nearest(to, kSampleExtents, filter, &end);
    if (!startRef || !endRef) return false;
    std::vector<dtPolyRef> polys(NavWorld::kMaxPathPolys);
    int n = 0;
    if (dtStatusFailed(w->query()->findPath(startRef, endRef, F(start), F(end), &filter, polys.data(), &n,
                                            NavWorld::kMaxPathPolys)) ||
        n == 0)
        return false;
    polys.resize(size_t(n));
    // When the goal cannot be reached, Detour returns the way to the polygon nearest to it, so a
    // different last polygon marks a partial path.
    const bool complete = polys.back() == endRef;
    if (!complete) {
        float closest[3];
        // The wanted end lies outside the found polygons; it is pulled onto the last one so that
        // StraightPath stays inside them.
        w->query()->closestPointOnPoly(polys.back(), F(end), closest, nullptr);
        end = {closest[0], closest[1], closest[2]};
    }
    w->StraightPath(start, end, polys, path.corners);
    if (path.corners.empty()) return false;
    path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
    return true;
}

// True means blocked. Without a mesh it is false, the same as a clear line, so ask isBuilt first
// where that matters.
bool NavMesh::Raycast(Vec3 from, Vec3 to, uint32_t areaMask, NavMeshHit& hit) {
    hit = NavMeshHit{};
    NavWorld* w = BuiltWorld();
    if (!w) return false;
    dtQueryFilter filter;
    NavWorld::MakeFilter(areaMask, filter);
    Vec3 start;
    const dtPolyRef startRef = w->Nearest(from, kSampleExtents, filter, &start);
    if (!startRef) {
        hit.position = from;
        hit.distance = 0;
        hit.hit = true;
        return true;  // not on the mesh: blocked where it stands
    }
    float t = 0, normal[3] = {0, 0, 0};
    dtPolyRef visited[256];
    int nVisited = 0;
    w->query()->raycast(startRef, F(start), F(to), &filter, &t, normal, visited, &nVisited, 256);
    const Vec3 along = to - start;
    // Detour sets t to FLT_MAX when no wall is hit, and otherwise to the fraction of the way from
    // the snapped start: 0.4 of 10 m stops at 4 m.
    const bool blocked = t <= 1.f;
    hit.position = blocked ? start + along * t : to;
    hit.normal = {normal[0], normal[1], normal[2]};
    hit.distance = (hit.position - start).magnitude();
    if (nVisited > 0) hit.mask = 1u << std::max(0, w->AreaOf(visited[nVisited - 1]));
    hit.hit = blocked;
    return blocked;
}

void NavMesh::SetDebugDraw(bool on) { g_debugDraw = on; }
bool NavMesh::debugDraw() { return g_debugDraw; }

}  // namespace engine
