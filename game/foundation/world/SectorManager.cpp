/*
 * Divides a square centred on the manager's transform into numbered sectors and keeps the list of
 * those round the main camera, telling listeners which ones join and leave. FixedUpdate drives a
 * timer made in Awake, whose callback UpdateSectorsStatus measures the viewer's speed, sets the
 * next period and rebuilds the list when the viewer changes sector. The queries read that stored
 * list, so they reflect the last such pass. A sector's number is x + z x SectorLineCount, and -1
 * stands for outside the grid.
 */
#include "game/foundation/world/SectorManager.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/DebugDraw.h"

namespace Game::GlobalComponent {

using engine::Vec3;

namespace {

constexpr float kDirectionEpsilon = 0.00001f;
constexpr float kLookAheadAxis = 0.3f;  // a direction component beyond this moves the look-ahead cell

// Truncating division and remainder, as the grid's index arithmetic wants
// (sector -1 is column -1, row 0).
int32_t Div(int32_t a, int32_t b) { return b == 0 ? 0 : a / b; }
// A zero divisor gives 0, so a grid without lines causes no division by zero.
int32_t Mod(int32_t a, int32_t b) { return b == 0 ? 0 : a % b; }

}  // namespace

SectorManager& SectorManager::Instance() { return engine::Instance<SectorManager>::Get(); }

void SectorManager::Awake() {
    // The first manager to register stays in charge; a later one turns passive and neither updates
    // nor draws.
    if (engine::Instance<SectorManager>::TryGet()) {
        passive_ = true;
        return;
    }
    passive_ = false;
    engine::Instance<SectorManager>::Set(this);
    sectorUpdateProc_ = std::make_unique<SlowUpdateProc>([this] { UpdateSectorsStatus(); }, kFirstUpdateTime);
    if (IsDebug) {
        activateSectors_.Listen(this, [this](const std::vector<int32_t>& s) { debugActiveSectors_ = s; });
        deactivateSectors_.Listen(this, [this](const std::vector<int32_t>& s) { debugDeactiveSectors_ = s; });
    }
    FindViewer(false);
}

void SectorManager::OnDestroy() {
    // A passive manager never registered, so it must leave the other's entry alone.
    if (!passive_) engine::Instance<SectorManager>::Clear(this);
}

bool SectorManager::FindViewer(bool raiseEvents) {
    // The viewer is kept for as long as its transform exists; only then is the main camera looked
    // up again.
    if (viewerFound_ && dynamicWorldCenter_.get()) return true;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::Once("SectorManager.viewer", "SectorManager: no main camera to follow yet; sectors wait for one");
        viewerFound_ = false;
        return false;
    }
    dynamicWorldCenter_ = &cam->transform();
    dynamicWorldCenterOld_ = cam->transform().position();
    viewerFound_ = true;
    // The set round the viewer. None is raised for the set made at creation;
    // a viewer found later wakes its set, since listeners binned their
    // objects against an empty one.
    viewerSector_ = GetSector(dynamicWorldCenterOld_);
    activeSectors_ = GetAroundSectors(viewerSector_);
    if (raiseEvents) {
        activateSectors_.Invoke(activeSectors_);
        deactivateSectors_.Invoke(std::vector<int32_t>{});
    }
    return true;
}

void SectorManager::FixedUpdate() {
    if (passive_ || !sectorUpdateProc_) return;
    sectorUpdateProc_->ProceedOnFixedUpdate();
}

void SectorManager::Update() {
    if (IsDebug && !passive_) DrawDebug();
}

