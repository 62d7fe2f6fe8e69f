// The navigation mesh: baking walkable surfaces into a tiled mesh, and the
// queries the game asks of it (nearest point, paths, straight-line walks).
//
// One mesh serves the running engine (a new bake replaces it). It is built
// from triangle sources, each with one area, or from the physics world's
// static colliders (NavMesh::CollectSources). Areas are numbered 0..15:
// "Walkable" 0, "Not Walkable" 1 (never walkable), "Jump" 2, "Water" 3, the
// rest named by content with SetArea. Area masks are bit sets (bit n = area
// n); kAllAreas takes every area. Costs multiply the length walked on an area.
//
// Baking: tiles of `tileSize` cells, each rasterised, filtered for the agent
// (radius, height, climb, slope) and kept in a tile cache so obstacles can
// carve it at run time. A bake is slow (seconds for a city) and belongs at
// load time or in the baking tool, never inside a frame. Saved bakes (their
// tiles packed with zlib, then the built mesh tiles, which a load adds as
// they are instead of building them again; a save made while obstacles
// carve keeps only the packed tiles, and its load builds from them) carry a
// magic, a format version and a hash of their sources and settings;
// LoadOrBake rebakes, with one log line, when any of them does not match.
//
// Queries return false (and leave an empty result) when no mesh is built.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"

namespace engine {

inline constexpr uint32_t kAllAreas = 0xFFFFFFFFu;

struct NavMeshHit {
    Vec3 position;
    Vec3 normal;
    float distance = std::numeric_limits<float>::infinity();
    uint32_t mask = 0;  // the area bit where the query ended
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
public:
    std::vector<Vec3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    float Length() const;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // m
    float agentHeight = 2.f;   // m
    float agentClimb = 0.4f;   // m, the highest step walked up
    float agentSlope = 45.f;   // degrees
    float cellSize = 0.3f;     // m
    float cellHeight = 0.2f;   // m
    int tileSize = 48;         // cells per tile side (at most 250)
    int maxObstacles = 1024;
};

// World-space triangles of one area (three indices per triangle, clockwise
// seen from above, as the physics meshes are).
struct NavMeshBuildSource {
    std::vector<Vec3> vertices;
    std::vector<int32_t> triangles;
    int area = 0;
};

// A box that marks everything walkable inside it with an area.
struct NavMeshAreaBox {
    Bounds box;
    int area = 0;
};

class NavMesh {
public:
    static constexpr int kMaxAreas = 16;
    static constexpr int kWalkable = 0;
    static constexpr int kNotWalkable = 1;
    static constexpr int kJump = 2;
    static constexpr int kWater = 3;

    // Areas: index by name (-1 unknown), names and costs.
    static int GetAreaFromName(std::string_view name);
    static void SetArea(int area, std::string name, float cost = 1.f);
    static float GetAreaCost(int area);
    static void SetAreaCost(int area, float cost);

    // The static, non-trigger colliders on `layerMask` whose bounds touch
    // `bounds`, as triangles, each with the area its NavMeshArea marker names
    // (Walkable without one), and the NavMeshAreaVolume boxes inside.
    static std::vector<NavMeshBuildSource> CollectSources(uint32_t layerMask, const Bounds& bounds,
                                                          std::vector<NavMeshAreaBox>* volumes = nullptr);
    // Builds the mesh from sources (replacing the current one). False, with a
    // log line, when nothing walkable came out.
    static bool Bake(const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
                     std::span<const NavMeshAreaBox> volumes = {});
    static bool BakeFromPhysics(uint32_t layerMask, const Bounds& bounds, const NavMeshBuildSettings& settings = {});
    // The hash a saved bake must carry for these inputs.
    static uint64_t SourceHash(const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
                               std::span<const NavMeshAreaBox> volumes);

    // Saves the current bake (its cache tiles, before carving) to a file.
    static bool Save(const std::filesystem::path& file);
    enum class LoadResult { Loaded, Rebaked, Failed };
    // Loads the text asset `assetName` (under the data folder, e.g.
    // "nav/City.nav") when it matches the inputs; else bakes them, logging why.
    static LoadResult LoadOrBake(std::string_view assetName, const NavMeshBuildSettings& settings,
                                 std::span<const NavMeshBuildSource> sources,
                                 std::span<const NavMeshAreaBox> volumes = {});
    // The same with a second place to look: the text asset `assetName` when
    // it matches, else the game's own cache file `cacheName` in the
    // persistent folder (PersistentData.h), else a bake, which is saved to
    // the cache for the next start.
    static LoadResult LoadOrBakeCache(std::string_view assetName, std::string_view cacheName,
                                      const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
                                      std::span<const NavMeshAreaBox> volumes = {});
    static void Clear();
    static bool isBuilt();
    static Bounds bounds();

    // Queries.
    static bool SamplePosition(Vec3 position, float maxDistance, uint32_t areaMask, NavMeshHit& hit);
    // True for a complete or partial path; corners from `from` (snapped) to
    // the end reached.
    static bool CalculatePath(Vec3 from, Vec3 to, uint32_t areaMask, NavMeshPath& path);
    // Walks the surface from `from` toward `to`: true when something (an edge
    // or an area outside the mask) stops it, with the stop in `hit`.
    static bool Raycast(Vec3 from, Vec3 to, uint32_t areaMask, NavMeshHit& hit);

    // Debug lines for the mesh's polygon edges and the agents' paths.
    static void SetDebugDraw(bool on);
    static bool debugDraw();
};

}  // namespace engine
