/*
 * Forwards an agent's calls to the navigation module, which holds the agent's state under the slot
 * number taken on enable and given back on disable. Setting a destination plans a path there, and
 * the path, status and distance getters read the result back from that state. Velocities and the
 * simulated position come from the crowd agent the state points to, with fallbacks when there is
 * none. Crowd positions lie at mesh level and the object baseOffset above it, so nextPosition,
 * SetNextPosition and Warp shift between the two.
 */
#include "engine/nav/NavMeshAgent.h"

#include <recastnavigation/DetourCommon.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/detail/NavState.h"

namespace engine {

using detail::AgentState;

namespace {

// Warp slides the agent for hops shorter than this and places it anew from exactly this distance
// on.
constexpr float kNearWarp = 1.f;  // m

// path() returns a reference, so its empty answer needs static storage; its status stays
// PathInvalid.
const NavMeshPath& EmptyPath() {
    static const NavMeshPath empty;
    return empty;
}

Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Null whenever there is no module, state, crowd index or crowd, so callers need only this one
// check before their fallback.
const dtCrowdAgent* CrowdAgent(NavModule* m, const AgentState* s) {
    if (!m || !s || s->crowdIndex < 0 || !m->world().crowd()) return nullptr;
    return m->world().crowd()->getAgent(s->crowdIndex);
}

}  // namespace

// A copy takes the settings, never the source's place in the crowd.
NavMeshAgent::NavMeshAgent(const NavMeshAgent& o)
    : Behaviour(o),
      speed(o.speed),
      acceleration(o.acceleration),
      angularSpeed(o.angularSpeed),
      stoppingDistance(o.stoppingDistance),
      radius(o.radius),
      height(o.height),
      baseOffset(o.baseOffset),
      areaMask(o.areaMask),
      avoidancePriority(o.avoidancePriority),
      obstacleAvoidanceQuality(o.obstacleAvoidanceQuality),
      updatePosition(o.updatePosition),
      updateRotation(o.updateRotation),
      autoBraking(o.autoBraking),
      isStopped_(o.isStopped_) {}

// The slot is negative before OnEnable and after OnDisable, so an agent already disabled is not
// removed a second time.
NavMeshAgent::~NavMeshAgent() {
    if (slot_ >= 0)
        if (NavModule* m = NavModule::Find()) m->RemoveAgent(slot_);
}

void NavMeshAgent::OnEnable() {
    if (NavModule* m = NavModule::Require()) {
        slot_ = m->AddAgent(*this);
        // An agent off the mesh keeps its slot; the warning is held back while no mesh is built,
        // since no placement could succeed then.
        if (!m->agent(slot_)->onMesh && m->world().built())
            Log::Warning("NavMeshAgent on '{}' is not close enough to the navigation mesh", gameObject().name);
    }
}

void NavMeshAgent::OnDisable() {
    if (NavModule* m = NavModule::Find()) m->RemoveAgent(slot_);
    slot_ = -1;
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    NavModule* m = NavModule::Find();
    AgentState* s = m ? m->agent(slot_) : nullptr;
    if (!s || !s->onMesh) {
        Log::Warning("SetDestination on '{}': the agent is not on a navigation mesh", gameObject().name);
        return false;
    }
    if (!m->PlanAgent(*s, target)) {
        Log::Warning("SetDestination on '{}': no path to ({}, {}, {})", gameObject().name, target.x, target.y,
                     target.z);
        return false;
    }
    return true;
}

// Gives the end of the planned path, which is kept apart from the requested destination that Warp
// plans toward again. Without a path it is the object's own position.
Vec3 NavMeshAgent::destination() const {
    NavModule* m = NavModule::Find();
    const AgentState* s = m ? m->agent(slot_) : nullptr;
    return s && s->hasPath ? s->end : transform().position();
}

bool NavMeshAgent::CalculatePath(Vec3 target, NavMeshPath& path) const {
    return NavMesh::CalculatePath(nextPosition(), target, areaMask, path);
}

// Only the last corner is used: the route is planned afresh from the agent's place, so it may
// differ from the corners passed in. An empty or invalid path also drops the one being followed.
bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (path.corners.empty() || path.status == NavMeshPathStatus::PathInvalid) {
        ResetPath();
        return false;
    }
    return SetDestination(path.corners.back());
}

