/*
 * Serves typed settings from layers: activated remote values first, then defaults, then an empty
 * static value. A fetch reads a JSON object from an address, a file or an asset and parks it, and
 * readers see it only once Activate has moved it into place. Callbacks arrive as main-thread
 * deliveries; those of Fetch and Activate carry a weak pointer to `alive_` and do nothing once
 * this object is gone.
 */
#include "engine/sdk/RemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/TextAssets.h"
#include "engine/time/Time.h"

namespace engine {

const char* FetchStatusName(FetchStatus s) {
    switch (s) {
        case FetchStatus::Success: return "Success";
        case FetchStatus::Failure: return "Failure";
        case FetchStatus::Pending: return "Pending";
        case FetchStatus::NoFetchYet: return "NoFetchYet";
    }
    return "?";
}

bool ConfigValue::BooleanValue() const {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    if (value.is_string()) {
        const auto& s = value.get_ref<const std::string&>();
        // Only these exact texts are true, so "TRUE" and "yes" read as false.
        return s == "true" || s == "1";
    }
    return false;
}

double ConfigValue::DoubleValue() const {
    if (value.is_number()) return value.get<double>();
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        try {
            // stod takes a leading number and ignores the rest, so "12abc" reads as 12. Text with
            // no number, or one out of range, throws and falls through to 0.
            return std::stod(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

int64_t ConfigValue::LongValue() const {
    // Whole numbers skip the double, which is exact only up to 2^53: 9007199254740993 would come
    // back as 9007199254740992. Other kinds go through DoubleValue, so the text "42" reads as 42.
    if (value.is_number_integer() || value.is_number_unsigned()) return NumberOr<int64_t>(value, 0, "remote configuration " + key);
    const double d = DoubleValue();
    if (std::optional<int64_t> n = NumberCast<int64_t>(d)) return *n;
    WarnNumberOutOfRange("remote configuration " + key, nlohmann::json(d), "0");
    return 0;
}

std::string ConfigValue::StringValue() const {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    // Other kinds come back as JSON text: true as "true", a list as "[1,2]".
    return value.dump();
}

RemoteConfig::RemoteConfig(SdkModule& sdk) : sdk_(sdk) {}

void RemoteConfig::Configure(const nlohmann::json& section) {
    if (section.is_object() && section.contains("latency") && section["latency"].is_number())
        latency_ = section["latency"].get<double>();
    if (section.is_object() && section.contains("asset") && section["asset"].is_string())
        asset_ = section["asset"].get<std::string>();
}

void RemoteConfig::SetDefaults(const nlohmann::json& defaults, std::function<void()> done) {
    if (defaults.is_object()) {
        // Merged key by key: a later call replaces the keys it names and keeps the rest. The
        // values are readable at once, before `done` runs.
        for (auto& [k, v] : defaults.items()) defaults_[k] = v;
    }
    sdk_.dispatcher().Deliver(CallbackThread::Main, 0.0, "remoteConfig.defaults", std::move(done));
}

void RemoteConfig::Fetch(double cacheAgeSeconds, std::function<void(FetchStatus)> done) {
    double now = Time::realtimeAsDouble();
    // Each outcome of a fetch ends here, so the status and values are stored just before `done`
    // hears of them. Null values mean that nothing new came.
    auto finishLater = [this, done](FetchStatus status, nlohmann::json values) {
        sdk_.dispatcher().Deliver(CallbackThread::Main, latency_, "remoteConfig.fetch",
                                  [this, status, values = std::move(values), done, alive = std::weak_ptr<int>(alive_)] {
                                      if (alive.expired()) return;
                                      Finish(status, values);
                                      if (done) done(status);
                                  });
    };
    // -1 in `lastSuccess_` means no success yet. With an age of 3600 and a success at 100 s, a
    // fetch at 200 s is answered from the cache, while one at 3700 s goes out because 3600 is not
    // below 3600.
    if (cacheAgeSeconds > 0 && lastSuccess_ >= 0 && now - lastSuccess_ < cacheAgeSeconds) {
        finishLater(FetchStatus::Success, nlohmann::json());
        return;
    }
    status_ = FetchStatus::Pending;
    std::string url = ServiceSettings().String("remoteConfig.url");
    if (!url.empty()) {
        Http::Get(
            url,
            [finishLater](const HttpResult& r) {
                // Parsing without exceptions turns broken JSON into a discarded value, which is
                // not an object and so ends as a Failure.
                auto doc = r.ok ? nlohmann::json::parse(r.body, nullptr, false) : nlohmann::json();
                if (!r.ok) Log::Warning("Remote configuration: fetch failed ({} {})", HttpErrorName(r.error), r.status);
                if (r.ok && !doc.is_object()) Log::Warning("Remote configuration: the answer is not a JSON object");
                finishLater(doc.is_object() ? FetchStatus::Success : FetchStatus::Failure, doc.is_object() ? doc : nlohmann::json());
            },
            {}, std::weak_ptr<const void>(alive_));
        return;
    }
    std::string text;
    // The file wins over the asset even when its content is unusable; that fetch fails and does
    // not go on to the asset.
    if (PersistentData::Exists(kFile)) {
        text = PersistentData::ReadText(kFile, 1u << 20);
    } else if (auto served = asset_.empty() ? std::nullopt : TextAssets::Load(asset_)) {
        text = std::move(*served);
    } else {
        finishLater(FetchStatus::Failure, nlohmann::json());
        return;
    }
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) Log::Warning("Remote configuration: {} is not a JSON object", kFile);
    finishLater(doc.is_object() ? FetchStatus::Success : FetchStatus::Failure, doc.is_object() ? doc : nlohmann::json());
}

void RemoteConfig::Finish(FetchStatus status, nlohmann::json values) {
    status_ = status;
    // A failure changes only the status, so values from an earlier fetch can still be activated.
    if (status != FetchStatus::Success) return;
    if (values.is_null()) return;  // a cached fetch reused: its age runs on
    // The age counts from the delivery, after the latency.
    lastSuccess_ = Time::realtimeAsDouble();
    fetched_ = std::move(values);
}

void RemoteConfig::Activate(std::function<void(bool)> done) {
    std::vector<std::string> changed;
    if (fetched_.is_object()) {
        for (auto& [k, v] : fetched_.items()) {
            // Compared before the move below, while both sets exist. With active {"a":1,"b":2} and
            // fetched {"a":1,"b":3}, only "b" is listed.
            if (!active_.contains(k) || active_[k] != v) changed.push_back(k);
        }
        // Replaces the whole set, so a key missing from the new values reads its default again.
        active_ = std::move(fetched_);
        // Back to null, so another Activate without a new fetch reports false.
        fetched_ = nlohmann::json();
    }
    sdk_.dispatcher().Deliver(CallbackThread::Main, 0.0, "remoteConfig.activate",
                              [this, changed, done, alive = std::weak_ptr<int>(alive_)] {
                                  if (alive.expired()) return;
                                  // The new values are already active here, so listeners can read
                                  // them, and they run before `done`.
                                  if (!changed.empty()) updated.Invoke(changed);
                                  if (done) done(!changed.empty());
                              });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {*it, ValueSource::Remote, key};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {*it, ValueSource::Default, key};
    // The null value reads as false, 0 or "" through the typed readers.
    return {nullptr, ValueSource::Static, key};
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::vector<std::string> keys;
    for (auto& [k, v] : defaults_.items()) keys.push_back(k);
    for (auto& [k, v] : active_.items()) {
        // Keys that have a default were added above, so each key is listed once.
        if (!defaults_.contains(k)) keys.push_back(k);
    }
    return keys;
}

}  // namespace engine
