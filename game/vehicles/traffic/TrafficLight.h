// A traffic-light group at a crossing. It switches groups of scene objects
// (lamps, and the invisible stop boxes on "TrafficPseudoObstacles" that the
// traffic drivers stop at) in the order red, yellow, green and back, driven
// only by the game clock: every light with the same timing shows the same
// phase without talking to the others, and a light with the opposite
// RedFirst shows the opposite phase, so crossing streets never both show
// green. The stash switches it with its sector; enabled again, it
// re-synchronises to the clock.
//
// Timing: when the object wakes the first and the last entry's ActiveTime are
// halved, so one walk over the entries (red, yellow, green, then back down)
// takes cycleTime and the end colours show their full time, half at the end
// of one walk and half at the start of the next.
//
// Rules:
// - LightAndObjects holds one entry per colour in colour order (index i has
//   colour value i). A light whose entries are out of that order, or whose
//   cycleTime is not above 0, is refused when it wakes: one error line, and
//   it never switches anything.
// - When rounding leaves the clock's phase past every running sum, the last
//   entry walked is the current one (with no time left).
// - At the end of a walk the end colour stays on for its entry's own time,
//   not for what was left of it: a light enabled during an end colour
//   would otherwise fall out of step with the lights that ran on.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace Game::Traffic {

enum class TrafficLightColor : int { None = -1, Red = 0, Yellow = 1, Green = 2 };

struct LightObjects {
    TrafficLightColor TrafficLight = TrafficLightColor::Red;
    float ActiveTime = 0.f;  // s
    std::vector<engine::Ref<engine::GameObject>> Objects;  // shown while this colour is on
};

class TrafficLight : public engine::Behaviour {
public:
    static constexpr const char* TrafficObstaclesLayerName = "TrafficPseudoObstacles";
    static inline bool IsDebug = false;

    bool RedFirst = false;
    std::vector<LightObjects> LightAndObjects;

    float lastSignalChangeTime = 0.f;  // game s
    TrafficLightColor currentTrafficLight = TrafficLightColor::Red;
    float currentSignalLength = 0.f;
    bool redPhase = true;
    float cycleTime = 0.f;

    // The current colour's objects off (unless None), the new one's on.
    void ActivateLight(TrafficLightColor color);
    // The first entry of `color`: its ActiveTime in signalLength and its objects
    // switched; false (signalLength 0, nothing changed) without one.
    bool SetLightObjectsStatus(TrafficLightColor color, bool activate, float& signalLength);
    void SetLightObjectsStatus(TrafficLightColor color, bool activate);
    // The colour on at phaseTime of a cycle, its time left and the phase.
    TrafficLightColor CalculateCurrentColor(float phaseTime, bool evenCycle, float& signalLength,
                                            bool& localRedPhase) const;
    void NextSignal();
    int CalculateNextLightIndex() const;

    // False for a light refused when it woke.
    bool Valid() const { return valid_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool valid_ = false;
};

}  // namespace Game::Traffic
