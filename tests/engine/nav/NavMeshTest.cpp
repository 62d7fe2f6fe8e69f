// Navigation: baking from colliders, paths round walls, agents walking and
// planning, carving obstacles, area samples, saved bakes and long paths.
#include <cmath>
#include <filesystem>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSources.h"
#include "engine/physics/Collider.h"
#include "engine/storage/FileIo.h"
#include "engine/storage/TextAssets.h"
#include "engine/time/Time.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// Builds small scenes out of box colliders and bakes a navigation mesh from them. Colliders have
// to stand before Bake is called, since the mesh is made from what is there at that moment. Agents
// are added afterwards in most tests, and frames are then stepped by the headless base.
class NavTest : public test::HeadlessTest {
protected:
    // Takes a centre and a full size. The collider is returned so that a test can reach its object
    // and add more to it, as the water test does with an area.
    BoxCollider* Box(const std::string& name, Vec3 centre, Vec3 size) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(centre);
        auto* b = g->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
    // A 40 x 40 m floor with its top at y = 0.
    void Floor(float size = 40.f) { Box("Floor", {0, -0.5f, 0}, {size, 1, size}); }
    // The bounds reach far beyond the scenes built here, so nothing is cut off. An ASSERT inside a
    // helper returns from the helper alone, so after a failed bake the calling test still runs on.
    void Bake() { ASSERT_TRUE(NavMesh::BakeFromPhysics(kAllLayers, Bounds({0, 0, 0}, {1000, 100, 1000}))); }

    // The object is moved before the component is added, so the agent comes into being at its
    // start point and not at the origin.
    NavMeshAgent* Agent(const std::string& name, Vec3 pos) {
        GameObject* g = GameObject::Create(name);
        g->transform().SetPosition(pos);
        return g->AddComponent<NavMeshAgent>();
    }
    // Height is left out because the tests care about the place on the ground, and a point on the
    // mesh may lie slightly above or below the floor.
    static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

// The path from A to B round a wall across the middle (open at x > 8).
class WallTest : public NavTest {
protected:
    // The base is set up first, and the bake comes last so that it sees both colliders. The floor
    // ends at x = 20, which leaves a gap 12 m wide beside the wall.
    void SetUp() override {
        NavTest::SetUp();
        Floor();
        Box("Wall", {-6, 1, 0}, {28, 2, 1});  // x -20..8
        Bake();
    }
    // The straight line between the two crosses z = 0 at x = -10, in the middle of the wall, so it
    // can't be walked.
    const Vec3 a{-10, 0, -10}, b{-10, 0, 10};
};

}  // namespace

TEST_F(WallTest, PathGoesRoundTheWallWithCornersInOrder) {
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(a, b, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A straight path has just its two ends, so a third corner proves a bend.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(Flat(path.corners.front(), a), 0.1f);
    EXPECT_LT(Flat(path.corners.back(), b), 0.1f);
    // Round the open end: some corner lies past the wall's end, and z never goes back.
    bool rounded = false;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        rounded |= path.corners[i].x > 8.f;
        EXPECT_GE(path.corners[i].z, path.corners[i - 1].z - 0.01f);
    }
    EXPECT_TRUE(rounded);
    // Straight across is 20 m. Round the wall's end at x = 8 each half is about sqrt(18^2 + 10^2)
    // = 20.6 m, about 41 m together, so the limit of 30 m leaves a good margin.
    EXPECT_GT(path.Length(), Flat(a, b) + 10.f);
}

