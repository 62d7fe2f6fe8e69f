/*
 * Turns a CityLayout into scene objects: boxes for the ground, houses, ramps and piers, and flat
 * quads for road paint and windows. BuildCity makes one Builder and runs its steps in order. Box
 * creates its object at once, while the paint and window steps only append to batches, mostly one
 * per sector, which FlushQuads turns into meshes, so it has to come after them. Sector roots are
 * made on first use and gathered after the flush, which can still add some. Counts and a hash of
 * the geometry build up along the way for CityStats.
 */
#include "content/city/CityBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "content/Tags.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/nav/NavMeshSources.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/Renderer.h"
#include "content/city/CityTrafficLights.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace content::city {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kGroundThickness = 2.f;   // m of road box under the surface
// Paint and windows stand this little off the surface behind them because two faces in the same
// plane would flicker against each other in the depth buffer.
constexpr float kMarkingLift = 0.015f;    // m above the road
constexpr float kFacadeLift = 0.04f;      // m in front of a wall
constexpr float kLaneDivider = 4.f;       // m from the centre line
constexpr float kRoadEdge = 6.8f;         // m
constexpr float kDash = 3.f, kDashGap = 6.f;  // m
const Color kAsphalt{0.23f, 0.24f, 0.26f, 1};
const Color kPavement{0.62f, 0.61f, 0.58f, 1};
const Color kSquare{0.66f, 0.52f, 0.42f, 1};
const Color kWhitePaint{0.92f, 0.92f, 0.90f, 1};
const Color kYellowPaint{0.93f, 0.76f, 0.18f, 1};
const Color kWindows{0.16f, 0.20f, 0.27f, 1};
const Color kConcrete{0.58f, 0.58f, 0.56f, 1};
const Color kSteel{0.20f, 0.21f, 0.22f, 1};
const Color kWood{0.45f, 0.33f, 0.22f, 1};
const Color kSea{0.10f, 0.28f, 0.45f, 1};

// Darker or lighter, never see-through.
Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, 1.f}; }

// A name with no layer gives a negative number, which cannot be a layer index, so those objects
// fall back to layer 0.
int Layer(const char* name) {
    const int l = engine::LayerMask::NameToLayer(name);
    return l >= 0 ? l : 0;
}

// One FNV-1a style step over a whole 32-bit word. It takes the float's exact bits, so even 0 and
// -0 hash differently, and the order of the calls matters.
uint64_t Mix(uint64_t h, float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    h ^= bits;
    return h * 1099511628211ull;
}

