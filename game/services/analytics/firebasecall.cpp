/*
 * Brings up consent, the main analytics service, remote configuration and push logging in a fixed
 * order. Awake registers the single instance and starts the dependency check; its result reaches
 * OnDependencies, which alone leads on to InitializeFirebase. From then on Event passes names to
 * the service, and before that it drops them.
 */
#include "game/services/analytics/firebasecall.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/net/Reachability.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/SdkModule.h"
#include "game/foundation/flow/PrivacyPolicy.h"
#include "game/services/ads/AdHandOver.h"
#include "game/services/config/ConsentGate.h"
#include "game/services/config/FirebaseRemoteConfiguration.h"

namespace {
engine::Analytics& Service() { return engine::SdkModule::Get().analytics(); }
}  // namespace

firebasecall* firebasecall::Instance() { return engine::Instance<firebasecall>::TryGet(); }

// Null has two causes: no adapter has woken, or its object carries no configuration component.
FirebaseRemoteConfiguration* firebasecall::remoteConfiguration() {
    firebasecall* f = Instance();
    return f ? f->configuration_.get() : nullptr;
}

void firebasecall::Awake() {
    // A later copy leaves before it subscribes or starts a check, and its whole object goes, other
    // components included.
    if (firebasecall* first = Instance(); first && first != this) {
        Destroy(&gameObject());  // the first services object stays
        return;
    }
    engine::Instance<firebasecall>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
    // The stored answer is applied before the dependency check starts; the subscription then
    // covers answers given later in the run.
    ConsentGate::ApplyStored();
    consentAnswered_ = PrivacyPolicy::ConsentAnswered().Subscribe(
        this, [](const std::string& answer) { ConsentGate::Apply(answer); });
    // Must be set before the check below, because a good result leads to InitializeFirebase, which
    // starts the configuration through this reference.
    configuration_ = engine::Ref<FirebaseRemoteConfiguration>(GetComponent<FirebaseRemoteConfiguration>());
    Service().CheckDependencies(
        engine::AnalyticsService::Main,
        services::OnMainThread<firebasecall, engine::DependencyStatus>(
            this, std::function<void(firebasecall&, engine::DependencyStatus)>(
                      [](firebasecall& f, engine::DependencyStatus s) { f.OnDependencies(s); })));
}

void firebasecall::OnDestroy() { engine::Instance<firebasecall>::Clear(this); }

void firebasecall::OnDependencies(engine::DependencyStatus status) {
    dependencyStatus = status;
    if (status != engine::DependencyStatus::Available) {
        engine::Log::Warning("Main analytics: dependencies unavailable ({}): no events or remote configuration this run",
                             static_cast<int>(status));
        return;
    }
    InitializeFirebase();
}

void firebasecall::InitializeFirebase() {
    // Goes straight to the service, so it does not depend on the flag set next.
    Service().SetUserProperty(engine::AnalyticsService::Main, "sign_up_method", "Google");
    // Has to come before "level_start", which Event would otherwise drop.
    firebaseInitialized = true;
    Event("level_start");
    StartRoutine(ConnectionEventLater());
    if (FirebaseRemoteConfiguration* config = configuration_.get()) config->StartRemoteConfig();
    engine::Push& push = engine::SdkModule::Get().push();
    // The subscriptions are kept in members, so they last beyond this call.
    token_ = push.tokenReceived.Subscribe(this, [](const engine::Secret&) {
        engine::Log::Info("Received a registration token");  // never the token itself
    });
    message_ = push.messageReceived.Subscribe(this, [](const std::string& from, const std::string& id) {
        engine::Log::Info("Received a new message from: {}", engine::ForLog(from));
        engine::Log::Info("Message ID: {}", engine::ForLog(id));
    });
}

// Reachability is read after the wait, so the event describes the network at that moment and not
// at initialisation.
engine::Routine firebasecall::ConnectionEventLater() {
    co_await engine::Seconds(kConnectionEventDelay);
    SendInternetConnectionEvent();
}

void firebasecall::SendInternetConnectionEvent() {
    Event(std::string("internetConnection") + (engine::Reachability::IsReachable() ? "1" : "0"));
}

void firebasecall::Event(const std::string& name) {
    if (!firebaseInitialized) {
        engine::Log::Debug("Analytics event '{}' dropped: the service has not initialised", name);
        return;
    }
    Service().LogEvent(engine::AnalyticsService::Main, name);
}
