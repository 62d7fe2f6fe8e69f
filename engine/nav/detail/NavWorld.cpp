/*
 * Bakes triangles into a tiled Detour mesh with Recast, keeps the compressed layers so that
 * obstacles can be carved later, and saves and loads both. Build and Deserialize share Init, which
 * drops the old mesh and sets up cache, mesh, query and crowd; then one rasterises sources and the
 * other adds stored tiles. Areas travel through Recast and the cache as our index plus one, and
 * AreaFlagsProcess turns them back when a mesh tile is built. A failure in a bake, or in a load
 * once Init has run, ends in Clear, so no half-filled mesh remains.
 */
#include "engine/nav/detail/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>
#include <zlib.h>

#include "engine/core/Log.h"

namespace engine::detail {

namespace {

// An average used to size the cache and the mesh, not a limit per tile: a 10 x 10 grid has room
// for 400 layers, however they are spread.
constexpr int kExpectedLayersPerTile = 4;
// The most layers one tile keeps when baked. Deserialize bounds its counts with the same number,
// so the two must change together.
constexpr int kMaxLayersPerTile = 32;
constexpr uint32_t kFileMagic = 0x564E4348u;  // "HCNV"
// 2: zlib-packed tiles; 3: a checksum of the file's bytes; 4: the built mesh
// tiles after the packed layers, so a load adds them instead of building them.
constexpr uint32_t kFileVersion = 4;

// One heightfield per tile, freed on every path out.
struct TileScratch {
    // Null until allocated, which the rcFree functions accept, so a return halfway through a tile
    // is fine. A copy of this struct would free the same fields twice.
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightfieldLayerSet(lset);
    }
};

// 400 gives 512; 1 or less gives 1.
int NextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up: 512 gives 9, and so does 400.
int Log2(int v) {
    int r = 0;
    while ((1 << r) < v) ++r;
    return r;
}

// A triangle of one source, as the tile binning sees it.
struct Tri {
    float v[3][3];
    unsigned char area;
    // The footprint on the ground plane, without the tile border, which the binning adds.
    float minX, maxX, minZ, maxZ;
};

// Copies the value's bytes as they lie in memory, so T must be trivially copyable and the file
// follows this machine's byte order.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof(T));
}

// Copies instead of casting, because the bytes may lie at any alignment. When too few remain it
// changes neither argument.
template <class T>
bool Take(std::string_view& in, T& v) {
    if (in.size() < sizeof(T)) return false;
    std::memcpy(&v, in.data(), sizeof(T));
    in.remove_prefix(sizeof(T));
    return true;
}

// Written and read as one block, so order and types of the fields are the file format, including
// those of NavMeshBuildSettings. A change here needs a new kFileVersion.
struct FileHeader {
    uint32_t magic = kFileMagic;
    uint32_t version = kFileVersion;
    uint64_t hash = 0;
    NavMeshBuildSettings settings;
    float boundsMin[3] = {}, boundsMax[3] = {};
    int32_t tilesX = 0, tilesZ = 0, tileCount = 0;
    uint32_t checksum = 0;  // CRC-32 of the whole file with this field at 0
};
// The fields add up to 16 + 32 + 24 + 12 + 4 = 88 bytes. Padding would put undefined bytes into
// the file and its checksum.
static_assert(sizeof(FileHeader) % alignof(FileHeader) == 0 && sizeof(FileHeader) == 88, "no padding in the file");

// Feeding the CRC piece by piece gives the same value as one pass; 2.5 GiB takes three calls.
uint32_t Checksum(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes at most uInt bytes a call.
    while (!bytes.empty()) {
        const size_t n = std::min<size_t>(bytes.size(), 1u << 30);
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(n));
        bytes.remove_prefix(n);
    }
    return uint32_t(crc);
}

