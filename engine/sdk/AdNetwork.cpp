/*
 * Simulates an ad network by answering requests from per-format scripts instead of a server. Load
 * decides its outcome at once and reports it later through the dispatcher; a successful delivery
 * adds to a count of ready ads, which Show takes from before it queues the display, payment and
 * close callbacks. Banners bypass that count and live in their own map from creation to
 * destruction. Scripts, counts, banners and the request log share one mutex, which is released
 * before callbacks are queued or run, so a callback can call back into the network.
 */
#include "engine/sdk/AdNetwork.h"

#include "engine/core/Numbers.h"
#include "engine/sdk/SdkModule.h"

namespace engine {

const char* AdFormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
        case AdFormat::MediumRectangle: return "mrec";
        case AdFormat::CollapsibleBanner: return "collapsible";
        case AdFormat::AppOpen: return "appopen";
    }
    return "?";
}

namespace {

// The constructor and Configure walk this list, so a new format must be added here to receive its
// script and the "default" section.
constexpr AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded,          AdFormat::Banner,
                                 AdFormat::MediumRectangle, AdFormat::CollapsibleBanner, AdFormat::AppOpen};

// Overwrites just the fields whose key is present with a fitting type and leaves the others as
// they were. Configure relies on this to lay a format's section over the shared defaults.
void ApplyScript(AdFormatScript& s, const nlohmann::json& j) {
    if (!j.is_object()) return;
    auto num = [&](const char* key, auto& field) {
        if (auto it = j.find(key); it != j.end() && it->is_number())
            field = NumberOr<std::decay_t<decltype(field)>>(*it, field, Format("ad script {}", key));
    };
    num("fillRate", s.fillRate);
    num("loadLatency", s.loadLatency);
    num("noFillCode", s.noFillCode);
    num("displayFailCode", s.displayFailCode);
    num("showTime", s.showTime);
    num("paidMicros", s.paidMicros);
    num("paidUsd", s.paidUsd);
    if (auto it = j.find("displayFails"); it != j.end() && it->is_boolean()) s.displayFails = it->get<bool>();
    if (auto it = j.find("rewardEarned"); it != j.end() && it->is_boolean()) s.rewardEarned = it->get<bool>();
    if (auto it = j.find("currency"); it != j.end() && it->is_string()) s.currency = it->get<std::string>();
    if (auto it = j.find("servingNetwork"); it != j.end() && it->is_string()) s.servingNetwork = it->get<std::string>();
    if (auto it = j.find("thread"); it != j.end() && it->is_string()) s.thread = CallbackThreadFromName(it->get<std::string>());
    if (auto it = j.find("loadOutcomes"); it != j.end() && it->is_array()) {
        // The array replaces the inherited outcomes instead of extending them, so an empty array
        // drops those from "default". Entries that are not integers are skipped.
        s.loadOutcomes.clear();
        for (const auto& v : *it) {
            if (!v.is_number_integer()) continue;
            if (std::optional<int> code = JsonNumber<int>(v)) s.loadOutcomes.push_back(*code);
            else WarnNumberOutOfRange("ad script loadOutcomes", v, "none");
        }
    }
}

}  // namespace

AdNetwork::AdNetwork(SdkModule& sdk, std::string name, uint32_t seed)
    : sdk_(sdk), name_(std::move(name)), random_(seed) {
    for (AdFormat f : kFormats) scripts_[f] = AdFormatScript{};
}

void AdNetwork::Configure(const nlohmann::json& section) {
    std::lock_guard lock(mutex_);
    AdFormatScript base;  // read once, so a bad value there is logged once
    if (section.is_object())
        if (auto it = section.find("default"); it != section.end()) ApplyScript(base, *it);
    for (AdFormat f : kFormats) {
        // Each format gets its own copy, including the outcome queue: a default of [0, 3] lets the
        // first load of each format succeed and fails its second, independently of the other
        // formats. Values from an earlier Configure do not carry over, as base starts from the
        // built-in defaults.
        AdFormatScript s = base;
        if (section.is_object())
            if (auto it = section.find(AdFormatName(f)); it != section.end()) ApplyScript(s, *it);
        scripts_[f] = s;
    }
}

AdFormatScript& AdNetwork::script(AdFormat f) {
    std::lock_guard lock(mutex_);
    return scripts_[f];
}

// Must be called without mutex_ held: it locks the mutex itself to read the format's thread, and
// std::mutex is not recursive. The thread is the one configured at the time of queueing.
void AdNetwork::Deliver(AdFormat f, double delay, const char* what, std::function<void()> fn) {
    CallbackThread thread;
    {
        std::lock_guard lock(mutex_);
        thread = scripts_[f].thread;
    }
    sdk_.dispatcher().Deliver(thread, delay, name_ + "." + what, std::move(fn));
}

