/*
 * Steers agents by planning whole polygon paths itself and feeding the Detour crowd short
 * stretches of them, and carves obstacles into the tile cache. The navigation phase depends on its
 * order: obstacles are carved first, agents whose plan has an older generation plan again, the
 * crowd steps, then arrivals are tested and poses written. Agents and obstacles sit in slot tables
 * whose freed slots are reused, so a slot number means nothing after its removal. The world's mesh
 * id exposes crowd filters and obstacle refs left from a replaced mesh, and its generation exposes
 * stale plans and cached corners.
 */
#include "engine/nav/NavModule.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCommon.h>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/detail/NavState.h"
#include "engine/render/drawables/DebugDraw.h"
#include "engine/time/Time.h"

namespace engine {

using detail::AgentState;
using detail::NavWorld;
using detail::ObstacleState;

namespace {

// How far around a point the mesh is searched for the polygon under it.
constexpr Vec3 kQueryExtents{2.f, 4.f, 2.f};  // m, half sizes
// The crowd is given targets at most this many polygons ahead along our own
// path (its corridor holds 256), and a new one when fewer than kRetarget remain.
constexpr size_t kLookAhead = 64;
constexpr size_t kRetarget = 24;
// Floor for the stopping distance: an agent with stoppingDistance 0 still arrives once 5 cm of
// path remain.
constexpr float kArriveEpsilon = 0.05f;  // m

// Relies on x, y and z lying next to each other in Vec3. The pointer lives no longer than the
// vector it was taken from.
const float* F(const Vec3& v) { return &v.x; }
Vec3 V(const float* f) { return {f[0], f[1], f[2]}; }

// Averages the polygon's corners, which lies inside it because Detour polygons are convex:
// (0,0,0), (3,0,0), (0,0,3) give (1,0,1). A ref the mesh no longer knows gives the zero vector.
Vec3 PolyCentre(const dtNavMesh& mesh, dtPolyRef ref) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh.getTileAndPolyByRef(ref, &tile, &poly)) || poly->vertCount == 0) return {};
    Vec3 c;
    for (int i = 0; i < poly->vertCount; ++i) c = c + V(&tile->verts[poly->verts[i] * 3]);
    return c * (1.f / float(poly->vertCount));
}

}  // namespace

NavModule::NavModule() : world_(std::make_unique<NavWorld>()) {}
// Defaulted here because the header only forward-declares NavWorld, AgentState and ObstacleState,
// and unique_ptr needs the full types to delete them.
NavModule::~NavModule() = default;

// Null when no engine is current, so callers must test the result even though the module itself is
// required.
NavModule* NavModule::Require() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<NavModule>() : nullptr;
}

NavModule* NavModule::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<NavModule>() : nullptr;
}

// Stamps the corner cache in RemainingPath. Agents start with stamp -1, which no frame number
// matches.
void NavModule::OnFrameBegin() { ++frame_; }

// ---- agents ---------------------------------------------------------------

int NavModule::AddAgent(NavMeshAgent& agent) {
    int slot;
    if (!freeAgents_.empty()) {
        slot = freeAgents_.back();
        freeAgents_.pop_back();
        // A reused slot gets a fresh state, so nothing of the former owner's plan or crowd index
        // carries over.
        agents_[size_t(slot)] = std::make_unique<AgentState>();
    } else {
        slot = int(agents_.size());
        agents_.push_back(std::make_unique<AgentState>());
    }
    AgentState& s = *agents_[size_t(slot)];
    s.owner = &agent;
    // Placement may fail, as when no mesh is built yet. The slot stays valid with crowdIndex -1
    // and MeshReplaced tries again. The transform sits baseOffset above the mesh, so y 1.0 with
    // offset 0.5 looks for the mesh at 0.5.
    PlaceAgent(s, agent.transform().position() - Vec3{0, agent.baseOffset, 0});
    return slot;
}

