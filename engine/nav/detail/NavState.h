// Per-agent and per-obstacle state kept by the navigation module.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/detail/NavWorld.h"

namespace engine::detail {

struct AgentState {
    Ref<NavMeshAgent> owner;
    int crowdIndex = -1;
    bool onMesh = false;

    // The plan: our own polygon corridor from where it was made to `end`.
    bool hasPath = false;
    Vec3 destination;  // as asked
    Vec3 end;          // the end reached (snapped; short of it for a partial path)
    uint32_t planMask = kAllAreas;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    std::vector<dtPolyRef> polys;
    std::unordered_map<dtPolyRef, size_t> polyIndex;
    size_t progress = 0;   // index of the polygon the agent is in
    size_t subTarget = 0;  // index of the polygon the crowd walks to
    bool subTargetSent = false;
    bool arrived = false;
    uint64_t generation = 0;  // the world's when planned

    // The crowd member's settings last sent.
    dtCrowdAgentParams params{};
    bool paramsSent = false;

    // Corners from the agent to the end, made at most once a frame.
    mutable NavMeshPath remaining;
    mutable int64_t remainingFrame = -1;
    mutable uint64_t remainingGeneration = 0;
};

struct ObstacleState {
    Ref<NavMeshObstacle> owner;
    bool released = false;  // the component is gone or off: remove, then free the slot
    dtObstacleRef ref = 0;
    Vec3 carvedCenter, carvedHalf;
    float carvedYaw = 0;
    uint64_t meshId = 0;  // of the mesh the ref belongs to
};

}  // namespace engine::detail