void AdNetwork::Initialize(std::function<void()> onComplete) { Initialize(Secret{}, std::move(onComplete)); }

void AdNetwork::Initialize(const Secret& sdkKey, std::function<void()> onComplete) {
    Log::Info("{}: initialising{}{}", name_, sdkKey.value.empty() ? "" : " with key ", sdkKey.value.empty() ? std::string() : sdkKey.ToString());
    // Initialisation belongs to no format, so it borrows the interstitial script's callback
    // thread. The flag is set before onComplete runs, so the callback already sees initialized()
    // as true.
    Deliver(AdFormat::Interstitial, 0.0, "initialized", [this, onComplete = std::move(onComplete)] {
        {
            std::lock_guard lock(mutex_);
            initialized_ = true;
        }
        if (onComplete) onComplete();
    });
}

bool AdNetwork::initialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

// The caller holds mutex_. The gate is read at the moment of the request, so a later change does
// not alter entries already recorded.
void AdNetwork::Record(const char* kind, AdFormat f, const std::string& unit, const std::string& placement) {
    requests_.push_back({kind, f, unit, placement, sdk_.gateOpen()});
}

// The caller holds mutex_, since this changes both the outcome queue and the random state. With
// outcomes {0, 3} the first call loads, the second fails with 3, and the third falls through to
// the fill rate.
bool AdNetwork::DrawLoad(AdFormat f, int& code) {
    AdFormatScript& s = scripts_[f];
    if (!s.loadOutcomes.empty()) {
        code = s.loadOutcomes.front();
        s.loadOutcomes.pop_front();
        return code == 0;
    }
    code = s.noFillCode;
    // The draw lies in [0, 1), so a rate of 1 fills every time and a rate of 0 fills never.
    // Scripted outcomes return earlier and use up no random number.
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < s.fillRate;
}

void AdNetwork::Load(AdFormat f, const std::string& unit, std::function<void()> onLoaded, std::function<void(int)> onFailed) {
    bool fills;
    int code = 0;
    double latency;
    {
        std::lock_guard lock(mutex_);
        Record("load", f, unit, "");
        fills = DrawLoad(f, code);
        latency = scripts_[f].loadLatency;
    }
    if (fills) {
        // The ad becomes ready on delivery, not on request, so IsReady stays unchanged during the
        // latency. Counting before onLoaded lets that callback call Show straight away.
        Deliver(f, latency, "onLoaded", [this, f, unit, onLoaded = std::move(onLoaded)] {
            {
                std::lock_guard lock(mutex_);
                ++loaded_[{f, unit}];
            }
            if (onLoaded) onLoaded();
        });
    } else {
        Deliver(f, latency, "onFailed", [code, onFailed = std::move(onFailed)] {
            if (onFailed) onFailed(code);
        });
    }
}

bool AdNetwork::IsReady(AdFormat f, const std::string& unit) const {
    std::lock_guard lock(mutex_);
    auto it = loaded_.find({f, unit});
    return it != loaded_.end() && it->second > 0;
}

// The caller holds mutex_, as the script is read here. The network's name picks the fields:
// "mediation" fills US dollars and the serving network, and other names fill micro-units and the
// currency.
AdPaidValue AdNetwork::PaidValue(AdFormat f, const std::string& unit) {
    const AdFormatScript& s = scripts_[f];
    AdPaidValue v;
    v.adUnitIdentifier = unit;
    v.adFormat = AdFormatName(f);
    if (name_ == "mediation") {
        v.revenueUsd = s.paidUsd;
        v.networkName = s.servingNetwork;
    } else {
        v.valueMicros = s.paidMicros;
        v.currencyCode = s.currency;
    }
    return v;
}

