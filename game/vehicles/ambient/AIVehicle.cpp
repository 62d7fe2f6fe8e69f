/*
 * Drives a car along a chain of nodes and around obstacles. Drive runs a fixed sequence per frame:
 * Sense casts the rays and may ask for a brake or a retreat, the retreat timers and the throttle
 * follow from that, the steering is blended, AIControl moves along the nodes and obeys the lights,
 * and the angle to the next node is stored. The steering therefore works with the angle of the
 * frame before. At a crossing RandomWay picks the exit. The outcome is left in AIAccel, AISteer
 * and AIBrake.
 */
#include "game/vehicles/ambient/AIVehicle.h"

#include <charconv>
#include <cmath>
#include <span>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/NodeTraffic.h"
#include "game/vehicles/ambient/WaysControlTraffic.h"

namespace {

constexpr float kRad2Deg = 57.29578f;
constexpr int kRayHits = 8;  // enough to look past the car's own colliders

// True when `obj` is `self` or lies under it.
bool IsOwn(const engine::GameObject& obj, const engine::GameObject& self) {
    for (const engine::Transform* t = &obj.transform(); t; t = t->parent())
        if (&t->gameObject() == &self) return true;
    return false;
}

// The driver of the car a hit belongs to, or null.
AIVehicle* DriverOf(const engine::RaycastHit& hit) {
    // A hit with a rigidbody is judged by that body's object alone; the parents are searched only
    // when there is none.
    if (engine::Rigidbody* body = hit.rigidbody.get()) return body->gameObject().GetComponent<AIVehicle>();
    if (engine::Collider* c = hit.collider.get()) return c->gameObject().GetComponentInParent<AIVehicle>();
    return nullptr;
}

}  // namespace

// Eases in and out: from 0 to 10 a t of 0.25 gives about 1.56 and 0.5 gives 5. t is not clamped
// here, and past 1 the curve turns back: at 1.5 the weight is 0 again.
float AIVehicle::SmoothBlend(float a, float b, float t) { return a + (b - a) * (3.f * t * t - 2.f * t * t * t); }

// The whole name has to be a number: "2" gives 2, while "2a" and an empty name give -1.
int AIVehicle::WayNumber(const std::string& name) {
    int value = 0;
    const char* end = name.data() + name.size();
    auto [ptr, ec] = std::from_chars(name.data(), end, value);
    if (ec != std::errc() || ptr != end || name.empty()) return -1;
    return value;
}

float AIVehicle::RearReach() const { return carLength + rayCastBackLentgh * rayCastLentgh; }

void AIVehicle::Start() {
    if (!isAutoCar) {
        if (AIContoller* m = AIContoller::manager.get()) player = m->player;
    }
    currentFwdSpeed = forwardSpeed;
    if (vehicleStatus == VehicleStatusTraffic::ChasePlayer) {
        oneWay = true;
        AIActive = false;
    } else if (vehicleStatus == VehicleStatusTraffic::AI) {
        AIActive = true;
        // Taken from the starting node because it decides how the sideways offset is drawn at the
        // first node; later RandomWay sets it at crossings.
        if (engine::Transform* c = currentNode.get())
            if (auto* node = c->gameObject().GetComponent<NodeTraffic>()) oneWay = node->mode == AmbientWords::kOnWay;
    } else {
        AIActive = false;
    }
}

void AIVehicle::Update() {
    if (AIActive) Drive(engine::Time::deltaTime());
}

