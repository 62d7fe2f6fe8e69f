// A road drawn by hand in a scene: point objects in road order, each carrying
// its map point (RoadPointObject). RefreshDirection turns every point towards
// the next and onto the ground under it; SaveToFile writes the points as a
// road-point map text (RoadPoint.h) to `Path`.
//
// Decisions:
// - SaveToFile writes the points as they are (AsignPoint copies an object's
//   position into its point) and refuses, logged, a set the game would
//   refuse: an object without a point, or a link to a point outside the road.
// - The ground ray is cast on every layer, triggers as the physics settings say.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/vehicles/roads/RoadPoint.h"

namespace Game::Traffic {

class RoadPointObject final : public engine::Behaviour {
public:
    std::shared_ptr<RoadPoint> roadPoint = std::make_shared<RoadPoint>();

    // Copies the object's world position into the point.
    void AsignPoint();
};

class DrawRoad final : public engine::Behaviour {
public:
    std::string RoadPointTemplate;  // template of a new point object
    std::vector<engine::Ref<engine::GameObject>> Points;
    std::string Path;  // file the map text is written to

    void RefreshDirection();
    // True when the map text was written.
    bool SaveToFile();
};

class DrawnRoad final : public engine::Behaviour {
public:
    engine::Ref<DrawRoad> m_DrawPoint;
};

}  // namespace Game::Traffic
