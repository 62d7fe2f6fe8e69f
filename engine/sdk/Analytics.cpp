/*
 * Records analytics calls as JSON and simulates the answers of the services behind them. The
 * logging methods shape their arguments into one object and meet in Write, which checks the
 * privacy gate, stamps the time and service, and stores the record in memory and on disk.
 * Dependency checks and remote values travel through the dispatcher instead, arriving on the main
 * thread after a shared latency.
 */
#include "engine/sdk/Analytics.h"

#include "engine/core/Log.h"
#include "engine/sdk/CrashLog.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "engine/time/WallClock.h"

namespace engine {

// These words also serve as the keys under "dependencies", the service names given to the gate and
// the "service" field of the log, so changing one affects all three.
const char* AnalyticsServiceName(AnalyticsService s) {
    switch (s) {
        case AnalyticsService::Main: return "main";
        case AnalyticsService::Second: return "second";
        case AnalyticsService::GameAnalytics: return "gameanalytics";
        case AnalyticsService::Attribution: return "attribution";
        case AnalyticsService::Engine: return "engine";
        case AnalyticsService::Measurement: return "measurement";
    }
    return "?";
}

Analytics::Analytics(SdkModule& sdk) : sdk_(sdk) {}

// Absent keys and values of the wrong type leave the current setting alone; a negative
// maxFileBytes, for example, is ignored.
void Analytics::Configure(const nlohmann::json& section) {
    if (!section.is_object()) return;
    if (auto it = section.find("maxFileBytes"); it != section.end() && it->is_number_unsigned())
        maxFileBytes_ = it->get<size_t>();
    if (auto it = section.find("checkLatency"); it != section.end() && it->is_number()) checkLatency_ = it->get<double>();
    if (auto it = section.find("gameAnalyticsRemote"); it != section.end() && it->is_object()) remoteValues_ = *it;
    if (auto it = section.find("dependencies"); it != section.end() && it->is_object()) {
        // The bound matches the enum values 0 to 5 and the size of status_; a new service needs
        // all of them extended.
        for (int i = 0; i < 6; ++i) {
            auto s = static_cast<AnalyticsService>(i);
            if (auto d = it->find(AnalyticsServiceName(s)); d != it->end() && d->is_string()) {
                // The comparison is exact, so "available" in lower case counts as
                // UnavailableOther.
                status_[i] = d->get<std::string>() == "Available" ? DependencyStatus::Available
                                                                  : DependencyStatus::UnavailableOther;
            }
        }
    }
}

void Analytics::SetDependencyStatus(AnalyticsService s, DependencyStatus status) {
    std::lock_guard lock(mutex_);
    status_[static_cast<int>(s)] = status;
}

void Analytics::CheckDependencies(AnalyticsService s, std::function<void(DependencyStatus)> cb) {
    DependencyStatus status;
    {
        std::lock_guard lock(mutex_);
        // Taken at the time of the call: a status set during the latency does not change an answer
        // already queued.
        status = status_[static_cast<int>(s)];
    }
    sdk_.dispatcher().Deliver(CallbackThread::Main, checkLatency_, std::string(AnalyticsServiceName(s)) + ".dependencies",
                              [status, cb = std::move(cb)] {
                                  if (cb) cb(status);
                              });
}

void Analytics::Write(AnalyticsService s, nlohmann::json line) {
    const char* service = AnalyticsServiceName(s);
    if (!sdk_.GatePass(service)) return;
    line["t"] = WallClock::ToIso8601(WallClock::UtcNow());
    line["service"] = service;
    // A fixed member order, so the lines read the same everywhere.
    nlohmann::ordered_json ordered;
    // Plain nlohmann::json sorts its keys by name, which would put "event" first and "t" last. A
    // new field must be listed here to reach the file.
    for (const char* key : {"t", "service", "event", "params", "body"}) {
        if (line.contains(key)) ordered[key] = line[key];
    }
    // Invalid UTF-8 is replaced instead of throwing. Line breaks inside strings are escaped, so a
    // record stays on one line.
    std::string text = ordered.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // One lock covers both stores, so the sink and the file keep the same order across threads.
    // The sink gets the record even when the file write fails.
    std::lock_guard lock(mutex_);
    sink_.push_back(line);
    if (!AppendCapped(kFile, kRotatedFile, text, maxFileBytes_))
        Log::Once("analytics-write", "The analytics log could not be written in {}", PersistentData::Folder().string());
}

void Analytics::LogEvent(AnalyticsService s, const std::string& event, const nlohmann::json& params) {
    nlohmann::json line{{"event", event}};
    // Arrays, numbers and null are replaced by an empty object, so "params" has one type for
    // readers.
    line["params"] = params.is_object() ? params : nlohmann::json::object();
    Write(s, std::move(line));
}

void Analytics::LogBody(AnalyticsService s, const std::string& event, const std::string& body) {
    // The body stays a JSON string, not a nested object: {"a":1} appears in the file with its
    // quotes escaped.
    Write(s, nlohmann::json{{"event", event}, {"body", body}});
}

void Analytics::AdRevenue(AnalyticsService s, const nlohmann::json& record) { LogEvent(s, "ad_revenue", record); }

void Analytics::SetUserProperty(AnalyticsService s, const std::string& name, const std::string& value) {
    LogEvent(s, "user_property", {{"name", name}, {"value", value}});
}

void Analytics::StartGameAnalytics() {
    if (!remoteValues_.is_object()) return;
    sdk_.dispatcher().Deliver(CallbackThread::Main, checkLatency_, "gameanalytics.remoteValues", [this] {
        // Set before the event is raised, so handlers that ask for a value get the configured one
        // and not their fallback.
        remoteArrived_ = true;
        gameAnalyticsRemoteValuesUpdated.Invoke();
    });
}

std::string Analytics::GameAnalyticsRemoteValue(const std::string& key, const std::string& fallback) const {
    if (!remoteArrived_ || !remoteValues_.is_object()) return fallback;
    auto it = remoteValues_.find(key);
    if (it == remoteValues_.end()) return fallback;
    // Values that are not text come back as their JSON form, so true gives "true" and 5 gives "5".
    return it->is_string() ? it->get<std::string>() : it->dump();
}

std::vector<nlohmann::json> Analytics::sink() const {
    std::lock_guard lock(mutex_);
    return sink_;
}

void Analytics::ClearSink() {
    std::lock_guard lock(mutex_);
    sink_.clear();
}

}  // namespace engine
