// The engine module that owns the navigation mesh, the crowd, the agents'
// plans and the obstacles, and steps them in the navigation phase:
// obstacle changes are carved in, stale plans re-made, the crowd stepped by
// the scaled delta, and agents that move their object write its pose.
// Created on first use by a bake, a query, an agent or an obstacle.
//
// Components hold only their slot in the module's tables, so copies made by
// Instantiate share nothing with their source.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Object.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

namespace detail {
class NavWorld;
struct AgentState;
struct ObstacleState;
}  // namespace detail

class NavModule final : public EngineModule {
public:
    NavModule();
    ~NavModule() override;

    static NavModule* Require();
    static NavModule* Find();

    detail::NavWorld& world() { return *world_; }
    void OnNavigation() override;
    void OnFrameBegin() override;

    // Agents.
    int AddAgent(NavMeshAgent& agent);
    void RemoveAgent(int slot);
    detail::AgentState* agent(int slot) const;
    bool Plan(detail::AgentState& state, Vec3 from, Vec3 target, uint32_t areaMask) const;
    bool PlanAgent(detail::AgentState& state, Vec3 target);
    void ResetAgent(detail::AgentState& state);
    // Places the agent's crowd member at `position` (false: off the mesh).
    bool PlaceAgent(detail::AgentState& state, Vec3 position);
    void MoveAgentTo(detail::AgentState& state, Vec3 position);
    // The corners from the agent to its end, refreshed at most once per frame.
    const NavMeshPath& RemainingPath(detail::AgentState& state) const;

    // Obstacles.
    int AddObstacle(NavMeshObstacle& obstacle);
    void RemoveObstacle(int slot);
    bool ObstacleCarved(int slot) const;

    void DrawDebug();
    // After a bake or a load: agents re-place themselves and obstacles carve again.
    void MeshReplaced();

private:
    void UpdateObstacles();
    void SyncAgentParams(detail::AgentState& state, const NavMeshAgent& agent);
    void AdvanceAgent(detail::AgentState& state);
    int CrowdFilter(uint32_t areaMask);
    void SendCorridor(detail::AgentState& state);

    std::unique_ptr<detail::NavWorld> world_;
    std::vector<std::unique_ptr<detail::AgentState>> agents_;
    std::vector<std::unique_ptr<detail::ObstacleState>> obstacles_;
    std::vector<int> freeAgents_, freeObstacles_;
    int64_t frame_ = 0;
    std::vector<uint32_t> filterMasks_;
    uint64_t filtersMeshId_ = ~uint64_t(0);
};

}  // namespace engine
