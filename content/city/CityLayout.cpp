/*
 * Turns a seed and the fixed story points into a complete CityLayout, working from the streets
 * inward. GenerateCity picks grid lines with Streets, adds side streets, cuts the cells between
 * them into pavements with Subtract, and splits the pavements' inner parts into building plots
 * with Lots. Towers and then named buildings are chosen from the finished buildings, and the
 * places are derived from those, the grid lines and the piers. Each stage reads what earlier ones
 * stored in the layout, so their order matters. One random generator serves the lots and then the
 * buildings, so an added or moved draw changes what follows it. Throughout, the y of a Vec2 holds
 * a z coordinate.
 */
#include "content/city/CityLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "content/city/StoryPoints.h"
#include "engine/math/Random.h"

namespace content::city {

using engine::Color;
using engine::Vec2;

namespace {

// Streets run the full length of this area, and its edges also close the outermost cells.
constexpr Area kLand{-760.f, -420.f, 700.f, 1070.f};
constexpr float kSeaFar = 860.f;      // m, the sea's east end
// Used both to group coordinates into a line and to decide that a point needs no side street, so
// the two must agree.
constexpr float kStreetSnap = 5.f;    // m: a point this close to a street's centre line is on it
constexpr float kStreetGap = 45.f;    // m between parallel grid streets at the least
constexpr float kLongestBlock = 130.f;  // m: longer gaps get streets filled in
constexpr float kFillStep = 105.f;    // m
constexpr float kSideRoadPast = 8.f;  // m a side street runs past the point it serves
constexpr float kMinLot = 9.f;        // m, the smallest building side
// Building heights fall off with distance from here, and the choice of towers favours lots near
// it.
constexpr Vec2 kDowntown{-150.f, 320.f};

struct Square {
    Area area;
};
// The open squares round the jump ramps (kept free of buildings).
constexpr Area kSquares[] = {
    {425.f, 5.f, 515.f, 100.f},
    {-45.f, -162.f, 200.f, -118.f},
};

// `towards` gives only the direction; how far the ramp reaches comes from the profile. It must
// differ from `start`, or there is no direction.
struct RampPlan {
    const char* name;
    Vec2 start, towards;
    std::initializer_list<Vec2> profile;
};

const Color kFacades[] = {
    {0.78f, 0.72f, 0.62f, 1}, {0.62f, 0.33f, 0.27f, 1}, {0.55f, 0.57f, 0.60f, 1}, {0.36f, 0.48f, 0.62f, 1},
    {0.86f, 0.85f, 0.80f, 1}, {0.70f, 0.60f, 0.45f, 1}, {0.30f, 0.52f, 0.52f, 1}, {0.48f, 0.42f, 0.50f, 1},
    {0.82f, 0.66f, 0.52f, 1}, {0.42f, 0.45f, 0.40f, 1},
};

// Street lines through the coordinates most points share, at least kStreetGap apart.
std::vector<float> Streets(std::vector<float> coords, float lo, float hi) {
    std::sort(coords.begin(), coords.end());
    struct Candidate {
        int count;
        float centre;
    };
    std::vector<Candidate> candidates;
    // Each coordinate gathers its neighbours within the snap distance, itself included. The centre
    // is the middle of the extremes, not the mean, so no member is more than 5 m from it: 100, 104
    // and 104 give a line at 102.
    for (float c : coords) {
        float mn = c, mx = c;
        int n = 0;
        for (float d : coords)
            if (std::abs(d - c) <= kStreetSnap) {
                ++n;
                mn = std::min(mn, d);
                mx = std::max(mx, d);
            }
        // A coordinate with no neighbour makes no line; its point may get a side street later.
        if (n >= 2) candidates.push_back({n, (mn + mx) / 2});
    }
    // The most shared lines come first, because the pass below is greedy: an accepted line shuts
    // out later candidates closer than kStreetGap, including repeats of itself. Ties go to the
    // lower coordinate, which keeps the result repeatable.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.count != b.count ? a.count > b.count : a.centre < b.centre;
    });
    std::vector<float> lines;
    for (const Candidate& c : candidates)
        if (std::all_of(lines.begin(), lines.end(), [&](float l) { return std::abs(l - c.centre) >= kStreetGap; }))
            lines.push_back(c.centre);
    std::sort(lines.begin(), lines.end());
    // Fill long gaps evenly.
    std::vector<float> edges{lo};
    // The land's edges count as ends of gaps but are not returned as streets.
    edges.insert(edges.end(), lines.begin(), lines.end());
    edges.push_back(hi);
    std::vector<float> filled = lines;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const float gap = edges[i + 1] - edges[i];
        if (gap <= kLongestBlock) continue;
        // Rounding up keeps the spacing at or below kFillStep. A 300 m gap makes 3 parts and so 2
        // new lines, 100 m apart; a gap just over 130 m is halved to about 65 m, still above
        // kStreetGap.
        const int parts = int(std::ceil(gap / kFillStep));
        for (int k = 1; k < parts; ++k) filled.push_back(edges[i] + gap * float(k) / float(parts));
    }
    std::sort(filled.begin(), filled.end());
    return filled;
}

