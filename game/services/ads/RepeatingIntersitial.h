// The repeating interstitial announced by a countdown. So far the restart
// the ad layer asks for whenever it shows a full-screen ad, recorded until
// the timed ads land.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class RepeatingIntersitial : public engine::Behaviour {
public:
    static RepeatingIntersitial* instance() { return engine::Instance<RepeatingIntersitial>::TryGet(); }

    // Stops the countdown; with true starts it again from the beginning.
    void StartShowingAd(bool status) { restarts.push_back(status); }
    std::vector<bool> restarts;

protected:
    void Awake() override { engine::Instance<RepeatingIntersitial>::Set(this); }
    void OnDestroy() override { engine::Instance<RepeatingIntersitial>::Clear(this); }
};
