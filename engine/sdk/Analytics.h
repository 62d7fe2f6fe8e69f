// The analytics stand-in: one recorder for the game's five analytics services
// (main, second, game-analytics, attribution, engine) and the measurement
// client's hits when it has no address.
//
// Each call is one JSON line {"t": ISO-8601 UTC, "service", "event", and
// "params" (an object) or "body" (the text as given)} appended to
// "analytics-events.jsonl" in the persistent folder, and kept in an in-memory
// sink for tests. The file is capped ("analytics.maxFileBytes" in
// "sdk-standins.json", 1 MB by default): a line that would pass the cap first
// moves the file to "analytics-events.1.jsonl" (replacing the older one).
// Nothing is recorded while the privacy gate is closed (each drop counted).
//
// Dependency checks answer per service with the configured status
// ("analytics.dependencies.<service>": "Available" or another word), on the
// main thread after the check's latency.
//
// The game-analytics service also hands out remote values (its A/B switches):
// StartGameAnalytics raises `gameAnalyticsRemoteValuesUpdated` on the main
// thread once the configured values ("analytics.gameAnalyticsRemote", an
// object of key -> text) have "arrived"; none configured: it never raises.
// Any thread, except the remote values (main thread).
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace engine {

class SdkModule;

enum class AnalyticsService { Main = 0, Second = 1, GameAnalytics = 2, Attribution = 3, Engine = 4, Measurement = 5 };
const char* AnalyticsServiceName(AnalyticsService s);  // "main", "second", "gameanalytics", "attribution", "engine", "measurement"

enum class DependencyStatus { Available = 0, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdating, UnavailableUpdaterequired, UnavailableOther };

class Analytics {
public:
    static constexpr const char* kFile = "analytics-events.jsonl";
    static constexpr const char* kRotatedFile = "analytics-events.1.jsonl";
    static constexpr size_t kDefaultMaxFileBytes = 1u << 20;

    explicit Analytics(SdkModule& sdk);
    void Configure(const nlohmann::json& section);

    void CheckDependencies(AnalyticsService s, std::function<void(DependencyStatus)> cb);
    void SetDependencyStatus(AnalyticsService s, DependencyStatus status);

    // A named event, with parameters (an object) or none.
    void LogEvent(AnalyticsService s, const std::string& event, const nlohmann::json& params = nlohmann::json::object());
    // An event whose body is a text (the second service's JSON-like bodies,
    // kept exactly as built).
    void LogBody(AnalyticsService s, const std::string& event, const std::string& body);
    // Ad revenue: recorded as the event "ad_revenue" with the record as params.
    void AdRevenue(AnalyticsService s, const nlohmann::json& record);
    void SetUserProperty(AnalyticsService s, const std::string& name, const std::string& value);

    void StartGameAnalytics();
    std::string GameAnalyticsRemoteValue(const std::string& key, const std::string& fallback) const;
    void SetGameAnalyticsRemoteValues(nlohmann::json values) { remoteValues_ = std::move(values); }
    Event<> gameAnalyticsRemoteValuesUpdated;

    std::vector<nlohmann::json> sink() const;
    void ClearSink();
    size_t maxFileBytes() const { return maxFileBytes_; }
    void SetMaxFileBytes(size_t bytes) { maxFileBytes_ = bytes; }

private:
    void Write(AnalyticsService s, nlohmann::json line);

    SdkModule& sdk_;
    mutable std::mutex mutex_;
    std::vector<nlohmann::json> sink_;
    size_t maxFileBytes_ = kDefaultMaxFileBytes;
    double checkLatency_ = 0.0;
    DependencyStatus status_[6] = {};
    nlohmann::json remoteValues_;  // null: none will arrive
    bool remoteArrived_ = false;
};

}  // namespace engine
