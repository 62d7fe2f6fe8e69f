// The remote configuration that switches and paces the ad layer. Every start
// clears AdsManager::RemoteConfigFetched, registers the defaults (all but
// "anr", which reads as off when the configuration leaves it out), fetches
// afresh (cache age 0) and, only when the fetch succeeded, activates and
// applies, in order: the interstitial frequency, the format switches (the
// collapsible banner always off), the cut-scene variant, the watchdog
// starter's object, the repeating-ad period (truncated; the frequency takes
// its place when above 0, with the newer placements on), then
// RemoteConfigFetched, the priorities and the networks' start. The parts on
// the ads object are skipped without one. A failed fetch leaves the ad layer
// unconfigured for the run (rewarded ads still serve). Every continuation
// runs on the main thread.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class FirebaseRemoteConfiguration : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ANROptimizer;  // the watchdog starter's object

    // The registered defaults (no "anr").
    static nlohmann::json Defaults();

    void StartRemoteConfig();
    // Applies the active values (after a successful fetch and activation).
    void Apply();

private:
    void Fetch();
    void OnFetched();
};

// A switch in scene data that nothing reads.
class RemoteConfiguration : public engine::Behaviour {
public:
    bool AdsOn = true;
};
