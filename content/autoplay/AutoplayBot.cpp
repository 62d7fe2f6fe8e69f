#include "content/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>

#include "content/Layers.h"
#include "content/city/CityLayout.h"
#include "content/city/CityRoads.h"
#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/SmoothRandom.h"
#include "game/character/rope/Swing.h"
#include "game/vehicles/traffic/TrafficLight.h"

namespace content::autoplay {

using engine::Vec3;

namespace {

constexpr uint32_t kFootMask = (1u << engine::NavMesh::kWalkable) | (1u << engine::NavMesh::kJump);
constexpr float kGoalMin = 12.f, kGoalMax = 60.f;  // m from the hero
constexpr int kGoalTries = 12;
constexpr float kGoalReached = 1.8f;   // m, horizontal
constexpr float kCornerReached = 0.9f; // m, horizontal
constexpr float kReplanSeconds = 2.f;
constexpr float kStillSpeed = 0.6f;    // m/s: pushing below it is "not moving"
constexpr float kStillSeconds = 0.7f;  // before a jump
constexpr int kJumpFrames = 4;
constexpr float kStepUp = 0.8f;        // m of rise to the next corner that asks for a jump
constexpr float kSprintLeg = 10.f;     // m to the next corner
constexpr float kResetSeconds = 3.f;
constexpr float kTeleport = 5.f;       // m in one frame: not counted as distance
constexpr float kLaneOffset = 1.75f;   // m from the spacer to the middle of the first lane
constexpr float kNodeReached = 8.f;    // m
constexpr float kCruise = 12.f, kTurnSpeed = 7.f;  // m/s
constexpr float kSlowDownAt = 25.f;    // m before a turning node
constexpr float kFullSteer = 25.f;     // degrees off the target for full lock
constexpr float kReverseSeconds = 2.f;
constexpr float kStuckCarSeconds = 2.5f;
// Swings.
constexpr float kSwingLeg = 25.f;        // m of straight leg ahead to start one
constexpr float kSwingStick = 0.95f;     // the stick's forward share: the camera looks along the leg
constexpr float kSwingGrounded = 0.5f;   // m/s up or down at most: on the ground
constexpr float kSwingHoldMin = 1.6f, kSwingHoldMax = 2.8f;  // s the button is held
constexpr float kSwingGroundGap = 0.6f;  // m between the feet and the walkable ground
constexpr float kSwingLetGo = 4.f;       // m to the leg's corner, plus the carry: let go early
constexpr float kSwingCarry = 1.f;       // s of the present speed the release carries the hero on
constexpr float kSwingLookShare = 0.25f;  // of the yaw left to the leg, turned each frame
constexpr float kSwingLookMax = 5.f;      // "Mouse X" units a frame at most
constexpr float kSwingGapMin = 8.f, kSwingGapMax = 16.f;     // s from a release to the next swing
// Traffic lights.
constexpr float kLightLookAhead = 35.f;  // m
constexpr float kStopShort = 2.5f;       // m before the stop box
constexpr float kBrakeRate = 3.f;        // m/s^2 the bot plans its stop with
constexpr float kEyeHeight = 1.f;        // m above the road, the stop boxes' middle
constexpr float kStopBoxDepth = 2.f;     // m along the lane
constexpr float kLightLateral = 9.f;     // m beside the car's line: its own side of the street
constexpr float kLightFacing = 0.8f;     // cosine: the box holds traffic going the car's way
constexpr float kStoppedSpeed = 0.5f;    // m/s
constexpr float kCreepSpeed = 0.05f;     // m/s forward that a held car brakes against
constexpr float kMaxRedWait = 30.f;      // s before a red counts against progress
// The vehicle ahead.
constexpr float kCarLookAhead = 25.f;    // m swept along the heading
constexpr float kCarSweepRadius = 1.f;   // m
constexpr float kCarNose = 2.5f;         // m from the car's middle to where the sweep starts
constexpr float kCarGap = 5.f;           // m kept to the vehicle ahead when stopped
constexpr float kMaxCarWait = 6.f;       // s held behind a vehicle before driving on past it
constexpr float kDriveOnFor = 3.f;       // s

float Flat(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
Vec3 FlatDir(Vec3 v) {
    const float m = Flat(v);
    return m > 1e-4f ? Vec3{v.x / m, 0.f, v.z / m} : Vec3{};
}

float LowestGround() {
    if (!engine::NavMesh::isBuilt()) return city::kGroundY - 30.f;
    return std::min(engine::NavMesh::bounds().min().y, city::kGroundY);
}

}  // namespace

uint64_t AutoplayRandom::Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float AutoplayRandom::Unit() { return float(Next() >> 40) / float(1ull << 24); }

// The vehicle graph as neighbour lists.
struct AutoplayBot::Road {
    struct Link {
        int node;
        float spacer;
    };
    std::vector<Vec3> nodes;
    std::vector<std::vector<Link>> links;
};

AutoplayBot::AutoplayBot(AutoplayOptions options)
    : options_(options), random_(options.seed), watchdog_(LowestGround()) {
    // The camera shakes (a sprint, a landing) turn the camera, and with it the
    // camera-relative stick: their noise follows the run's seed, not the clock.
    SmoothRandom::Seed(int32_t(options.seed));
    nextSwingAt_ = random_.Range(0.f, kSwingGapMax);
    if (!options_.drive) return;
    const city::RoadGraph graph = city::CityVehicleGraph(city::GenerateCity());
    road_ = std::make_unique<Road>();
    for (const city::RoadGraphNode& n : graph.nodes) road_->nodes.push_back(n.position);
    road_->links.resize(graph.nodes.size());
    for (const city::RoadGraphLink& l : graph.links) {
        road_->links[l.a].push_back({int(l.b), l.spacer});
        road_->links[l.b].push_back({int(l.a), l.spacer});
    }
}

AutoplayBot::~AutoplayBot() = default;

bool AutoplayBot::FindBody(Body& body) {
    engine::GameObject* go = nullptr;
    if (options_.drive) {
        PlayerCamera* camera = PlayerCamera::Instance();
        engine::Transform* target = camera ? camera->target.get() : nullptr;
        go = target ? &target->gameObject() : nullptr;
    } else {
        if (!hero_.get()) hero_ = engine::Ref<engine::GameObject>(engine::GameObject::Find(kHeroObject));
        go = hero_.get();
    }
    if (!go) return false;
    body.position = go->transform().position();
    body.forward = go->transform().forward();
    body.active = go->activeInHierarchy();
    auto* rb = go->GetComponent<engine::Rigidbody>();
    if (!rb) rb = go->GetComponentInParent<engine::Rigidbody>();
    body.velocity = rb ? rb->velocity() : Vec3{};
    body.rigidbody = rb;
    return true;
}

void AutoplayBot::Poll(int /*frameCount*/, engine::InputFeed& feed) {
    watchdog_.CountExceptions();
    Body body;
    if (!FindBody(body)) return;  // the scene is not up yet
    if (!floorKnown_) {
        watchdog_.SetLowestGround(LowestGround());
        floorKnown_ = true;
    }
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    if (!watchdog_.Check(body.position, body.velocity)) {
        Publish(feed, 0, 0);
        hasGoal_ = false;
        to_ = -1;
        hasLast_ = false;
        return;
    }
    if (hasLast_) {
        const float step = Flat(body.position - last_);
        if (step < kTeleport) (options_.drive ? watchdog_.figures().driven : watchdog_.figures().walked) += step;
    }
    last_ = body.position;
    hasLast_ = true;

    if (!body.active) {  // knocked down: the ragdoll lies, the hero waits
        inactiveFor_ += dt;
        const bool reset = inactiveFor_ > kResetSeconds && !held_.reset;
        if (reset) inactiveFor_ = 0;
        swingUntil_ = -1;
        Publish(feed, 0, 0, {.reset = reset});
        return;
    }
    inactiveFor_ = 0;
    if (options_.drive)
        Drive(body, now, feed);
    else
        Walk(body, now, feed);
}

void AutoplayBot::Publish(engine::InputFeed& feed, float x, float y, Buttons buttons) {
    feed.SetAxis("Horizontal", x);
    feed.SetAxis("Vertical", y);
    feed.SetAxis("Mouse X", buttons.look);
    auto button = [&feed](const char* name, bool want, bool& held) {
        if (want == held) return;
        held = want;
        want ? feed.PressButton(name) : feed.ReleaseButton(name);
    };
    button("Sprint", buttons.sprint, held_.sprint);
    button("Jump", buttons.jump, held_.jump);
    button("Reset", buttons.reset, held_.reset);
    button("Swing", buttons.swing, held_.swing);
}

// ---- on foot ----

bool AutoplayBot::Plan(Vec3 from) {
    engine::NavMeshHit start;
    if (!engine::NavMesh::SamplePosition(from, 3.f, kFootMask, start)) return false;
    engine::NavMeshPath path;
    if (!engine::NavMesh::CalculatePath(start.position, goal_, kFootMask, path) ||
        path.status != engine::NavMeshPathStatus::PathComplete || path.corners.empty())
        return false;
    corners_ = std::move(path.corners);
    corner_ = 0;
    return true;
}

bool AutoplayBot::PickGoal(Vec3 from) {
    hasGoal_ = false;
    for (int i = 0; i < kGoalTries; ++i) {
        const float angle = random_.Range(0.f, 6.2831853f);
        const float distance = random_.Range(kGoalMin, kGoalMax);
        const Vec3 p = from + Vec3{std::cos(angle) * distance, 0.f, std::sin(angle) * distance};
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(p, 8.f, kFootMask, hit)) continue;
        goal_ = hit.position;
        if (!Plan(from)) continue;
        hasGoal_ = true;
        sprintThisGoal_ = random_.Coin();
        return true;
    }
    return false;
}

float AutoplayBot::RemainingPath(Vec3 from) const {
    if (corner_ >= corners_.size()) return Flat(goal_ - from);
    float d = Flat(corners_[corner_] - from);
    for (size_t i = corner_ + 1; i < corners_.size(); ++i) d += Flat(corners_[i] - corners_[i - 1]);
    return d;
}

void AutoplayBot::Walk(const Body& body, float now, engine::InputFeed& feed) {
    const float dt = engine::Time::deltaTime();
    const Vec3 at = body.position;
    if (hasGoal_ && Flat(goal_ - at) < kGoalReached && std::abs(goal_.y - at.y) < 2.5f) {
        ++watchdog_.figures().goals;
        hasGoal_ = false;
    }
    if (!hasGoal_) {
        if (!PickGoal(at)) {
            swingUntil_ = -1;
            Publish(feed, 0, 0);
            return;
        }
        watchdog_.NewGoal(now);
        planAt_ = now;
    }
    if (now - planAt_ >= kReplanSeconds) {
        planAt_ = now;
        Plan(at);  // keeps the old corners when no path comes out
    }
    while (corner_ + 1 < corners_.size() && Flat(corners_[corner_] - at) < kCornerReached) ++corner_;
    if (watchdog_.Progress(RemainingPath(at), now)) {
        hasGoal_ = false;
        swingUntil_ = -1;
        Publish(feed, 0, 0);
        return;
    }
    const Vec3 next = corner_ < corners_.size() ? corners_[corner_] : goal_;
    const Vec3 dir = FlatDir(next - at);

    // Camera-relative stick, as the player's thumb would push it.
    Vec3 camForward = body.forward, camRight{camForward.z, 0.f, -camForward.x};
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        camForward = FlatDir(camera->transform().forward());
        camRight = FlatDir(camera->transform().right());
    }
    float x = Vec3::Dot(dir, camRight), y = Vec3::Dot(dir, camForward);
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;