bool InSquare(float x, float z) {
    for (const Area& s : kSquares)
        if (s.Contains(x, z)) return true;
    return false;
}

// Gives infinity for an empty list. The land is far longer than kLongestBlock in both directions,
// so Streets returns at least its filling lines. On a tie the earlier line wins.
float NearestLine(const std::vector<float>& lines, float v) {
    float best = std::numeric_limits<float>::infinity();
    for (float l : lines)
        if (std::abs(l - v) < std::abs(best - v)) best = l;
    return best;
}

Area StreetAlongX(float z, float width) { return {kLand.x0, z - width / 2, kLand.x1, z + width / 2}; }
Area StreetAlongZ(float x, float width) { return {x - width / 2, kLand.z0, x + width / 2, kLand.z1}; }

Ramp MakeRamp(const RampPlan& plan) {
    Ramp r;
    r.name = plan.name;
    r.start = plan.start;
    r.direction = (plan.towards - plan.start).normalized();
    // The profile is copied because the plan's list refers to storage that ends with the table of
    // plans, while the ramp outlives it.
    r.profile.assign(plan.profile.begin(), plan.profile.end());
    return r;
}

// Splits a lot row along its long side into lots of random widths.
void Lots(const Area& a, engine::Rng& rng, std::vector<Area>& out) {
    const bool alongX = a.width() >= a.depth();
    const float length = alongX ? a.width() : a.depth();
    const float across = alongX ? a.depth() : a.width();
    if (across < kMinLot || length < kMinLot) return;
    // Each half is split again if it is still too deep: a 100 by 100 m area gives halves 48.5 m
    // deep, just over the limit, and ends as four rows of 22.75 m. The 1.5 m taken from each side
    // of the middle leaves a 3 m passage.
    if (across > 48.f) {  // two rows back to back
        const float mid = alongX ? (a.z0 + a.z1) / 2 : (a.x0 + a.x1) / 2;
        Lots(alongX ? Area{a.x0, a.z0, a.x1, mid - 1.5f} : Area{a.x0, a.z0, mid - 1.5f, a.z1}, rng, out);
        Lots(alongX ? Area{a.x0, mid + 1.5f, a.x1, a.z1} : Area{mid + 1.5f, a.z0, a.x1, a.z1}, rng, out);
        return;
    }
    float pos = alongX ? a.x0 : a.z0;
    const float end = alongX ? a.x1 : a.z1;
    while (end - pos >= kMinLot) {
        float w = rng.Range(16.f, 34.f);
        // A remainder too short for a lot of its own joins this one. With 40 m left and a draw of
        // 33 m, the 7 m over is added and the lot takes all 40 m, which also ends the loop.
        if (end - pos - w < kMinLot) w = end - pos;
        const float gap = rng.Range(1.f, 3.f);
        const float next = pos + w;
        Area lot = alongX ? Area{pos, a.z0, next - gap, a.z1} : Area{a.x0, pos, a.x1, next - gap};
        // The gap takes up to 3 m off a lot that may be only kMinLot long, so the limit is lowered
        // by as much.
        if (lot.width() >= kMinLot - 3 && lot.depth() >= kMinLot - 3) out.push_back(lot);
        pos = next;
    }
}

}  // namespace

