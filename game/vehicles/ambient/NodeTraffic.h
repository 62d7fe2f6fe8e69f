// One node of a second-layer path: its links along the chain, the room of
// the road at this point and the signal an intersection writes into it.
// Nodes are small triggers on a layer of their own that meets nothing; the
// spawner finds them by that layer.
//
// Rules:
// - nodeState is set when the node wakes and only when it has a next node:
//   "NextPoint" when that next node carries an intersection, else
//   "PreviousPoint". Links written later (after waking) do not change it.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "game/vehicles/ambient/AmbientTypes.h"

class NodeTraffic : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> previousNode;
    engine::Ref<engine::Transform> nextNode;
    float widthDistance = 5.f;  // m of lateral room at this node
    engine::Color nodeColor{0.f, 1.f, 0.f, 1.f};
    TrafficMode trafficMode = TrafficMode::Go;
    std::string nodeState;
    std::string mode{AmbientWords::kOneWay};
    std::string parentPath;
    bool firistNode = false;
    bool lastNode = false;
    bool trafficNode = false;

    // The node state from the next node, as when waking.
    void RefreshNodeState();

protected:
    void Awake() override { RefreshNodeState(); }
};