    const float leg = Flat(next - at);
    if (HoldSwing(body, now, y, leg)) {  // in the air on the rope: no jump, no sprint
        stillFor_ = 0;
        jumpFrames_ = 0;
        Publish(feed, x, y, {.swing = true});
        return;
    }
    const float speed = Flat(body.velocity);
    stillFor_ = speed < kStillSpeed ? stillFor_ + dt : 0.f;
    const bool stepUp = next.y - at.y > kStepUp && leg < 3.f;
    if (jumpFrames_ == 0 && (stillFor_ > kStillSeconds || stepUp)) {
        jumpFrames_ = kJumpFrames;
        stillFor_ = 0;
    }
    const bool jump = jumpFrames_ > 0;
    if (jumpFrames_ > 0) --jumpFrames_;
    const bool sprint = sprintThisGoal_ && y > 0.9f && leg > kSprintLeg;
    Publish(feed, x, y, {.sprint = sprint, .jump = jump, .look = SwingLook(now, dir, camForward, y, leg)});
}

bool AutoplayBot::RopeDrawn() const {
    const engine::GameObject* hero = hero_.get();
    const auto* swing = hero ? hero->GetComponent<Game::Character::Swing>() : nullptr;
    return swing && swing->joint.get();
}

float AutoplayBot::SwingLook(float now, Vec3 dir, Vec3 camForward, float stickForward, float legLength) const {
    if (swingUntil_ >= 0 || now < nextSwingAt_ || legLength < kSwingLeg || stickForward >= kSwingStick) return 0.f;
    const PlayerCamera* camera = PlayerCamera::Instance();
    if (!camera || camera->xSpeed <= 0.f) return 0.f;
    // Signed yaw from the camera's heading to the leg's, in degrees (positive turns right).
    const float cross = camForward.z * dir.x - camForward.x * dir.z;
    const float yaw = std::atan2(cross, Vec3::Dot(camForward, dir)) * 57.29578f;
    const float look = yaw * kSwingLookShare / (camera->xSpeed * 0.02f);  // the camera turns xSpeed * 0.02 degrees a unit
    return std::isfinite(look) ? std::clamp(look, -kSwingLookMax, kSwingLookMax) : 0.f;
}