void AIVehicle::Drive(float dt) {
    // 1.
    AIBrake = false;
    // Cleared per frame, so a stop lasts only while AIControl renews it. Other cars read this flag
    // in their Sense.
    trafficStop = false;
    currentFwdSpeed = forwardSpeed;
    raycastSteer = SmoothBlend(raycastSteer, 0.f, engine::Mathf::Clamp01(dt * 10.f));
    // 2, 3.
    Sense(dt);
    // 4. Backing out.
    if (RearGear) {
        // Backing out has stages. First the random wait runs down, then stopTimer climbs while the
        // car brakes and the throttle stays 0. Once it is full the throttle turns negative, at
        // half the forward rate: a speed of 50 gives 1 ahead and -0.5 back.
        if (waitingTime != 0.f) {
            waitingTime = engine::Mathf::MoveTowards(waitingTime, 0.f, dt);
        } else if (hitting) {
            // The exact comparison works because MoveTowards lands on its target and does not
            // overshoot.
            if (stopTimer != kBackOutTime) {
                stopTimer = engine::Mathf::MoveTowards(stopTimer, kBackOutTime, dt);
                AIBrake = true;
            }
            // A new hit restarts the clear time, so the car goes forward again only after
            // kClearTime without any.
            hittingTimer = 0.f;
        } else {
            hittingTimer = engine::Mathf::MoveTowards(hittingTimer, kClearTime, dt);
            if (hittingTimer == kClearTime) {
                // Zero also turns the steering below back to its forward sense.
                stopTimer = 0.f;
                RearGear = false;
            }
        }
    }
    // 5. Throttle.
    if (!AIBrake && !RearGear)
        AIAccel = currentFwdSpeed / 50.f;
    else
        AIAccel = stopTimer == kBackOutTime ? currentFwdSpeed / -100.f : 0.f;
    // 6. Steering.
    raycastSteer = SmoothBlend(raycastSteer, (RightHitDistance + LeftHitDistance) * 50.f, dt * 5.f);
    // While stopTimer is not 0 the wheels turn the other way, to swing the nose round in reverse:
    // an angle of 30 gives 0.5 forward and -0.75 backing.
    const float goal = stopTimer == 0.f ? targetAngle / 60.f : targetAngle / -40.f;
    AISteer = SmoothBlend(AISteer, goal, steerSpeed / 3.f);
    // 7.
    AIControl();
    // 8. A car without a next node keeps its last target.
    if (engine::Transform* next = nextNode.get()) {
        // In the car's own frame z is ahead and x sideways, so the angle follows directly. A node
        // at x 3, z 5 with a widthDistance of 2 gives atan2(5, 5), or 45 degrees, before
        // raycastSteer is added and the limit applied.
        relativeTarget = transform().InverseTransformPoint(next->position());
        targetAngle = engine::Mathf::Clamp(
            std::atan2(relativeTarget.x + widthDistance, relativeTarget.z) * kRad2Deg + raycastSteer, -kMaxTargetAngle,
            kMaxTargetAngle);
    }
}

void AIVehicle::Blocked() {
    // Several rays can report the same obstacle over many frames. RearGear is set after the first
    // report, so the horn sounds and the wait is drawn once per retreat.
    if (waitingTime == 0.f && !RearGear) {
        waitingTime = AmbientRandom().Range(0.5f, 1.f);
        ++hornsPlayed;
        if (engine::AudioSource* h = horn.get()) h->Play();
    }
    RearGear = true;
}