void NavModule::RemoveAgent(int slot) {
    // A second removal of an emptied slot stops here; otherwise its number would enter the free
    // list twice and two agents would share it.
    if (slot < 0 || size_t(slot) >= agents_.size() || !agents_[size_t(slot)]) return;
    AgentState& s = *agents_[size_t(slot)];
    // The crowd member must go before the state, which holds the only record of its index.
    if (s.crowdIndex >= 0 && world_->crowd()) world_->crowd()->removeAgent(s.crowdIndex);
    agents_[size_t(slot)].reset();
    freeAgents_.push_back(slot);
}

AgentState* NavModule::agent(int slot) const {
    if (slot < 0 || size_t(slot) >= agents_.size()) return nullptr;
    return agents_[size_t(slot)].get();
}

// Drops any crowd member and adds a new one at the nearest mesh point. The plan is left alone:
// with subTargetSent cleared, AdvanceAgent hands the new member its corridor again.
bool NavModule::PlaceAgent(AgentState& s, Vec3 position) {
    dtCrowd* crowd = world_->crowd();
    if (s.crowdIndex >= 0 && crowd) crowd->removeAgent(s.crowdIndex);
    s.crowdIndex = -1;
    s.onMesh = false;
    s.subTargetSent = false;
    s.paramsSent = false;
    NavMeshAgent* owner = s.owner.get();
    if (!crowd || !owner) return false;
    dtQueryFilter filter;
    NavWorld::MakeFilter(owner->areaMask, filter);
    Vec3 nearest;
    if (!world_->Nearest(position, kQueryExtents, filter, &nearest)) return false;
    // With crowdIndex at -1 this only fills s.params, which addAgent reads next.
    SyncAgentParams(s, *owner);
    s.crowdIndex = crowd->addAgent(F(nearest), &s.params);
    if (s.crowdIndex < 0) {
        Log::Once("nav.crowdfull", "NavMeshAgent on '{}': the crowd is full ({} agents)", owner->gameObject().name,
                  NavWorld::kMaxCrowdAgents);
        return false;
    }
    s.paramsSent = true;
    s.onMesh = true;
    return true;
}

// Maps an area mask to one of the crowd's few shared filters; a mask's index in filterMasks_ is
// its filter number. Masks stay listed until the mesh is replaced, even when no agent uses them
// any longer.
int NavModule::CrowdFilter(uint32_t areaMask) {
    dtCrowd* crowd = world_->crowd();
    if (!crowd) return 0;
    // Filter 0 is kept for all areas, so it can serve as the fallback below. filtersMeshId_ starts
    // at the largest value, which makes the first call set this up.
    if (filtersMeshId_ != world_->meshId()) {  // a new crowd: its filters are fresh
        filtersMeshId_ = world_->meshId();
        filterMasks_.assign(1, kAllAreas);
        NavWorld::MakeFilter(kAllAreas, *crowd->getEditableFilter(0));
    }
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == areaMask) return int(i);
    if (filterMasks_.size() >= size_t(DT_CROWD_MAX_QUERY_FILTER_TYPE)) {
        Log::Once("nav.filters", "NavMeshAgent: more than {} area masks in use; the rest walk every area",
                  DT_CROWD_MAX_QUERY_FILTER_TYPE);
        return 0;
    }
    // The list's size is the next free filter number, so the filter is written before the mask is
    // appended.
    NavWorld::MakeFilter(areaMask, *crowd->getEditableFilter(int(filterMasks_.size())));
    filterMasks_.push_back(areaMask);
    return int(filterMasks_.size()) - 1;
}