TEST_F(WallTest, AgentSteersToTheNextCornerAndStopsWithinItsStoppingDistance) {
    NavMeshAgent* agent = Agent("Walker", a);
    agent->stoppingDistance = 0.5f;
    agent->speed = 6.f;
    ASSERT_TRUE(agent->SetDestination(b));
    const NavMeshPath& path = agent->path();
    ASSERT_GE(path.corners.size(), 3u);
    // Corner 0 is the agent's own place, so the first point to walk to is corner 1.
    EXPECT_LT(Flat(agent->steeringTarget(), path.corners[1]), 1e-3f);
    EXPECT_NEAR(agent->remainingDistance(), path.Length(), path.Length() * 0.01f);

    StepSeconds(1.0);
    const Vec3 moved = agent->transform().position();
    EXPECT_GT(Flat(moved, a), 2.f);
    // Its remaining distance is the corner path from where it is.
    const NavMeshPath& now = agent->path();
    EXPECT_NEAR(agent->remainingDistance(), now.Length(), now.Length() * 0.01f);
    // The path is read again after walking because its first corner has to follow the agent. A
    // path kept from the start would still begin at the old place and overstate the distance left.
    EXPECT_LT(Flat(now.corners.front(), moved), 0.05f);

    StepSeconds(20.0);
    const float left = Flat(agent->transform().position(), b);
    // The way of about 41 m takes some 7 seconds at speed 6, so 20 seconds leave ample time to
    // brake. The extra 0.1 is tolerance, and the speed check below makes sure the agent has halted
    // rather than being caught on its way past.
    EXPECT_LE(left, 0.5f + 0.1f);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);
}

TEST_F(WallTest, NothingMovesAtTimeScaleZero) {
    NavMeshAgent* agent = Agent("Walker", a);
    ASSERT_TRUE(agent->SetDestination(b));
    Time::SetTimeScale(0.f);
    StepSeconds(2.0);
    EXPECT_LT(Flat(agent->transform().position(), a), 1e-3f);
    // The walk must go on with no new SetDestination, so the pause has to keep the path. Half a
    // second is enough to tell moving from standing.
    Time::SetTimeScale(1.f);
    StepSeconds(0.5);
    EXPECT_GT(Flat(agent->transform().position(), a), 0.3f);
}

TEST_F(WallTest, PlanOnlyAgentWarpedToItsObjectKeepsItsPlan) {
    NavMeshAgent* agent = Agent("Planner", a);
    // With this off the agent plans without moving its object, and the test's loop moves the body
    // instead.
    agent->updatePosition = false;
    ASSERT_TRUE(agent->SetDestination(b));
    Transform& body = agent->transform();
    for (int frame = 0; frame < 120; ++frame) {
        // The game moves the body itself (root motion) toward the steering target.
        const Vec3 to = agent->steeringTarget() - body.position();
        // This is 3 m per second at 60 frames per second, or 5 cm a frame. Height is dropped
        // before normalizing so that a corner at another height doesn't shorten the step along the
        // ground.
        const Vec3 step = Vec3{to.x, 0, to.z}.normalized() * (3.f / 60.f);
        body.SetPosition(body.position() + step);
        // Each warp puts the agent back where its body went. It must keep the path while doing so:
        // a plan dropped here would leave the agent without a steering target on the next pass.
        ASSERT_TRUE(agent->Warp(body.position()));
        ASSERT_LT(Flat(agent->nextPosition(), body.position()), 0.01f);
        Step();
        ASSERT_TRUE(agent->hasPath()) << "frame " << frame;
        EXPECT_EQ(agent->pathStatus(), NavMeshPathStatus::PathComplete);
        const Vec3 desired = agent->desiredVelocity();
        const Vec3 toCorner = agent->steeringTarget() - agent->nextPosition();
        // The first frames are skipped while the velocity builds up, and so are places within half
        // a metre of a corner, where the direction swings quickly. Elsewhere 0.7 allows about 45
        // degrees between the wish and the corner.
        if (frame > 2 && desired.magnitude() > 0.1f && Vec3{toCorner.x, 0, toCorner.z}.magnitude() > 0.5f) {
            EXPECT_GT(Vec3::Dot(Vec3{desired.x, 0, desired.z}.normalized(), Vec3{toCorner.x, 0, toCorner.z}.normalized()),
                      0.7f)
                << "frame " << frame;
        }
    }
    // The 120 frames cover at most 6 m, so more than 4 m from the start means steady progress.
    EXPECT_GT(Flat(body.position(), a), 4.f);
}