bool AutoplayBot::HoldSwing(const Body& body, float now, float stickForward, float legLength) {
    if (swingUntil_ >= now) {  // held
        if (!swingCounted_ && RopeDrawn()) {
            ++watchdog_.figures().swings;
            swingCounted_ = true;
        }
        // The release's burst carries the hero on for about a second.
        if (legLength > kSwingLetGo + Flat(body.velocity) * kSwingCarry) return true;
    }
    if (swingUntil_ >= 0) {  // let go this frame
        swingUntil_ = -1;
        nextSwingAt_ = now + random_.Range(kSwingGapMin, kSwingGapMax);
        return false;
    }
    const bool grounded = std::abs(body.velocity.y) < kSwingGrounded && jumpFrames_ == 0;
    if (now < nextSwingAt_ || !grounded || stickForward < kSwingStick || legLength < kSwingLeg ||
        RopeDrawn())
        return false;
    const engine::GameObject* hero = hero_.get();
    if (hero && hero->GetComponent<Game::Character::Swing>() == nullptr) return false;  // no rope on this hero
    // Standing on walkable ground: not in the water, not on a wall.
    engine::NavMeshHit ground;
    if (!engine::NavMesh::SamplePosition(body.position, 1.f, kFootMask, ground) ||
        std::abs(ground.position.y - body.position.y) > kSwingGroundGap)
        return false;
    swingUntil_ = now + random_.Range(kSwingHoldMin, kSwingHoldMax);
    swingCounted_ = false;
    return true;
}

