/*
 * Turns paid-ad values into revenue records for the attribution service, with one stateless method
 * for each revenue source.
 */
#include "game/services/analytics/AdjustCustomEvent.h"

#include "engine/core/objects/Instance.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"

namespace {
// Millionths in one currency unit; as a double it keeps the fraction, so 2,500,000 micros become
// 2.5.
constexpr double kMicros = 1'000'000.0;
}

AdjustCustomEvent* AdjustCustomEvent::Instance() { return engine::Instance<AdjustCustomEvent>::TryGet(); }

void AdjustCustomEvent::Awake() { engine::Instance<AdjustCustomEvent>::Set(this); }

void AdjustCustomEvent::OnDestroy() { engine::Instance<AdjustCustomEvent>::Clear(this); }

void AdjustCustomEvent::SendAdmobRevEvent(const std::string&, const engine::AdPaidValue& v) {
    engine::SdkModule::Get().analytics().AdRevenue(
        engine::AnalyticsService::Attribution,
        {{"source", "admob_sdk"}, {"revenue", static_cast<double>(v.valueMicros) / kMicros}, {"currency", v.currencyCode}});
}

// The revenue is already in dollars, so it is not divided and the currency is fixed. The unit
// field joins the ad format to a constant mask, so units of one format are reported alike.
void AdjustCustomEvent::SendMaxRevEvent(const std::string&, const engine::AdPaidValue& v) {
    engine::SdkModule::Get().analytics().AdRevenue(engine::AnalyticsService::Attribution,
                                                   {{"source", "applovin_max_sdk"},
                                                    {"revenue", v.revenueUsd},
                                                    {"currency", "USD"},
                                                    {"network", v.networkName},
                                                    {"unit", v.adFormat + "_" + engine::Secret{}.ToString()}});
}