TEST_F(NavTest, ObstacleCarvesAndRestoresAtTheNextNavigationPhase) {
    Floor();
    Bake();
    const Vec3 a{0, 0, -10}, b{0, 0, 10};
    NavMeshAgent* agent = Agent("Walker", a);
    ASSERT_TRUE(agent->SetDestination(b));
    EXPECT_EQ(agent->path().corners.size(), 2u);  // straight

    GameObject* crate = GameObject::Create("Crate");
    auto* obstacle = crate->AddComponent<NavMeshObstacle>();
    // Centred on the origin this covers x -4..4 and z -1..1, right across the agent's straight
    // path.
    obstacle->size = {8, 2, 2};
    crate->transform().SetPosition({0, 1, 0});
    // Adding the obstacle is not enough by itself: the mesh is cut during the step. The agent must
    // then plan again without being told, as its destination is not set a second time.
    Step();
    EXPECT_TRUE(obstacle->carved());
    ASSERT_GE(agent->path().corners.size(), 3u);  // round the crate
    NavMeshHit hit;
    // The nearest edge of the hole is at least 1 m from the centre, so a search radius of 0.5 m
    // finds nothing.
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, kAllAreas, hit));

    // Moved 2 m aside, it carves at its new place.
    crate->transform().SetPosition({2, 1, 0});
    Step();
    // The crate now covers x -2..6. The point -3.5 was in the old hole and must be ground again,
    // while 5.5 was free before and must be gone. Together they show that the old cut was undone
    // and not merely added to.
    EXPECT_TRUE(NavMesh::SamplePosition({-3.5f, 0, 0}, 0.3f, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::SamplePosition({5.5f, 0, 0}, 0.3f, kAllAreas, hit));

    // Switching the object off has to give the ground back and straighten the path, again within
    // one step.
    crate->SetActive(false);
    Step();
    EXPECT_FALSE(obstacle->carved());
    EXPECT_EQ(agent->path().corners.size(), 2u);  // straight again
    EXPECT_TRUE(NavMesh::SamplePosition({2, 0, 0}, 0.3f, kAllAreas, hit));
}

// A save made while an obstacle carves keeps the bake, not the carve: the
// load builds its tiles from the packed ones, and the obstacle carves the
// loaded mesh again at the next navigation phase.
TEST_F(NavTest, ASaveWhileAnObstacleCarvesLoadsUncarved) {
    Floor();
    NavMeshBuildSettings settings;
    std::vector<NavMeshAreaBox> volumes;
    // The sources are collected by hand because LoadOrBake needs the same settings, sources and
    // volumes later to accept the file as current.
    const auto sources = NavMesh::CollectSources(kAllLayers, Bounds({0, 0, 0}, {200, 50, 200}), &volumes);
    ASSERT_TRUE(NavMesh::Bake(settings, sources, volumes));
    GameObject* crate = GameObject::Create("Crate");
    auto* obstacle = crate->AddComponent<NavMeshObstacle>();
    obstacle->size = {8, 2, 2};
    crate->transform().SetPosition({0, 1, 0});
    Step();
    ASSERT_TRUE(obstacle->carved());
    NavMeshHit hit;
    // The hole must be there before saving, or the load below would prove nothing.
    ASSERT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, kAllAreas, hit));

    const auto dir = folder() / "data";
    std::filesystem::create_directories(dir / "nav");
    ASSERT_TRUE(NavMesh::Save(dir / "nav" / "Carved.nav"));
    // Asset names are looked up under this folder, so nav/Carved.nav leads to the file just saved.
    // Clearing the text cache makes the bytes come from disk, and clearing the mesh leaves the
    // load as the sole source of the ground found afterwards.
    TextAssets::SetFolder(dir);
    TextAssets::ClearCache();
    NavMesh::Clear();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Carved.nav", settings, sources, volumes), NavMesh::LoadResult::Loaded);
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, kAllAreas, hit)) << "the carve is not saved";
    // Loading alone leaves the crate's place walkable; it takes a step for the active obstacle to
    // cut the new mesh.
    Step();
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 0.5f, kAllAreas, hit)) << "the obstacle carves the loaded mesh";
    // The folder is shared static state and points into this test's temporary folder, so it is
    // reset for the tests that follow.
    TextAssets::SetFolder({});
}