// The strips before and after the hole in z keep the full width, and the pieces beside it fill
// only the band between, so no two overlap. Cutting {4, 4, 6, 6} from {0, 0, 10, 10} leaves {0, 0,
// 10, 4}, {0, 6, 10, 10}, {0, 4, 4, 6} and {6, 4, 10, 6}. A hole that merely touches an edge
// leaves the area whole; one that covers it leaves nothing.
std::vector<Area> Subtract(const Area& a, const Area& hole) {
    if (!a.Overlaps(hole)) return {a};
    std::vector<Area> out;
    const float hx0 = std::max(a.x0, hole.x0), hx1 = std::min(a.x1, hole.x1);
    if (hole.z0 > a.z0) out.push_back({a.x0, a.z0, a.x1, hole.z0});
    if (hole.z1 < a.z1) out.push_back({a.x0, hole.z1, a.x1, a.z1});
    const float z0 = std::max(a.z0, hole.z0), z1 = std::min(a.z1, hole.z1);
    if (hx0 > a.x0) out.push_back({a.x0, z0, hx0, z1});
    if (hx1 < a.x1) out.push_back({hx1, z0, a.x1, z1});
    std::erase_if(out, [](const Area& p) { return p.empty(); });
    return out;
}

// Splits the offset from the start into a distance along the ramp (dot product) and one across it
// (cross product), which are in metres only because the direction is normalised. It then
// interpolates between the profile points on either side. On the east ramps, 11 m along is halfway
// from (3, 0) to (19, 5.6), so the height is 2.8 m. Zero still means on the ramp, so callers must
// test for a negative value.
float RampHeightAt(const Ramp& ramp, float x, float z) {
    const Vec2 d{x - ramp.start.x, z - ramp.start.y};
    const float along = Vec2::Dot(d, ramp.direction);
    const float side = std::abs(d.x * ramp.direction.y - d.y * ramp.direction.x);
    if (side > ramp.width / 2 || ramp.profile.size() < 2) return -1.f;
    for (size_t i = 0; i + 1 < ramp.profile.size(); ++i) {
        const Vec2 a = ramp.profile[i], b = ramp.profile[i + 1];
        if (along >= a.x && along <= b.x) {
            const float t = b.x > a.x ? (along - a.x) / (b.x - a.x) : 0.f;
            return a.y + (b.y - a.y) * t;
        }
    }
    return -1.f;
}