// True when `data` is a whole Detour mesh tile whose every index stays inside
// its own arrays, so adding it and querying it reads nothing outside them.
// `data` must be aligned (a dtAlloc copy). The mesh's tiles are made without
// off-mesh links, so a tile with any is refused too.
bool ValidMeshTile(const unsigned char* data, int size, int tilesX, int tilesZ, int maxLayers, int maxPolys) {
    // Has to come before the first look at the header.
    if (size < int(sizeof(dtMeshHeader))) return false;
    const auto* h = reinterpret_cast<const dtMeshHeader*>(data);
    if (h->magic != DT_NAVMESH_MAGIC || h->version != DT_NAVMESH_VERSION) return false;
    if (h->x < 0 || h->y < 0 || h->x >= tilesX || h->y >= tilesZ || h->layer < 0 || h->layer >= maxLayers) return false;
    // About 4 million. It keeps the products below within int: that many dtPoly of 32 bytes are
    // 128 MiB.
    constexpr int kMaxCount = 1 << 22;
    for (int n : {h->polyCount, h->vertCount, h->maxLinkCount, h->detailMeshCount, h->detailVertCount,
                  h->detailTriCount, h->bvNodeCount})
        if (n < 0 || n > kMaxCount) return false;
    // There must be one detail mesh per polygon, since details[i] is read for polygon i below. The
    // polygon limit comes from the bits a polygon ref has for its index.
    if (h->offMeshConCount != 0 || h->polyCount > maxPolys || h->detailMeshCount != h->polyCount) return false;
    for (float f : {h->walkableHeight, h->walkableRadius, h->walkableClimb, h->bmin[0], h->bmin[1], h->bmin[2],
                    h->bmax[0], h->bmax[1], h->bmax[2], h->bvQuantFactor})
        if (!std::isfinite(f)) return false;
    // The layout Detour's addTile reads the tile with.
    const int64_t headerSize = dtAlign4(int(sizeof(dtMeshHeader)));
    // Sizes are rounded up to multiples of 4, as 10 to 12, because each array starts on such a
    // boundary.
    const int64_t vertsSize = dtAlign4(int(sizeof(float) * 3 * h->vertCount));
    const int64_t polysSize = dtAlign4(int(sizeof(dtPoly) * h->polyCount));
    const int64_t linksSize = dtAlign4(int(sizeof(dtLink) * h->maxLinkCount));
    const int64_t detailMeshesSize = dtAlign4(int(sizeof(dtPolyDetail) * h->detailMeshCount));
    const int64_t detailVertsSize = dtAlign4(int(sizeof(float) * 3 * h->detailVertCount));
    const int64_t detailTrisSize = dtAlign4(int(4 * h->detailTriCount));
    const int64_t bvtreeSize = dtAlign4(int(sizeof(dtBVNode) * h->bvNodeCount));
    // Only when the parts add up to exactly the tile's size do the pointers formed below stay
    // inside it.
    if (headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize +
            bvtreeSize !=
        int64_t(size))
        return false;
    const unsigned char* at = data + headerSize;
    const auto* verts = reinterpret_cast<const float*>(at);
    at += vertsSize;
    const auto* polys = reinterpret_cast<const dtPoly*>(at);
    // The links are skipped unread: addTile builds them afresh.
    at += polysSize + linksSize;
    const auto* details = reinterpret_cast<const dtPolyDetail*>(at);
    at += detailMeshesSize;
    const auto* detailVerts = reinterpret_cast<const float*>(at);
    at += detailVertsSize;
    const unsigned char* detailTris = at;
    at += detailTrisSize;
    const auto* nodes = reinterpret_cast<const dtBVNode*>(at);
    for (int i = 0; i < 3 * h->vertCount; ++i)
        if (!std::isfinite(verts[i])) return false;
    for (int i = 0; i < 3 * h->detailVertCount; ++i)
        if (!std::isfinite(detailVerts[i])) return false;
    for (int i = 0; i < h->polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return false;
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= h->vertCount) return false;
            // Neighbours are stored one higher, with 0 for none, so 5 means polygon 4. Edges
            // flagged DT_EXT_LINK lead to another tile and hold no index.
            const unsigned short nei = poly.neis[j];
            if (nei != 0 && (nei & DT_EXT_LINK) == 0 && nei - 1 >= h->polyCount) return false;
        }
        const dtPolyDetail& pd = details[i];
        // Added in 64 bits, so a huge base cannot wrap round to a small sum.
        if (int64_t(pd.vertBase) + pd.vertCount > h->detailVertCount ||
            int64_t(pd.triBase) + pd.triCount > h->detailTriCount)
            return false;
        // Four bytes per triangle, the first three being corners. Values below the polygon's
        // vertCount name its own corners and the following ones its detail vertices.
        for (int t = 0; t < pd.triCount; ++t)
            for (int k = 0; k < 3; ++k)
                if (detailTris[(size_t(pd.triBase) + size_t(t)) * 4 + size_t(k)] >= poly.vertCount + pd.vertCount)
                    return false;
    }
    for (int i = 0; i < h->bvNodeCount; ++i) {
        // In a tree of 10 nodes, node 2 may hold -8, which skips to 10, the end; -9 would go past
        // it. The smallest int is refused first because negating it overflows.
        const int node = nodes[i].i;
        // A leaf names its polygon; an inner node's negative index skips its subtree.
        if (node >= 0 ? node >= h->polyCount : (node == std::numeric_limits<int>::min() || -node > h->bvNodeCount - i))
            return false;
    }
    return true;
}

// True when the tile cache carves with any obstacle now.
bool HasObstacles(const dtTileCache& cache) {
    // Slots being carved or removed count as well, since the mesh may still show them.
    for (int i = 0; i < cache.getObstacleCount(); ++i)
        if (const dtTileCacheObstacle* o = cache.getObstacle(i); o && o->state != DT_OBSTACLE_EMPTY) return true;
    return false;
}

// Exact float comparison works because both sides went through Normalized and the file stores the
// bytes unchanged.
bool SameSettings(const NavMeshBuildSettings& a, const NavMeshBuildSettings& b) {
    return a.agentRadius == b.agentRadius && a.agentHeight == b.agentHeight && a.agentClimb == b.agentClimb &&
           a.agentSlope == b.agentSlope && a.cellSize == b.cellSize && a.cellHeight == b.cellHeight &&
           a.tileSize == b.tileSize && a.maxObstacles == b.maxObstacles;
}

// Tiles across and deep a bake of `bounds` in tiles of `tileWorld` metres has.
std::pair<int64_t, int64_t> TileGrid(const Bounds& bounds, float tileWorld) {
    // 50 m in tiles of 12.8 m is 3.9, so 4 tiles; bounds with no width still get one. The clamp
    // precedes the conversion, since casting an out-of-range double to an integer is undefined.
    const double x = std::ceil(double(bounds.size().x) / tileWorld), z = std::ceil(double(bounds.size().z) / tileWorld);
    auto count = [](double v) { return std::isfinite(v) ? int64_t(std::clamp(v, 1.0, 1e12)) : int64_t(1e12); };
    return {count(x), count(z)};
}

}  // namespace

