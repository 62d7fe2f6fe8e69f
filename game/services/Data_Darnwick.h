// The rewarded-ad data object: the pending reward of the next rewarded ad and
// the selected sky. The payouts come with the ad layer.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

class Data_Darnwick final : public engine::Behaviour {
public:
    // The pending reward id of the next rewarded ad, set by the caller before
    // it asks for the ad.
    static inline int32_t currentAdId = 0;

    int32_t Sky = 0;  // the selected sky index

    // The live data object, or null.
    static Data_Darnwick* instance();

protected:
    void Awake() override;
    void OnDestroy() override;
};
