/*
 * Steps a light up and down its colour list by timer, and works out from the game clock where in
 * that walk it belongs whenever it is enabled. Awake must run first, since it halves the end times
 * and sums cycleTime, which the clock arithmetic divides by. From then on FixedUpdate compares the
 * clock with lastSignalChangeTime plus currentSignalLength, and NextSignal moves on through
 * ActivateLight. The direction is kept in redPhase: true walks up the indices, false walks down.
 */
#include "game/vehicles/traffic/TrafficLight.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace Game::Traffic {

void TrafficLight::Awake() {
    valid_ = !LightAndObjects.empty();
    for (size_t i = 0; i < LightAndObjects.size(); ++i)
        if (static_cast<int>(LightAndObjects[i].TrafficLight) != static_cast<int>(i)) valid_ = false;
    if (!LightAndObjects.empty()) {
        LightAndObjects.front().ActiveTime *= 0.5f;
        LightAndObjects.back().ActiveTime *= 0.5f;
        if (LightAndObjects.size() == 1) LightAndObjects.front().ActiveTime *= 2.f;  // one entry, halved once
    }
    cycleTime = 0.f;
    for (LightObjects& entry : LightAndObjects) {
        cycleTime += entry.ActiveTime;
        for (auto& obj : entry.Objects)
            if (obj) obj->SetActive(false);
    }
    // The negated comparison also refuses a NaN sum, which a plain "<= 0" test would let through
    // to the divisions in OnEnable.
    if (!(cycleTime > 0.f) || !std::isfinite(cycleTime)) valid_ = false;
    if (!valid_)
        engine::Log::Error("TrafficLight '{}': refused, its colours are not red, yellow, green in order or its "
                           "cycle time {} is not above 0",
                           gameObject().name, cycleTime);
}

void TrafficLight::OnEnable() {
    if (!valid_) return;
    const float t = engine::Time::time();
    const float cycles = std::floor(t / cycleTime);
    const float phaseTime = std::fmod(t, cycleTime);
    const bool evenCycle = std::fmod(cycles, 2.f) == 0.f;
    float signalLength = 0.f;
    const TrafficLightColor color = CalculateCurrentColor(phaseTime, evenCycle, signalLength, redPhase);
    ActivateLight(color);
    // ActivateLight has just set currentSignalLength to the entry's whole ActiveTime, so the
    // remaining time must be stored after it. With halved times 5, 2, 5 and t = 30, phaseTime is 6
    // in even cycle 2; walking up, yellow spans 5 to 7 and 1 s is left.
    currentSignalLength = signalLength;
}

void TrafficLight::FixedUpdate() {
    if (!valid_) return;
    if (engine::Time::time() >= lastSignalChangeTime + currentSignalLength) NextSignal();
}

TrafficLightColor TrafficLight::CalculateCurrentColor(float phaseTime, bool evenCycle, float& signalLength,
                                                      bool& localRedPhase) const {
    localRedPhase = RedFirst ? evenCycle : !evenCycle;
    signalLength = 0.f;
    if (LightAndObjects.empty()) return TrafficLightColor::None;
    const int n = static_cast<int>(LightAndObjects.size());
    float start = 0.f;
    int last = 0;
    for (int k = 0; k < n; ++k) {
        const int i = localRedPhase ? k : n - 1 - k;
        const LightObjects& entry = LightAndObjects[static_cast<size_t>(i)];
        last = i;
        // The strict comparison gives a phaseTime exactly on a boundary to the next entry, and
        // passes over entries of zero length.
        if (start + entry.ActiveTime > phaseTime) {
            signalLength = entry.ActiveTime - (phaseTime - start);
            return entry.TrafficLight;
        }
        start += entry.ActiveTime;
    }
    return LightAndObjects[static_cast<size_t>(last)].TrafficLight;
}

void TrafficLight::ActivateLight(TrafficLightColor color) {
    // The old colour goes off before the new one goes on, so activating the colour already shown
    // leaves its objects on.
    if (currentTrafficLight != TrafficLightColor::None) SetLightObjectsStatus(currentTrafficLight, false);
    SetLightObjectsStatus(color, true, currentSignalLength);
    currentTrafficLight = color;
    lastSignalChangeTime = engine::Time::time();
}

bool TrafficLight::SetLightObjectsStatus(TrafficLightColor color, bool activate, float& signalLength) {
    for (LightObjects& entry : LightAndObjects) {
        if (entry.TrafficLight != color) continue;
        signalLength = entry.ActiveTime;
        for (auto& obj : entry.Objects)
            if (obj) obj->SetActive(activate);
        return true;
    }
    signalLength = 0.f;
    return false;
}

void TrafficLight::SetLightObjectsStatus(TrafficLightColor color, bool activate) {
    float ignored = 0.f;
    SetLightObjectsStatus(color, activate, ignored);
}

int TrafficLight::CalculateNextLightIndex() const {
    return static_cast<int>(currentTrafficLight) + (redPhase ? 1 : -1);
}

void TrafficLight::NextSignal() {
    // Going up from green in a three-entry light gives index 3, so redPhase flips and green stays;
    // the following call gives 1, yellow.
    const int next = CalculateNextLightIndex();
    if (next >= 0 && next < static_cast<int>(LightAndObjects.size())) {
        ActivateLight(static_cast<TrafficLightColor>(next));
    } else {
        // The end colour stays on for its own (halved) time again, also after an
        // enable that started it with only its remaining time.
        redPhase = !redPhase;
        SetLightObjectsStatus(currentTrafficLight, true, currentSignalLength);
        lastSignalChangeTime = engine::Time::time();
    }
}

}  // namespace Game::Traffic
