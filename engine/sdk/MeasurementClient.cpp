/*
 * Queues measurement hits in memory and in a file, and sends them oldest first. The event and
 * screen calls build a parameter set and pass it to SendHit, which queues, saves and flushes.
 * Initialize has to come first, since hits sent earlier are dropped. With an address, a flush
 * sends the front hit and the reply handler flushes again, so one request runs at a time; without
 * one, the whole queue goes to the analytics log.
 */
#include "engine/sdk/MeasurementClient.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"

namespace engine {
namespace {

// Percent-encodes each byte that is not a letter, digit or one of - _ . ~ so that values cannot
// break the query. Bytes are unsigned to keep both table indexes within 0 to 15: a space (0x20)
// becomes "%20", and a two-byte UTF-8 character becomes two such groups.
std::string Escape(const std::string& s) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace

MeasurementClient::MeasurementClient(SdkModule& sdk) : sdk_(sdk) {
    url_ = ServiceSettings().String("measurement.url");
}

void MeasurementClient::Initialize(const Secret& propertyId, const std::string& clientId, const std::string& appName,
                                   const std::string& appVersion, const std::string& queueFile) {
    propertyId_ = propertyId;
    clientId_ = clientId;
    appName_ = appName;
    appVersion_ = appVersion;
    queueFile_ = PersistentData::IsSafeName(queueFile) ? queueFile : std::string();
    // An empty name asks for no queue file and gets no warning. In both cases the queue lives in
    // memory only.
    if (!queueFile.empty() && queueFile_.empty()) Log::Warning("Measurement: '{}' is not a plain file name; no offline queue", queueFile);
    initialized_ = true;
    // Needs `queueFile_` set, and replaces whatever is queued. The flush below then sends hits
    // left by an earlier run.
    Load();
    Log::Info("Measurement client ready (property {})", propertyId_);
    Flush();
}

void MeasurementClient::Load() {
    queue_.clear();
    if (queueFile_.empty()) return;
    std::istringstream in(PersistentData::ReadText(queueFile_, 8u << 20));
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object()) continue;  // a torn last line after a crash
        Params p;
        for (auto& [k, v] : j.items()) {
            if (v.is_string()) p[k] = v.get<std::string>();
        }
        queue_.push_back(std::move(p));
    }
    while (queue_.size() > maxQueued_) queue_.pop_front();
}

void MeasurementClient::Save() {
    if (queueFile_.empty()) return;
    std::string text;
    // The whole queue is rewritten each time. dump() escapes line breaks inside values, so one hit
    // stays on one line and Load can read line by line.
    for (const Params& p : queue_) text += nlohmann::json(p).dump() + "\n";
    if (!PersistentData::WriteText(queueFile_, text)) Log::Once("measurement-queue", "Measurement: the queue file cannot be written");
}

void MeasurementClient::SendHit(Params hit) {
    if (!initialized_ || disabled_) return;
    // Asked last, so a hit refused by the opt-out never reaches the gate.
    if (!sdk_.GatePass("measurement")) return;
    queue_.push_back(std::move(hit));
    while (queue_.size() > maxQueued_) queue_.pop_front();
    Save();
    Flush();
}

void MeasurementClient::SendEventHit(const std::string& category, const std::string& action, const std::string& label,
                                     long value) {
    Params p{{"t", "event"}, {"ec", category}, {"ea", action}};
    if (!label.empty()) p["el"] = label;
    if (value >= 0) p["ev"] = std::to_string(value);
    SendHit(std::move(p));
}

void MeasurementClient::SendAppScreenHit(const std::string& screenName, const Params& extra) {
    Params p = extra;
    // Set after copying `extra`, so these two keys win over the same keys in it.
    p["t"] = "screenview";
    p["cd"] = screenName;
    SendHit(std::move(p));
}

std::string MeasurementClient::Query(const Params& hit) const {
    // The client's own fields are added only here, over any of the same name. The queue file
    // therefore holds hits without them, and a hit from an earlier run goes out with the current
    // ids.
    Params all = hit;
    all["v"] = "1";
    all["tid"] = propertyId_.value;
    all["cid"] = clientId_;
    all["an"] = appName_;
    all["av"] = appVersion_;
    std::string q;
    for (const auto& [k, v] : all) q += (q.empty() ? "" : "&") + Escape(k) + "=" + Escape(v);
    return q;
}

void MeasurementClient::Flush() {
    if (sending_ || queue_.empty() || !initialized_) return;
    if (!Reachability::IsReachable()) return;
    if (url_.empty()) {
        while (!queue_.empty()) {
            nlohmann::json params(queue_.front());
            queue_.pop_front();
            sdk_.analytics().LogEvent(AnalyticsService::Measurement, "hit", params);
        }
        Save();
        return;
    }
    sending_ = true;
    std::string url = url_ + (url_.find('?') == std::string::npos ? "?" : "&") + Query(queue_.front());
    Http::Get(
        url,
        [this](const HttpResult& r) {
            // Cleared before anything else, or the Flush below would stop at its own check.
            sending_ = false;
            // The refused hit stays in front. No retry is timed: the next hit or Flush call tries
            // again.
            if (!r.ok) {
                Log::Once("measurement-send", "Measurement: a hit was not accepted ({}); the queue waits", HttpErrorName(r.error));
                return;
            }
            if (!queue_.empty()) queue_.pop_front();
            Save();
            Flush();
        },
        {}, std::weak_ptr<const void>(alive_));
}

}  // namespace engine