// Rebuilds the crowd settings from the component and sends them on only when something differs, so
// it can run for each placed agent in every phase.
void NavModule::SyncAgentParams(AgentState& s, const NavMeshAgent& a) {
    dtCrowdAgentParams p{};
    // The crowd was set up for radii up to kMaxAgentRadius, so larger ones are cut to it.
    p.radius = std::clamp(a.radius, 0.01f, NavWorld::kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    // Ranges grow with the body: radius 0.5 looks for neighbours within 6 m and shortens its path
    // within 15 m.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    const int quality = std::clamp(a.obstacleAvoidanceQuality, 0, 3);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Quality 0 switches avoidance off altogether; 1 to 3 pick the parameter sets that
    // NavWorld::Init stored under those numbers.
    if (quality > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(quality);
    // Less important agents keep more distance, so the important ones pass.
    p.separationWeight = 1.f + float(std::clamp(a.avoidancePriority, 0, 99)) / 25.f;
    const int filterIndex = CrowdFilter(a.areaMask);
    p.queryFilterType = static_cast<unsigned char>(filterIndex);
    // The two ranges are not compared because they follow from the radius. A new setting that does
    // not must be added here, or later changes to it never reach the crowd.
    const bool changed = !s.paramsSent || p.radius != s.params.radius || p.height != s.params.height ||
                         p.maxAcceleration != s.params.maxAcceleration || p.maxSpeed != s.params.maxSpeed ||
                         p.obstacleAvoidanceType != s.params.obstacleAvoidanceType ||
                         p.separationWeight != s.params.separationWeight || p.updateFlags != s.params.updateFlags ||
                         p.queryFilterType != s.params.queryFilterType;
    s.params = p;
    if (changed && s.crowdIndex >= 0 && world_->crowd()) world_->crowd()->updateAgentParameters(s.crowdIndex, &p);
}

// Fills the state with a polygon path and leaves the crowd untouched. On failure polys is empty
// and the status is PathInvalid, but end, planMask and generation keep their old values.
bool NavModule::Plan(AgentState& s, Vec3 from, Vec3 target, uint32_t areaMask) const {
    s.polys.clear();
    s.polyIndex.clear();
    s.status = NavMeshPathStatus::PathInvalid;
    dtNavMeshQuery* query = world_->query();
    if (!query) return false;
    dtQueryFilter filter;
    NavWorld::MakeFilter(areaMask, filter);
    Vec3 start, end;
    const dtPolyRef startRef = world_->Nearest(from, kQueryExtents, filter, &start);
    const dtPolyRef endRef = world_->Nearest(target, kQueryExtents, filter, &end);
    if (!startRef || !endRef) return false;
    s.polys.resize(NavWorld::kMaxPathPolys);
    int n = 0;
    const dtStatus status =
        query->findPath(startRef, endRef, F(start), F(end), &filter, s.polys.data(), &n, NavWorld::kMaxPathPolys);
    if (dtStatusFailed(status) || n == 0) {
        s.polys.clear();
        return false;
    }
    s.polys.resize(size_t(n));
    // A last polygon other than the goal's covers both an unreachable goal and a path cut at
    // kMaxPathPolys. The end then moves to the point of that last polygon nearest the goal.
    if (s.polys.back() != endRef) {
        float closest[3];
        query->closestPointOnPoly(s.polys.back(), F(end), closest, nullptr);
        end = V(closest);
        s.status = NavMeshPathStatus::PathPartial;
    } else {
        s.status = NavMeshPathStatus::PathComplete;
    }
    // Reverse lookup from polygon to path index, so AdvanceAgent can find its progress without
    // scanning the path.
    for (size_t i = 0; i < s.polys.size(); ++i) s.polyIndex.emplace(s.polys[i], i);
    s.end = end;
    s.planMask = areaMask;
    s.generation = world_->generation();
    return true;
}

bool NavModule::PlanAgent(AgentState& s, Vec3 target) {
    NavMeshAgent* owner = s.owner.get();
    if (!owner) return false;
    // The crowd's position is preferred, since it is on the mesh while the transform may be moved
    // by others when updatePosition is off.
    const Vec3 from = s.crowdIndex >= 0 ? V(world_->crowd()->getAgent(s.crowdIndex)->npos)
                                        : owner->transform().position() - Vec3{0, owner->baseOffset, 0};
    s.destination = target;
    s.arrived = false;
    // Makes AdvanceAgent hand over the new path even if the old sub-target was still far ahead.
    s.subTargetSent = false;
    s.progress = 0;
    s.remainingFrame = -1;
    // After a failed plan hasPath is false, and the phase re-plans only agents with a path, so a
    // new attempt must come from a caller.
    if (!Plan(s, from, target, owner->areaMask)) {
        s.hasPath = false;
        return false;
    }
    s.hasPath = true;
    return true;
}

// Drops the plan but keeps the crowd member, which stays on the mesh without a target.
void NavModule::ResetAgent(AgentState& s) {
    s.hasPath = false;
    s.polys.clear();
    s.polyIndex.clear();
    s.status = NavMeshPathStatus::PathInvalid;
    s.arrived = false;
    s.subTargetSent = false;
    s.remainingFrame = -1;
    if (s.crowdIndex >= 0 && world_->crowd()) world_->crowd()->resetMoveTarget(s.crowdIndex);
}

void NavModule::MoveAgentTo(AgentState& s, Vec3 position) {
    dtCrowd* crowd = world_->crowd();
    if (s.crowdIndex < 0 || !crowd) {
        PlaceAgent(s, position);
        return;
    }
    dtCrowdAgent* ag = crowd->getEditableAgent(s.crowdIndex);
    const dtQueryFilter* filter = crowd->getFilter(ag->params.queryFilterType);
    // Slides the member along the surface, which keeps its corridor. Only if that fails is it
    // removed and added anew.
    if (!ag->corridor.movePosition(F(position), world_->query(), filter)) {
        PlaceAgent(s, position);
        return;
    }
    // The corridor's own position is copied back because the slide may stop short of the one asked
    // for. The nearby walls cached for the old place are dropped with it.
    dtVcopy(ag->npos, ag->corridor.getPos());
    ag->boundary.reset();
    s.remainingFrame = -1;
}

// Returns a reference into the state, so a later refresh overwrites what the caller holds. An
// empty result for an agent without a plan is cached too.
const NavMeshPath& NavModule::RemainingPath(AgentState& s) const {
    if (s.remainingFrame == frame_ && s.remainingGeneration == world_->generation()) return s.remaining;
    s.remainingFrame = frame_;
    s.remainingGeneration = world_->generation();
    s.remaining.ClearCorners();
    if (!s.hasPath || s.polys.empty()) return s.remaining;
    // Without a crowd member the path runs from the end to itself.
    Vec3 pos = s.end;
    if (s.crowdIndex >= 0 && world_->crowd()) pos = V(world_->crowd()->getAgent(s.crowdIndex)->npos);
    const size_t from = std::min(s.progress, s.polys.size() - 1);
    world_->StraightPath(pos, s.end, std::span(s.polys).subspan(from), s.remaining.corners);
    if (s.remaining.corners.empty()) s.remaining.corners = {pos, s.end};
    // The first corner becomes the agent's own position, so the length is measured from where it
    // really is.
    s.remaining.corners.front() = pos;
    s.remaining.status = s.status;
    return s.remaining;
}

void NavModule::AdvanceAgent(AgentState& s) {
    dtCrowd* crowd = world_->crowd();
    NavMeshAgent* owner = s.owner.get();
    if (!crowd || !owner || s.crowdIndex < 0 || !s.hasPath || s.polys.empty()) return;
    const dtCrowdAgent* ag = crowd->getAgent(s.crowdIndex);
    // Where along our path is the agent? The first polygon of its corridor
    // that is on the path.
    const dtPolyRef* corridor = ag->corridor.getPath();
    // The corridor's first polygon is where the agent stands, so a match there may also lower
    // progress. A match further on means it was pushed off the path, and may only raise it: with
    // progress 10, index 9 is ignored and 12 is taken.
    for (int i = 0; i < ag->corridor.getPathCount(); ++i) {
        auto it = s.polyIndex.find(corridor[i]);
        if (it != s.polyIndex.end()) {
            if (it->second > s.progress || i == 0) s.progress = it->second;
            break;
        }
    }
    if (s.arrived || owner->isStopped()) return;
    const size_t last = s.polys.size() - 1;
    // On a path of 200 polygons the first sub-target is 64. At progress 41, 64 < 41 + 24 holds and
    // the next one is 105. Once the sub-target is the last polygon no more are sent.
    if (!s.subTargetSent || (s.subTarget < last && s.subTarget < s.progress + kRetarget)) SendCorridor(s);
}

// Needs a crowd member and a non-empty path, which AdvanceAgent has checked.
void NavModule::SendCorridor(AgentState& s) {
    dtCrowd* crowd = world_->crowd();
    dtCrowdAgent* ag = crowd->getEditableAgent(s.crowdIndex);
    const size_t last = s.polys.size() - 1;
    s.subTarget = std::min(s.progress + kLookAhead, last);
    const Vec3 target = s.subTarget == last ? s.end : PolyCentre(*world_->mesh(), s.polys[s.subTarget]);
    s.subTargetSent = true;
    // setCorridor replaces the polygons but not the position, so the stretch must begin with the
    // polygon the member is in. Progress 41 and sub-target 105 hand over 65 polygons, both ends
    // included.
    if (ag->corridor.getFirstPoly() == s.polys[s.progress]) {
        // The agent stands on our path: hand the crowd that stretch of it as
        // its corridor, so it never searches on its own.
        ag->corridor.setCorridor(F(target), &s.polys[s.progress], int(s.subTarget - s.progress + 1));
        // These fields leave the member as a finished path request would: target valid, no search
        // queued, no re-plan due. A stale value could start a search that replaces the corridor.
        ag->targetRef = s.polys[s.subTarget];
        dtVcopy(ag->targetPos, F(target));
        ag->targetState = DT_CROWDAGENT_TARGET_VALID;
        ag->targetPathqRef = DT_PATHQ_INVALID;
        ag->targetReplan = false;
        ag->targetReplanTime = 0;
        ag->partial = false;
        ag->boundary.reset();
        return;
    }
    // Off the path, the crowd finds its own way to the sub-target; AdvanceAgent picks up progress
    // again when that corridor meets the path.
    crowd->requestMoveTarget(s.crowdIndex, s.polys[s.subTarget], F(target));
}

// ---- obstacles --------------------------------------------------------------

int NavModule::AddObstacle(NavMeshObstacle& obstacle) {
    int slot;
    if (!freeObstacles_.empty()) {
        slot = freeObstacles_.back();
        freeObstacles_.pop_back();
        obstacles_[size_t(slot)] = std::make_unique<ObstacleState>();
    } else {
        slot = int(obstacles_.size());
        obstacles_.push_back(std::make_unique<ObstacleState>());
    }
    // Nothing is carved here. The ref of 0 makes UpdateObstacles do it in the next phase.
    obstacles_[size_t(slot)]->owner = &obstacle;
    return slot;
}

// The slot is not freed yet, because the ref in it is still needed to remove the hole.
// UpdateObstacles frees it afterwards.
void NavModule::RemoveObstacle(int slot) {
    if (slot < 0 || size_t(slot) >= obstacles_.size() || !obstacles_[size_t(slot)]) return;
    ObstacleState& o = *obstacles_[size_t(slot)];
    o.owner = nullptr;
    o.released = true;  // the hole goes at the next navigation phase
}

bool NavModule::ObstacleCarved(int slot) const {
    if (slot < 0 || size_t(slot) >= obstacles_.size() || !obstacles_[size_t(slot)]) return false;
    const ObstacleState& o = *obstacles_[size_t(slot)];
    // A ref counts only for the mesh it was made in; after a new bake the old number could name
    // another obstacle.
    return o.ref != 0 && o.meshId == world_->meshId() && world_->cache();
}

// Compares each obstacle with what was last carved, and removes and adds it again when it differs.
// Each round ends with a cache update that empties the request queue, so requests that found it
// full get through in the next one.
void NavModule::UpdateObstacles() {
    dtTileCache* cache = world_->cache();
    if (!cache) return;
    bool pending = true, submitted = false;
    // Requests beyond the cache's queue wait for the next round of this loop.
    for (int round = 0; pending && round < 64; ++round) {
        pending = false;
        for (size_t i = 0; i < obstacles_.size(); ++i) {
            if (!obstacles_[i]) continue;
            ObstacleState& o = *obstacles_[i];
            if (o.meshId != world_->meshId()) {
                o.ref = 0;  // carved into a mesh that is gone
                o.meshId = world_->meshId();
            }
            NavMeshObstacle* comp = o.owner.get();
            const bool want = !o.released && comp && comp->isActiveAndEnabled() && comp->carving;
            Vec3 centre, half;
            float yaw = 0;
            if (want) {
                const Transform& t = comp->transform();
                const Vec3 scale = t.lossyScale();
                centre = t.TransformPoint(comp->center);
                // Taken absolute because a mirrored object has negative scale: size 2 at scale -3
                // gives a half size of 3.
                half = Vec3{std::abs(comp->size.x * scale.x), std::abs(comp->size.y * scale.y),
                            std::abs(comp->size.z * scale.z)} *
                       0.5f;
                yaw = t.eulerAngles().y;
            }
            if (o.ref) {
                // !want has to be tested first, since comp may be null when it holds.
                const bool moved = !want || (centre - o.carvedCenter).magnitude() > comp->carvingMoveThreshold ||
                                   std::abs(Mathf::DeltaAngle(yaw, o.carvedYaw)) > comp->carvingTurnThreshold ||
                                   (half - o.carvedHalf).magnitude() > 0.01f;
                if (!moved) continue;
                const dtStatus st = cache->removeObstacle(o.ref);
                // With the queue full the ref is kept, so the next round can ask again instead of
                // losing the hole.
                if (dtStatusFailed(st) && (st & DT_BUFFER_TOO_SMALL)) {
                    pending = true;
                    continue;
                }
                o.ref = 0;
                submitted = true;
            }
            // Reached only once the ref is 0, so a reused slot never inherits a hole.
            if (o.released) {
                obstacles_[i].reset();
                freeObstacles_.push_back(int(i));
                continue;
            }
            if (!want) continue;
            dtObstacleRef ref = 0;
            const dtStatus st = cache->addBoxObstacle(F(centre), F(half), yaw * float(M_PI) / 180.f, &ref);
            if (dtStatusFailed(st)) {
                if (st & DT_BUFFER_TOO_SMALL) pending = true;
                else Log::Once("nav.obstacles", "NavMeshObstacle: no room for more obstacles");
                continue;
            }
            o.ref = ref;
            submitted = true;
            // The pose as carved, not as last seen. A slow drift adds up against it until a
            // threshold is passed.
            o.carvedCenter = centre;
            o.carvedHalf = half;
            o.carvedYaw = yaw;
        }
        world_->UpdateCache();
    }
    if (submitted) world_->Touch();  // plans through the changed tiles are stale
}

void NavModule::MeshReplaced() {
    for (auto& a : agents_) {
        if (!a) continue;
        NavMeshAgent* owner = a->owner.get();
        if (!owner) continue;
        const bool had = a->hasPath;
        const Vec3 dest = a->destination;
        // The member is placed first because PlanAgent starts from its position. The destination
        // survives the change of mesh; the polygons do not.
        PlaceAgent(*a, owner->transform().position() - Vec3{0, owner->baseOffset, 0});
        if (had) PlanAgent(*a, dest);
    }
    for (auto& o : obstacles_)
        if (o) o->ref = 0;
}

// ---- the phase ----------------------------------------------------------------

void NavModule::OnNavigation() {
    if (!world_->built()) return;
    // Must precede the generation test below, or agents would walk one step on plans through tiles
    // that were just carved.
    UpdateObstacles();
    dtCrowd* crowd = world_->crowd();
    const float dt = float(Time::deltaTime());
    for (auto& sp : agents_) {
        if (!sp) continue;
        AgentState& s = *sp;
        NavMeshAgent* owner = s.owner.get();
        if (!owner) continue;
        // Agents off the mesh are passed over; placing them again is left to MoveAgentTo,
        // PlaceAgent and MeshReplaced.
        if (s.crowdIndex < 0) continue;
        SyncAgentParams(s, *owner);
        if (s.hasPath && s.generation != world_->generation()) PlanAgent(s, s.destination);  // carved since
        AdvanceAgent(s);
    }
    // While time stands still the crowd does not step, but plans and settings above are still
    // refreshed.
    if (dt > 0.f) crowd->update(dt, nullptr);
    for (auto& sp : agents_) {
        if (!sp) continue;
        AgentState& s = *sp;
        NavMeshAgent* owner = s.owner.get();
        if (!owner || s.crowdIndex < 0) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(s.crowdIndex);
        // Corners are worked out only when the crowd already heads for the last polygon: of 200
        // polygons, sub-target 199.
        if (s.hasPath && !s.arrived && s.subTarget + 1 >= s.polys.size()) {
            const float remaining = RemainingPath(s).Length();
            if (remaining <= std::max(owner->stoppingDistance, kArriveEpsilon)) {
                s.arrived = true;
                crowd->resetMoveTarget(s.crowdIndex);
                // Clearing the velocities stops the agent at once instead of letting it brake, and
                // keeps the code below from turning it.
                dtVset(ag->vel, 0, 0, 0);
                dtVset(ag->nvel, 0, 0, 0);
                dtVset(ag->dvel, 0, 0, 0);
            }
        }
        if (!owner->updatePosition || dt <= 0.f) continue;
        Transform& t = owner->transform();
        t.SetPosition(V(ag->npos) + Vec3{0, owner->baseOffset, 0});
        const Vec3 v = V(ag->vel);
        // A squared speed, so below 0.1 m/s the agent keeps its heading rather than turn with tiny
        // movements.
        if (owner->updateRotation && v.x * v.x + v.z * v.z > 0.01f) {
            // Yaw 0 faces +Z, hence x before z: moving along +X gives 90 degrees. An angularSpeed
            // of 120 turns at most 2.4 degrees in 0.02 s.
            const float want = std::atan2(v.x, v.z) * 180.f / float(M_PI);
            const Vec3 e = t.eulerAngles();
            t.SetEulerAngles({e.x, Mathf::MoveTowardsAngle(e.y, want, owner->angularSpeed * dt), e.z});
        }
    }
    if (NavMesh::debugDraw()) DrawDebug();
}

void NavModule::DrawDebug() {
    const dtNavMesh* mesh = world_->mesh();
    if (!mesh) return;
    for (int i = 0; i < mesh->getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh->getTile(i);
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() != DT_POLYTYPE_GROUND) continue;
            const Color c = poly.getArea() == NavMesh::kWater ? Color{0.2f, 0.4f, 1.f, 1.f} : Color{0.2f, 0.9f, 0.9f, 1.f};
            for (int k = 0; k < poly.vertCount; ++k) {
                const Vec3 a = V(&tile->verts[poly.verts[k] * 3]);
                const Vec3 b = V(&tile->verts[poly.verts[(k + 1) % poly.vertCount] * 3]);
                // Edges are lifted 5 cm off the floor and agent paths 10 cm, so the paths show
                // above the edges.
                DebugDraw::Line(a + Vec3{0, 0.05f, 0}, b + Vec3{0, 0.05f, 0}, c);
            }
        }
    }
    for (auto& sp : agents_) {
        if (!sp || !sp->hasPath) continue;
        const auto& corners = RemainingPath(*sp).corners;
        for (size_t k = 1; k < corners.size(); ++k)
            DebugDraw::Line(corners[k - 1] + Vec3{0, 0.1f, 0}, corners[k] + Vec3{0, 0.1f, 0}, Color{1.f, 0.8f, 0.2f, 1.f});
    }
}

}  // namespace engine