void AIVehicle::Sense(float /*dt*/) {
    LeftHitDistance = 0.f;
    RightHitDistance = 0.f;
    hitting = false;
    const engine::Transform* origin = raycastPoint.get();
    // Without a ray origin the car drives blind: the hit values were cleared above, so nothing
    // from an earlier frame lingers.
    if (!origin) return;
    const engine::Transform* target = player.get();
    std::array<engine::RaycastHit, kRayHits> hits;
    for (int i = 0; i < static_cast<int>(kRays.size()); ++i) {
        const Ray ray = kRays[static_cast<size_t>(i)];
        // The rays start side by side: i % 3 - 1 puts rays 0 and 3 at -1, rays 1 and 4 at 0, and
        // rays 2 and 5 at +1.
        const engine::Vec3 from = origin->TransformPoint({static_cast<float>(i % 3 - 1), 0.f, 0.f});
        engine::Vec3 dir;
        float reach;
        if (i == kRearRay) {
            dir = origin->TransformDirection(engine::Vec3::back());
            reach = RearReach();
        } else {
            dir = origin->TransformDirection({rayCastAngle * ray.a, 0.f, rayCastLentgh * ray.l}).normalized();
            reach = ray.l * rayCastLentgh;
        }
        const int n = engine::Physics::RaycastNonAlloc(from, dir, hits, reach, layerMask, engine::QueryTriggers::Ignore);
        const engine::RaycastHit* hit = nullptr;
        // A ray can meet the car's own parts, which are passed over; if it meets nothing else it
        // counts as clear.
        for (int k = 0; k < n && !hit; ++k) {
            const engine::Collider* c = hits[static_cast<size_t>(k)].collider.get();
            if (c && !IsOwn(c->gameObject(), gameObject())) hit = &hits[static_cast<size_t>(k)];
        }
        if (!hit) continue;
        hitting = true;
        const float d = hit->distance;
        // The two sides get opposite signs, so their sum steers away from the nearer obstacle: 4
        // on the left gives 6, 7 on the right gives -3, and the remaining 3 turns the car right.
        // Equal distances cancel out.
        if (i == 0 || i == 3 || i == 2 || i == 5) {
            if (i == 0 || i == 3)
                LeftHitDistance = 10.f - d;
            else
                RightHitDistance = d - 10.f;
            // Each side ray that hits takes another 5 off; Drive restores the full speed on the
            // next frame.
            if (vehicleSpeed > 10.f) currentFwdSpeed -= 5.f;
            if (d < kBlockedDistance) Blocked();
        } else if (i == 1) {
            if (target && engine::Vec3::Distance(target->position(), origin->position()) < kPlayerBrakeDistance)
                AIBrake = true;
            // An obstacle straight ahead has no side, so a fixed value pushes the car to the
            // right. It replaces what ray 0 found, and ray 3 may replace it in turn.
            LeftHitDistance = 5.f;
            if (d < ray.l * rayCastLentgh * 0.5f) Blocked();
        } else if (vehicleSpeed > 0.f) {
            // The rays not handled above only brake, and only while vehicleSpeed is positive.
            AIBrake = true;
        }
        // Behind a car held at a light this one copies its brake. The dot product is the cosine of
        // half the angle between the two, so above 0.5 means less than 120 degrees apart; the
        // absolute value is needed because a rotation and its negated quaternion are the same.
        if (AIVehicle* other = DriverOf(*hit); other && other != this && other->trafficStop &&
                                               std::abs(engine::Quat::Dot(transform().rotation(),
                                                                          other->transform().rotation())) > 0.5f)
            AIBrake = other->AIBrake;
    }
}

void AIVehicle::AIControl() {
    engine::Transform* next = nextNode.get();
    const engine::Transform* origin = raycastPoint.get();
    const engine::Vec3 at = origin ? origin->position() : transform().position();
    // The distance is measured from the ray origin if there is one, so that point, not the car's
    // centre, decides when a node is reached.
    if (next && next != currentNode.get() && engine::Vec3::Distance(next->position(), at) < nextNodeDistance)
        currentNode = nextNode;
    engine::Transform* current = currentNode.get();
    if (!current) return;
    if (current->gameObject().GetComponent<WaysControlTraffic>()) {
        // The exit is drawn once per crossing. Without the flag a new one would be picked on each
        // frame until the car left.
        if (!waysActive) {
            auto* cross = current->gameObject().GetComponent<WaysControlTraffic>();
            nextNode = engine::Ref<engine::Transform>(RandomWay(nextNode.get(), cross->ways));
            waysActive = true;
        }
        return;
    }
    NodeTraffic* node = current->gameObject().GetComponent<NodeTraffic>();
    nodeComponenet = engine::Ref<NodeTraffic>(node);
    if (!node) return;
    widthDistanceRefrash(node);
    if (AmbientWords::Opposite(node->nodeState, myStatue) && node->trafficMode != TrafficMode::Go) {
        trafficStop = true;
        // Drive has already worked out this frame's throttle, so the stop acts through the brake,
        // not through AIAccel.
        AIBrake = true;
        currentFwdSpeed = -1.f;
    }
    // Left follows the chain of nodes backwards and Right forwards. lastNode is kept so that
    // RandomWay can rule out the way the car came.
    if (wayMove == WayMove::Left) {
        lastNode = currentNode;
        nextNode = node->previousNode;
    } else if (wayMove == WayMove::Right) {
        lastNode = currentNode;
        // A chasing car keeps the next node it has.
        if (vehicleStatus != VehicleStatusTraffic::ChasePlayer) nextNode = node->nextNode;
    }
    // An ordinary node has been reached, so the next crossing may draw again.
    waysActive = false;
}

