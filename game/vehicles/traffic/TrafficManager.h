// The traffic director of the city. This part holds the two road-point maps
// (vehicle roads and sidewalks) it loads at set-up, the lane geometry that turns
// a pair of points and a lane number into a straight segment, the choice of the
// next segment, and the closest-point searches; spawning comes with the traffic.
//
// Loading (Start): the vehicle map is `roadPointList` when `useRoadPoints` is set,
// else the text asset `SerializedMapForVehicle` (a data-folder name) when
// `AllowTraffic` is set, else empty; the sidewalks likewise. Every point goes to
// the map's list and to the bucket of its sector (-1 outside the grid).
// A text that cannot be read, is not a road-point array or breaks the map's
// rules (RoadPoint.h), and a scene array that breaks them, stop the set-up with
// one log line: the manager stays asleep (`Awaked()` false) and nothing spawns.
// A named asset that is missing leaves that map empty (TextAssets logs it).
//
// Geometry conventions: y up; Cross(direction, up) points to the left of a
// traveller. Lane ends sit on the right of travel; the spacer is not scaled
// by the turn factor, only the lane part; coincident points give zero offsets.
//
// Stunt paths (the jump ramps' one-lane chains): when the vehicle map loads,
// every point with a link steeper than MaxTrafficGrade (rise over horizontal
// run, either way) is closed to traffic, and so, in turn, is every point that
// these closures leave with at most one open link (the rest of the spur up to
// the street that leads there). City streets are flat; a ramp climbs or drops
// at 27 % and more, where a traffic car's pull stalls and its jump lands it on
// its roof. Traffic never spawns at a closed point, nor starts or turns towards
// one while another link is open; where none is, the old choice holds. The
// sidewalk map is never closed. Marking resets the flags first.
//
// Decisions:
// - GetNextRoute at a point without links turns the traveller back to where it
//   came from (a one-way link can lead there), on a freshly drawn lane.
// - BestDestinationPoint of a point without links is none.
// - FindClosestPedestrianPoint without a sector grid finds none.
// - With `DebugShowLines` the lanes are drawn every frame as debug lines, but
//   only those leaving the points of the active sectors: a whole city's
//   lanes with their end spheres would pass the debug-line cap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/OrderedMap.h"
#include "engine/math/Vector.h"
#include "game/foundation/SlowUpdateProc.h"
#include "game/vehicles/traffic/CarList.h"
#include "game/vehicles/traffic/PrefabDistribution.h"
#include "game/vehicles/roads/RoadPoint.h"

namespace engine {
class ReceiverTable;
class Slider;
}  // namespace engine
namespace Game::Enemy {
class BaseNPC;
}
namespace Game::Vehicle {
class DrivableVehicle;
}

namespace Game::Traffic {

class TrafficDriver;
class VehicleDriversWeight;

using SectorToRoadPoints = engine::OrderedMap<int32_t, RoadPointArray>;

class TrafficManager final : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "TrafficManager is not initialized";
    static constexpr float LinePointUpShift = 0.5f;  // m, vehicle lanes above the road points
    static constexpr float NodesMaxDistance = 50.f;  // m, longest edge the road baker leaves whole

    // Scene settings.
    float RoadLineSize = 3.f;              // m, one vehicle lane
    float SideWalkLineSize = 0.3f;         // m, one pedestrian line
    float OffsetFromCrossRoadPoint = 0.f;  // m, extra pull-back of vehicle lanes before a crossroad
    std::string SerializedMapForVehicle;     // text asset name; empty for none
    std::string SerializedMapForPedestrian;  // text asset name; empty for none
    bool AllowTraffic = false;
    bool AllowCivilians = false;
    bool useRoadPoints = false;
    RoadPointArray roadPointList;
    bool usePedestrainPoints = false;
    RoadPointArray pedestrainsPointList;

    // Map stores, in load order and by sector id.
    RoadPointArray listRoadPoints;
    RoadPointArray listPointsSidewalk;
    SectorToRoadPoints sectorToRoadPoints;
    SectorToRoadPoints sectorToSidewalkPoints;