// ---- driving ----

void AutoplayBot::PickNearestNode(Vec3 from, Vec3 forward) {
    to_ = -1;
    from_ = -1;
    float best = 1e30f;
    for (size_t i = 0; i < road_->nodes.size(); ++i) {
        const Vec3 d = road_->nodes[i] - from;
        if (Flat(d) < kNodeReached) continue;
        // Ahead counts full, behind twice as far.
        const float score = Flat(d) * (Vec3::Dot(FlatDir(d), FlatDir(forward)) > 0.f ? 1.f : 2.f);
        if (score < best) best = score, to_ = int(i);
    }
}

void AutoplayBot::NextNode() {
    const auto& links = road_->links[size_t(to_)];
    if (links.empty()) {
        std::swap(from_, to_);
        return;
    }
    std::vector<int> choices;
    for (const Road::Link& l : links)
        if (l.node != from_) choices.push_back(l.node);
    if (choices.empty()) choices.push_back(from_);
    from_ = to_;
    to_ = choices[size_t(random_.Next() % choices.size())];
}

// The node to reach, moved to the middle of the right-hand lane of the link
// the car drives along.
Vec3 AutoplayBot::LaneTarget() const {
    const Vec3 b = road_->nodes[size_t(to_)];
    if (from_ < 0) return b;
    float spacer = 0;
    for (const Road::Link& l : road_->links[size_t(from_)])
        if (l.node == to_) spacer = l.spacer;
    const Vec3 d = FlatDir(b - road_->nodes[size_t(from_)]);
    return b + Vec3{d.z, 0.f, -d.x} * (spacer + kLaneOffset);
}

