// The paid-revenue handlers the ad layer subscribes: impression events at the
// main service, revenue at the second service and the attribution service.
//
// Direct network: "ad_impression" and "paid_ad_impression" with the value in
// the reported currency (micro-units / 1,000,000 in double precision), then
// the attribution revenue of source "admob_sdk" in that currency. Mediation:
// the second service's record, the attribution revenue of source
// "applovin_max_sdk" in US dollars, then the two impression events unless the
// serving network is "AdMob" or "Google Ad Manager Native" (those report
// themselves). Unit ids are secret settings and go out masked.
//
// A new copy replaces the old one (the old copy's object is destroyed).
#pragma once

#include <string>

#include "engine/core/objects/Component.h"

namespace engine {
struct AdPaidValue;
}

class AnalyticsManage final : public engine::Behaviour {
public:
    static AnalyticsManage* instance();

    // adType: "banner", "interstitial", "rewarded", "mrec_banner", "collapsiblebanner", "appOpen".
    void Revenue_ReportAdmob(const engine::AdPaidValue& admobAd, const std::string& adType);
    void Revenue_ReportMaxBanner(const std::string& adUnitId, const engine::AdPaidValue& impressionData);
    void Revenue_ReportMaxInterstitial(const std::string& adUnitId, const engine::AdPaidValue& impressionData);
    void Revenue_ReportMaxRewarded(const std::string& adUnitId, const engine::AdPaidValue& impressionData);
    void Revenue_ReportMaxMRec(const std::string& adUnitId, const engine::AdPaidValue& impressionData);
    void Revenue_ReportMaxAppOpen(const std::string& adUnitId, const engine::AdPaidValue& impressionData);

protected:
    void Awake() override;
    void OnDestroy() override;
};
