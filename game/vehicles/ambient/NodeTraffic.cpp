/*
 * Holds the layer's shared random stream, the signal names and the rule that sets a node's state.
 */
#include "game/vehicles/ambient/NodeTraffic.h"

#include "engine/core/objects/GameObject.h"
#include "game/vehicles/ambient/WaysControlTraffic.h"

engine::Rng& AmbientRandom() {
    // Created on the first call and shared by all callers, so each draw affects the next caller's
    // result.
    static engine::Rng stream(0);
    return stream;
}

const char* TrafficModeName(TrafficMode mode) {
    switch (mode) {
        case TrafficMode::Go: return "Go";
        case TrafficMode::Wait: return "Wait";
        case TrafficMode::Stop: return "Stop";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

void NodeTraffic::RefreshNodeState() {
    engine::Transform* next = nextNode.get();
    if (!next) return;
    nodeState = next->gameObject().GetComponent<WaysControlTraffic>() ? AmbientWords::kNextPoint
                                                                       : AmbientWords::kPreviousPoint;
}
