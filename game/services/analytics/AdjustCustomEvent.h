// Alternative revenue forwarders to the attribution service (nothing
// subscribes them): the direct value (micro-units / 1,000,000, double
// precision, the reported currency) as source "admob_sdk"; the mediation
// revenue in US dollars as source "applovin_max_sdk" with its network and
// ad format (the unit id is a secret and goes out masked).
#pragma once

#include <string>

#include "engine/core/objects/Component.h"

namespace engine {
struct AdPaidValue;
}

class AdjustCustomEvent : public engine::Behaviour {
public:
    static AdjustCustomEvent* Instance();

    void SendAdmobRevEvent(const std::string& sender, const engine::AdPaidValue& impressionData);
    void SendMaxRevEvent(const std::string& adUnitId, const engine::AdPaidValue& impressionData);

protected:
    void Awake() override;
    void OnDestroy() override;
};
