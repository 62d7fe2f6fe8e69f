/*
 * Creates the SDK services on demand and drives them from the frame loop. Each accessor fills its
 * own slot on first use, in most cases followed by a Configure call with that service's settings
 * section. OnFrameBegin bumps the heartbeat, advances the dispatcher's clock and now and then
 * flushes queued measurement hits. The privacy gate's state and drop counts also live here, and
 * the static PrivacyGate functions forward to the running engine's module.
 */
#include "engine/sdk/SdkModule.h"

#include "engine/core/loop/Engine.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/CrashLog.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/Watchdog.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr double kMeasurementRetryPeriod = 30.0;  // s of real time between tries to send queued hits

// Later calls ignore the arguments and return the existing object. The null check takes no lock,
// so first uses of one slot must not overlap on different threads.
template <class T, class... A>
T& Make(std::unique_ptr<T>& slot, A&&... args) {
    if (!slot) slot = std::make_unique<T>(std::forward<A>(args)...);
    return *slot;
}

// Made on first use and configured from its section of "sdk-standins.json".
template <class T, class... A>
T& Configured(std::unique_ptr<T>& slot, const char* section, A&&... args) {
    if (!slot) {
        slot = std::make_unique<T>(std::forward<A>(args)...);
        slot->Configure(StandInSettings().Value(section));
    }
    return *slot;
}

// The sum wraps to 32 bits. The salt keeps the two ad networks apart under one engine seed: seed 1
// gives 2654435762 for salt 1 and 2654435763 for salt 2.
uint32_t NetworkSeed(uint32_t salt) { return Engine::Current().options().seed * 2654435761u + salt; }

}  // namespace

SdkModule::SdkModule() {
    Engine& e = Engine::Current();
    dispatcher_ = std::make_unique<SdkDispatcher>(e.mainThreadQueue());
    // Starts the dispatcher at the current real time. With the clock at 12, a delay of 2 queued
    // before the first frame is due at 14; counted from 0 it would be due at once.
    dispatcher_->Advance(e.time().realtime);
    pausedSub_ = e.applicationPaused.Subscribe([this](bool paused) { paused_ = paused; });
    exceptionSub_ = e.exceptionLogged.Subscribe([this](const std::string& text) { crashLog().Record(text); });
    // Plain http to loopback is for local test servers; the setting only ever turns it on.
    if (ServiceSettings().Bool("network.allowLoopbackHttp")) Http::SetAllowLoopbackHttp(true);
}

SdkModule::~SdkModule() {
    watchdog_.reset();    // its thread reads the heartbeat
    // dispatcher_ is declared before the services, so without this reset it would be destroyed
    // after them, while its worker might still be calling into them.
    dispatcher_.reset();  // no callback runs after this
}

SdkModule& SdkModule::Get() { return Engine::Current().RequireModule<SdkModule>(); }

void SdkModule::OnFrameBegin() {
    ++heartbeat_;
    double now = Time::realtimeAsDouble();
    dispatcher_->Advance(now);
    // Tests the pointer rather than calling measurement(), which would create the client. The next
    // try is set before the flush, so hits that stay queued after a try at 12 s wait until 42 s.
    if (measurement_ && measurement_->queued() > 0 && now >= nextMeasurementTry_) {
        nextMeasurementTry_ = now + kMeasurementRetryPeriod;
        measurement_->Flush();
    }
}

bool SdkModule::GatePass(const std::string& service) {
    // The gate starts closed. The flag is atomic, so passing an open gate takes no lock; only a
    // drop needs the mutex.
    if (gateOpen_.load()) return true;
    std::lock_guard lock(dropMutex_);
    ++drops_[service];
    return false;
}

int SdkModule::Dropped(const std::string& service) const {
    std::lock_guard lock(dropMutex_);
    // Uses find because operator[] would add an entry for a service that has dropped nothing.
    auto it = drops_.find(service);
    return it == drops_.end() ? 0 : it->second;
}

int SdkModule::DroppedTotal() const {
    std::lock_guard lock(dropMutex_);
    int n = 0;
    for (auto& [k, v] : drops_) n += v;
    return n;
}

AdNetwork& SdkModule::direct() { return Configured(direct_, "ads.direct", *this, "direct", NetworkSeed(1)); }

AdNetwork& SdkModule::mediation() {
    return Configured(mediation_, "ads.mediation", *this, "mediation", NetworkSeed(2));
}

Consent& SdkModule::consent() { return Configured(consent_, "consent", *this); }

Analytics& SdkModule::analytics() { return Configured(analytics_, "analytics", *this); }

MeasurementClient& SdkModule::measurement() {
    if (!measurement_) {
        Make(measurement_, *this);
        nlohmann::json cap = StandInSettings().Value("measurement.maxQueuedHits");
        // Only an unsigned integer is taken; a parsed -5 or 2.5, or a value of another type,
        // leaves the client's limit as it was.
        if (cap.is_number_unsigned()) measurement_->SetMaxQueuedHits(cap.get<size_t>());
    }
    return *measurement_;
}

RemoteConfig& SdkModule::remoteConfig() { return Configured(remoteConfig_, "remoteConfig", *this); }

Push& SdkModule::push() { return Make(push_, *this); }
CrashLog& SdkModule::crashLog() { return Make(crashLog_); }

Review& SdkModule::review() { return Configured(review_, "review", *this); }

NotificationPermission& SdkModule::notifications() { return Configured(notifications_, "notifications", *this); }

InGameAd& SdkModule::inGameAd() { return Make(inGameAd_); }
Watchdog& SdkModule::watchdog() { return Make(watchdog_, *this); }

bool PrivacyGate::IsOpen() { return SdkModule::Get().gateOpen(); }
void PrivacyGate::SetOpen(bool open) { SdkModule::Get().SetGateOpen(open); }
bool PrivacyGate::Pass(const std::string& service) { return SdkModule::Get().GatePass(service); }
int PrivacyGate::Dropped(const std::string& service) { return SdkModule::Get().Dropped(service); }
int PrivacyGate::DroppedTotal() { return SdkModule::Get().DroppedTotal(); }

}  // namespace engine
