// The services' start-up component and the main analytics service's adapter.
//
// When it wakes (the first copy only; it lives across loads): the stored
// consent answer is applied (ConsentGate) and re-applied on every answer;
// the main service's dependency check starts. Only when the dependencies are
// available does the service initialise: user property "sign_up_method" =
// "Google", `firebaseInitialized`, the event "level_start", the connection
// event 2 s later, the remote configuration (FirebaseRemoteConfiguration on
// the same object) and the push events. Any other status: no events and no
// remote configuration this run (so no ads but rewarded ones).
//
// Events are named, without parameters, and dropped until the service has
// initialised. A push token's arrival is logged, never the token.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/sdk/Analytics.h"

class FirebaseRemoteConfiguration;

class firebasecall : public engine::Behaviour {
public:
    static constexpr float kConnectionEventDelay = 2.f;  // s after initialising

    // The first adapter that woke, or null (callers check).
    static firebasecall* Instance();
    // The configuration component on the same object, or null.
    static FirebaseRemoteConfiguration* remoteConfiguration();

    engine::DependencyStatus dependencyStatus = engine::DependencyStatus::UnavailableOther;
    bool firebaseInitialized = false;  // events are dropped until set

    void Event(const std::string& name);
    // "internetConnection1" when the network is reachable, else "internetConnection0".
    void SendInternetConnectionEvent();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnDependencies(engine::DependencyStatus status);
    void InitializeFirebase();
    engine::Routine ConnectionEventLater();

    engine::Ref<FirebaseRemoteConfiguration> configuration_;
    engine::Subscription consentAnswered_, token_, message_;
};