// Costs multiply distance in the path search: 10 m of jump area weigh as much as 20 m of walkable
// ground.
NavAreaTable::NavAreaTable() {
    for (int i = 0; i < NavMesh::kMaxAreas; ++i) costs[i] = 1.f;
    names[NavMesh::kWalkable] = "Walkable";
    names[NavMesh::kNotWalkable] = "Not Walkable";
    names[NavMesh::kJump] = "Jump";
    names[NavMesh::kWater] = "Water";
    costs[NavMesh::kJump] = 2.f;
}

// One table for the whole process, made at the first call. MakeFilter copies its costs into each
// filter.
NavAreaTable& Areas() {
    static NavAreaTable table;
    return table;
}

// The largest output compress2 can give for this input, so a buffer of this size always suffices.
int ZlibCompressor::maxCompressedSize(const int bufferSize) {
    return int(compressBound(uLong(std::max(bufferSize, 0))));
}

dtStatus ZlibCompressor::compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                                  const int maxCompressedSize, int* compressedSize) {
    // zlib reads the buffer's capacity from this variable and writes the used length back into it.
    uLongf size = uLongf(std::max(maxCompressedSize, 0));
    if (compress2(compressed, &size, buffer, uLong(std::max(bufferSize, 0)), Z_DEFAULT_COMPRESSION) != Z_OK)
        return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    *compressedSize = int(size);
    return DT_SUCCESS;
}

// The caller must compare the size given back with the one expected: output shorter than the
// buffer is still a success.
dtStatus ZlibCompressor::decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                                    const int maxBufferSize, int* bufferSize) {
    uLongf size = uLongf(std::max(maxBufferSize, 0));
    if (uncompress(buffer, &size, compressed, uLong(std::max(compressedSize, 0))) != Z_OK)
        return DT_FAILURE | DT_INVALID_PARAM;  // damaged or too big for the buffer
    *bufferSize = int(size);
    return DT_SUCCESS;
}

LinearAllocator::LinearAllocator() = default;
LinearAllocator::~LinearAllocator() = default;

void LinearAllocator::reset() {
    // Keep only the largest block: a rebuild needs about as much as the last.
    if (blocks_.size() > 1) {
        // Each new block is at least twice the one before, so the last is the largest. Memory
        // handed out before is invalid from here on.
        blocks_.erase(blocks_.begin(), blocks_.end() - 1);
    }
    current_ = blocks_.empty() ? nullptr : blocks_.back().get();
    top_ = 0;
}

void* LinearAllocator::alloc(const size_t size) {
    // Rounds up to 16 bytes, so what follows stays aligned: 16 stays 16 and 17 becomes 32.
    const size_t aligned = (size + 15) & ~size_t(15);
    if (!current_ || top_ + aligned > blockSize_) {
        // Starts at 256 KiB and doubles, or takes the request's size if that is larger. Older
        // blocks stay alive until reset, so pointers into them hold; their unused tails are not
        // used again.
        blockSize_ = std::max<size_t>(aligned, std::max<size_t>(blockSize_ * 2, 256 * 1024));
        blocks_.push_back(std::make_unique<unsigned char[]>(blockSize_));
        current_ = blocks_.back().get();
        top_ = 0;
    }
    void* p = current_ + top_;
    top_ += aligned;
    return p;
}

void AreaFlagsProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) {
        // Cache areas are ours + 1; a carved or unmarked cell never gets here.
        const int area = std::clamp(int(polyAreas[i]) - 1, 0, NavMesh::kMaxAreas - 1);
        // Cache area 1 becomes area 0 with flag 1, and 4 becomes 3 with flag 8. MakeFilter's mask
        // is tested against these flags, so both sides must count bits alike.
        polyAreas[i] = static_cast<unsigned char>(area);
        polyFlags[i] = static_cast<unsigned short>(1u << area);
    }
}

NavWorld::NavWorld() = default;
NavWorld::~NavWorld() = default;

void NavWorld::Clear() {
    // The crowd and the query hold pointers to the mesh, so they go before it. The higher
    // generation marks plans made until now as stale.
    crowd_.reset();
    cache_.reset();
    query_.reset();
    mesh_.reset();
    tilesX_ = tilesZ_ = 0;
    ++generation_;
}

