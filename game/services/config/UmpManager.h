// The ad-consent form of the consent service. When it starts it asks for
// the consent information (no under-age tag, no debug geography; the test
// devices come from the setting "consent.testDeviceId", a secret, never
// logged); with no error and a form available it loads the form and shows
// it when consent is Required, once per launch: closing the form ends the
// flow (it is not loaded again, so the player is never trapped), and any
// error ends it silently without a retry.
#pragma once

#include "engine/core/objects/Component.h"

class UmpManager : public engine::Behaviour {
public:
    static constexpr const char* kTestDeviceSetting = "consent.testDeviceId";

    bool _consentForm = false;  // a form was loaded
    bool shownThisLaunch = false;

protected:
    void Start() override;

private:
    void LoadForm();
};