CityLayout GenerateCity(uint32_t seed) {
    CityLayout city;
    city.land = kLand;
    city.sea = {kSeaX, kLand.z0, kSeaFar, kLand.z1};
    for (const Area& s : kSquares) city.squares.push_back(s);

    // Grid streets through the story's points, then side streets for the rest.
    std::vector<float> xs, zs;
    for (const StoryPoint& p : kStoryPoints) {
        // Points inside the squares neither attract grid lines nor get side streets.
        if (InSquare(p.position.x, p.position.z)) continue;
        xs.push_back(p.position.x);
        zs.push_back(p.position.z);
    }
    city.streetsX = Streets(xs, kLand.x0, kLand.x1);
    city.streetsZ = Streets(zs, kLand.z0, kLand.z1);
    for (float z : city.streetsZ) city.roads.push_back({StreetAlongX(z, kGridRoadWidth), true, true, 2});
    for (float x : city.streetsX) city.roads.push_back({StreetAlongZ(x, kGridRoadWidth), false, true, 2});
    std::set<std::pair<float, float>> served;
    for (const StoryPoint& p : kStoryPoints) {
        const float x = p.position.x, z = p.position.z;
        if (InSquare(x, z)) continue;
        const float lx = NearestLine(city.streetsX, x), lz = NearestLine(city.streetsZ, z);
        if (std::abs(lx - x) <= kStreetSnap || std::abs(lz - z) <= kStreetSnap) continue;
        // Points at exactly the same place share one side street.
        if (!served.insert({x, z}).second) continue;
        const float h = kSideRoadWidth / 2;
        if (std::abs(lz - z) <= std::abs(lx - x)) {  // from the street along x, north or south
            // The street starts on the grid street's centre line, so the two join without a gap.
            // With that line at z 100 and the point at z 60, it covers z 52 to 100, 8 m past the
            // point.
            const float a = std::min(lz, z - kSideRoadPast), b = std::max(lz, z + kSideRoadPast);
            city.roads.push_back({{x - h, a, x + h, b}, false, false, 1});
        } else {
            const float a = std::min(lx, x - kSideRoadPast), b = std::max(lx, x + kSideRoadPast);
            city.roads.push_back({{a, z - h, b, z + h}, true, false, 1});
        }
    }

    // Pavements: the cells between the grid streets, cut round side streets and squares.
    std::vector<float> cx{kLand.x0}, cz{kLand.z0};
    cx.insert(cx.end(), city.streetsX.begin(), city.streetsX.end());
    cx.push_back(kLand.x1);
    cz.insert(cz.end(), city.streetsZ.begin(), city.streetsZ.end());
    cz.push_back(kLand.z1);
    const float half = kGridRoadWidth / 2;
    for (size_t i = 0; i + 1 < cx.size(); ++i) {
        for (size_t j = 0; j + 1 < cz.size(); ++j) {
            // Only sides that face a street give up half its width; the land's outer edges have no
            // road. Between streets at 100 and 200 the cell runs from 107 to 193.
            Area cell{cx[i] + (i > 0 ? half : 0.f), cz[j] + (j > 0 ? half : 0.f),
                      cx[i + 1] - (i + 2 < cx.size() ? half : 0.f), cz[j + 1] - (j + 2 < cz.size() ? half : 0.f)};
            std::vector<Area> pieces{cell};
            // Replaces every piece by what the hole leaves of it, so cuts can follow one another
            // in any number.
            auto cut = [&](const Area& hole) {
                std::vector<Area> next;
                for (const Area& p : pieces)
                    for (const Area& q : Subtract(p, hole)) next.push_back(q);
                pieces = std::move(next);
            };
            // Grid streets are skipped because the cell's inset already leaves them out.
            for (const Road& r : city.roads)
                if (!r.grid) cut(r.area);
            for (const Area& s : city.squares) cut(s);
            // Slivers a metre wide or less are dropped.
            for (const Area& p : pieces)
                if (p.width() > 1.f && p.depth() > 1.f) city.pavements.push_back(p);
        }
    }

    // The sea's port: two piers.
    city.piers = {{kLand.x1 - 2.f, 144.f, kSeaX + 60.f, 156.f}, {kLand.x1 - 2.f, 494.f, kSeaX + 60.f, 506.f}};

    // Buildings on the pavements' inner parts.
    engine::Rng rng(int32_t(seed & 0x7fffffff));
    std::vector<Area> lots;
    for (const Area& p : city.pavements) {
        // The negative amount shrinks the pavement by 4 m on every side, so one narrower than 17 m
        // holds no buildings.
        const Area inner = p.Inflated(-kPavementWidth);
        if (inner.width() < kMinLot || inner.depth() < kMinLot) continue;
        Lots(inner, rng, lots);
    }
    // Lots are inset 4 m from the pavement's edge, so testing roads at 3.5 m leaves half a metre
    // to spare. The point test widens the lot to a larger rectangle, so the clearance at a corner
    // is more than kPointClearance.
    auto clear = [&](const Area& a) {
        for (const Road& r : city.roads)
            if (a.Overlaps(r.area.Inflated(kPavementWidth - 0.5f))) return false;
        for (const Area& s : city.squares)
            if (a.Overlaps(s)) return false;
        for (const StoryPoint& sp : kStoryPoints)
            if (a.Inflated(kPointClearance).Contains(sp.position.x, sp.position.z)) return false;
        return true;
    };
    for (const Area& lot : lots) {
        if (!clear(lot)) continue;
        Building b;
        b.footprint = lot;
        const float fromCentre = (lot.centre() - kDowntown).magnitude();
        // Falls from 1 downtown to 0 at 700 m, and is squared below so that height drops quickly.
        // At 350 m the extra is at most a quarter of 55 m, giving buildings of up to about 30 m
        // against 71 m at the centre.
        const float tall = std::clamp(1.f - fromCentre / 700.f, 0.f, 1.f);
        b.height = rng.Range(7.f, 16.f) + tall * tall * rng.Range(0.f, 55.f);
        b.colour = kFacades[size_t(rng.Range(0, int(std::size(kFacades))))];
        city.buildings.push_back(b);
    }
    // Landmarks: the four largest lots downtown grow into towers.
    std::vector<size_t> byArea(city.buildings.size());
    for (size_t i = 0; i < byArea.size(); ++i) byArea[i] = i;
    std::sort(byArea.begin(), byArea.end(), [&](size_t a, size_t b) {
        auto score = [&](size_t i) {
            const Area& f = city.buildings[i].footprint;
            // Distance discounts the area: a 600 square metre lot 150 m from downtown scores 300,
            // the same as one of half the size at the centre.
            return f.width() * f.depth() / (1.f + (f.centre() - kDowntown).magnitude() / 150.f);
        };
        return score(a) > score(b);
    });
    const float towers[] = {142.f, 118.f, 104.f, 96.f};
    // The second test covers a city with fewer buildings than towers.
    for (size_t k = 0; k < std::size(towers) && k < byArea.size(); ++k) {
        Building& b = city.buildings[byArea[k]];
        b.height = towers[k];
        b.landmark = true;
        b.colour = k % 2 ? Color{0.45f, 0.60f, 0.72f, 1} : Color{0.80f, 0.80f, 0.78f, 1};
        // The name also reserves the building: nearestBuilding passes over named ones, so no
        // hospital or shop replaces a tower.
        b.name = "Tower" + std::to_string(k + 1);
    }

    // Named buildings take the lot nearest to where the story wants them.
    auto nearestBuilding = [&](Vec2 at) -> Building* {
        Building* best = nullptr;
        float bestD = std::numeric_limits<float>::infinity();
        for (Building& b : city.buildings) {
            if (!b.name.empty()) continue;
            const float d = (b.footprint.centre() - at).magnitude();
            if (d < bestD) bestD = d, best = &b;
        }
        return best;
    };
    // The pavement point in front of a building, toward the nearest grid street.
    auto frontOf = [&](const Building& b) {
        const Vec2 c = b.footprint.centre();
        const float lx = NearestLine(city.streetsX, c.x), lz = NearestLine(city.streetsZ, c.y);
        // 9 m from the centre line is 2 m onto the pavement, on the building's own side. For a
        // street at x 100 and a building centred at x 130, the point is at x 109.
        const float off = half + 2.f;
        if (std::abs(lx - c.x) < std::abs(lz - c.y))
            return engine::Vec3{lx + (c.x > lx ? off : -off), kGroundY + kPavementHeight, c.y};
        return engine::Vec3{c.x, kGroundY + kPavementHeight, lz + (c.y > lz ? off : -off)};
    };
    struct Named {
        const char* name;
        PlaceKind kind;
        Vec2 near;
        float height;
        Color colour;
        const char* point;  // the respawn point in front, if any
    };
    const Named named[] = {
        {"Hospital", PlaceKind::Hospital, {-250.f, 380.f}, 24.f, {0.93f, 0.93f, 0.95f, 1}, "HospitalRespawnPoint"},
        {"PoliceStation", PlaceKind::PoliceStation, {-470.f, 80.f}, 14.f, {0.30f, 0.36f, 0.55f, 1},
         "PoliceRespawnPoint"},
        {"Garage", PlaceKind::Garage, {-314.58f, -160.f}, 7.f, {0.45f, 0.40f, 0.36f, 1}, nullptr},
        {"AmmoShop", PlaceKind::Shop, {-174.29f, -95.f}, 6.f, {0.75f, 0.25f, 0.20f, 1}, nullptr},
        {"CarShop", PlaceKind::Shop, {-393.39f, 320.f}, 8.f, {0.20f, 0.55f, 0.35f, 1}, nullptr},
    };
    // Earlier entries choose first, and setting the name keeps later ones from taking the same
    // building.
    for (const Named& n : named) {
        // Points into city.buildings, so no building may be added while it is in use. It is null
        // when no unnamed building is left, and the place is then left out with its respawn point.
        Building* b = nearestBuilding(n.near);
        if (!b) continue;
        b->name = n.name;
        b->height = n.height;
        b->colour = n.colour;
        const Vec2 c = b->footprint.centre();
        // The position is the footprint's centre at pavement level, not the middle of the
        // building's height.
        city.places.push_back({n.name, n.kind, {c.x, kGroundY + kPavementHeight, c.y},
                               {b->footprint.width(), n.height, b->footprint.depth()}});
        if (n.point) city.places.push_back({n.point, PlaceKind::RespawnPoint, frontOf(*b), {1, 2, 1}});
    }
    // Metro entrances on pavement corners near their stations.
    const std::pair<const char*, Vec2> metros[] = {{"MetroStation1", {-287.f, 456.f}}, {"MetroStation2", {108.f, 108.f}}};
    for (const auto& [name, near] : metros) {
        const float lx = NearestLine(city.streetsX, near.x), lz = NearestLine(city.streetsZ, near.y);
        // Both offsets are positive, so the entrance stands at the crossing's corner of higher x
        // and z, 9.5 m from each centre line.
        const float off = half + 2.5f;
        city.places.push_back({name, PlaceKind::Metro, {lx + off, kGroundY + kPavementHeight, lz + off}, {3, 3, 4}});
    }
    // Ports are numbered in pier order and stand 6 m short of the seaward end: Port1 is at x 759,
    // z 150.
    for (size_t i = 0; i < city.piers.size(); ++i) {
        const Vec2 c = city.piers[i].centre();
        city.places.push_back({"Port" + std::to_string(i + 1), PlaceKind::Port,
                               {city.piers[i].x1 - 6.f, kGroundY, c.y}, {2, 2, 2}});
    }
    // Trigger boxes where traffic may appear at once (crossings away from the start).
    const Vec2 spawnNear[] = {{-440.f, 194.f}, {10.f, 22.f}, {305.f, 625.f}};
    for (size_t i = 0; i < std::size(spawnNear); ++i) {
        // Snapping x and z separately always lands on a crossing, since grid streets span the
        // whole land.
        const float lx = NearestLine(city.streetsX, spawnNear[i].x), lz = NearestLine(city.streetsZ, spawnNear[i].y);
        city.places.push_back({"FastSpawnArea" + std::to_string(i + 1), PlaceKind::SpawnArea, {lx, kGroundY + 2.f, lz},
                               {30, 4, 30}});
    }

    // The jump ramps.
    const RampPlan ramps[] = {
        {"JumpRampEast1", {498.08f, 18.43f}, {468.51f, 28.67f}, {{-1, 0}, {3, 0}, {19, 5.6f}, {32, 6.1f}}},
        {"JumpRampEast2", {498.23f, 85.63f}, {468.51f, 74.6f}, {{-1, 0}, {3, 0}, {19, 5.6f}, {32, 6.1f}}},
        {"JumpRampLong", {191.1f, -131.1f}, {45.3f, -141.44f}, {{-1, 0}, {72, 0}, {111.5f, 10.6f}, {148, 12.8f}}},
    };
    // Ramps draw no random numbers, so they are the same for every seed.
    for (const RampPlan& r : ramps) city.ramps.push_back(MakeRamp(r));
    return city;
}

}  // namespace content::city
