/*
 * Runs a two-timer clock and turns its state into signals on the road nodes. Awake writes the
 * modes, Start caches each way's NodeTraffic, and then Tick advances the clock and
 * TrafficController copies the current phase onto the nodes. A wait timer at exactly kWaitTime
 * marks a go phase; any lower value means the roads are waiting.
 */
#include "game/vehicles/ambient/WaysControlTraffic.h"

#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/NodeTraffic.h"

int WaysControlTraffic::WayMode(int n) const {
    switch (n) {
        case 1: return way1Mode;
        case 2: return way2Mode;
        case 3: return way3Mode;
        case 4: return way4Mode;
        default: return 0;
    }
}

engine::Transform* WaysControlTraffic::Way(int n) const {
    if (n < 1 || n > 4) return nullptr;
    return way[static_cast<size_t>(n - 1)].get();
}

void WaysControlTraffic::Awake() {
    for (int n = 1; n <= ways && n <= 4; ++n) {
        engine::Transform* w = Way(n);
        if (!w) continue;
        if (auto* node = w->gameObject().GetComponent<NodeTraffic>())
            node->mode = std::string(WayMode(n) == 1 ? AmbientWords::kTwoWay : AmbientWords::kOnWay);
    }
}

void WaysControlTraffic::Start() {
    for (int n = 1; n <= 4; ++n) {
        engine::Transform* w = Way(n);
        waysConnected[static_cast<size_t>(n - 1)] =
            engine::Ref<NodeTraffic>(w ? w->gameObject().GetComponent<NodeTraffic>() : nullptr);
    }
    // Must be full before TrafficController runs, or the first phase would read as a wait.
    TrafficWaitTimer = kWaitTime;
    if (TCActive) {
        TrafficTimer = TrafficTime;
        TrafficController();
    }
}

void WaysControlTraffic::Update() { Tick(engine::Time::deltaTime()); }

void WaysControlTraffic::Tick(float dt) {
    if (!isAutoMove) {
        if (!TCActive) return;
        AIContoller* manager = AIContoller::manager.get();
        engine::Transform* player = manager ? manager->player.get() : nullptr;
        if (!player || engine::Vec3::Distance(player->position(), transform().position()) > kActiveDistance) return;
    }
    // MoveTowards stops exactly on 0, so the equality tests below hold. The wait starts counting
    // in the same tick in which the go time runs out.
    TrafficTimer = engine::Mathf::MoveTowards(TrafficTimer, 0.f, dt);
    if (TrafficTimer == 0.f) {
        TrafficWaitTimer = engine::Mathf::MoveTowards(TrafficWaitTimer, 0.f, dt);
        if (TrafficWaitTimer == 0.f) {
            TrafficTimer = TrafficTime;
            // With TrafficWays = 2 the numbers run 1, 2, 1 and so on.
            TrafficNumber = TrafficNumber < TrafficWays ? TrafficNumber + 1 : 1;
            TrafficWaitTimer = kWaitTime;
        }
    }
    TrafficController();
}

void WaysControlTraffic::TrafficController() {
    const size_t bits = trafficMode.size() < 4 ? trafficMode.size() : 4;
    for (size_t i = 0; i < trafficNumbers.size(); ++i) {
        for (size_t j = 0; j < bits; ++j) {
            // A mask of 5 has bits 0 and 2 set, so it lists way 1 and way 3.
            if (!(trafficNumbers[i] & (1 << j))) continue;
            NodeTraffic* node = waysConnected[j].get();
            if (!node) continue;
            // Exact comparison works because the timer is reset by assigning this same constant.
            if (TrafficWaitTimer != kWaitTime)
                node->trafficMode = TrafficMode::Wait;
            else
                node->trafficMode = static_cast<int>(i) == TrafficNumber - 1 ? TrafficMode::Go : TrafficMode::Stop;
            node->trafficNode = true;
        }
    }
}
