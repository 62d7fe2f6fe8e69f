/*
 * Turns the consent answer into the state of the privacy gate and the analytics opt-out. The
 * stored answer goes through the same Apply as a fresh one, so both settings always change
 * together.
 */
#include "game/services/config/ConsentGate.h"

#include "engine/core/Log.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/flow/PrivacyPolicy.h"
#include "game/services/analytics/Analytics.h"

void ConsentGate::ApplyStored() {
    Apply(engine::StoredSettings::Current().GetString(PrivacyPolicy::kAcceptedKey, PrivacyPolicy::kNo));
}

void ConsentGate::Apply(const std::string& answer) {
    // Only an exact match with kYes accepts; any other text counts as a refusal.
    const bool accepted = answer == PrivacyPolicy::kYes;
    engine::PrivacyGate::SetOpen(accepted);
    // The flag records an opt-out, hence the negation.
    Analytics::setPlayerPref_disableAnalyticsByUserOptOut(!accepted);
    engine::Log::Info("Consent: {}", accepted ? "accepted, analytics on and ads personalised"
                                              : "not given, analytics off and ads non-personalised");
}