bool NavWorld::Init(const NavMeshBuildSettings& settings, const Bounds& bounds, int tilesX, int tilesZ) {
    Clear();
    // Tells crowd filters and obstacle refs of the earlier mesh from those of this one; it rises
    // even if the set-up below fails.
    ++meshId_;
    settings_ = settings;
    bounds_ = bounds;
    tilesX_ = tilesX;
    tilesZ_ = tilesZ;
    const Vec3 orig = bounds.min();
    const float tileWorld = settings.tileSize * settings.cellSize;

    dtTileCacheParams tcp{};
    tcp.orig[0] = orig.x, tcp.orig[1] = orig.y, tcp.orig[2] = orig.z;
    tcp.cs = settings.cellSize;
    tcp.ch = settings.cellHeight;
    tcp.width = settings.tileSize;
    tcp.height = settings.tileSize;
    // The cache takes these in metres, whereas the rcConfig in BuildTiles counts cells.
    tcp.walkableHeight = settings.agentHeight;
    tcp.walkableRadius = settings.agentRadius;
    tcp.walkableClimb = settings.agentClimb;
    tcp.maxSimplificationError = 1.3f;
    tcp.maxTiles = tilesX * tilesZ * kExpectedLayersPerTile;
    tcp.maxObstacles = std::clamp(settings.maxObstacles, 1, kMaxObstacles);

    cache_.reset(dtAllocTileCache());
    // The cache keeps the pointers to the allocator, compressor and process, so these members must
    // outlive it.
    if (!cache_ || dtStatusFailed(cache_->init(&tcp, &allocator_, &compressor_, &process_))) {
        Log::Error("NavMesh: the tile cache could not be set up");
        Clear();
        return false;
    }

    // Tile and polygon index share 22 bits of a 32-bit ref; the rest tells reused tiles apart. 100
    // tiles need 400 places, so 9 bits, which leaves 13 or 8192 polygons a tile. At the cap of 14
    // tile bits 256 polygons remain.
    const int tileBits = std::min(Log2(NextPow2(tilesX * tilesZ * kExpectedLayersPerTile)), 14);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    params.orig[0] = orig.x, params.orig[1] = orig.y, params.orig[2] = orig.z;
    params.tileWidth = tileWorld;
    params.tileHeight = tileWorld;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    mesh_.reset(dtAllocNavMesh());
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) {
        Log::Error("NavMesh: the mesh could not be set up ({} x {} tiles)", tilesX, tilesZ);
        Clear();
        return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    // Both are bound to the mesh just made and cannot serve another, which is why each Init
    // allocates them anew. 65535 is the most search nodes a query takes.
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), 65535)) || !crowd_ ||
        !crowd_->init(kMaxCrowdAgents, kMaxAgentRadius, mesh_.get())) {
        Log::Error("NavMesh: the query or the crowd could not be set up");
        Clear();
        return false;
    }
    // Avoidance quality levels 0..3, as agents pick them.
    dtObstacleAvoidanceParams ap = *crowd_->getObstacleAvoidanceParams(0);
    // The same variable runs through all four sets and only differences are written, so the order
    // matters: set 3 has 7 divisions and depth 3 from set 2.
    ap.velBias = 0.5f;
    ap.adaptiveDivs = 5;
    ap.adaptiveRings = 2;
    ap.adaptiveDepth = 1;
    crowd_->setObstacleAvoidanceParams(0, &ap);
    ap.adaptiveRings = 2;
    ap.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(1, &ap);
    ap.adaptiveDivs = 7;
    ap.adaptiveDepth = 3;
    crowd_->setObstacleAvoidanceParams(2, &ap);
    ap.adaptiveRings = 3;
    crowd_->setObstacleAvoidanceParams(3, &ap);
    return true;
}

// Used by a bake and by the check of a loaded file, so a requested tile size of 5 matches a file
// baked with 8.
NavMeshBuildSettings NavWorld::Normalized(const NavMeshBuildSettings& in) {
    NavMeshBuildSettings settings = in;
    // The upper limit keeps a layer's width and height within the single bytes that the layer
    // header has for them.
    settings.tileSize = std::clamp(settings.tileSize, 8, 250);
    settings.cellSize = std::max(settings.cellSize, 0.01f);
    settings.cellHeight = std::max(settings.cellHeight, 0.01f);
    settings.maxObstacles = std::clamp(settings.maxObstacles, 1, kMaxObstacles);
    return settings;
}

bool NavWorld::Build(const NavMeshBuildSettings& settingsIn, std::span<const NavMeshBuildSource> sources,
                     std::span<const NavMeshAreaBox> volumes, uint64_t hash) {
    const NavMeshBuildSettings settings = Normalized(settingsIn);

    // Only vertices that a triangle uses shape the bounds, so stray ones do not enlarge the grid.
    // Invalid indices are passed over, as BuildTiles drops their triangles.
    Bounds bounds;
    bool any = false;
    for (const auto& s : sources) {
        for (int32_t index : s.triangles) {
            if (index < 0 || size_t(index) >= s.vertices.size()) continue;
            if (!any) {
                bounds = Bounds(s.vertices[size_t(index)], Vec3{});
                any = true;
            } else {
                bounds.Encapsulate(s.vertices[size_t(index)]);
            }
        }
    }
    if (!any) {
        Log::Warning("NavMesh: nothing to bake (no triangles)");
        Clear();
        return false;
    }
    bounds.Expand(settings.agentHeight);  // headroom above the highest floor
    const auto [gridX, gridZ] = TileGrid(bounds, settings.tileSize * settings.cellSize);
    // Checked in 64 bits before the counts are narrowed to int below.
    if (gridX * gridZ > kMaxTileGrid) {
        Log::Warning("NavMesh: {} x {} tiles is over the {} a mesh may have; not baked", gridX, gridZ, kMaxTileGrid);
        Clear();
        return false;
    }
    const int tilesX = int(gridX), tilesZ = int(gridZ);
    if (!Init(settings, bounds, tilesX, tilesZ)) return false;
    // Kept for Serialize, so a later load can tell which sources the mesh came from.
    hash_ = hash;
    if (!BuildTiles(sources, volumes, tilesX, tilesZ)) {
        Clear();
        return false;
    }
    ++generation_;
    return true;
}