void SectorManager::UpdateSectorsStatus() {
    // For a viewer found in this same pass the old position was just set to the current one, so
    // its speed comes out as 0 unless a listener moves it.
    if (!FindViewer(true)) return;
    const Vec3 position = dynamicWorldCenter_->position();
    // 1. The viewer's speed over the last period (pointing against its motion).
    const float dt = sectorUpdateProc_->DeltaTime();
    // Old minus new: going from x = 10 to x = 30 in 2 s gives -10. A period of 0 gives no velocity
    // instead of a division by zero.
    Vec3 v = dt > 0.f ? (dynamicWorldCenterOld_ - position) * (1.f / dt) : Vec3{};
    // The grid is flat, so climbing or falling does not count as speed.
    v.y = 0;
    if (v.magnitude() < VelocityEpsilon) v = Vec3{};
    dynamicCenterVelocity_ = v;
    const float speed = v.magnitude();
    // 2. The next period.
    sectorUpdateProc_->SetUpdateTime(SectorUpdateTime / (speed * SectorUpdateTimeSpeedFactor + 1.f));
    // 3.
    const int32_t c = GetSector(position);
    // Nothing is rebuilt while the viewer stays in its sector. Leaving the grid makes c -1, whose
    // block is empty, so all active sectors are deactivated.
    if (c != viewerSector_) {
        // 4. The block round the viewer, 5. and the one ahead of a fast viewer.
        std::vector<int32_t> next = GetAroundSectors(c);
        if (speed > ExtraSectorsAtVelocity && c >= 0) {
            // The negative factor turns the reversed velocity into a unit vector along the motion.
            const Vec3 u = speed > kDirectionEpsilon ? v * (-1.f / speed) : Vec3{};
            // A heading of (0.98, 0, 0.2) steps one column only, while (0.8, 0, 0.6) steps
            // diagonally.
            const int32_t dx = std::abs(u.x) > kLookAheadAxis ? (u.x > 0 ? 1 : -1) : 0;
            const int32_t dz = std::abs(u.z) > kLookAheadAxis ? (u.z > 0 ? 1 : -1) : 0;
            // With 10 sectors a line, a viewer in 23 (column 3, row 2) heading along x looks ahead
            // to 24, whose block adds 15, 25 and 35. A step off the grid gives -1 and adds
            // nothing.
            const int32_t ahead = SectorByCoords(Mod(c, SectorLineCount) + dx, Div(c, SectorLineCount) + dz);
            for (int32_t s : GetAroundSectors(ahead))
                if (std::find(next.begin(), next.end(), s) == next.end()) next.push_back(s);
        }
        // 6.
        const std::unordered_set<int32_t> oldSet(activeSectors_.begin(), activeSectors_.end());
        const std::unordered_set<int32_t> newSet(next.begin(), next.end());
        // The sets answer membership and the vectors keep the order. A slow move from 23 to 24 on
        // a grid 10 wide activates 15, 25 and 35 and deactivates 12, 22 and 32.
        std::vector<int32_t> activated, deactivated;
        for (int32_t s : next)
            if (!oldSet.count(s) && std::find(activated.begin(), activated.end(), s) == activated.end())
                activated.push_back(s);
        for (int32_t s : activeSectors_)
            if (!newSet.count(s) && std::find(deactivated.begin(), deactivated.end(), s) == deactivated.end())
                deactivated.push_back(s);
        // 7.
        activateSectors_.Invoke(activated);
        deactivateSectors_.Invoke(deactivated);
        // Stored only after both events, so a listener that queries the manager during them still
        // sees the previous sectors.
        activeSectors_ = std::move(next);
        viewerSector_ = c;
    }
    // 8.
    dynamicWorldCenterOld_ = position;
}

int32_t SectorManager::GetSector(Vec3 pos) const {
    const Vec3 start = StartPoint(), end = EndPoint();
    if (pos.z > end.z || pos.x < start.x || pos.z < start.z || pos.x > end.x) return -1;
    if (!(SectorSize > 0.f)) return -1;
    // With 10 sectors of 100 round the origin the start is -500, so x = -250 gives 2.5 and column
    // 2.
    const float fx = (pos.x - start.x) / SectorSize, fz = (pos.z - start.z) / SectorSize;
    // Shuts out the far edge, where x = 500 gives exactly 10, and any NaN, before the casts to
    // int.
    if (!(fx < float(SectorLineCount)) || !(fz < float(SectorLineCount))) return -1;
    return SectorByCoords(int32_t(fx), int32_t(fz));
}

bool SectorManager::IsInActiveSector(Vec3 pos) const {
    const int32_t s = GetSector(pos);
    // While the viewer is outside the grid viewerSector_ is -1, so other positions outside it
    // match too.
    return s == viewerSector_ || std::find(activeSectors_.begin(), activeSectors_.end(), s) != activeSectors_.end();
}

std::vector<int32_t> SectorManager::GetAllActiveSectors() const {
    std::vector<int32_t> all;
    GetAllActiveSectorsNonAlloc(all);
    return all;
}

// Appends without clearing the caller's list. The viewer's sector is added at the end even though
// the active list may already hold it, and it is -1 outside the grid.
void SectorManager::GetAllActiveSectorsNonAlloc(std::vector<int32_t>& listToFil) const {
    listToFil.insert(listToFil.end(), activeSectors_.begin(), activeSectors_.end());
    listToFil.push_back(viewerSector_);
}