void AutoplayBot::Drive(const Body& body, float now, engine::InputFeed& feed) {
    const float dt = engine::Time::deltaTime();
    if (!road_ || road_->nodes.empty()) return;
    if (to_ < 0) {
        PickNearestNode(body.position, body.forward);
        if (to_ < 0) return;
        watchdog_.NewGoal(now);
    }
    Vec3 target = LaneTarget();
    const Vec3 along = from_ >= 0 ? FlatDir(road_->nodes[size_t(to_)] - road_->nodes[size_t(from_)]) : Vec3{};
    const bool passed = from_ >= 0 && Vec3::Dot(target - body.position, along) < 0.f;
    if (Flat(target - body.position) < kNodeReached || passed) {
        ++watchdog_.figures().goals;
        NextNode();
        watchdog_.NewGoal(now);
        target = LaneTarget();
    }
    if (watchdog_.Progress(Flat(target - body.position), now)) {
        PickNearestNode(body.position, body.forward);
        return;
    }
    const Vec3 to = target - body.position;
    const Vec3 f = FlatDir(body.forward);
    const Vec3 right{f.z, 0.f, -f.x};
    const float angle = std::atan2(Vec3::Dot(to, right), Vec3::Dot(to, f)) * 57.29578f;
    float steer = std::clamp(angle / kFullSteer, -1.f, 1.f);
    const float speed = Vec3::Dot(body.velocity, f);
    const bool turning = std::abs(angle) > 20.f || Flat(to) < kSlowDownAt;
    float want = turning ? kTurnSpeed : kCruise;
    const float red = reverseFor_ > 0 ? -1.f : RedLightAhead(body);
    const float carGap = reverseFor_ > 0 ? -1.f : CarAhead(body);
    if (red >= 0.f) {
        const float room = red - kStopShort;
        want = std::min(want, room > 0.f ? std::sqrt(2.f * kBrakeRate * room) : 0.f);
        // Stopped at the line, or queued behind a car waiting before it.
        const bool queued = carGap >= 0.f && carGap < red;
        if (speed < kStoppedSpeed && (room < kNodeReached || queued)) {
            if (!waitingAtRed_) {
                ++watchdog_.figures().redStops;
                redWaitStart_ = now;
            }
            waitingAtRed_ = true;
        }
    } else {
        waitingAtRed_ = false;
    }
    if (ignoreCarAhead_ > 0.f) {
        ignoreCarAhead_ -= dt;
    } else if (const float gap = carGap; gap >= 0.f) {
        const float room = gap - kCarGap;
        want = std::min(want, room > 0.f ? std::sqrt(2.f * kBrakeRate * room) : 0.f);
        heldBehindCar_ = speed < kStoppedSpeed ? heldBehindCar_ + dt : 0.f;
        if (heldBehindCar_ > kMaxCarWait) {
            heldBehindCar_ = 0.f;
            ignoreCarAhead_ = kDriveOnFor;
        }
    } else {
        heldBehindCar_ = 0.f;
    }
    if (waitingAtRed_ && now - redWaitStart_ < kMaxRedWait) watchdog_.NewGoal(now);
    // Gentle on the throttle, firm on the brake: a stop planned at kBrakeRate
    // ends where it was planned, not a car's length into the box.
    float throttle = std::clamp((want - speed) * (want < speed ? 1.f : 0.25f), -1.f, 1.f);
    // Held at the line: braking while it still rolls forward, never backing off.
    if (want == 0.f && speed < kStoppedSpeed) throttle = speed > kCreepSpeed ? -1.f : 0.f;
    stillFor_ = std::abs(speed) < 1.f && throttle > 0.3f ? stillFor_ + dt : 0.f;
    if (stillFor_ > kStuckCarSeconds) {
        reverseFor_ = kReverseSeconds;
        stillFor_ = 0;
    }
    if (reverseFor_ > 0) {
        reverseFor_ -= dt;
        throttle = -1.f;
        steer = -steer;
    }
    if (!std::isfinite(steer) || !std::isfinite(throttle)) steer = throttle = 0;
    Publish(feed, steer, throttle);
}

