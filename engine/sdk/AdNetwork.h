// A stand-in ad network: "direct" (a network of its own) or "mediation" (a
// layer over several). Ads are loaded per format and ad unit, then shown at a
// named placement; banner-like formats are views created at a position.
//
// Each format has a script (AdFormatScript): scripted load outcomes first
// (0 loads, anything else fails with that code), then a seeded fill rate;
// the load latency; whether showing fails; whether a rewarded ad pays; the
// paid value (direct: micro-units and a currency; mediation: US dollars with
// the serving network) and the thread its callbacks come on. A show calls
// displayed, then (after the show time, or when the player closes the
// presenter's panel) reward when earned, paid and closed. Every load, show
// and banner is recorded with its placement and whether it was personalised
// (only while the privacy gate is open). Unit ids are settings kept secret:
// they are recorded for tests but never logged.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/SdkDispatcher.h"

namespace engine {

class SdkModule;

enum class AdFormat { Interstitial = 0, Rewarded = 1, Banner = 2, MediumRectangle = 3, CollapsibleBanner = 4, AppOpen = 5 };
const char* AdFormatName(AdFormat f);  // "interstitial", "rewarded", "banner", "mrec", "collapsible", "appopen"

struct AdPaidValue {
    int64_t valueMicros = 0;  // direct
    std::string currencyCode;  // direct
    double revenueUsd = 0;     // mediation
    std::string networkName;   // mediation: the network that served
    std::string adUnitIdentifier;
    std::string adFormat;
};

struct AdFormatScript {
    double fillRate = 1.0;
    double loadLatency = 0.0;  // s
    std::deque<int> loadOutcomes;  // consumed first: 0 loads, else the failure code
    int noFillCode = 3;
    bool displayFails = false;
    int displayFailCode = 1;
    bool rewardEarned = true;
    double showTime = 0.0;  // s from displayed to closed without a presenter
    int64_t paidMicros = 1500;
    std::string currency = "EUR";
    double paidUsd = 0.0015;
    std::string servingNetwork = "AdMob";
    CallbackThread thread = CallbackThread::Worker;
};

struct AdShowCallbacks {
    std::function<void()> displayed;
    std::function<void()> closed;
    std::function<void(int code)> failedToDisplay;
    std::function<void()> reward;
    std::function<void(const AdPaidValue&)> paid;
};

struct AdRequest {
    std::string kind;  // "load", "show", "banner"
    AdFormat format;
    std::string unit;
    std::string placement;
    bool personalised;
};

class AdNetwork {
public:
    AdNetwork(SdkModule& sdk, std::string name, uint32_t seed);
    const std::string& name() const { return name_; }

    // Configures from a section of "sdk-standins.json": {"default": {...},
    // "rewarded": {...}, ...} with the AdFormatScript fields by name.
    void Configure(const nlohmann::json& section);
    AdFormatScript& script(AdFormat f);

    void Initialize(std::function<void()> onComplete);
    void Initialize(const Secret& sdkKey, std::function<void()> onComplete);
    bool initialized() const;

    void Load(AdFormat f, const std::string& unit, std::function<void()> onLoaded, std::function<void(int)> onFailed);
    bool IsReady(AdFormat f, const std::string& unit) const;
    void Show(AdFormat f, const std::string& unit, const std::string& placement, AdShowCallbacks cb);

    // Banner-like views: created hidden at a position and size, loaded at once.
    int CreateBanner(AdFormat f, const std::string& unit, const std::string& position, int width, int height,
                     std::function<void()> onLoaded, std::function<void(int)> onFailed,
                     std::function<void(const AdPaidValue&)> onPaid);
    void ShowBanner(int id);
    void HideBanner(int id);
    void DestroyBanner(int id);
    bool BannerVisible(int id) const;
    bool BannerExists(int id) const;

    std::vector<AdRequest> requests() const;
    // The panel text of the full-screen ad on screen ("AD: rewarded/shop"), or empty.
    std::string showing() const;

private:
    struct Banner {
        AdFormat format;
        std::string unit;
        bool loaded = false;
        bool visible = false;
        bool paid = false;
        std::function<void(const AdPaidValue&)> onPaid;
    };
    AdPaidValue PaidValue(AdFormat f, const std::string& unit);
    void Record(const char* kind, AdFormat f, const std::string& unit, const std::string& placement);
    bool DrawLoad(AdFormat f, int& code);
    void Deliver(AdFormat f, double delay, const char* what, std::function<void()> fn);

    SdkModule& sdk_;
    std::string name_;
    mutable std::mutex mutex_;
    std::mt19937 random_;
    bool initialized_ = false;
    std::map<AdFormat, AdFormatScript> scripts_;
    std::map<std::pair<AdFormat, std::string>, int> loaded_;  // ready ads per format and unit
    std::map<int, Banner> banners_;
    int nextBanner_ = 1;
    std::vector<AdRequest> requests_;
    std::string showing_;
};

}  // namespace engine
