/*
 * Turns the city layout into two graphs of points and links, one for vehicles and one for walkers.
 * Both are collected in a GraphBuilder, which merges points by position, so pieces made separately
 * join up wherever their ends meet. The vehicle graph splits streets at their crossings, cuts them
 * back from ramps, then adds each ramp as a chain tied to the nearest remaining street. The
 * sidewalk graph rings each pavement, links facing corners across roads and drops links that hit
 * an obstacle. Finish then renumbers what is left.
 */
#include "content/city/CityRoads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace content::city {

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kSame = 0.05f;            // m: nodes closer than this are one node
constexpr float kRampBlocks = 0.3f;       // m of ramp above the road that blocks a street
constexpr float kRampMargin = 6.f;        // m a cut street stops short of a ramp
constexpr float kShortestPiece = 10.f;    // m
constexpr float kTeeFromEnds = 8.f;       // m a new T node keeps from a link's ends
constexpr float kLongestEdge = 50.f;      // m, the baker's own split length
// Two facing corners are one road width plus an inset on either side apart; the extra half metre
// is slack.
constexpr float kZebraReach = kGridRoadWidth + 2 * kSidewalkInset + 0.5f;  // m
constexpr float kObstacleMargin = 0.3f;   // m round buildings for sidewalk links

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

// Nodes merged by position, links kept once each; a link can be removed.
class GraphBuilder {
public:
    explicit GraphBuilder(std::string prefix) : prefix_(std::move(prefix)) {}

    // Holds indices into the node list, which never shrinks, so they stay valid for the builder's
    // life.
    struct Link {
        size_t a, b;
        float spacer;
        int32_t lanes;
        bool street;  // a street stretch (else a ramp chain)
        bool alive = true;
    };

    // Returns the existing node within 5 cm, or adds one. A merged node keeps its first position
    // and takes the larger lane count, so a one-lane ramp point landing on a two-lane street node
    // leaves it at two.
    size_t Node(Vec3 p, int32_t lanes) {
        for (size_t i = 0; i < nodes_.size(); ++i) {
            if ((nodes_[i].position - p).magnitude() < kSame) {
                nodes_[i].lineCount = std::max(nodes_[i].lineCount, lanes);
                return i;
            }
        }
        nodes_.push_back({{}, p, lanes});
        return nodes_.size() - 1;
    }
    // The key is ordered, so a-b and b-a are the same link and the first one made wins, with its
    // spacer. Links from a node to itself are dropped, which lets callers pass merged points
    // freely. Adding can move the list, so references into links() do not survive this call.
    void Connect(size_t a, size_t b, float spacer, int32_t lanes, bool street = true) {
        if (a == b || !keys_.insert({std::min(a, b), std::max(a, b)}).second) return;
        links_.push_back({a, b, spacer, lanes, street});
    }
    // The entry stays in the list, so the indices of other links do not shift. Its key is freed so
    // that the same pair can be connected again.
    void Remove(Link& l) {
        l.alive = false;
        keys_.erase({std::min(l.a, l.b), std::max(l.a, l.b)});
    }
    Vec3 At(size_t n) const { return nodes_[n].position; }
    std::vector<Link>& links() { return links_; }
    const std::vector<RoadGraphNode>& nodes() const { return nodes_; }
    int32_t& lineCount(size_t n) { return nodes_[n].lineCount; }

    // The graph of the live links and the nodes they use, in making order.
    // Links between points of different lane counts longer than the baker's
    // split length get points of the smaller count, so the baker inserts none.
    RoadGraph Finish() {
        std::vector<Link> kept;
        for (const Link& l : links_) {
            if (!l.alive) continue;
            const Vec3 a = At(l.a), b = At(l.b);
            const float d = (b - a).magnitude();
            const int32_t ca = nodes_[l.a].lineCount, cb = nodes_[l.b].lineCount;
            if (ca == cb || !(d > kLongestEdge)) {
                kept.push_back(l);
                continue;
            }
            // A 120 m link between counts 2 and 1 gets two points of count 1, at 40 and 80 m.
            // Floor plus one pieces keeps each piece below 50 m, even for exactly 100 m, which is
            // cut in three.
            const int count = int(std::floor(d / kLongestEdge));
            size_t previous = l.a;
            for (int i = 1; i <= count; ++i) {
                const size_t n = Node(a + (b - a) * (float(i) / float(count + 1)), std::min(ca, cb));
                kept.push_back({previous, n, l.spacer, l.lanes, l.street});
                previous = n;
            }
            kept.push_back({previous, l.b, l.spacer, l.lanes, l.street});
        }
        RoadGraph g;
        // Sized after the loop above, which may have added nodes. The largest value marks a node
        // not used yet; nodes without a live link keep it and are left out.
        std::vector<size_t> index(nodes_.size(), std::numeric_limits<size_t>::max());
        auto use = [&](size_t n) {
            if (index[n] == std::numeric_limits<size_t>::max()) {
                index[n] = g.nodes.size();
                g.nodes.push_back(nodes_[n]);
                g.nodes.back().name = prefix_ + " " + std::to_string(index[n]);
            }
            return index[n];
        };
        // Nodes are numbered as links first reach them, and their names carry the same number.
        for (const Link& l : kept) {
            const size_t a = use(l.a), b = use(l.b);
            g.links.push_back({a, b, l.spacer});
        }
        return g;
    }

private:
    std::string prefix_;
    std::vector<RoadGraphNode> nodes_;
    std::vector<Link> links_;
    std::set<std::pair<size_t, size_t>> keys_;
};