const NavMeshPath& NavMeshAgent::path() const {
    NavModule* m = NavModule::Find();
    AgentState* s = m ? m->agent(slot_) : nullptr;
    return s ? m->RemainingPath(*s) : EmptyPath();
}

void NavMeshAgent::ResetPath() {
    NavModule* m = NavModule::Find();
    if (AgentState* s = m ? m->agent(slot_) : nullptr) m->ResetAgent(*s);
}

bool NavMeshAgent::hasPath() const {
    NavModule* m = NavModule::Find();
    const AgentState* s = m ? m->agent(slot_) : nullptr;
    return s && s->hasPath;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    NavModule* m = NavModule::Find();
    const AgentState* s = m ? m->agent(slot_) : nullptr;
    return s && s->hasPath ? s->status : NavMeshPathStatus::PathInvalid;
}

Vec3 NavMeshAgent::steeringTarget() const {
    // The crowd's next corner once it steers, so it agrees with desiredVelocity.
    NavModule* m = NavModule::Find();
    if (const dtCrowdAgent* ag = CrowdAgent(m, m ? m->agent(slot_) : nullptr); ag && ag->ncorners > 0 && hasPath())
        return V(ag->cornerVerts) + Vec3{0, baseOffset, 0};
    const auto& corners = path().corners;
    // The first corner is the agent's own place, so the second is the next one to walk to.
    if (corners.size() >= 2) return corners[1];
    return corners.empty() ? nextPosition() : corners.front();
}

Vec3 NavMeshAgent::desiredVelocity() const {
    NavModule* m = NavModule::Find();
    const dtCrowdAgent* ag = CrowdAgent(m, m ? m->agent(slot_) : nullptr);
    return ag ? V(ag->dvel) : Vec3{};
}

Vec3 NavMeshAgent::velocity() const {
    NavModule* m = NavModule::Find();
    const dtCrowdAgent* ag = CrowdAgent(m, m ? m->agent(slot_) : nullptr);
    return ag ? V(ag->vel) : Vec3{};
}

// With the crowd position at height 2 and baseOffset 0.5 this returns 2.5. The fallback adds no
// offset because the object already stands at its raised height.
Vec3 NavMeshAgent::nextPosition() const {
    NavModule* m = NavModule::Find();
    const dtCrowdAgent* ag = CrowdAgent(m, m ? m->agent(slot_) : nullptr);
    return ag ? V(ag->npos) + Vec3{0, baseOffset, 0} : transform().position();
}

void NavMeshAgent::SetNextPosition(Vec3 position) {
    NavModule* m = NavModule::Find();
    if (AgentState* s = m ? m->agent(slot_) : nullptr) m->MoveAgentTo(*s, position - Vec3{0, baseOffset, 0});
}

// Zero also means no path, so check hasPath() before taking it as arrival.
float NavMeshAgent::remainingDistance() const {
    const NavMeshPath& p = path();
    return p.corners.empty() ? 0.f : p.Length();
}

