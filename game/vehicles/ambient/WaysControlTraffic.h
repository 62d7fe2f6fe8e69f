// A second-layer intersection: it sits on a node object the roads lead to
// and switches the signal of the road node of each connected way (way1 to
// way4) in timed phases. Phase TrafficNumber's roads go for TrafficTime s
// while every other listed road stops, then every listed road waits for
// kWaitTime s, then the next phase (1 after TrafficWays) goes.
//
// Rules:
// - Waking writes each set way's node mode: "TwoWay" for a way mode of 1,
//   else "OnWay". Paths copy their first node's mode when they start, so
//   such a mode lasts only where the way node is its path's first node.
// - The phases run only while TCActive and within kActiveDistance of the
//   layer manager's player, unless isAutoMove (then always); far away (or
//   without a manager or player) the intersection stands still.
// - A road listed in several phases ends with the value of the last phase
//   that lists it (each phase writes in turn).
// - trafficNumbers entries are bit masks: bit j stands for way j + 1; only
//   the first trafficMode.size() bits (4) are examined.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

class NodeTraffic;

class WaysControlTraffic : public engine::Behaviour {
public:
    static constexpr float kWaitTime = 3.f;          // s every listed road waits between phases
    static constexpr float kActiveDistance = 300.f;  // m from the player

    int ways = 1;
    bool TCActive = true;
    bool isAutoMove = false;
    int TrafficNumber = 1;
    std::vector<int> trafficNumbers{0, 0, 0};
    float TrafficTime = 10.f;  // s
    int TrafficWays = 2;
    std::array<engine::Ref<engine::Transform>, 4> way;  // way1 .. way4
    int way1Mode = 0, way2Mode = 0, way3Mode = 0, way4Mode = 1;
    std::vector<std::string> trafficMode{"Way1", "Way2", "Way3", "Way4"};
    float TrafficTimer = 0.f;
    float TrafficWaitTimer = kWaitTime;
    float stopDistance = 4.f;
    std::array<engine::Ref<NodeTraffic>, 4> waysConnected;

    // The mode of way n (1..4).
    int WayMode(int n) const;
    // Way n (1..4), or null.
    engine::Transform* Way(int n) const;

    void TrafficController();
    // One frame of the phase clock (what Update runs).
    void Tick(float dt);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};