// A street's centre line: along x (z fixed) or along z (x fixed), lo..hi.
struct Line {
    bool alongX;
    float fixed, lo, hi;
    int32_t lanes;
    float spacer, width;
    Vec3 At(float c) const { return alongX ? Vec3{c, kGroundY, fixed} : Vec3{fixed, kGroundY, c}; }
};

// A side street's end inside a crossing grid street ends on its centre line.
float SnapToGrid(float v, const std::vector<float>& lines) {
    for (float l : lines)
        if (std::abs(l - v) <= kGridRoadWidth / 2 + 0.01f) return l;
    return v;
}

std::vector<Line> StreetLines(const CityLayout& layout) {
    std::vector<Line> lines;
    for (const Road& r : layout.roads) {
        Line l{};
        l.alongX = r.alongX;
        l.lanes = r.lanesPerSide;
        l.spacer = r.grid ? kGridSpacer : kSideSpacer;
        l.width = r.grid ? kGridRoadWidth : kSideRoadWidth;
        const Vec2 c = r.area.centre();
        l.fixed = r.alongX ? c.y : c.x;
        l.lo = r.alongX ? r.area.x0 : r.area.z0;
        l.hi = r.alongX ? r.area.x1 : r.area.z1;
        if (!r.grid) {
            // A street along x ends at x values, so its ends are compared with the streets that
            // have a fixed x.
            const std::vector<float>& across = r.alongX ? layout.streetsX : layout.streetsZ;
            l.lo = SnapToGrid(l.lo, across);
            l.hi = SnapToGrid(l.hi, across);
        }
        lines.push_back(l);
    }
    return lines;
}

// Tests points 1 m apart across the street's width, so a ramp covering only one side still blocks
// it. The ramp's foot, up to 0.3 m high, does not.
bool UnderRamp(const CityLayout& layout, Vec2 p, Vec2 across, float width) {
    for (const Ramp& r : layout.ramps)
        for (float o = -width / 2; o <= width / 2 + 0.01f; o += 1.f) {
            const Vec2 q = p + across * o;
            if (RampHeightAt(r, q.x, q.y) > kRampBlocks) return true;
        }
    return false;
}

// Cuts every street link back from the ramps it runs under.
void CutAtRamps(const CityLayout& layout, GraphBuilder& g, const std::vector<float>& widths) {
    // Fixed before the loop: pieces added below have no entry in widths and need no second check.
    const size_t count = g.links().size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because Connect may move the list while the link's values are still needed.
        GraphBuilder::Link l = g.links()[i];
        if (!l.alive) continue;
        const Vec2 a = Flat(g.At(l.a)), b = Flat(g.At(l.b));
        const float len = (b - a).magnitude();
        const Vec2 dir = (b - a) / len, across{-dir.y, dir.x};
        float first = -1.f, last = -1.f;
        for (float s = 0; s <= len; s += 1.f) {
            if (!UnderRamp(layout, a + dir * s, across, widths[i])) continue;
            if (first < 0) first = s;
            last = s;
        }
        if (first < 0) continue;
        g.Remove(g.links()[i]);
        // On a 100 m link blocked from 40 to 55 m, pieces from 0 to 34 and from 61 to 100 remain.
        // Everything between the first and last blocked sample goes, and a remainder under 10 m is
        // dropped.
        if (first - kRampMargin >= kShortestPiece)
            g.Connect(l.a, g.Node(g.At(l.a) + (g.At(l.b) - g.At(l.a)) * ((first - kRampMargin) / len), l.lanes),
                      l.spacer, l.lanes);
        if (len - last - kRampMargin >= kShortestPiece)
            g.Connect(g.Node(g.At(l.a) + (g.At(l.b) - g.At(l.a)) * ((last + kRampMargin) / len), l.lanes), l.b,
                      l.spacer, l.lanes);
    }
}