// The flag is stored even without a crowd agent. The plan itself is left alone, so hasPath() stays
// as it was while stopped.
void NavMeshAgent::SetIsStopped(bool stopped) {
    if (stopped == isStopped_) return;
    isStopped_ = stopped;
    NavModule* m = NavModule::Find();
    AgentState* s = m ? m->agent(slot_) : nullptr;
    if (!s || s->crowdIndex < 0) return;
    if (stopped) {
        m->world().crowd()->resetMoveTarget(s->crowdIndex);
        dtCrowdAgent* ag = m->world().crowd()->getEditableAgent(s->crowdIndex);
        // Dropping the move target leaves the current velocity in place; clearing it too halts the
        // agent at once instead of letting it coast.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }
    s->subTargetSent = false;  // resumes toward its sub-target at the next phase
}

bool NavMeshAgent::isOnNavMesh() const {
    NavModule* m = NavModule::Find();
    const AgentState* s = m ? m->agent(slot_) : nullptr;
    return s && s->onMesh && m->world().built();
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavModule* m = NavModule::Find();
    AgentState* s = m ? m->agent(slot_) : nullptr;
    if (!s) return false;
    const Vec3 onMesh = position - Vec3{0, baseOffset, 0};
    // Both points are compared at mesh level, so baseOffset does not count toward the hop.
    if (s->crowdIndex >= 0 && (onMesh - (nextPosition() - Vec3{0, baseOffset, 0})).magnitude() < kNearWarp) {
        // A short hop (a planner kept on its moving body): slide the agent
        // over, keeping its corridor and plan.
        m->MoveAgentTo(*s, onMesh);
    } else {
        // On failure the object has not been moved.
        if (!m->PlaceAgent(*s, onMesh)) return false;
        if (s->hasPath) m->PlanAgent(*s, s->destination);
    }
    // Uses the place the crowd agent ended up at, which need not be the exact point asked for.
    if (updatePosition) transform().SetPosition(nextPosition());
    return true;
}

bool NavMeshAgent::SamplePathPosition(uint32_t mask, float maxDistance, NavMeshHit& hit) const {
    hit = NavMeshHit{};
    NavModule* m = NavModule::Find();
    AgentState* s = m ? m->agent(slot_) : nullptr;
    if (!s || !s->hasPath || s->polys.empty()) {
        hit.position = nextPosition();
        hit.distance = 0;
        return true;
    }
    const auto& world = m->world();
    const Vec3 start = nextPosition() - Vec3{0, baseOffset, 0};
    // The polygon list is not empty here, so the subtraction cannot wrap; the clamp keeps at least
    // one polygon in the span.
    const size_t from = std::min(s->progress, s->polys.size() - 1);
    std::vector<Vec3> corners;
    std::vector<dtPolyRef> polys;
    // Area crossings add a corner wherever the area changes, so one area test covers a whole leg
    // in the loop below.
    world.StraightPath(start, s->end, std::span(s->polys).subspan(from), corners, &polys, DT_STRAIGHTPATH_AREA_CROSSINGS);
    if (corners.empty()) {
        hit.position = start;
        hit.distance = 0;
        return true;
    }
    float walked = 0;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        // The polygon entered at corner i is the one walked until the next corner.
        const int area = polys[i] ? world.AreaOf(polys[i]) : -1;
        // An unknown area gives no bit, which no mask can match, so the walk stops there even with
        // kAllAreas.
        const uint32_t bit = area >= 0 ? 1u << area : 0u;
        if (!(bit & mask)) {
            hit.position = corners[i];
            hit.distance = walked;
            hit.mask = bit;
            hit.hit = true;
            return true;
        }
        const float len = (corners[i + 1] - corners[i]).magnitude();
        // With legs of 3 m and 4 m and maxDistance 5, the second leg gives t = (5 - 3) / 4 = 0.5,
        // its midpoint. A path exactly maxDistance long also ends here and returns false.
        if (walked + len >= maxDistance) {
            const float t = len > 0 ? (maxDistance - walked) / len : 0.f;
            hit.position = corners[i] + (corners[i + 1] - corners[i]) * t;
            hit.distance = maxDistance;
            hit.mask = bit;
            return false;  // walked the full distance
        }
        walked += len;
    }
    hit.position = corners.back();
    hit.distance = walked;
    const int area = world.AreaOf(s->polys.back());
    hit.mask = area >= 0 ? 1u << area : 0u;
    hit.hit = true;
    return true;  // the path ended first
}

}  // namespace engine
