// The Recast/Detour side of navigation: the tiled mesh, its tile cache (for
// carving obstacles), the shared query object and the crowd. Only engine/nav
// sees these types.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include "engine/nav/NavMesh.h"

namespace engine::detail {

// Our area n is Recast area n + 1 (Recast's 0 is "not walkable"); a polygon's
// Detour area is our area number and its flags the area's bit.
inline unsigned char ToRecastArea(int area) { return static_cast<unsigned char>(area + 1); }

struct NavAreaTable {
    std::string names[NavMesh::kMaxAreas];
    float costs[NavMesh::kMaxAreas];
    NavAreaTable();
};
NavAreaTable& Areas();

// Packs cache tiles with zlib: a tile layer is mostly runs of equal heights
// and areas, so a city's saved bake shrinks about fifty times.
struct ZlibCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(const int bufferSize) override;
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                        const int maxBufferSize, int* bufferSize) override;
};

// A growing scratch allocator the tile cache uses while it rebuilds a tile.
struct LinearAllocator final : dtTileCacheAlloc {
    LinearAllocator();
    ~LinearAllocator() override;
    void reset() override;
    void* alloc(const size_t size) override;
    void free(void*) override {}

private:
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    size_t top_ = 0, blockSize_ = 0;
    unsigned char* current_ = nullptr;
};

struct AreaFlagsProcess final : dtTileCacheMeshProcess {
    void process(struct dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

struct DtDeleter {
    void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
    void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
    void operator()(dtTileCache* p) const { dtFreeTileCache(p); }
    void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};

class NavWorld {
public:
    static constexpr int kMaxPathPolys = 8192;
    static constexpr int kMaxCrowdAgents = 512;
    static constexpr float kMaxAgentRadius = 4.f;  // m
    static constexpr int kMaxObstacles = 1 << 16;
    static constexpr int64_t kMaxTileGrid = 1 << 16;  // tiles across times tiles deep

    NavWorld();
    ~NavWorld();

    bool Build(const NavMeshBuildSettings& settings, std::span<const NavMeshBuildSource> sources,
               std::span<const NavMeshAreaBox> volumes, uint64_t hash);
    std::string Serialize() const;
    // Replaces the mesh with a saved one; false with `why` when the bytes do
    // not match `expectedHash` and `expected` settings, fail their own
    // checksum or are damaged. Every count and size the file states is
    // bounded and checked against the bytes behind it before Detour sees it.
    bool Deserialize(std::string_view bytes, uint64_t expectedHash, const NavMeshBuildSettings& expected,
                     std::string& why);
    // The settings a bake really uses (tile size, cell sizes and obstacle
    // count brought into their ranges): what a saved file must carry.
    static NavMeshBuildSettings Normalized(const NavMeshBuildSettings& settings);
    void Clear();

    bool built() const { return mesh_ != nullptr; }
    dtNavMesh* mesh() const { return mesh_.get(); }
    dtNavMeshQuery* query() const { return query_.get(); }
    dtTileCache* cache() const { return cache_.get(); }
    dtCrowd* crowd() const { return crowd_.get(); }
    const Bounds& bounds() const { return bounds_; }
    const NavMeshBuildSettings& settings() const { return settings_; }
    // Bumped by every bake, load and carve: plans made before are stale.
    uint64_t generation() const { return generation_; }
    void Touch() { ++generation_; }
    // Bumped by every bake and load (not by carving): obstacle handles of an
    // older mesh are void.
    uint64_t meshId() const { return meshId_; }

    // Runs the tile cache until every queued obstacle change is built in.
    // True when any tile was rebuilt.
    bool UpdateCache();

    // Query helpers.
    static void MakeFilter(uint32_t areaMask, dtQueryFilter& filter);
    dtPolyRef Nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, Vec3* nearest) const;
    int AreaOf(dtPolyRef ref) const;
    // Corners along a polygon corridor from `start` to `end` (both inside it).
    void StraightPath(Vec3 start, Vec3 end, std::span<const dtPolyRef> polys, std::vector<Vec3>& corners,
                      std::vector<dtPolyRef>* cornerPolys = nullptr, int options = 0) const;

private:
    bool Init(const NavMeshBuildSettings& settings, const Bounds& bounds, int tilesX, int tilesZ);
    bool BuildTiles(std::span<const NavMeshBuildSource> sources, std::span<const NavMeshAreaBox> volumes,
                    int tilesX, int tilesZ);

    std::unique_ptr<dtNavMesh, DtDeleter> mesh_;
    std::unique_ptr<dtNavMeshQuery, DtDeleter> query_;
    std::unique_ptr<dtTileCache, DtDeleter> cache_;
    std::unique_ptr<dtCrowd, DtDeleter> crowd_;
    ZlibCompressor compressor_;
    LinearAllocator allocator_;
    AreaFlagsProcess process_;
    NavMeshBuildSettings settings_;
    Bounds bounds_;
    int tilesX_ = 0, tilesZ_ = 0;
    uint64_t hash_ = 0;
    uint64_t generation_ = 0;
    uint64_t meshId_ = 0;
};

}  // namespace engine::detail