TEST_F(NavTest, SamplesReportAreasAndDistances) {
    NavMesh::SetArea(NavMesh::kWater, "Water", 1.f);
    Floor(80.f);
    // The top lies at -0.5 + 0.51 = 0.01, just above the floor, so the water is the surface that
    // gets walked on. It spans the whole width of the floor, which leaves no dry way round.
    BoxCollider* water = Box("Pool", {0, -0.5f, 10}, {80, 1.02f, 10});  // z 5..15, a hair higher
    water->gameObject().AddComponent<NavMeshArea>()->area = "Water";
    Bake();

    struct Case {
        const char* name;
        Vec3 from, to;
        uint32_t mask;
        bool stopsEarly;
        uint32_t areaBit;
    };
    // Each area has one bit in a mask, and the second mask is everything but water.
    const uint32_t all = kAllAreas, dry = kAllAreas & ~(1u << NavMesh::kWater);
    // 50 m from z = -30 ends at z = 20, beyond the water, and from z = -40 it ends near z = 10,
    // within it. In the third case the sample meets the shore at z = 5 after 35 m. Its hit names
    // the area that stopped it, not the one it came from.
    const Case cases[] = {
        {"dry ground runs the full distance", {-20, 0, -30}, {-20, 0, 30}, all, false, 1u << NavMesh::kWalkable},
        {"the 50 m point lies in the water", {20, 0, -40}, {20, 0, 30}, all, false, 1u << NavMesh::kWater},
        {"water outside the mask stops it at the shore", {0, 0, -30}, {0, 0, 30}, dry, true, 1u << NavMesh::kWater},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent* agent = Agent(c.name, c.from);
        ASSERT_TRUE(agent->SetDestination(c.to));
        NavMeshHit hit;
        // True means that the sample stopped before the full distance, so here success is the
        // false result. The mask limits just the sampling: the agent's own path still runs through
        // the water.
        EXPECT_EQ(agent->SamplePathPosition(c.mask, 50.f, hit), c.stopsEarly);
        EXPECT_EQ(hit.mask, c.areaBit);
        if (c.stopsEarly) {
            EXPECT_NEAR(hit.position.z, 5.f, 1.f);
        } else {
            EXPECT_NEAR(hit.distance, 50.f, 0.01f);
        }
        // The agent is taken out of the scene so that it doesn't stand about during the next case.
        agent->gameObject().SetActive(false);
    }
    // A path that ends first stops early.
    NavMeshAgent* shortWalk = Agent("Short", {-20, 0, -30});
    ASSERT_TRUE(shortWalk->SetDestination({-20, 0, -20}));
    NavMeshHit hit;
    // The path is 10 m long, so asking for 50 m stops at its end and reports the length actually
    // covered.
    EXPECT_TRUE(shortWalk->SamplePathPosition(all, 50.f, hit));
    EXPECT_NEAR(hit.distance, 10.f, 0.2f);

    EXPECT_TRUE(NavMesh::SamplePosition({-20, 3, -20}, 100.f, 1u, hit));
    // The sample drops from 3 m up onto the ground, and the tolerance covers the mesh's own height
    // error.
    EXPECT_NEAR(hit.position.y, 0.f, 0.3f);
    EXPECT_EQ(hit.mask, 1u << NavMesh::kWalkable);
    EXPECT_FALSE(NavMesh::SamplePosition({-20, 3, -20}, 2.f, 1u, hit));  // 3 m above, beyond a 2 m radius
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 200}, 100.f, 1u, hit));  // 160 m from the mesh
}