bool NavWorld::BuildTiles(std::span<const NavMeshBuildSource> sources, std::span<const NavMeshAreaBox> volumes,
                          int tilesX, int tilesZ) {
    const NavMeshBuildSettings& s = settings_;
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounded to the cautious side: with cells 0.2 high, a height of 1.9 needs 10 cells and a
    // climb of 0.5 allows 2. The radius rounds up too.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tileSize;
    // Each tile also sees this much of its neighbours, so erosion and edges agree across the seam.
    // Radius 2 gives a border of 5, and a tile of 48 cells is rasterised 58 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // A surface is walkable when the upward part of its normal exceeds this; 45 degrees gives
    // about 0.707.
    const float walkableThr = std::cos(s.agentSlope / 180.f * float(M_PI));

    // Bin every triangle into the tiles its footprint (with the border) covers.
    const Vec3 orig = bounds_.min();
    const float tileWorld = s.tileSize * s.cellSize;
    const float border = cfg.borderSize * cfg.cs;
    std::vector<Tri> tris;
    for (const auto& src : sources) {
        // Surfaces marked not walkable are still rasterised, with the null area, because they
        // block the space they fill.
        const unsigned char area = src.area == NavMesh::kNotWalkable
                                       ? RC_NULL_AREA
                                       : ToRecastArea(std::clamp(src.area, 0, NavMesh::kMaxAreas - 1));
        // Indices left over after the last full triple are ignored.
        for (size_t t = 0; t + 2 < src.triangles.size(); t += 3) {
            Tri tri{};
            bool ok = true;
            for (int k = 0; k < 3; ++k) {
                const int32_t index = src.triangles[t + size_t(k)];
                if (index < 0 || size_t(index) >= src.vertices.size()) {
                    ok = false;
                    break;
                }
                const Vec3 v = src.vertices[size_t(index)];
                tri.v[k][0] = v.x, tri.v[k][1] = v.y, tri.v[k][2] = v.z;
            }
            if (!ok) continue;
            float n[3];
            float e0[3], e1[3];
            dtVsub(e0, tri.v[1], tri.v[0]);
            dtVsub(e1, tri.v[2], tri.v[0]);
            // The winding decides which side is up: a triangle wound the other way has a negative
            // y here and is never walkable.
            dtVcross(n, e0, e1);
            const float len = dtVlen(n);
            // The length test guards the division for triangles without area. Those and steep ones
            // stay in as obstacles.
            const bool walkable = len > 0.f && n[1] / len > walkableThr;
            tri.area = walkable ? area : RC_NULL_AREA;
            tri.minX = std::min({tri.v[0][0], tri.v[1][0], tri.v[2][0]});
            tri.maxX = std::max({tri.v[0][0], tri.v[1][0], tri.v[2][0]});
            tri.minZ = std::min({tri.v[0][2], tri.v[1][2], tri.v[2][2]});
            tri.maxZ = std::max({tri.v[0][2], tri.v[1][2], tri.v[2][2]});
            tris.push_back(tri);
        }
    }
    // One list of triangle numbers per tile, row by row along x. A triangle may be in several.
    std::vector<std::vector<int>> bins(size_t(tilesX) * size_t(tilesZ));
    for (size_t i = 0; i < tris.size(); ++i) {
        const Tri& t = tris[i];
        // With tiles of 14.4 m, a border of 1.5 and origin 0, a triangle from x 10 to 14 spans 8.5
        // to 15.5 and goes to tiles 0 and 1. Without the border tile 1 would miss it.
        const int x0 = std::clamp(int(std::floor((t.minX - border - orig.x) / tileWorld)), 0, tilesX - 1);
        const int x1 = std::clamp(int(std::floor((t.maxX + border - orig.x) / tileWorld)), 0, tilesX - 1);
        const int z0 = std::clamp(int(std::floor((t.minZ - border - orig.z) / tileWorld)), 0, tilesZ - 1);
        const int z1 = std::clamp(int(std::floor((t.maxZ + border - orig.z) / tileWorld)), 0, tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) bins[size_t(z) * size_t(tilesX) + size_t(x)].push_back(int(i));
    }

    rcContext ctx(false);
    int layersMade = 0;
    for (int tz = 0; tz < tilesZ; ++tz) {
        for (int tx = 0; tx < tilesX; ++tx) {
            const auto& bin = bins[size_t(tz) * size_t(tilesX) + size_t(tx)];
            if (bin.empty()) continue;
            float bmin[3] = {orig.x + tx * tileWorld - border, bounds_.min().y, orig.z + tz * tileWorld - border};
            float bmax[3] = {orig.x + (tx + 1) * tileWorld + border, bounds_.max().y,
                             orig.z + (tz + 1) * tileWorld + border};
            TileScratch scratch;
            scratch.solid = rcAllocHeightfield();
            if (!scratch.solid ||
                !rcCreateHeightfield(&ctx, *scratch.solid, cfg.width, cfg.height, bmin, bmax, cfg.cs, cfg.ch))
                return false;
            for (int i : bin) {
                const Tri& t = tris[size_t(i)];
                rcRasterizeTriangle(&ctx, t.v[0], t.v[1], t.v[2], t.area, *scratch.solid, cfg.walkableClimb);
            }
            // This filter can make spans walkable again, so the two that take walkable spans away
            // must run after it and judge its result.
            rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *scratch.solid);
            rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *scratch.solid);
            rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *scratch.solid);
            scratch.chf = rcAllocCompactHeightfield();
            if (!scratch.chf ||
                !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *scratch.solid, *scratch.chf))
                return false;
            // Pulls the edges in by the agent's radius, so an agent whose centre is on the mesh
            // keeps its body clear of walls.
            if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *scratch.chf)) return false;
            // Marked after erosion, so a box is not widened by the radius. Where boxes overlap the
            // later one wins, and cells already unwalkable stay so.
            for (const auto& v : volumes) {
                const Vec3 lo = v.box.min(), hi = v.box.max();
                const float vmin[3] = {lo.x, lo.y, lo.z}, vmax[3] = {hi.x, hi.y, hi.z};
                const unsigned char area =
                    v.area == NavMesh::kNotWalkable ? RC_NULL_AREA
                                                     : ToRecastArea(std::clamp(v.area, 0, NavMesh::kMaxAreas - 1));
                rcMarkBoxArea(&ctx, vmin, vmax, area, *scratch.chf);
            }
            scratch.lset = rcAllocHeightfieldLayerSet();
            if (!scratch.lset ||
                !rcBuildHeightfieldLayers(&ctx, *scratch.chf, cfg.borderSize, cfg.walkableHeight, *scratch.lset))
                return false;
            const int nlayers = std::min(scratch.lset->nlayers, kMaxLayersPerTile);
            for (int i = 0; i < nlayers; ++i) {
                const rcHeightfieldLayer& layer = scratch.lset->layers[i];
                dtTileCacheLayerHeader header{};
                header.magic = DT_TILECACHE_MAGIC;
                header.version = DT_TILECACHE_VERSION;
                header.tx = tx;
                // The cache's second tile axis is our z.
                header.ty = tz;
                header.tlayer = i;
                dtVcopy(header.bmin, layer.bmin);
                dtVcopy(header.bmax, layer.bmax);
                header.width = static_cast<unsigned char>(layer.width);
                header.height = static_cast<unsigned char>(layer.height);
                header.minx = static_cast<unsigned char>(layer.minx);
                header.maxx = static_cast<unsigned char>(layer.maxx);
                header.miny = static_cast<unsigned char>(layer.miny);
                header.maxy = static_cast<unsigned char>(layer.maxy);
                header.hmin = static_cast<unsigned short>(layer.hmin);
                header.hmax = static_cast<unsigned short>(layer.hmax);
                unsigned char* data = nullptr;
                int dataSize = 0;
                if (dtStatusFailed(dtBuildTileCacheLayer(&compressor_, &header, layer.heights, layer.areas,
                                                         layer.cons, &data, &dataSize)))
                    return false;
                // On success the cache owns the data and frees it; on failure it is still ours.
                // The other layers go on, so one that does not fit leaves a gap instead of ending
                // the bake.
                if (dtStatusFailed(cache_->addTile(data, dataSize, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
                    dtFree(data);
                    Log::Warning("NavMesh: tile ({}, {}) layer {} did not fit the cache", tx, tz, i);
                    continue;
                }
                ++layersMade;
            }
        }
    }
    // Runs once all layers are stored. It goes through the same layers that carving later rebuilds
    // from, so an uncarved rebuild matches the bake.
    for (int tz = 0; tz < tilesZ; ++tz)
        for (int tx = 0; tx < tilesX; ++tx) cache_->buildNavMeshTilesAt(tx, tz, mesh_.get());
    if (layersMade == 0) {
        Log::Warning("NavMesh: nothing walkable in {} triangles", tris.size());
        return false;
    }
    return true;
}

