// The measurement-protocol driver of the player analytics. So far its
// opt-out: the consent answer sets it; the rest of the driver comes with the
// player analytics.
#pragma once

class Analytics {
public:
    // The stored opt-out: 1 sends nothing, 0 sends.
    static constexpr const char* disableAnalyticsByUserOptOutPrefKey = "AnalyticsUserOptOut";

    // Sets the measurement client's disabled flag (when it was initialised),
    // stores the opt-out key (1 or 0) and saves.
    static void setPlayerPref_disableAnalyticsByUserOptOut(bool disabled);
};
