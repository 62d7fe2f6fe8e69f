// The second-layer car's driver: it follows a chain of path nodes at a
// lateral offset, senses with six rays from raycastPoint, brakes for an
// intersection's Stop and Wait, picks a random road at each intersection,
// sounds the horn and backs out when blocked. It writes AISteer, AIAccel and
// AIBrake every frame; the car (VehicleControlTraffic) reads them.
//
// Rules:
// - Every ray skips the car's own colliders (and triggers).
// - The rear ray looks from the nose back through the car's length and
//   rayCastBackLentgh x rayCastLentgh metres beyond its tail (carLength
//   comes from the template); as written once its reach came out negative
//   and a car never looked behind.
// - RandomWay draws among the intersection's set ways that differ from
//   lastNode; with none it keeps the node it was given (a redraw until one
//   differs once hung the frame).
// - A way node's name is read as a whole number (2 or more: along previous
//   nodes); a name that is not a number counts as Right.
// - A car with no next node keeps its last target angle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/vehicles/ambient/AmbientTypes.h"

class NodeTraffic;
class WaysControlTraffic;

class AIVehicle : public engine::Behaviour {
public:
    static constexpr float kPlayerBrakeDistance = 8.f;  // m from raycastPoint
    static constexpr float kMinTwoWayOffset = 3.f;      // m
    static constexpr float kMaxTwoWayOffset = 20.f;     // m
    static constexpr float kBlockedDistance = 0.5f;     // m: a side or front hit this near starts backing out
    static constexpr float kBackOutTime = 3.f;          // s of braking before reversing
    static constexpr float kClearTime = 1.f;            // s without hits that ends reversing
    static constexpr float kMaxTargetAngle = 65.f;      // degrees

    // One of the six rays: its angle factor and length factor.
    struct Ray {
        float a;
        float l;
    };
    static constexpr std::array<Ray, 6> kRays{{{-1, 7}, {0, 10}, {1, 7}, {-3, 6}, {0, 0}, {3, 6}}};
    static constexpr int kRearRay = 4;

    VehicleStatusTraffic vehicleStatus = VehicleStatusTraffic::Player;
    float forwardSpeed = 1.f;
    float steerSpeed = 1.f;
    float nextNodeDistance = 10.f;  // m
    float rayCastLentgh = 1.f;
    float rayCastBackLentgh = 1.f;
    float rayCastAngle = 1.f;
    float carLength = 4.2f;  // m from the nose to the tail (the rear ray's start of reach)
    engine::Ref<engine::Transform> raycastPoint;
    uint32_t layerMask = 0;
    bool AIActive = true;
    bool isAutoCar = false;
    bool trafficStop = false;
    engine::Ref<engine::Transform> currentNode, lastNode, nextNode;
    WayMove wayMove = WayMove::Center;
    std::string myStatue;
    float AIAccel = 0.f;
    float AISteer = 0.f;
    bool AIBrake = false;
    bool oneWay = false;
    float widthDistance = 0.f;
    float minWidthDistance = 0.f;
    float maxWidthDistance = 0.f;
    float vehicleSpeed = 0.f;
    engine::Ref<engine::AudioSource> horn;
    engine::Ref<engine::GameObject> headlight;
    float waitingTime = 0.f;
    float raycastSteer = 0.f;
    float currentFwdSpeed = 0.f;
    float stopTimer = 0.f;
    float targetAngle = 0.f;
    bool waysActive = false;
    bool RearGear = false;
    bool hitting = false;
    float hittingTimer = 0.f;
    float RightHitDistance = 0.f;
    float LeftHitDistance = 0.f;
    engine::Vec3 relativeTarget;
    engine::Ref<engine::Transform> player;
    engine::Ref<NodeTraffic> nodeComponenet;
    engine::Ref<WaysControlTraffic> waysControl;
    int randomWays = 0;
    // Copies of the car's gearbox while the status is Player.
    bool automaticGear = true, neutralGear = true;
    int currentGear = 0;
    float motorRPM = 0.f, powerShift = 0.f;
    int hornsPlayed = 0;  // how often the horn sounded (a horn pause began)

    // a + (b - a) x (3t^2 - 2t^3).
    static float SmoothBlend(float a, float b, float t);
    // The number a way name stands for; nullopt-like -1 when it is not a whole number.
    static int WayNumber(const std::string& name);
    // The rear ray's reach: from the nose through the car and beyond its tail.
    float RearReach() const;

    void AIControl();
    void widthDistanceRefrash(NodeTraffic* node);
    engine::Transform* RandomWay(engine::Transform* node, int maxWays);
    // One frame of the driver (steps 1-8) of `dt` seconds.
    void Drive(float dt);

protected:
    void Start() override;
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Blocked();
    void Sense(float dt);
};