// Writes the header, the packed layers each behind its size, the number of built tiles, and those
// tiles in the same way. Without a mesh the result is empty.
std::string NavWorld::Serialize() const {
    std::string out;
    if (!cache_) return out;
    FileHeader h;
    h.hash = hash_;
    h.settings = settings_;
    const Vec3 lo = bounds_.min(), hi = bounds_.max();
    h.boundsMin[0] = lo.x, h.boundsMin[1] = lo.y, h.boundsMin[2] = lo.z;
    h.boundsMax[0] = hi.x, h.boundsMax[1] = hi.y, h.boundsMax[2] = hi.z;
    h.tilesX = tilesX_;
    h.tilesZ = tilesZ_;
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        // The same condition as in the writing loop below; if the two differed, the count would
        // not match the tiles that follow.
        if (tile && tile->header && tile->dataSize > 0) ++h.tileCount;
    }
    Put(out, h);
    for (int i = 0; i < cache_->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache_->getTile(i);
        if (!tile || !tile->header || tile->dataSize <= 0) continue;
        Put(out, int32_t(tile->dataSize));
        out.append(reinterpret_cast<const char*>(tile->data), size_t(tile->dataSize));
    }
    // The built tiles, as the bake left them: carved by obstacles they are
    // not, so with obstacles in place none are kept and a load builds them.
    const dtNavMesh& mesh = *mesh_;
    std::vector<const dtMeshTile*> built;
    if (!HasObstacles(*cache_))
        for (int i = 0; i < mesh.getMaxTiles(); ++i)
            if (const dtMeshTile* tile = mesh.getTile(i); tile && tile->header && tile->dataSize > 0)
                built.push_back(tile);
    Put(out, int32_t(built.size()));
    for (const dtMeshTile* tile : built) {
        Put(out, int32_t(tile->dataSize));
        out.append(reinterpret_cast<const char*>(tile->data), size_t(tile->dataSize));
    }
    // Taken while the field in the buffer is still 0, then patched in. Anything appended after
    // this would make the file fail its check.
    h.checksum = Checksum(out);
    std::memcpy(out.data() + offsetof(FileHeader, checksum), &h.checksum, sizeof h.checksum);
    return out;
}