float AutoplayBot::CarAhead(const Body& body) const {
    const Vec3 f = FlatDir(body.forward);
    if (f == Vec3{}) return -1.f;
    const uint32_t vehicles = 1u << content::Layer::kBigDynamic;
    const Vec3 nose = body.position + f * kCarNose + Vec3{0.f, kEyeHeight, 0.f};
    float nearest = -1.f;
    for (const engine::RaycastHit& hit : engine::Physics::SphereCastAll(nose, kCarSweepRadius, f, kCarLookAhead,
                                                                        vehicles, engine::QueryTriggers::Ignore)) {
        const engine::Rigidbody* other = hit.rigidbody.get();
        if (!other || other == body.rigidbody) continue;
        if (nearest < 0.f || hit.distance < nearest) nearest = hit.distance;
    }
    return nearest;
}

float AutoplayBot::RedLightAhead(const Body& body) {
    if (stopLayerMask_ == 0) {  // the layer is named once the city is up
        const int layer = engine::LayerMask::NameToLayer(Game::Traffic::TrafficLight::TrafficObstaclesLayerName);
        if (layer < 0 || layer >= 32) return -1.f;
        stopLayerMask_ = 1u << layer;
    }
    const Vec3 f = FlatDir(body.forward);
    if (f == Vec3{}) return -1.f;
    const Vec3 right{f.z, 0.f, -f.x};
    const Vec3 eye{body.position.x, city::kGroundY + kEyeHeight, body.position.z};
    float nearest = -1.f;
    // Only a red's boxes are switched on; each holds the traffic that drives
    // from it toward its light, at the crossing's middle.
    for (engine::Collider* box :
         engine::Physics::OverlapSphere(eye, kLightLookAhead, stopLayerMask_, engine::QueryTriggers::Collide)) {
        const engine::Transform& at = box->transform();
        const engine::Transform* crossing = at.parent();
        if (!crossing) continue;
        const Vec3 to = at.position() - eye;
        const float ahead = Vec3::Dot(to, f) - kStopBoxDepth / 2;
        if (ahead < 0.f || std::abs(Vec3::Dot(to, right)) > kLightLateral) continue;
        if (Vec3::Dot(FlatDir(crossing->position() - at.position()), f) < kLightFacing) continue;
        if (nearest < 0.f || ahead < nearest) nearest = ahead;
    }
    return nearest;
}

}  // namespace content::autoplay