    // The manager of the scene, found on first use.
    static TrafficManager& Instance();
    bool Awaked() const { return awaked_; }

    // Appends every point to `list` and to the bucket of its sector (the sector
    // grid must exist: SectorManager::Instance raises otherwise).
    static void AddPoints(const RoadPointArray& points, SectorToRoadPoints& sectors, RoadPointArray& list);

    // lineDirection x shiftValue x LineCount at a crossroad, else zero.
    static engine::Vec3 CrossRoadShift(const RoadPoint& atPoint, engine::Vec3 lineDirection, float shiftValue);
    // The horizontal normal at `normalPoint` seen from `oppositePoint`; mitred
    // on the corner's bisector at a road point, where `turnRadius` grows with the turn.
    static engine::Vec3 LineNormal(const RoadPoint& normalPoint, const RoadPoint& oppositePoint, float& turnRadius);
    // The spacer between the two points: the mean of both directions' widths,
    // the one present, or 0.
    static float CalculateSpacerLineWidth(const RoadPoint& firsPoint, const RoadPoint& secondPoint);

    // The vehicle lane `line` (1-based) from near `from` to near `to`.
    void CalcTargetPoint(const RoadPoint& from, const RoadPoint& to, int32_t line, engine::Vec3& startLine,
                         engine::Vec3& endline) const;
    // The pedestrian line `line` from near `from` to near `to` (no lift).
    void CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int32_t line, engine::Vec3& startLine,
                                 engine::Vec3& endLine) const;

    // At the end of the segment from -> to: the next segment and its lane.
    static void GetNextRoute(std::shared_ptr<RoadPoint>& from, std::shared_ptr<RoadPoint>& to, int32_t& line);
    // The first target from a spawn point; none from a point closed to traffic.
    static std::shared_ptr<RoadPoint> BestDestinationPoint(const RoadPoint& point);

    // Stunt paths kept free of traffic (see the header's rule).
    static constexpr float MaxTrafficGrade = 0.15f;  // rise over run of the steepest link traffic takes
    static bool TooSteepForTraffic(const RoadPoint& a, const RoadPoint& b);
    // Sets ClosedToTraffic on `points` (a checked map) by the rule; returns how many are closed.
    static int32_t MarkClosedToTraffic(const RoadPointArray& points);

    std::shared_ptr<RoadPoint> FindClosestRoadPointFullSearch(engine::Vec3 pos) const;
    std::shared_ptr<RoadPoint> FindClosestPedestrianPointFullSearch(engine::Vec3 pos) const;
    // Only the sidewalk points of pos's sector.
    std::shared_ptr<RoadPoint> FindClosestPedestrianPoint(engine::Vec3 pos) const;

    // Steps 1-3 of the set-up: fills the stores; false (logged, stores empty)
    // when a map is refused.
    bool LoadMaps();

    // Pedestrian slots (vehicles): a driver thrown out of a car walks on as a
    // pedestrian. Taking a slot counts it and lists the NPC until it goes back
    // to its pool; the caller frees the slot itself.
    int32_t currentPedestrianCount = 0;
    std::vector<engine::Ref<Enemy::BaseNPC>> spawnedNpcs;
    void TakePedestrianSlot(Enemy::BaseNPC* npc);
    void FreePedestrianSlot();

    // --- Spawning (TrafficManagerSpawn.cpp) ---
    static constexpr int32_t TransformersLimit = 3;
    static constexpr float SpawnDistance = 45.f;       // m from the camera
    static constexpr float PedestrianFreeRadius = 2.f;  // m
    uint32_t CollisionDetectionLayes = 0;               // layers that make a spawn spot occupied
    engine::Ref<engine::GameObject> TransformerAutopilotPrefab;  // template with a TransformerAutopilot
    SpawnVehicleList m_CitizenSpawnVehicles;
    CopsSpawnLists m_CopsSpawnList;
    std::vector<engine::Ref<Vehicle::DrivableVehicle>> TransformerVehiclesPrefab;  // templates
    engine::Ref<Traffic::VehicleDriversWeight> VehicleDriversWeight;  // the component next to the manager
    int32_t MaxCountVehicles = 0, MaxCountPedestrians = 0;
    bool DebugShowLines = false;
    engine::Ref<engine::GameObject> CiviliansWeightPoints;
    float CopsSpawnCooldown = 1.f;
    int32_t CopsPerStar = 1;
    float TransformerSpawnCooldown = 0.f;
    int32_t TransformersMaxCountOnHighLevel = 3;

    int32_t currentVehicleCount = 0, currentCopsVehicleCount = 0, maxCopsVehicle = 0, currStarsCount = 0;
    float lastTransformerSpawnTime = 0.f, lastCopsSpawnTime = 0.f, deffTransformerSpawnTime = 0.f;
    int32_t currentTransformersCount = 0;
    engine::OrderedMap<int32_t, PrefabDistribution> sectorToPedestrianDestribution;
    std::vector<engine::Ref<CivilianWeightObject>> civilianWeightObjects;
    std::vector<engine::Ref<Vehicle::DrivableVehicle>> spawnedVehicle;
    int droppedCopKillEvents = 0;  // ChangeDropedCopKillEvent calls (the quest events listen later)

    int32_t TransformersMaxCount() const { return TransformersLimit; }
    void SetTransformersMaxCount(int32_t value) { TransformersMaxCountOnHighLevel = value / 3 * 3; }
    void TakeCopVehicleSlot() { ++currentCopsVehicleCount; }
    void FreeCopVehicleSlot() { --currentCopsVehicleCount; }
    void TakeTransformerVehicleSlot() { ++currentTransformersCount; }
    void FreeTransformerVehicleSlot() { --currentTransformersCount; }
    void ChangeTrafficDensity(float value);
    // Police on foot calm down and police cars go back (never the one the player drives).
    void CalmDownCops();
    void TrafficVehicleOutOfRange(Vehicle::DrivableVehicle* vehicle, TrafficDriver* trafficDriver);
    void UpdateTransformerSpawnRate();
    void ResetTransformersSpawnTime();
    // The pedestrian mix of every sidewalk sector, from the weight markers.
    void InitDistribution();
    void SlowUpdate();
    int32_t SpawnTraffic(int32_t countToSpawn, const SectorToRoadPoints& sectorToPoints,
                         bool (TrafficManager::*spawnAtPoint)(const std::shared_ptr<RoadPoint>&));
    bool CheckCopsSpawn();
    bool SpawnVehicleAtPoint(const std::shared_ptr<RoadPoint>& point);
    bool SpawnPedestrtianAtPoint(const std::shared_ptr<RoadPoint>& point);
    // The lanes of the active sectors as debug lines for one frame: per lane
    // a green sphere at its start, a yellow one at its end (0.2 x
    // RoadLineSize, 0.5 x SideWalkLineSize on sidewalks) and a blue line
    // between. Each frame while DebugShowLines is set.
    void DrawDebugLines();

    // The density control's binding ("ChangeTrafficDensity").
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void LineSegment(const RoadPoint& from, const RoadPoint& to, int32_t line, float lineSize, float shift, float lift,
                     engine::Vec3& start, engine::Vec3& end) const;
    void ClearMaps();

    void DrawLanes(const SectorToRoadPoints& sectors, bool sidewalks);

    bool awaked_ = false;
    std::unique_ptr<GlobalComponent::SlowUpdateProc> slowUpdateProc_;
    std::vector<int32_t> sectorsScratch_;
    std::vector<int32_t> debugSectors_;
};

// Sits on the traffic density slider of a settings panel; the slider's value
// reaches ChangeTrafficDensity through its own binding.
class TrafficSlider final : public engine::Behaviour {
public:
    static inline engine::Ref<engine::Slider> DensitySlider;  // the slider it sits on, once awake
    void UpdteValue() {}

protected:
    void Awake() override;
    void Start() override { UpdteValue(); }
};

// A trigger zone: while a collider tagged "Player" stays in it, transformer
// cars may spawn at once.
class FastSpawnArea final : public engine::Behaviour {
public:
    static constexpr float dt = 1.f;  // s
    static inline float lastContactTime = 0.f;
    static bool PlayerInArea();

protected:
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace Game::Traffic