bool NavWorld::Deserialize(std::string_view bytes, uint64_t expectedHash, const NavMeshBuildSettings& expected,
                           std::string& why) {
    // Take shortens bytes as it reads, while the checksum needs all of them. Until Init below, a
    // refusal leaves the current mesh in place and only sets why.
    const std::string_view whole = bytes;
    FileHeader h;
    if (!Take(bytes, h) || h.magic != kFileMagic) {
        why = "not a navigation file";
        return false;
    }
    // Comes before the other fields are used, since another version may lay them out differently.
    if (h.version != kFileVersion) {
        why = "format version " + std::to_string(h.version) + ", expected " + std::to_string(kFileVersion);
        return false;
    }
    {
        // A copy, because the checksum was made with its own field at 0 and the view cannot be
        // written to. The block frees it before tiles are read.
        std::string copy(whole);
        const uint32_t zero = 0;
        std::memcpy(copy.data() + offsetof(FileHeader, checksum), &zero, sizeof zero);
        if (Checksum(copy) != h.checksum) {
            why = "damaged (its checksum does not match its bytes)";
            return false;
        }
    }
    if (h.hash != expectedHash) {
        why = "baked from other sources";
        return false;
    }
    if (!SameSettings(h.settings, Normalized(expected))) {
        why = "baked with other settings";
        return false;
    }
    bool finiteBounds = true;
    for (int i = 0; i < 3; ++i)
        finiteBounds = finiteBounds && std::isfinite(h.boundsMin[i]) && std::isfinite(h.boundsMax[i]) &&
                       h.boundsMin[i] <= h.boundsMax[i];
    Bounds bounds;
    if (finiteBounds)
        bounds.SetMinMax({h.boundsMin[0], h.boundsMin[1], h.boundsMin[2]}, {h.boundsMax[0], h.boundsMax[1], h.boundsMax[2]});
    // The grid is worked out again from the bounds and must equal the stored one, since tile
    // positions are checked against it.
    const auto [gridX, gridZ] = TileGrid(bounds, h.settings.tileSize * h.settings.cellSize);
    // The least a tile can take, so a count that the remaining bytes cannot hold is refused before
    // anything is built.
    const int64_t minTileBytes = int64_t(sizeof(int32_t) + sizeof(dtTileCacheLayerHeader));
    if (!finiteBounds || h.tilesX != gridX || h.tilesZ != gridZ || gridX * gridZ > kMaxTileGrid || h.tileCount < 0 ||
        h.tileCount > gridX * gridZ * kMaxLayersPerTile || h.tileCount * minTileBytes > int64_t(bytes.size())) {
        why = "damaged header";
        return false;
    }
    if (!Init(h.settings, bounds, h.tilesX, h.tilesZ)) {
        why = "could not set up the mesh";
        return false;
    }
    hash_ = h.hash;
    for (int i = 0; i < h.tileCount; ++i) {
        int32_t size = 0;
        if (!Take(bytes, size) || size <= int32_t(sizeof(dtTileCacheLayerHeader)) || size_t(size) > bytes.size()) {
            why = "damaged tile " + std::to_string(i);
            Clear();
            return false;
        }
        dtTileCacheLayerHeader header;
        // Copied out because the bytes may not be aligned for the struct.
        std::memcpy(&header, bytes.data(), sizeof header);
        // A tile must unpack to its three grids exactly (heights, areas, connections).
        const int headerSize = dtAlign4(int(sizeof header));
        // 48 x 48 cells make 6912 bytes. Both sides are single bytes, so this never exceeds
        // 195075.
        const size_t grids = size_t(header.width) * header.height * 3;
        std::vector<unsigned char> unpacked(grids);
        int unpackedSize = 0;
        const bool unpacks =
            size > headerSize &&
            dtStatusSucceed(compressor_.decompress(reinterpret_cast<const unsigned char*>(bytes.data()) + headerSize,
                                                   size - headerSize, unpacked.data(), int(grids), &unpackedSize)) &&
            size_t(unpackedSize) == grids;
        if (header.magic != DT_TILECACHE_MAGIC || header.version != DT_TILECACHE_VERSION || header.tx < 0 ||
            header.ty < 0 || header.tx >= h.tilesX || header.ty >= h.tilesZ || !unpacks) {
            why = "damaged tile " + std::to_string(i);
            Clear();
            return false;
        }
        // Taken from dtAlloc because the cache releases it with dtFree.
        auto* data = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
        std::memcpy(data, bytes.data(), size_t(size));
        bytes.remove_prefix(size_t(size));
        if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(data);
    }
    int32_t builtCount = 0;
    const int64_t minBuiltBytes = int64_t(sizeof(int32_t) + sizeof(dtMeshHeader));
    // Each built tile comes from one packed layer, so there cannot be more of them than layers.
    if (!Take(bytes, builtCount) || builtCount < 0 || builtCount > h.tileCount ||
        builtCount * minBuiltBytes > int64_t(bytes.size())) {
        why = "damaged header";
        Clear();
        return false;
    }
    if (builtCount == 0) {  // saved with obstacles in place: build from the layers
        for (int tz = 0; tz < h.tilesZ; ++tz)
            for (int tx = 0; tx < h.tilesX; ++tx) cache_->buildNavMeshTilesAt(tx, tz, mesh_.get());
    }
    const int maxPolys = mesh_->getParams()->maxPolys;
    for (int i = 0; i < builtCount; ++i) {
        int32_t size = 0;
        if (!Take(bytes, size) || size < int32_t(sizeof(dtMeshHeader)) || size_t(size) > bytes.size()) {
            why = "damaged mesh tile " + std::to_string(i);
            Clear();
            return false;
        }
        // Besides handing over ownership, the copy gives the alignment ValidMeshTile needs to read
        // the tile's structs in place.
        auto* data = static_cast<unsigned char*>(dtAlloc(size_t(size), DT_ALLOC_PERM));
        std::memcpy(data, bytes.data(), size_t(size));
        bytes.remove_prefix(size_t(size));
        // The check must come first, because addTile follows the indices it finds. If either step
        // refuses, the data is still ours to free.
        if (!ValidMeshTile(data, size, h.tilesX, h.tilesZ, kMaxLayersPerTile, maxPolys) ||
            dtStatusFailed(mesh_->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            why = "damaged mesh tile " + std::to_string(i);
            Clear();
            return false;
        }
    }
    ++generation_;
    return true;
}

// Repeats the cache's update until no requests or tiles are left, since one call rebuilds at most
// one tile.
bool NavWorld::UpdateCache() {
    if (!cache_) return false;
    bool changed = false;  // true when a call found work left
    // Bounds the time spent in one phase; work left after 1000 calls waits for the next.
    for (int guard = 0; guard < 1000; ++guard) {
        bool upToDate = false;
        const dtStatus status = cache_->update(0.f, mesh_.get(), &upToDate);
        if (dtStatusFailed(status)) {
            Log::Once("nav.cache", "NavMesh: a carved tile could not be rebuilt");
            break;
        }
        // A single call that finishes everything leaves changed false, so UpdateObstacles calls
        // Touch itself after submitting requests.
        if (upToDate) break;
        changed = true;
    }
    if (changed) ++generation_;
    return changed;
}

void NavWorld::MakeFilter(uint32_t areaMask, dtQueryFilter& filter) {
    // Bit n of the mask admits area n, matching the flags AreaFlagsProcess sets.
    filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xFFFFu));
    filter.setExcludeFlags(0);
    const NavAreaTable& areas = Areas();
    // Costs are copied as they are now, and held above zero so that no area is free to cross.
    for (int i = 0; i < NavMesh::kMaxAreas; ++i) filter.setAreaCost(i, std::max(areas.costs[i], 0.001f));
}

