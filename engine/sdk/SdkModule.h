// The SDK stand-ins of a running engine. Made on first use; it owns every
// stand-in service and the dispatcher their callbacks go through, bumps the
// not-responding watchdog's heartbeat in phase 1, records frame-loop
// exceptions in the crash log, and tells the watchdog when the app pauses.
// Its destructor stops the dispatcher and the watchdog before the services go,
// so no callback runs against a dead service.
//
// Every stand-in is configured from "sdk-standins.json" when it is made and
// can be scripted by tests afterwards. "network.allowLoopbackHttp" in
// "service-settings.json" turns on plain http to loopback (local test servers).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/Event.h"
#include "engine/sdk/SdkDispatcher.h"

namespace engine {

class AdNetwork;
class Consent;
class Analytics;
class MeasurementClient;
class RemoteConfig;
class Push;
class CrashLog;
class Review;
class NotificationPermission;
class InGameAd;
class Watchdog;

class SdkModule final : public EngineModule {
public:
    SdkModule();
    ~SdkModule() override;

    // The running engine's module (throws GameError without an engine).
    static SdkModule& Get();

    SdkDispatcher& dispatcher() { return *dispatcher_; }
    uint64_t heartbeat() const { return heartbeat_.load(); }
    bool paused() const { return paused_.load(); }

    AdNetwork& direct();
    AdNetwork& mediation();
    Consent& consent();
    Analytics& analytics();
    MeasurementClient& measurement();
    RemoteConfig& remoteConfig();
    Push& push();
    CrashLog& crashLog();
    Review& review();
    NotificationPermission& notifications();
    InGameAd& inGameAd();
    Watchdog& watchdog();

    // Manual play: shows a full-screen stand-in (an "AD: rewarded/shop" panel)
    // and calls `close` when the player closes it. Unset (headless, tests):
    // full-screen ads close by themselves after their show time.
    std::function<void(const std::string& text, std::function<void()> close)> presenter;

    // The privacy gate (PrivacyGate.h), any thread: true when open, else the
    // drop is counted.
    bool GatePass(const std::string& service);
    bool gateOpen() const { return gateOpen_.load(); }
    void SetGateOpen(bool open) { gateOpen_ = open; }
    int Dropped(const std::string& service) const;
    int DroppedTotal() const;

    void OnFrameBegin() override;

private:
    std::unique_ptr<SdkDispatcher> dispatcher_;
    std::atomic<uint64_t> heartbeat_{0};
    std::atomic<bool> paused_{false};
    double nextMeasurementTry_ = 0;
    std::atomic<bool> gateOpen_{false};
    mutable std::mutex dropMutex_;
    std::map<std::string, int> drops_;
    Subscription pausedSub_, exceptionSub_;
    std::unique_ptr<AdNetwork> direct_, mediation_;
    std::unique_ptr<Consent> consent_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<MeasurementClient> measurement_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    std::unique_ptr<Push> push_;
    std::unique_ptr<CrashLog> crashLog_;
    std::unique_ptr<Review> review_;
    std::unique_ptr<NotificationPermission> notifications_;
    std::unique_ptr<InGameAd> inGameAd_;
    std::unique_ptr<Watchdog> watchdog_;
};

}  // namespace engine