// Joins `end` to the street graph (see the header's rules).
void Attach(GraphBuilder& g, size_t end) {
    const Vec2 p = Flat(g.At(end));
    // Only nodes on live street links qualify, so a ramp never attaches to its own chain or to
    // another ramp's.
    std::vector<bool> onStreet(g.nodes().size(), false);
    for (const auto& l : g.links())
        if (l.alive && l.street) onStreet[l.a] = onStreet[l.b] = true;
    size_t bestNode = end;
    float best = std::numeric_limits<float>::infinity();
    for (size_t n = 0; n < onStreet.size(); ++n) {
        const float d = (Flat(g.At(n)) - p).magnitude();
        // An end already merged into a street node finds itself at distance 0; no link can beat
        // that, so nothing is added.
        if (onStreet[n] && d < best) best = d, bestNode = n;
    }
    size_t bestLink = g.links().size();
    float bestT = 0;
    for (size_t i = 0; i < g.links().size(); ++i) {
        const auto& l = g.links()[i];
        if (!l.alive || !l.street) continue;
        const Vec2 a = Flat(g.At(l.a)), b = Flat(g.At(l.b));
        const float len = (b - a).magnitude();
        const float t = std::clamp(Vec2::Dot(p - a, b - a) / (len * len), 0.f, 1.f);
        // Near a link's end the existing node serves instead of a new one, so links shorter than
        // 16 m are never split.
        if (t * len < kTeeFromEnds || (1 - t) * len < kTeeFromEnds) continue;
        const float d = (a + (b - a) * t - p).magnitude();
        // Shares best with the node search, so a link is split only when it is strictly nearer
        // than every street node.
        if (d < best) best = d, bestLink = i, bestT = t;
    }
    if (bestLink < g.links().size()) {
        const GraphBuilder::Link l = g.links()[bestLink];
        g.Remove(g.links()[bestLink]);
        // If the end lies on the street itself, Node returns that same end: the street is then
        // split there and no connecting link is needed.
        bestNode = g.Node(g.At(l.a) + (g.At(l.b) - g.At(l.a)) * bestT, l.lanes);
        g.Connect(l.a, bestNode, l.spacer, l.lanes);
        g.Connect(bestNode, l.b, l.spacer, l.lanes);
    }
    if (bestNode != end) g.Connect(end, bestNode, kRampSpacer, 1, false);
}

// Adds the ramp's start, its profile points (distance along, height) and a ground point beyond it.
// The profile must not be empty. The links are not marked as street, which keeps them out of
// Attach's search.
void RampChain(const Ramp& r, GraphBuilder& g) {
    auto at = [&](float d, float h) {
        const Vec2 q = r.start + r.direction * d;
        return Vec3{q.x, kGroundY + h, q.y};
    };
    std::vector<size_t> chain{g.Node(at(0, std::max(0.f, RampHeightAt(r, r.start.x, r.start.y))), 1)};
    for (const Vec2& p : r.profile)
        if (p.x > 0) chain.push_back(g.Node(at(p.x, p.y), 1));
    const Vec2 top = r.profile.back();
    // The higher the last point, the farther off the ground point: from 10 m along and 2 m high it
    // lies at 10 + 5 + 4 = 19 m.
    chain.push_back(g.Node(at(top.x + 2.5f * top.y + 4.f, 0), 1));
    for (size_t i = 0; i + 1 < chain.size(); ++i) g.Connect(chain[i], chain[i + 1], kRampSpacer, 1, false);
    Attach(g, chain.front());
    Attach(g, chain.back());
}

}  // namespace

