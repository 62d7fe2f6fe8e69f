// The player's consent answer applied to the services. The stored
// "PPAccepted" ("No" when missing) is applied at every start and again when
// the player answers: "Yes" opens the privacy gate and clears the analytics
// opt-out; "No" keeps the gate shut and sets the opt-out, so no analytics
// event leaves the process. Ads show either way; while the gate is shut they
// are requested non-personalised. Main thread.
#pragma once

#include <string>

class ConsentGate {
public:
    static void ApplyStored();
    static void Apply(const std::string& answer);
};