// Takes the ad and settles the outcome, the reward and the paid value under one lock, then queues
// callbacks from these local copies. Later script changes therefore do not affect the amounts of a
// show in progress.
void AdNetwork::Show(AdFormat f, const std::string& unit, const std::string& placement, AdShowCallbacks cb) {
    int failCode = 0;
    double showTime = 0;
    bool reward = false;
    AdPaidValue paid;
    std::string text = "AD: " + std::string(AdFormatName(f)) + "/" + placement;
    {
        std::lock_guard lock(mutex_);
        Record("show", f, unit, placement);
        auto it = loaded_.find({f, unit});
        const AdFormatScript& s = scripts_[f];
        if (it == loaded_.end() || it->second == 0) {
            failCode = s.noFillCode;
        } else if (s.displayFails) {
            failCode = s.displayFailCode;
            // A failed display uses up the ad too, so another attempt needs another load.
            --it->second;
        } else {
            --it->second;
            showing_ = text;
            showTime = s.showTime;
            reward = f == AdFormat::Rewarded && s.rewardEarned;
            paid = PaidValue(f, unit);
        }
    }
    if (failCode != 0) {
        Deliver(f, 0.0, "onAdFailedToDisplay", [failCode, fn = std::move(cb.failedToDisplay)] {
            if (fn) fn(failCode);
        });
        return;
    }
    Log::Debug("{}: showing {}", name_, text);
    Deliver(f, 0.0, "onAdDisplayed", std::move(cb.displayed));
    // Queues the end of the show in the order reward, paid, closed, with one shared delay. It is a
    // closure because the end may come from the presenter or from the timer.
    auto finish = [this, f, reward, paid, cb = std::move(cb)](double delay) {
        if (reward) Deliver(f, delay, "onUserEarnedReward", cb.reward);
        Deliver(f, delay, "onPaid", [fn = cb.paid, paid] {
            if (fn) fn(paid);
        });
        Deliver(f, delay, "onAdClosed", [this, fn = cb.closed] {
            {
                std::lock_guard lock(mutex_);
                // Cleared before the closed callback, so the panel text is already gone when that
                // callback asks for it.
                showing_.clear();
            }
            if (fn) fn();
        });
    };
    // With a presenter, its close call sets the end and showTime is ignored. The inner lambda
    // holds a copy of finish, so it can outlive this call.
    if (sdk_.presenter) {
        sdk_.presenter(text, [finish] { finish(0.0); });
    } else {
        finish(showTime);
    }
}

int AdNetwork::CreateBanner(AdFormat f, const std::string& unit, const std::string& position, int width, int height,
                            std::function<void()> onLoaded, std::function<void(int)> onFailed,
                            std::function<void(const AdPaidValue&)> onPaid) {
    int id;
    bool fills;
    int code = 0;
    double latency;
    {
        std::lock_guard lock(mutex_);
        id = nextBanner_++;
        Record("banner", f, unit, position);
        // Registered before the load result is queued, because the delivery looks the banner up by
        // id. The caller may show, hide or destroy it in between.
        banners_[id] = Banner{f, unit, false, false, false, std::move(onPaid)};
        fills = DrawLoad(f, code);
        latency = scripts_[f].loadLatency;
    }
    Log::Debug("{}: {} view {} at {} ({} x {})", name_, AdFormatName(f), id, position, width, height);
    Deliver(f, latency, fills ? "onBannerLoaded" : "onBannerFailed", [this, id, fills, code, onLoaded = std::move(onLoaded),
                                                                    onFailed = std::move(onFailed)] {
        bool visible = false;
        {
            std::lock_guard lock(mutex_);
            auto it = banners_.find(id);
            if (it == banners_.end()) return;  // destroyed meanwhile
            it->second.loaded = fills;
            // Read before the callbacks run. If onLoaded itself calls ShowBanner, the paid flag
            // still keeps the impression to one.
            visible = it->second.visible;
        }
        if (fills && onLoaded) onLoaded();
        if (!fills && onFailed) onFailed(code);
        if (visible) ShowBanner(id);  // shown before it loaded: its impression now
    });
    return id;
}

// Pays once per banner, at the first moment it is both visible and loaded. Before loading, the
// call just remembers the wish, and the load delivery calls again; hiding and showing later does
// not pay a second time.
void AdNetwork::ShowBanner(int id) {
    std::function<void(const AdPaidValue&)> onPaid;
    AdPaidValue paid;
    AdFormat f = AdFormat::Banner;
    {
        std::lock_guard lock(mutex_);
        auto it = banners_.find(id);
        if (it == banners_.end()) return;
        it->second.visible = true;
        if (!it->second.loaded || it->second.paid) return;
        it->second.paid = true;
        f = it->second.format;
        // Copied out under the lock, so the queued payment no longer depends on the map entry and
        // still arrives if the banner is destroyed first.
        onPaid = it->second.onPaid;
        paid = PaidValue(f, it->second.unit);
    }
    Deliver(f, 0.0, "onBannerPaid", [onPaid, paid] {
        if (onPaid) onPaid(paid);
    });
}

void AdNetwork::HideBanner(int id) {
    std::lock_guard lock(mutex_);
    if (auto it = banners_.find(id); it != banners_.end()) it->second.visible = false;
}

void AdNetwork::DestroyBanner(int id) {
    std::lock_guard lock(mutex_);
    banners_.erase(id);
}

bool AdNetwork::BannerVisible(int id) const {
    std::lock_guard lock(mutex_);
    auto it = banners_.find(id);
    return it != banners_.end() && it->second.visible && it->second.loaded;
}

bool AdNetwork::BannerExists(int id) const {
    std::lock_guard lock(mutex_);
    return banners_.count(id) != 0;
}

std::vector<AdRequest> AdNetwork::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string AdNetwork::showing() const {
    std::lock_guard lock(mutex_);
    return showing_;
}

}  // namespace engine