// Returns up to nine sectors, the centre last; neighbours off the grid are left out, so corner 0
// of a grid 10 wide yields 10, 1, 11 and 0.
std::vector<int32_t> SectorManager::GetAroundSectors(int32_t centerSector) const {
    std::vector<int32_t> around;
    const int32_t n = SectorLineCount;
    if (centerSector < 0 || centerSector >= n * n) return around;
    int32_t cx = 0, cz = 0;
    GetSectorCoords(centerSector, cx, cz);
    for (int32_t dx = -1; dx <= 1; ++dx)
        for (int32_t dz = -1; dz <= 1; ++dz) {
            if (dx == 0 && dz == 0) continue;
            const int32_t s = SectorByCoords(cx + dx, cz + dz);
            if (s >= 0) around.push_back(s);
        }
    around.push_back(centerSector);
    return around;
}

Vec3 SectorManager::GetSectorCenter(int32_t sector) const {
    int32_t x = 0, z = 0;
    GetSectorCoords(sector, x, z);
    // The half moves the point from the sector's corner to its middle: with size 100 and a start
    // of -500, column 3 is centred at x = -150. The height is that of the manager.
    return StartPoint() + Vec3{(float(x) + 0.5f) * SectorSize, 0, (float(z) + 0.5f) * SectorSize};
}

int32_t SectorManager::SectorByCoords(int32_t x, int32_t z) const {
    // Without the upper bound on x, column 10 of row 2 in a grid 10 wide would pass for sector 30,
    // the first of row 3.
    if (x < 0 || z < 0 || x >= SectorLineCount || z >= SectorLineCount) return -1;
    return x + z * SectorLineCount;
}

void SectorManager::GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const {
    x = Mod(sector, SectorLineCount);
    z = Div(sector, SectorLineCount);
}

// Measured in grid steps, not metres: on a grid 10 wide, sectors 0 and 34 lie 4 columns and 3 rows
// apart, which gives 5.
float SectorManager::DistanceInSectors(int32_t sector1, int32_t sector2) const {
    int32_t x1, z1, x2, z2;
    GetSectorCoords(sector1, x1, z1);
    GetSectorCoords(sector2, x2, z2);
    return std::hypot(float(x1 - x2), float(z1 - z2));
}

Vec3 SectorManager::StartPoint() const {
    const float half = SectorSize * float(SectorLineCount) / 2.f;
    const Vec3 p = transform().position();
    return {p.x - half, p.y, p.z - half};
}

Vec3 SectorManager::EndPoint() const {
    const float half = SectorSize * float(SectorLineCount) / 2.f;
    const Vec3 p = transform().position();
    return {p.x + half, p.y, p.z + half};
}

Vec3 SectorManager::DynamicWorldCenter() const {
    const engine::Transform* t = dynamicWorldCenter_.get();
    // Once the viewer is gone, its last recorded position stands in.
    return t ? t->position() : dynamicWorldCenterOld_;
}

float SectorManager::DynamicSectorSize() const { return IsExtraSectors() ? SectorSize * 2.f : SectorSize; }

// Uses the speed from the last update pass, so the answer holds until the next one.
bool SectorManager::IsExtraSectors() const { return dynamicCenterVelocity_.magnitude() > ExtraSectorsAtVelocity; }

void SectorManager::AddOnActivateListener(SectorStatusChange listener) {
    activateSectors_.Listen(std::move(listener));
}

void SectorManager::AddOnDeactivateListener(SectorStatusChange listener) {
    deactivateSectors_.Listen(std::move(listener));
}

void SectorManager::DrawDebug() const {
    using engine::Color;
    using engine::DebugDraw;
    const Vec3 start = StartPoint();
    const float side = SectorSize * float(SectorLineCount);
    // One line more than there are sectors, to close the far edge.
    for (int32_t i = 0; i <= SectorLineCount; ++i) {
        const float o = float(i) * SectorSize;
        DebugDraw::Line(start + Vec3{o, 0, 0}, start + Vec3{o, 0, side}, Color::green());
        DebugDraw::Line(start + Vec3{0, 0, o}, start + Vec3{side, 0, o}, Color::green());
    }
    auto box = [&](int32_t s, float scale, float height, Color c) {
        if (s < 0) return;
        DebugDraw::WireBox(GetSectorCenter(s) + Vec3{0, height / 2, 0},
                           Vec3{SectorSize * scale, height, SectorSize * scale}, engine::Quat::identity(), c);
    };
    // These two lists hold the last event's sectors and are filled only if IsDebug was already set
    // in Awake.
    for (int32_t s : debugActiveSectors_) box(s, 1.f, 10.f, Color{0, 1, 0, 0.3f});
    for (int32_t s : debugDeactiveSectors_) box(s, 1.f, 10.f, Color{1, 0, 0, 0.3f});
    for (int32_t s : activeSectors_) box(s, 0.95f, 0.1f, Color{1, 0, 1, 0.3f});
}

}  // namespace Game::GlobalComponent