RoadGraph CityVehicleGraph(const CityLayout& layout) {
    GraphBuilder g("Road");
    const std::vector<Line> lines = StreetLines(layout);
    std::vector<float> widths;  // of each link, by index
    for (const Line& l : lines) {
        // Both streets of a crossing compute the same point, so Node merges them into one
        // junction. A street from 0 to 200 crossed at 100 and 200 collects 0, 200, 100, 200;
        // sorted and thinned this gives two links.
        std::vector<float> cuts{l.lo, l.hi};
        for (const Line& o : lines) {
            if (o.alongX == l.alongX) continue;
            if (o.fixed >= l.lo - 0.01f && o.fixed <= l.hi + 0.01f && l.fixed >= o.lo - 0.01f &&
                l.fixed <= o.hi + 0.01f)
                cuts.push_back(o.fixed);
        }
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end(), [](float a, float b) { return b - a < kSame; }), cuts.end());
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const size_t before = g.links().size();
            g.Connect(g.Node(l.At(cuts[i]), l.lanes), g.Node(l.At(cuts[i + 1]), l.lanes), l.spacer, l.lanes);
            // Connect may refuse a duplicate; adding a width anyway would shift the widths of all
            // later links.
            if (g.links().size() > before) widths.push_back(l.width);
        }
    }
    // Ramps attach after the cuts, so they can only join street pieces that remain.
    CutAtRamps(layout, g, widths);
    for (const Ramp& r : layout.ramps) RampChain(r, g);
    return g.Finish();
}

RoadGraph CitySidewalkGraph(const CityLayout& layout) {
    GraphBuilder g("Sidewalk");
    const float y = kGroundY + kPavementHeight;
    struct Corner {
        size_t node, pavement;
        Vec2 at, out;  // outward signs along x and z
    };
    std::vector<Corner> corners;
    for (size_t i = 0; i < layout.pavements.size(); ++i) {
        const Area& p = layout.pavements[i];
        // On a pavement narrower than two insets the corners meet on its middle line, and the ring
        // shrinks to a single link.
        const float ix = std::min(kSidewalkInset, p.width() / 2), iz = std::min(kSidewalkInset, p.depth() / 2);
        const Vec2 at[4] = {
            {p.x0 + ix, p.z0 + iz}, {p.x1 - ix, p.z0 + iz}, {p.x1 - ix, p.z1 - iz}, {p.x0 + ix, p.z1 - iz}};
        const Vec2 out[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        size_t ring[4];
        for (int k = 0; k < 4; ++k) {
            ring[k] = g.Node({at[k].x, y, at[k].y}, kSidewalkLines);
            corners.push_back({ring[k], i, at[k], out[k]});
        }
        for (int k = 0; k < 4; ++k) g.Connect(ring[k], ring[(k + 1) % 4], kSidewalkSpacer, kSidewalkLines);
    }
    // Zebra links: each corner to the nearest corner of another pavement straight across.
    for (const Corner& c : corners) {
        for (int axis = 0; axis < 2; ++axis) {
            const Corner* best = nullptr;
            float bestD = kZebraReach;
            for (const Corner& o : corners) {
                if (o.pavement == c.pavement) continue;
                // Multiplying by the outward sign makes the distance positive only when the other
                // corner lies away from this pavement.
                const float along = axis == 0 ? (o.at.x - c.at.x) * c.out.x : (o.at.y - c.at.y) * c.out.y;
                const float side = axis == 0 ? std::abs(o.at.y - c.at.y) : std::abs(o.at.x - c.at.x);
                if (side < kSame && along > kSame && along <= bestD) bestD = along, best = &o;
            }
            // The facing corner usually finds the same pair again; Connect keeps it once.
            if (best) g.Connect(c.node, best->node, kSidewalkSpacer, kSidewalkLines);
        }
    }
    // Nothing walks through a building or a place's box.
    std::vector<Area> obstacles;
    for (const Building& b : layout.buildings) obstacles.push_back(b.footprint.Inflated(kObstacleMargin));
    for (const Place& p : layout.places)
        if (p.kind == PlaceKind::Metro)
            obstacles.push_back(Area{p.position.x - p.size.x / 2, p.position.z - p.size.z / 2,
                                     p.position.x + p.size.x / 2, p.position.z + p.size.z / 2}
                                    .Inflated(kObstacleMargin));
    for (auto& l : g.links()) {
        if (!l.alive) continue;
        const Vec3 a = g.At(l.a), b = g.At(l.b);
        const Area span{std::min(a.x, b.x), std::min(a.z, b.z), std::max(a.x, b.x), std::max(a.z, b.z)};
        for (const Area& o : obstacles) {
            // The links are axis-aligned, so their span is the line itself.
            if (span.x0 <= o.x1 && o.x0 <= span.x1 && span.z0 <= o.z1 && o.z0 <= span.z1) {
                // The whole link goes, even if only touched; a corner left without links is
                // dropped by Finish.
                g.Remove(l);
                break;
            }
        }
    }
    return g.Finish();
}

}  // namespace content::city