dtPolyRef NavWorld::Nearest(Vec3 p, Vec3 halfExtents, const dtQueryFilter& filter, Vec3* nearest) const {
    if (!query_) return 0;
    const float c[3] = {p.x, p.y, p.z};
    const float e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    dtPolyRef ref = 0;
    float pt[3] = {p.x, p.y, p.z};
    // Finding nothing in the box is a success with ref 0, so callers test the ref. The output
    // point is written only on a hit.
    if (dtStatusFailed(query_->findNearestPoly(c, e, &filter, &ref, pt))) return 0;
    if (ref && nearest) *nearest = {pt[0], pt[1], pt[2]};
    return ref;
}

// Gives our own area number, already without the cache's offset, or -1 without a mesh or for a ref
// that is no longer valid.
int NavWorld::AreaOf(dtPolyRef ref) const {
    unsigned char area = 0;
    if (!mesh_ || dtStatusFailed(mesh_->getPolyArea(ref, &area))) return -1;
    return area;
}

void NavWorld::StraightPath(Vec3 start, Vec3 end, std::span<const dtPolyRef> polys, std::vector<Vec3>& corners,
                            std::vector<dtPolyRef>* cornerPolys, int options) const {
    corners.clear();
    if (cornerPolys) cornerPolys->clear();
    if (!query_ || polys.empty()) return;
    // Two corners per polygon and two ends, at least 16: a path of 64 polygons gets room for 130.
    const int maxCorners = std::max<int>(int(polys.size()) * 2 + 2, 16);
    std::vector<float> verts(static_cast<size_t>(maxCorners) * 3);
    std::vector<unsigned char> flags(static_cast<size_t>(maxCorners));
    std::vector<dtPolyRef> refs(static_cast<size_t>(maxCorners));
    int n = 0;
    const float s[3] = {start.x, start.y, start.z};
    const float e[3] = {end.x, end.y, end.z};
    // If the search fails n stays 0 and the corners come back empty, which RemainingPath replaces
    // with a direct line.
    query_->findStraightPath(s, e, polys.data(), int(polys.size()), verts.data(), flags.data(), refs.data(), &n,
                             maxCorners, options);
    corners.reserve(size_t(n));
    for (int i = 0; i < n; ++i) corners.push_back({verts[size_t(i) * 3], verts[size_t(i) * 3 + 1], verts[size_t(i) * 3 + 2]});
    if (cornerPolys) cornerPolys->assign(refs.begin(), refs.begin() + n);
}

}  // namespace engine::detail
