// The remote-configuration stand-in: defaults, fetch, activate, typed reads.
//
// Fetch reads "remote-config.json" (a JSON object of key -> value) from the
// persistent folder, else the data asset "remoteConfig.asset" of
// "sdk-standins.json" names (the game's served configuration), or, when
// "remoteConfig.url" is set in
// "service-settings.json", GETs that address (loopback in tests). Neither, a
// failed request or a document that is not a JSON object: the fetch fails,
// lastFetchStatus() is Failure and the active values (and defaults) stay. A
// fetch younger than `cacheAgeSeconds` (0: always fetch) is reused. Fetched
// values become visible only after Activate, which raises `updated` with the
// keys that changed. Every continuation runs on the main thread after the
// configured latency ("remoteConfig.latency" in "sdk-standins.json").
// A key with no default and no value (like "anr") reads as false, 0 and "".
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"

namespace engine {

class SdkModule;

enum class FetchStatus { Success = 0, Failure = 1, Pending = 2, NoFetchYet = 3 };
const char* FetchStatusName(FetchStatus s);

enum class ValueSource { Static = 0, Default = 1, Remote = 2 };

// A number that does not fit LongValue's type (past int64, or not finite)
// reads as 0, with one warning naming the key.
struct ConfigValue {
    nlohmann::json value;
    ValueSource source = ValueSource::Static;
    std::string key;  // for the log
    bool BooleanValue() const;
    double DoubleValue() const;
    int64_t LongValue() const;
    std::string StringValue() const;
};

class RemoteConfig {
public:
    static constexpr const char* kFile = "remote-config.json";

    explicit RemoteConfig(SdkModule& sdk);
    void Configure(const nlohmann::json& section);

    void SetDefaults(const nlohmann::json& defaults, std::function<void()> done = {});
    void Fetch(double cacheAgeSeconds, std::function<void(FetchStatus)> done = {});
    // Makes the last fetched values active; `done(changed)`.
    void Activate(std::function<void(bool changed)> done = {});
    FetchStatus lastFetchStatus() const { return status_; }
    // The data asset served when the persistent folder has no file ("": none).
    void SetAsset(std::string name) { asset_ = std::move(name); }
    ConfigValue GetValue(const std::string& key) const;
    std::vector<std::string> Keys() const;

    // The keys that changed, after an Activate that changed something.
    Event<const std::vector<std::string>&> updated;

private:
    void Finish(FetchStatus status, nlohmann::json values);

    SdkModule& sdk_;
    double latency_ = 0.0;
    std::string asset_;
    FetchStatus status_ = FetchStatus::NoFetchYet;
    double lastSuccess_ = -1;  // realtime of the last successful fetch
    nlohmann::json defaults_ = nlohmann::json::object();
    nlohmann::json fetched_;  // null: nothing waiting for Activate
    nlohmann::json active_ = nlohmann::json::object();
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine
