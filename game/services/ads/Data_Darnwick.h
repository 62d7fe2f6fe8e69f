// The rewarded-ad data object: the reward id the next rewarded ad pays, the
// selected sky, and the payout of a watched ad.
//
// A requester stores its id (1 to 31) in `currentAdId` and asks the ad layer
// for a rewarded ad; the layer binds the id into the request's ticket
// (AdsManager.h). A watched ad pays its ticket once, on the main thread:
// the dispatch below, by id, into the HUD, the shops, the result panels, the
// daily bonus, the wheel and the combat skills; a target missing from the
// current scene is skipped. Id 15 pays a pack, or, for a ticket of placement
// "level_unlock", the level selection's unlock of the ticket's level. Any
// other id pays nothing. After every payout the HUD's ad button is hidden and
// shown again exactly when the remote switch allows it.
//
// "Time scale 1" in a payout writes the plain value 1: a panel that still
// holds its pause request keeps the game paused.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"

struct RewardTicket;

class Data_Darnwick final : public engine::Behaviour {
public:
    static constexpr int32_t kCashReward = 1, kGemsReward = 3, kPackReward = 15, kSkillReward = 31;
    static constexpr int32_t kSkillChargesPerAd = 5;

    // The pending reward id of the next rewarded ad, set by the caller before
    // it asks for the ad (the ticket takes it; kept so readers see it).
    static inline int32_t currentAdId = 0;

    int32_t Sky = 0;  // the selected sky index

    // The live data object, or null.
    static Data_Darnwick* instance();

    // The ad layer's reward hand-over: pays the ticket of the last request
    // that started a show, once; without one nothing is paid.
    static void RewardedAdWatched();
    static void Pay(const RewardTicket& ticket);

    static void CoditionalLoggerLogs(const std::string& logs);
    static void CoditionalLoggerWarnings(const std::string& logs);
    static void CoditionalLoggerErrors(const std::string& logs);

protected:
    void Awake() override;
    void OnDestroy() override;
};
