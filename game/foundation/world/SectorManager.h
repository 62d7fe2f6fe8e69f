// The city's square grid of sectors round the manager: the sectors round the
// camera are active, everything else sleeps. The active set is worked out
// again by a slow update whose period shrinks with the camera's speed, with
// the block one cell ahead added above 15 m/s, and the cells that became
// active and inactive are raised (activation first, also when empty). Things
// that despawn far away (traffic, pedestrians, NPCs, vehicles, pickups) ask
// IsInActiveSector from their own slow updates; only the stash listens.
//
// Grid: with P the manager's position, S the sector size and n the count per
// side, cells cover P.x - S*n/2 .. P.x + S*n/2 (z likewise); cell (x, z) has
// index x + z*n; a point on the far edge lies outside (-1).
//
// The viewer is the main camera's transform, found on first use; until a
// main camera exists the update waits (logged once), and the set round a
// viewer found that late is raised as activated. A viewer outside the
// grid (sector -1) gets no look-ahead cell, and its speed is 0 when the
// update's delta time is 0.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "game/foundation/SlowUpdateProc.h"

namespace engine {
class Transform;
}

namespace Game::GlobalComponent {

using SectorStatusChange = std::function<void(const std::vector<int32_t>&)>;

class SectorManager final : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "SectorManager is not initialized";
    static constexpr float VelocityEpsilon = 0.1f;         // m/s
    static constexpr float ExtraSectorsAtVelocity = 15.f;  // m/s
    static constexpr float kFirstUpdateTime = 1.f;         // s

    float SectorSize = 100.f;  // m
    int32_t SectorLineCount = 10;
    float SectorUpdateTime = 2.f;  // s, standing still
    float SectorUpdateTimeSpeedFactor = 0.2f;
    bool IsDebug = false;

    static SectorManager& Instance();

    int32_t GetSector(engine::Vec3 pos) const;
    bool IsInActiveSector(engine::Vec3 pos) const;
    std::vector<int32_t> GetAllActiveSectors() const;
    void GetAllActiveSectorsNonAlloc(std::vector<int32_t>& listToFil) const;
    std::vector<int32_t> GetAroundSectors(int32_t centerSector) const;
    engine::Vec3 GetSectorCenter(int32_t sector) const;
    int32_t SectorByCoords(int32_t x, int32_t z) const;
    void GetSectorCoords(int32_t sector, int32_t& x, int32_t& z) const;
    float DistanceInSectors(int32_t sector1, int32_t sector2) const;
    engine::Vec3 StartPoint() const;
    engine::Vec3 EndPoint() const;
    engine::Vec3 DynamicWorldCenter() const;
    float DynamicSectorSize() const;
    bool IsExtraSectors() const;
    float SectorCount() const { return float(SectorLineCount) * float(SectorLineCount); }
    void AddOnActivateListener(SectorStatusChange listener);
    void AddOnDeactivateListener(SectorStatusChange listener);

    // For tests and the debug overlay.
    int32_t viewerSector() const { return viewerSector_; }
    const std::vector<int32_t>& activeSectors() const { return activeSectors_; }
    engine::Vec3 dynamicCenterVelocity() const { return dynamicCenterVelocity_; }
    const std::vector<int32_t>& debugActiveSectors() const { return debugActiveSectors_; }
    const std::vector<int32_t>& debugDeactiveSectors() const { return debugDeactiveSectors_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    bool FindViewer(bool raiseEvents);
    void UpdateSectorsStatus();
    void DrawDebug() const;

    bool passive_ = true;  // a second manager does nothing
    engine::Event<const std::vector<int32_t>&> activateSectors_, deactivateSectors_;
    std::unique_ptr<SlowUpdateProc> sectorUpdateProc_;
    engine::Ref<engine::Transform> dynamicWorldCenter_;
    bool viewerFound_ = false;
    int32_t viewerSector_ = -1;
    std::vector<int32_t> activeSectors_;
    engine::Vec3 dynamicCenterVelocity_;
    engine::Vec3 dynamicWorldCenterOld_;
    std::vector<int32_t> debugActiveSectors_, debugDeactiveSectors_;
};

}  // namespace Game::GlobalComponent