TEST_F(NavTest, AgentsMeetingHeadOnInACorridorPass) {
    Floor();
    Box("WallL", {0, 1, -2}, {40, 2, 1});  // corridor z -1.5..1.5
    Box("WallR", {0, 1, 2}, {40, 2, 1});
    NavMeshBuildSettings settings;
    // The bake keeps the mesh this far from the walls, so the corridor of 3 m leaves 2.4 m for the
    // agents' centres, room for two to pass. The agents get the same radius below so that mesh and
    // avoidance agree on their size.
    settings.agentRadius = 0.3f;
    std::vector<NavMeshAreaBox> volumes;
    const auto sources = NavMesh::CollectSources(kAllLayers, Bounds({0, 0, 0}, {100, 50, 100}), &volumes);
    ASSERT_TRUE(NavMesh::Bake(settings, sources, volumes));
    NavMeshAgent* east = Agent("East", {-12, 0, 0});
    NavMeshAgent* west = Agent("West", {12, 0, 0});
    for (NavMeshAgent* g : {east, west}) g->radius = 0.3f;
    ASSERT_TRUE(east->SetDestination({12, 0, 0}));
    ASSERT_TRUE(west->SetDestination({-12, 0, 0}));
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Step();
        // The smallest distance is tracked frame by frame, since two agents walking through each
        // other would be close for just a moment.
        closest = std::min(closest, Flat(east->transform().position(), west->transform().position()));
    }
    // Two radii of 0.3 make 0.6 m between centres, less 5 cm of tolerance. The arrival checks
    // below rule out the other failure, where both keep their distance but block each other.
    EXPECT_GE(closest, 0.6f - 0.05f);
    EXPECT_LT(Flat(east->transform().position(), {12, 0, 0}), 1.f);
    EXPECT_LT(Flat(west->transform().position(), {-12, 0, 0}), 1.f);
}