// Quads gathered per sector, drawn as one mesh each.
struct QuadBatch {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> triangles;
    void Add(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {  // clockwise seen from the front
        // Indices count from the start of the whole batch: the second quad has base 4 and adds 4,
        // 5, 6 and 4, 6, 7. Quads share no vertices, so each keeps its own flat normal.
        const uint32_t base = uint32_t(vertices.size());
        vertices.insert(vertices.end(), {a, b, c, d});
        triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // A flat strip on the road, facing up.
    void Flat(float x0, float z0, float x1, float z1, float y) {
        // This order is clockwise from above only while x0 < x1 and z0 < z1. With one of the pairs
        // swapped, the strip would face down.
        Add({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
    }
};

// Meant for a single Build: the flush moves the batches' vertices out, and the counts and the hash
// are not reset. It keeps references to the layout and the root, so both must outlive it.
class Builder {
public:
    Builder(const CityLayout& layout, GameObject& root) : layout_(layout), root_(root) {
        terrain_ = Layer("Terrain");
        simple_ = Layer("SimpleStaticObject");
        complex_ = Layer("ComplexStaticObject");
        water_ = Layer("Water");
        stops_ = Layer("TrafficPseudoObstacles");
    }

    std::vector<GameObject*> Build(CityStats* stats) {
        // The order of these steps is part of the hash: the same boxes made in another order give
        // another value.
        Ground();
        for (const Area& p : layout_.pavements) Slab("Pavement", p, kGroundY + kPavementHeight, 0.8f, kPavement);
        for (const Area& s : layout_.squares) Square(s);
        for (const Building& b : layout_.buildings) House(b);
        Markings();
        Crossings();
        for (const Ramp& r : layout_.ramps) RampBoxes(r);
        Sea();
        Places();
        FlushQuads();
        std::vector<GameObject*> roots;
        // The map is walked in key order, so the roots come out by sector number, after the root
        // for -1 (outside the grid) if there is one. Objects hung straight on the city root are
        // not in this list.
        for (auto& [s, g] : sectors_) roots.push_back(g);
        if (stats) {
            stats->objects = objects_;
            stats->colliders = colliders_;
            stats->sectorsUsed = int(sectors_.size());
            stats->hash = hash_;
        }
        return roots;
    }

private:
    std::shared_ptr<engine::Material> Paint(Color c) {
        // Each channel is cut to 8 bits, so near-equal colours share one material and the first
        // one asked for sets its colour: 0.23 and 0.228 both give 58. Channels must lie in 0 to 1,
        // or a value would spill into its neighbour's bits.
        uint32_t key = uint32_t(c.r * 255) << 24 | uint32_t(c.g * 255) << 16 | uint32_t(c.b * 255) << 8 |
                       uint32_t(c.a * 255);
        auto& m = paints_[key];
        if (!m) {
            m = std::make_shared<engine::Material>("CityPaint");
            m->SetColor(c);
        }
        return m;
    }

    GameObject& SectorRoot(float x, float z) {
        const int32_t s = SectorOf(x, z);
        // The slot is held by reference, so filling `g` stores the new root in the map. Points
        // outside the grid share the one slot -1.
        GameObject*& g = sectors_[s];
        if (!g) {
            g = GameObject::Create("Sector_" + std::to_string(s), &root_.transform());
            // Root -1 has no centre of its own and sits at the first point that asked for it.
            // Children are given world positions afterwards, so the choice does not shift them.
            g->transform().SetPosition(s >= 0 ? SectorCentre(s) : Vec3{x, 0, z});
            ++objects_;
        }
        return *g;
    }

    // A box of the given world centre and size, drawn with the cube mesh.
    GameObject* Box(GameObject& parent, const std::string& name, Vec3 centre, Vec3 size, const Quat& rotation,
                    Color colour, int layer, bool collider) {
        GameObject* g = engine::CreatePrimitive(engine::PrimitiveType::Cube, &parent.transform());
        g->name = name;
        g->layer = layer;
        g->transform().SetPositionAndRotation(centre, rotation);
        // This is a local scale, so `size` is in metres only under a parent of scale 1. The
        // objects made here as parents are never scaled.
        g->transform().SetLocalScale(size);
        auto* renderer = g->GetComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(Paint(colour));
        renderer->lightmapIndex = kCityLightmapIndex;
        if (collider) {
            g->AddComponent<engine::BoxCollider>();
            ++colliders_;
        }
        ++objects_;
        // Rotation, name, layer and the collider flag stay out of the hash, so a change in those
        // alone does not show in it.
        for (float v : {centre.x, centre.y, centre.z, size.x, size.y, size.z, colour.r, colour.g, colour.b})
            hash_ = Mix(hash_, v);
        return g;
    }

    // A slab whose top is at `top`.
    GameObject* Slab(const char* name, const Area& a, float top, float thickness, Color colour) {
        // A Vec2 from the layout is a point on the ground, its y being the world z. The slab
        // belongs to the sector of its centre, even where it reaches into others.
        const Vec2 c = a.centre();
        return Box(SectorRoot(c.x, c.y), name, {c.x, top - thickness / 2, c.y}, {a.width(), thickness, a.depth()},
                   Quat::identity(), colour, terrain_, true);
    }

    // The road surface: one box per sector over the land (and up to the shore).
    void Ground() {
        // The centre of sector 0 less half a sector each way is the grid's lowest corner.
        const Vec3 start = SectorCentre(0) - Vec3{kSectorSize / 2, 0, kSectorSize / 2};
        for (int32_t row = 0; row < kSectorLines; ++row)
            for (int32_t col = 0; col < kSectorLines; ++col) {
                Area cell{start.x + float(col) * kSectorSize, start.z + float(row) * kSectorSize,
                          start.x + float(col + 1) * kSectorSize, start.z + float(row + 1) * kSectorSize};
                // Clipping a cell that lies wholly off the land gives a rectangle whose far edge
                // comes before its near one, which the check below drops. What is left stays
                // inside its cell, so its centre falls in that same sector.
                Area land{std::max(cell.x0, layout_.land.x0), std::max(cell.z0, layout_.land.z0),
                          std::min(cell.x1, kSeaX), std::min(cell.z1, layout_.land.z1)};
                if (land.empty()) continue;
                Slab("Road", land, kGroundY, kGroundThickness, kAsphalt);
            }
    }

    void Square(const Area& s) {
        const Vec2 c = s.centre();
        // The paving spans 1 to 7 mm above the road: clear of the asphalt, yet under the markings
        // at 15 mm. It has no collider, so bodies rest on the slab beneath.
        Box(SectorRoot(c.x, c.y), "SquarePaving", {c.x, kGroundY + 0.004f, c.y}, {s.width(), 0.006f, s.depth()},
            Quat::identity(), kSquare, terrain_, false);
    }

    void House(const Building& b) {
        const Vec2 c = b.footprint.centre();
        const float base = kGroundY + kPavementHeight;
        const bool named = !b.name.empty();
        // A named building hangs straight on the city root instead of a sector, and its windows go
        // to a batch of their own for the same reason, so neither depends on a sector's root.
        GameObject& parent = named ? root_ : SectorRoot(c.x, c.y);
        GameObject* g = Box(parent, named ? b.name : "Building", {c.x, base + b.height / 2, c.y},
                            {b.footprint.width(), b.height, b.footprint.depth()}, Quat::identity(), b.colour,
                            b.landmark ? complex_ : simple_, true);
        g->tag = Tags::kBuilding;
        // A stair house or plant room on some roofs, a spire on the towers.
        const float roofSeed = std::fmod(std::abs(c.x * 0.37f + c.y * 0.11f), 1.f);
        // The roof's number comes from the position alone, so the same layout gives the same roofs
        // with no random generator: a centre at (0, 20) gives 0.2 and may get a roof house, (10,
        // 20) gives 0.9 and does not.
        if (b.landmark) {
            Box(parent, "Spire", {c.x, base + b.height + 6.f, c.y}, {2.f, 12.f, 2.f}, Quat::identity(), kSteel, complex_,
                false);
        } else if (roofSeed < 0.4f && b.height > 9.f) {
            // At 0.35 of the roof's width and shifted by 0.3 of its own, the house reaches 0.28 of
            // the width from the centre, so it stays inside the edge at 0.5.
            const float w = b.footprint.width() * 0.35f, d = b.footprint.depth() * 0.35f;
            Box(parent, "RoofHouse", {c.x + w * 0.3f, base + b.height + 1.5f, c.y - d * 0.3f}, {w, 3.f, d},
                Quat::identity(), Shade(b.colour, 0.85f), simple_, true);
        }
        // Rows of windows on every wall.
        QuadBatch& q = named ? namedFacades_ : facades_[SectorOf(c.x, c.y)];
        const Area& f = b.footprint;
        struct Wall {
            Vec3 middle, normal;
            float width;
        };
        const Wall walls[] = {
            {{f.x1 + kFacadeLift, 0, c.y}, {1, 0, 0}, f.depth()},
            {{f.x0 - kFacadeLift, 0, c.y}, {-1, 0, 0}, f.depth()},
            {{c.x, 0, f.z1 + kFacadeLift}, {0, 0, 1}, f.width()},
            {{c.x, 0, f.z0 - kFacadeLift}, {0, 0, -1}, f.width()},
        };
        for (const Wall& w : walls) {
            // A row stops 1.2 m short of each corner. A 4 m wall still leaves 1.6 m of glass, but
            // below 2.4 m `half` would turn negative and flip the quad to face inwards.
            if (w.width < 4.f) continue;
            // The right-hand side for someone facing the wall from outside: normal (0, 0, -1)
            // gives (1, 0, 0). That makes the corner order used below clockwise from outside.
            const Vec3 right{-w.normal.z, 0, w.normal.x};
            const float half = w.width / 2 - 1.2f;
            // Each row is one strip along the wall, kept over 1 m below the roof. A 12 m house
            // gets rows at 3 and 6.5 m; the next, at 10, would end too high. Under 5.6 m there are
            // none.
            for (float y = base + 3.f; y + 1.6f < base + b.height - 1.f; y += 3.5f) {
                const Vec3 l = w.middle - right * half, r = w.middle + right * half;
                q.Add({l.x, y, l.z}, {l.x, y + 1.5f, l.z}, {r.x, y + 1.5f, r.z}, {r.x, y, r.z});
            }
        }
    }

    // Makes an empty batch on first use. A std::map does not move its entries, so the reference
    // stays good while other sectors are added.
    static QuadBatch& BatchAt(std::map<int32_t, QuadBatch>& batches, float x, float z) { return batches[SectorOf(x, z)]; }

    // Lane lines, centre lines and edge lines between the crossings.
    void Markings() {
        const float half = kGridRoadWidth / 2, y = kGroundY + kMarkingLift;
        auto along = [&](bool alongX, float line, const std::vector<float>& crossings, float lo, float hi) {
            // The list holds start and end in turn, so the loop below steps by two. If `half` were
            // 8, crossings at 0 and 100 on land from -200 to 200 would give -200, -13, 13, 87,
            // 113, 200: three stretches with gaps round the crossings. The crossings must be in
            // rising order.
            std::vector<float> stops{lo};
            for (float c : crossings) {
                stops.push_back(c - half - 5.f);
                stops.push_back(c + half + 5.f);
            }
            stops.push_back(hi);
            for (size_t i = 0; i + 1 < stops.size(); i += 2) {
                const float a = stops[i], b = stops[i + 1];
                // Also drops the negative lengths that come out where two crossings, or a crossing
                // and the land's edge, are closer than the gaps left for them.
                if (b - a < 2.f) continue;
                for (float s = a; s < b; s += 25.f) {  // pieces short enough to sit in one sector
                    const float e = std::min(b, s + 25.f);
                    const float mid = (s + e) / 2;
                    const float mx = alongX ? mid : line, mz = alongX ? line : mid;
                    QuadBatch& yellow = BatchAt(yellow_, mx, mz);
                    QuadBatch& white = BatchAt(white_, mx, mz);
                    for (float off : {-0.3f, 0.3f}) Strip(yellow, alongX, line + off, s, e, 0.12f, y);
                    for (float off : {-kRoadEdge, kRoadEdge}) Strip(white, alongX, line + off, s, e, 0.15f, y);
                    // The dashes start afresh in each piece: a full 25 m holds dashes at 0, 9 and
                    // 18, and the next piece begins 4 m after the last one ends instead of the
                    // usual 6. A dash that would overrun the piece is left out.
                    for (float d = s; d + kDash <= e; d += kDash + kDashGap)
                        for (float off : {-kLaneDivider, kLaneDivider}) Strip(white, alongX, line + off, d, d + kDash, 0.12f, y);
                }
            }
        };
        // A street at a fixed z runs along x and is crossed by those at a fixed x, so the two
        // lists swap roles between these calls.
        for (float z : layout_.streetsZ) along(true, z, layout_.streetsX, layout_.land.x0, layout_.land.x1);
        for (float x : layout_.streetsX) along(false, x, layout_.streetsZ, layout_.land.z0, layout_.land.z1);
        // Side streets: one dashed centre line.
        for (const Road& r : layout_.roads) {
            if (r.grid) continue;
            const Vec2 c = r.area.centre();
            // The whole side street goes into the sector of its centre, however long it is.
            QuadBatch& white = BatchAt(white_, c.x, c.y);
            const float line = r.alongX ? c.y : c.x;
            const float a = r.alongX ? r.area.x0 : r.area.z0, b = r.alongX ? r.area.x1 : r.area.z1;
            // The extra 2 mm keep this line out of the plane of the other markings where they
            // meet.
            for (float d = a + 2.f; d + kDash <= b - 2.f; d += kDash + kDashGap)
                Strip(white, r.alongX, line, d, d + kDash, 0.12f, y + 0.002f);
        }
    }

    // `line` is the fixed coordinate of the strip's middle, `a` and `b` its ends along the street.
    // `a` must be below `b` for the quad to face up.
    static void Strip(QuadBatch& q, bool alongX, float line, float a, float b, float width, float y) {
        if (alongX) q.Flat(a, line - width / 2, b, line + width / 2, y);
        else q.Flat(line - width / 2, a, line + width / 2, b, y);
    }

    // Zebra crossings, stop lines and a traffic-light group at every crossing.
    void Crossings() {
        const float half = kGridRoadWidth / 2, y = kGroundY + kMarkingLift;
        for (float x : layout_.streetsX)
            for (float z : layout_.streetsZ) {
                QuadBatch& white = BatchAt(white_, x, z);
                for (int side = -1; side <= 1; side += 2) {
                    // Stripes across the street along z (north and south of the crossing) ...
                    const float z0 = z + float(side) * (half + 1.f), z1 = z + float(side) * (half + 4.f);
                    // The stripes lie 1 to 4 m beyond the crossing's edge, inside the 5 m that
                    // Markings leaves bare. On side -1 the far edge has the smaller z, hence the
                    // min and max that keep the quad facing up.
                    for (float s = x - half + 0.5f; s + 0.6f <= x + half; s += 1.2f)
                        white.Flat(s, std::min(z0, z1), s + 0.6f, std::max(z0, z1), y);
                    // ... and across the street along x.
                    const float x0 = x + float(side) * (half + 1.f), x1 = x + float(side) * (half + 4.f);
                    for (float s = z - half + 0.5f; s + 0.6f <= z + half; s += 1.2f)
                        white.Flat(std::min(x0, x1), s, std::max(x0, x1), s + 0.6f, y);
                }
                // Two light-group markers, one per street; the lights generator places the groups.
                GameObject& sector = SectorRoot(x, z);
                for (float yaw : {0.f, 90.f}) {
                    // The marker is an empty object: its name and its pose are all it carries.
                    GameObject* marker = GameObject::Create(kTrafficLightMarker, &sector.transform());
                    marker->transform().SetPositionAndRotation({x, kGroundY, z}, Quat::Euler(0, yaw, 0));
                    ++objects_;
                }
            }
    }

    void RampBoxes(const Ramp& r) {
        // The direction's y is the world z, so (0, 1) gives yaw 0 and (1, 0) gives 90. It has to
        // be of length 1, because distances along the ramp are multiplied by it.
        const float yaw = std::atan2(r.direction.x, r.direction.y) * 180.f / float(M_PI);
        GameObject& parent = SectorRoot(r.start.x + r.direction.x * 20.f, r.start.y + r.direction.y * 20.f);
        // A profile point holds the distance from the start in x and the height above the road in
        // y. Each pair of neighbours makes one deck box.
        for (size_t i = 0; i + 1 < r.profile.size(); ++i) {
            const Vec2 a = r.profile[i], b = r.profile[i + 1];
            if (a.y <= 0.f && b.y <= 0.f) continue;  // on the road itself
            const float run = b.x - a.x, rise = b.y - a.y;
            const float length = std::sqrt(run * run + rise * rise);
            // A positive pitch tips the nose down, hence the minus. A run of 4 m with a rise of 3
            // gives a 5 m box at about -37 degrees, climbing away from the start.
            const float pitch = -std::atan2(rise, run) * 180.f / float(M_PI);
            const Quat rot = Quat::Euler(pitch, yaw, 0);
            const float mid = (a.x + b.x) / 2, height = (a.y + b.y) / 2;
            const Vec3 top{r.start.x + r.direction.x * mid, kGroundY + height, r.start.y + r.direction.y * mid};
            const float thickness = 0.6f;
            // The box is lowered by half its thickness along its own up, not the world's, so the
            // tilted upper face passes through the profile's points.
            Box(parent, "Ramp", top - (rot * Vec3::up()) * (thickness / 2), {r.width, thickness, length}, rot, kConcrete,
                terrain_, true);
            // Piers under the deck.
            for (float d = a.x + 2.f; d < b.x; d += 5.f) {
                // The deck's height at `d` less its thickness. From (0, 0) to (20, 4), d = 2 gives
                // -0.2 and no pier, d = 7 gives 0.8 and the first one. A segment without run never
                // enters this loop, so nothing is divided by zero.
                const float h = a.y + rise * (d - a.x) / run - thickness;
                if (h < 0.5f) continue;
                const Vec3 at{r.start.x + r.direction.x * d, kGroundY + h / 2, r.start.y + r.direction.y * d};
                Box(parent, "RampPier", at, {r.width * 0.8f, h, 0.5f}, Quat::Euler(0, yaw, 0), Shade(kConcrete, 0.8f), terrain_,
                    true);
            }
        }
    }

    void Sea() {
        const Area& s = layout_.sea;
        const Vec2 c = s.centre();
        GameObject* sea = GameObject::Create("Sea", &root_.transform());
        sea->layer = water_;
        sea->transform().SetPosition({c.x, kSeaLevel, c.y});  // the origin sits at the surface
        auto* volume = sea->AddComponent<engine::BoxCollider>();
        // The size goes on the collider and not into the scale, which would stretch the surface
        // and the bed hung under this object. With the centre at -4 the volume reaches from the
        // surface to 8 m below it.
        volume->SetSize({s.width(), 8.f, s.depth()});
        volume->SetCenter({0, -4.f, 0});
        volume->SetIsTrigger(true);
        ++objects_;
        ++colliders_;
        Box(*sea, "SeaSurface", {c.x, kSeaLevel - 0.05f, c.y}, {s.width(), 0.1f, s.depth()}, Quat::identity(), kSea,
            water_, false);
        // The bed's top lies at -6 m in world height, a fixed figure that does not follow
        // kSeaLevel.
        GameObject* bed = Box(*sea, "Seabed", {c.x, -7.f, c.y}, {s.width(), 2.f, s.depth()}, Quat::identity(),
                              Color{0.3f, 0.3f, 0.25f, 1}, terrain_, true);
        bed->AddComponent<engine::NavMeshArea>()->area = "Water";  // the sea's floor bakes as "Water"
        for (const Area& p : layout_.piers) {
            Slab("Pier", p, kGroundY, 1.f, kWood);
            // Posts stand in two rows, 1 m in from the long sides, each in the sector it stands
            // in. They have no colliders.
            for (float x = kSeaX + 4.f; x < p.x1; x += 8.f)
                for (float z : {p.z0 + 1.f, p.z1 - 1.f})
                    Box(SectorRoot(x, z), "PierPost", {x, (kGroundY - 1.f - 7.f) / 2 + 0.5f, z}, {0.5f, 8.f, 0.5f},
                        Quat::identity(), Shade(kWood, 0.7f), terrain_, false);
        }
    }

    void Places() {
        for (const Place& p : layout_.places) {
            switch (p.kind) {
                case PlaceKind::Hospital:
                case PlaceKind::PoliceStation:
                case PlaceKind::Garage:
                case PlaceKind::Shop:
                    break;  // buildings of their own, made with the others
                case PlaceKind::Metro:
                    // The place's position is the foot of the box, so the centre is raised by half
                    // the height.
                    Box(root_, p.name, p.position + Vec3{0, p.size.y / 2, 0}, p.size, Quat::identity(),
                        Color{0.15f, 0.45f, 0.25f, 1}, simple_, true);
                    break;
                case PlaceKind::SpawnArea: {
                    GameObject* g = GameObject::Create(p.name, &root_.transform());
                    g->layer = engine::LayerMask::NameToLayer("Ignore Raycast");
                    g->transform().SetPosition(p.position);
                    auto* c = g->AddComponent<engine::BoxCollider>();
                    c->SetSize(p.size);
                    c->SetIsTrigger(true);
                    g->AddComponent<Game::Traffic::FastSpawnArea>();  // transformer cars spawn while the hero is in
                    ++objects_;
                    break;
                }
                // Only a name and a position, with nothing to see or touch.
                case PlaceKind::RespawnPoint:
                case PlaceKind::Port: {
                    GameObject* g = GameObject::Create(p.name, &root_.transform());
                    g->transform().SetPosition(p.position);
                    ++objects_;
                    break;
                }
            }
        }
    }

    void FlushQuads() {
        auto flush = [&](std::map<int32_t, QuadBatch>& batches, const char* name, Color colour) {
            for (auto& [s, q] : batches) {
                // Asking for a batch creates it even when no quad follows, so empty ones are
                // passed over here.
                if (q.vertices.empty()) continue;
                // Sector -1 has no centre to look up, so its quads hang on the city root.
                const Vec3 c = s >= 0 ? SectorCentre(s) : Vec3{};
                FlushOne(s >= 0 ? SectorRoot(c.x, c.z) : root_, name, q, colour);
            }
        };
        flush(white_, "Markings", kWhitePaint);
        flush(yellow_, "CentreLines", kYellowPaint);
        flush(facades_, kWindowsObject, kWindows);
        if (!namedFacades_.vertices.empty()) FlushOne(root_, kWindowsObject, namedFacades_, kWindows);
    }

    // The window rows share one material of their own, which glows at night.
    std::shared_ptr<engine::Material> WindowPaint() {
        if (!windows_) {
            windows_ = std::make_shared<engine::Material>(kWindowsMaterial);
            windows_->SetColor(kWindows);
            windows_->EnableKeyword("_EMISSION");
            // Emission is switched on but black, so the windows give no light until this colour is
            // raised.
            windows_->SetColor("_EmissionColor", Color::black());
        }
        return windows_;
    }

    void FlushOne(GameObject& parent, const char* name, QuadBatch& q, Color colour) {
        auto mesh = std::make_shared<engine::Mesh>(std::string(name) + "Mesh");
        // Moving the vertices out leaves the batch empty, so it can be flushed only once.
        mesh->SetVertices(std::move(q.vertices));
        mesh->SetTriangles(std::move(q.triangles));
        mesh->RecalculateNormals();
        GameObject* g = GameObject::Create(name, &parent.transform());
        // The parent may be a sector's root standing at its centre; without this, the quads would
        // be shifted by that much.
        g->transform().SetPosition(Vec3{});  // the quads are in world coordinates
        g->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
        auto* renderer = g->AddComponent<engine::MeshRenderer>();
        // The string_view compares the text of the name, not the pointers. For windows `colour`
        // has no effect.
        renderer->SetSharedMaterial(std::string_view(name) == kWindowsObject ? WindowPaint() : Paint(colour));
        renderer->lightmapIndex = kCityLightmapIndex;
        ++objects_;
        // Only the number of vertices is hashed, so markings that move without changing in number
        // leave the hash as it was.
        hash_ = Mix(hash_, float(mesh->vertexCount()));
    }

    const CityLayout& layout_;
    GameObject& root_;
    int terrain_ = 0, simple_ = 0, complex_ = 0, water_ = 0, stops_ = 0;
    std::map<int32_t, GameObject*> sectors_;
    std::map<uint32_t, std::shared_ptr<engine::Material>> paints_;
    std::shared_ptr<engine::Material> windows_;
    std::map<int32_t, QuadBatch> white_, yellow_, facades_;
    QuadBatch namedFacades_;
    int objects_ = 0, colliders_ = 0;
    uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

int32_t SectorOf(float x, float z) {
    const float half = kSectorSize * float(kSectorLines) / 2;
    const float fx = (x - (kSectorGridCentre.x - half)) / kSectorSize;
    const float fz = (z - (kSectorGridCentre.z - half)) / kSectorSize;
    // Written as a negated test so that a NaN also gives -1. It comes before the casts because
    // they cut towards zero: -0.5 would pass as column 0. The far edges belong to no sector.
    if (!(fx >= 0 && fz >= 0 && fx < float(kSectorLines) && fz < float(kSectorLines))) return -1;
    return int32_t(fx) + int32_t(fz) * kSectorLines;
}

// The inverse of SectorOf's numbering, column first and then row. It needs a real sector: -1 would
// give a point outside the grid, so the callers here test for that first.
Vec3 SectorCentre(int32_t sector) {
    const float half = kSectorSize * float(kSectorLines) / 2;
    const int32_t col = sector % kSectorLines, row = sector / kSectorLines;
    return {kSectorGridCentre.x - half + (float(col) + 0.5f) * kSectorSize, 0,
            kSectorGridCentre.z - half + (float(row) + 0.5f) * kSectorSize};
}

// The result holds the sector roots only, and `stats` may be null. The layout is not needed after
// the call.
std::vector<GameObject*> BuildCity(const CityLayout& layout, GameObject& rootCity, CityStats* stats) {
    Builder builder(layout, rootCity);
    return builder.Build(stats);
}

}  // namespace content::city
