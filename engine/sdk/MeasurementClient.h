// The measurement-protocol client: hits (screen views and events) of the
// version-1 web protocol, queued and sent in order.
//
// A hit is a set of parameters ("t", "ec", "ea", "el", "ev", "cd", ...) plus
// the client's own (v=1, tid, cid, an, av). Hits wait in a queue file in the
// persistent folder, one JSON object per line, capped at
// "measurement.maxQueuedHits" (500; the oldest go first). The queue is sent
// while the device is reachable: with an address ("measurement.url" in
// "service-settings.json", loopback in tests) as GET requests one after
// another, each removed once answered 2xx and the rest kept for later when
// one fails; with no address (the default) into the analytics event log as
// service "measurement". While disabled (the player's opt-out) or while the
// privacy gate is closed nothing is queued (a closed gate counts the drop).
// Main thread.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace engine {

class SdkModule;

class MeasurementClient {
public:
    static constexpr size_t kDefaultMaxQueuedHits = 500;
    using Params = std::map<std::string, std::string>;

    explicit MeasurementClient(SdkModule& sdk);

    void Initialize(const Secret& propertyId, const std::string& clientId, const std::string& appName,
                    const std::string& appVersion, const std::string& queueFile);
    bool initialized() const { return initialized_; }
    bool analyticsDisabled() const { return disabled_; }
    void SetAnalyticsDisabled(bool disabled) { disabled_ = disabled; }

    // The label is left out when empty and the value when negative.
    void SendEventHit(const std::string& category, const std::string& action, const std::string& label = {},
                      long value = -1);
    void SendAppScreenHit(const std::string& screenName, const Params& extra = {});
    void SendHit(Params hit);

    // Sends what is queued (when reachable); called after every hit.
    void Flush();
    size_t queued() const { return queue_.size(); }
    void SetUrl(const std::string& url) { url_ = url; }
    void SetMaxQueuedHits(size_t n) { maxQueued_ = n; }
    void CloseOfflineCacheFile() { Save(); }

private:
    void Load();
    void Save();
    std::string Query(const Params& hit) const;

    SdkModule& sdk_;
    bool initialized_ = false;
    bool disabled_ = false;
    bool sending_ = false;
    Secret propertyId_;
    std::string clientId_, appName_, appVersion_, queueFile_;
    std::string url_;
    size_t maxQueued_ = kDefaultMaxQueuedHits;
    std::deque<Params> queue_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