TEST_F(NavTest, LongMazePathArrivesAndSavedBakesReload) {
    // A serpentine of 12 lanes, 6 m wide and 72 m long: far more than 256 polygons end to end.
    Floor(72.f);
    for (int i = 0; i < 11; ++i) {
        const float x = -36.f + 6.f * float(i + 1);
        // A wall is 64 m long on a floor of 72 m. At z = 4 it covers -28..36 and is open at the
        // bottom; at z = -4 it covers -36..28 and is open at the top. The gaps alternate, so each
        // lane has to be walked nearly end to end.
        const float z = i % 2 == 0 ? 4.f : -4.f;  // each wall reaches one edge and leaves an 8 m gap at the other
        Box("Maze" + std::to_string(i), {x, 1, z}, {0.6f, 2, 64});
    }
    NavMeshBuildSettings settings;
    settings.tileSize = 8;  // small tiles: many polygons
    std::vector<NavMeshAreaBox> volumes;
    const auto sources = NavMesh::CollectSources(kAllLayers, Bounds({0, 0, 0}, {200, 50, 200}), &volumes);
    ASSERT_TRUE(NavMesh::Bake(settings, sources, volumes));
    // Both points lie in the middle of an outer lane, at its top. They are 66 m apart in a
    // straight line, but the way between them runs through all 12 lanes.
    const Vec3 start{-33, 0, 30}, goal{33, 0, 30};
    NavMeshPath before;
    ASSERT_TRUE(NavMesh::CalculatePath(start, goal, kAllAreas, before));
    // The status matters as much as the return value, because a search that gave up partway could
    // still hand back a partial path.
    ASSERT_EQ(before.status, NavMeshPathStatus::PathComplete);
    EXPECT_GT(before.Length(), 500.f);

    NavMeshAgent* agent = Agent("Runner", start);
    agent->speed = 12.f;
    agent->acceleration = 40.f;
    ASSERT_TRUE(agent->SetDestination(goal));
    // The loop ends as soon as the agent is within 1 m, and otherwise gives up after 90 seconds.
    // The raised speed keeps the long walk inside that limit.
    for (int s = 0; s < 90 && Flat(agent->transform().position(), goal) > 1.f; ++s) StepSeconds(1.0);
    EXPECT_LT(Flat(agent->transform().position(), goal), 1.f);

    // Saved and loaded over the same sources: the same corners.
    const auto dir = folder() / "data";
    std::filesystem::create_directories(dir / "nav");
    ASSERT_TRUE(NavMesh::Save(dir / "nav" / "Maze.nav"));
    TextAssets::SetFolder(dir);
    TextAssets::ClearCache();
    // The mesh in memory must go, or the path found after loading could come from the old bake.
    // The text cache is cleared for the same reason, on the side of the file.
    NavMesh::Clear();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Maze.nav", settings, sources, volumes), NavMesh::LoadResult::Loaded);
    NavMeshPath after;
    ASSERT_TRUE(NavMesh::CalculatePath(start, goal, kAllAreas, after));
    ASSERT_EQ(after.corners.size(), before.corners.size());
    for (size_t i = 0; i < after.corners.size(); ++i) EXPECT_LT((after.corners[i] - before.corners[i]).magnitude(), 1e-4f);

    // Other sources make the file stale: one log line, and a fresh bake.
    auto moved = sources;
    // Half a metre on one vertex is enough: the file has to be compared with the contents of the
    // sources, not just with their number.
    moved.back().vertices.front().x += 0.5f;
    Log::ClearCapture();
    TextAssets::ClearCache();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Maze.nav", settings, moved, volumes), NavMesh::LoadResult::Rebaked);
    EXPECT_EQ(Log::CountContaining("is stale", LogLevel::Warning), 1);
    // Damaged bytes (the end of the last tile's stream) are refused before
    // they reach the mesh.
    std::string saved = test::ReadFileBytes(dir / "nav" / "Maze.nav");
    ASSERT_GT(saved.size(), 64u);
    // XOR with a nonzero value changes each of the last 8 bytes and leaves the length as it was,
    // so a size check can't notice. The original sources are passed again, which rules out
    // staleness as the reason for the new bake.
    for (size_t i = saved.size() - 8; i < saved.size(); ++i) saved[i] = char(saved[i] ^ 0x5A);
    test::WriteFileBytes(dir / "nav" / "Maze.nav", saved);
    Log::ClearCapture();
    TextAssets::ClearCache();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Maze.nav", settings, sources, volumes), NavMesh::LoadResult::Rebaked);
    EXPECT_EQ(Log::CountContaining("checksum does not match", LogLevel::Warning), 1);
    // Damaged bytes are refused the same way.
    std::string error;
    // Here the whole file is replaced by a few bytes instead of being changed at its end. It is
    // still expected to lead to a fresh bake and not to a failure.
    ASSERT_TRUE(FileIo::WriteAtomically(dir / "nav" / "Maze.nav", "HCNV garbage", error));
    TextAssets::ClearCache();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Maze.nav", settings, sources, volumes), NavMesh::LoadResult::Rebaked);
}

TEST_F(NavTest, QueriesWithoutAMeshAnswerNothing) {
    NavMeshHit hit;
    NavMeshPath path;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, 10.f, kAllAreas, hit));
    EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, kAllAreas, path));
    // The caller's path must be marked invalid as well, so that code looking at the status alone
    // is not misled.
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    NavMeshAgent* agent = Agent("Lost", {0, 0, 0});
    EXPECT_FALSE(agent->isOnNavMesh());
    Log::ClearCapture();
    // The call refuses and logs one warning, so a misplaced agent shows up in the log instead of
    // silently standing still.
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    EXPECT_EQ(Log::CountContaining("not on a navigation mesh", LogLevel::Warning), 1);
    // Once a mesh exists the agent is placed on it.
    Floor();
    Bake();
    // The agent was made before there was any mesh, and no frame is stepped in between, so it has
    // to find its place by the time it is asked.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({5, 0, 5}));
}
