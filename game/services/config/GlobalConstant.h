// Values shared across the game's areas: the pack of the last rewarded pack
// request and the career switch of the A/B test.
#pragma once

#include <cstdint>

// The watch-N-ads packs; the enum name is the pack's placement and the
// prefix of its stored count ("Cash5000Count").
enum class RewardedType {
    Gems100 = 0,
    Gems200 = 1,
    Gems500 = 2,
    Gems1000 = 3,
    Cash1000 = 4,
    Cash5000 = 5,
    Cash10000 = 6,
    Cash20000 = 7,
    RewardShopOnly = 8,
};
const char* RewardedTypeName(RewardedType type);

class GlobalConstant {
public:
    static inline RewardedType RewardType = RewardedType::Gems100;  // the pack of the last pack request
    static inline int32_t CareerModeOff = 0;                         // nonzero: the career mode is off
};