void AIVehicle::widthDistanceRefrash(NodeTraffic* node) {
    if (!node) return;
    const float w = node->widthDistance;
    if (oneWay) {
        // The offset is redrawn only when the width changes, so the car holds its line between
        // nodes of equal width.
        if (maxWidthDistance != w) {
            maxWidthDistance = w;
            widthDistance = AmbientRandom().Range(-w, w);
        }
    } else {
        minWidthDistance = kMinTwoWayOffset;
        if (maxWidthDistance != w) {
            // On a two-way road the offset is drawn between the two limits instead of to both
            // sides of the line.
            maxWidthDistance = engine::Mathf::Clamp(w, kMinTwoWayOffset, kMaxTwoWayOffset);
            widthDistance = AmbientRandom().Range(kMinTwoWayOffset, maxWidthDistance);
        }
    }
}

// Chooses an exit of the crossing at currentNode and takes over its direction and light state. The
// given node is returned unchanged when there is one way only, no crossing, or no usable exit.
engine::Transform* AIVehicle::RandomWay(engine::Transform* node, int maxWays) {
    engine::Transform* current = currentNode.get();
    WaysControlTraffic* cross = current ? current->gameObject().GetComponent<WaysControlTraffic>() : nullptr;
    waysControl = engine::Ref<WaysControlTraffic>(cross);
    engine::Transform* result = node;
    if (maxWays != 1 && cross) {
        std::vector<int> candidates;
        for (int r = 1; r <= maxWays && r <= 4; ++r) {
            engine::Transform* w = cross->Way(r);
            // Empty exits and the node the car came from are left out, so it does not turn round
            // in the crossing.
            if (w && w != lastNode.get()) candidates.push_back(r);
        }
        if (!candidates.empty()) {
            const int r = candidates[static_cast<size_t>(AmbientRandom().Range(0, static_cast<int>(candidates.size())))];
            randomWays = r;
            engine::Transform* w = cross->Way(r);
            oneWay = cross->WayMode(r) == 0;
            // The number in the exit's name gives the direction: "1" leads along nextNode, "2" and
            // up along previousNode. A name that is no number yields -1 and so counts as Right.
            wayMove = WayNumber(w->gameObject().name) >= 2 ? WayMove::Left : WayMove::Right;
            if (auto* wn = w->gameObject().GetComponent<NodeTraffic>()) myStatue = wn->nodeState;
            result = w;
        }
    }
    // Makes the stored width differ from the node's, for example 2.9 against 3, so that the
    // refresh below draws a new offset.
    maxWidthDistance -= 0.1f;
    if (engine::Transform* last = lastNode.get()) widthDistanceRefrash(last->gameObject().GetComponent<NodeTraffic>());
    return result;
}

void AIVehicle::OnTriggerStay(engine::Collider& other) {
    const engine::Rigidbody* body = other.attachedRigidbody();
    // The tag may sit on the collider's object or on that of its rigidbody, so both are tested.
    if (other.gameObject().CompareTag("Player") || (body && body->gameObject().CompareTag("Player"))) AIBrake = false;
}
