/*
 * Orients the hand-placed points of a road and saves the map points they carry. RefreshDirection
 * changes only transforms and SaveToFile takes positions only from the carried points, so neither
 * needs the other first. Saving stops at the first step that fails.
 */
#include "tools/roadbake/DrawRoad.h"

#include <exception>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Physics.h"
#include "tools/roadbake/TextFile.h"

namespace Game::Traffic {

void RoadPointObject::AsignPoint() { roadPoint->Point = transform().position(); }

void DrawRoad::RefreshDirection() {
    // The last point has no successor and keeps its rotation.
    for (size_t i = 0; i + 1 < Points.size(); ++i) {
        engine::GameObject* point = Points[i].get();
        engine::GameObject* next = Points[i + 1].get();
        if (!point || !next) continue;
        engine::Transform& t = point->transform();
        t.LookAt(next->transform().position());
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(t.position(), -t.up(), hit, engine::Physics::kInfinity, engine::kAllLayers)) {
            // LookAt has to come first, because the tilt from the current up axis to the ground
            // normal is laid on top of that heading.
            t.SetRotation(engine::Quat::FromToRotation(t.up(), hit.normal) * t.rotation());
        }
    }
}

bool DrawRoad::SaveToFile() {
    RoadPointArray points;
    points.reserve(Points.size());
    for (const auto& object : Points) {
        const RoadPointObject* holder = object ? object->GetComponent<RoadPointObject>() : nullptr;
        // A null stays in the list, so the check below sees the gap.
        points.push_back(holder ? holder->roadPoint : nullptr);
    }
    std::string text;
    try {
        CheckRoadPointMap(points);
        text = WriteRoadPointMap(points);
    } catch (const std::exception& e) {
        engine::Log::Error("DrawRoad {}: not saved to {}: {}", gameObject().name, Path, e.what());
        return false;
    }
    if (text.empty()) return false;
    if (!WriteTextFile(Path, text)) {
        engine::Log::Error("DrawRoad {}: cannot write {}", gameObject().name, Path);
        return false;
    }
    return true;
}

}  // namespace Game::Traffic
