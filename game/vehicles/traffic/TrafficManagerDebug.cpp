// TrafficManager: the lanes of the active sectors as debug lines.
#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/render/drawables/DebugDraw.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Traffic {

using engine::Color;
using engine::DebugDraw;
using engine::Vec3;

// awaked_ turns true only when Start has loaded the maps, so a refused set-up draws nothing.
void TrafficManager::Update() {
    if (DebugShowLines && awaked_) DrawDebugLines();
}

void TrafficManager::DrawDebugLines() {
    const auto* sectors = engine::Instance<GlobalComponent::SectorManager>::Find();
    if (!sectors) return;
    sectors->GetAllActiveSectorsNonAlloc(debugSectors_);
    // std::unique drops only neighbouring duplicates, so the ids are sorted first: 7, 3, 7 becomes
    // 3, 7 and no sector is drawn twice.
    std::sort(debugSectors_.begin(), debugSectors_.end());
    debugSectors_.erase(std::unique(debugSectors_.begin(), debugSectors_.end()), debugSectors_.end());
    DrawLanes(sectorToRoadPoints, false);
    DrawLanes(sectorToSidewalkPoints, true);
}

// Follows each link from the point that owns it, so a street linked both ways gets the lanes of
// each direction from its two ends. Only the starting point's sector is tested, so a lane may run
// out of the active sectors.
void TrafficManager::DrawLanes(const SectorToRoadPoints& sectors, bool sidewalks) {
    const float radius = sidewalks ? 0.5f * SideWalkLineSize : 0.2f * RoadLineSize;
    for (int32_t sector : debugSectors_) {
        const auto bucket = sectors.find(sector);
        if (bucket == sectors.end()) continue;
        for (const auto& point : bucket->second) {
            for (const RoadLink& link : point->RoadLinks) {
                const RoadPoint* to = RoadPoint::Target(link);
                if (!to) continue;
                // Lane numbers start at 1, and the count is that of the point being left, not of
                // the target.
                for (int32_t line = 1; line <= point->LineCount; ++line) {
                    Vec3 start, end;
                    if (sidewalks) CalcTargetSidewalkPoint(*point, *to, line, start, end);
                    else CalcTargetPoint(*point, *to, line, start, end);
                    DebugDraw::WireSphere(start, radius, Color::green());
                    DebugDraw::WireSphere(end, radius, Color::yellow());
                    DebugDraw::Line(start, end, Color::blue());
                }
            }
        }
    }
}

}  // namespace Game::Traffic
