/*
 * Brings the remote values into AdsManager, mostly into its static switches. Each step is started
 * by the completion callback of the one before: defaults, fetch, activation, then Apply.
 * AdsManager::RemoteConfigFetched is lowered at the start and raised only in Apply, so it stays
 * false whenever the chain stops early.
 */
#include "game/services/config/FirebaseRemoteConfiguration.h"

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/ads/AdHandOver.h"
#include "game/services/ads/AdsManager.h"

namespace {

using Self = FirebaseRemoteConfiguration;
engine::RemoteConfig& Config() { return engine::SdkModule::Get().remoteConfig(); }
bool Bool(const char* key) { return Config().GetValue(key).BooleanValue(); }

// A served number as T; one that does not fit T keeps `fallback`, logged.
template <class T>
T Number(const char* key, T fallback) {
    // Numbers are read as double first, so that one checked conversion serves every target type.
    const double v = Config().GetValue(key).DoubleValue();
    if (std::optional<T> n = engine::NumberCast<T>(v)) return *n;
    engine::WarnNumberOutOfRange(std::string("remote configuration ") + key, nlohmann::json(v),
                                 engine::Format("{}", fallback));
    return fallback;
}

}  // namespace

// Apply also takes its fallback for "adtime" from here. Without that key the lookup there would
// yield null and its conversion to an integer would throw.
nlohmann::json FirebaseRemoteConfiguration::Defaults() {
    return {{"adFrequancy", 0},   {"showBanner", true}, {"showInter", true}, {"showMrec", true},
            {"showCollapse", false}, {"showAppOpen", true}, {"showGpAd", true}, {"adtime", 90}};
}

void FirebaseRemoteConfiguration::StartRemoteConfig() {
    AdsManager::RemoteConfigFetched = false;
    // The fetch waits for the callback, so the defaults are registered before any served value can
    // arrive.
    Config().SetDefaults(Defaults(), services::OnMainThread<Self>(this, std::function<void(Self&)>([](Self& c) { c.Fetch(); })));
}

void FirebaseRemoteConfiguration::Fetch() {
    Config().Fetch(0, services::OnMainThread<Self, engine::FetchStatus>(
                          this, std::function<void(Self&, engine::FetchStatus)>(
                                    [](Self& c, engine::FetchStatus) { c.OnFetched(); })));
}

void FirebaseRemoteConfiguration::OnFetched() {
    // whatever the task's outcome, only the service's own word counts
    if (Config().lastFetchStatus() != engine::FetchStatus::Success) {
        engine::Log::Warning("Remote configuration: the fetch failed; no interstitial, banner or app-open ads this run");
        return;
    }
    // Apply runs whatever the activation's bool says.
    Config().Activate(services::OnMainThread<Self, bool>(
        this, std::function<void(Self&, bool)>([](Self& c, bool) { c.Apply(); })));
}

void FirebaseRemoteConfiguration::Apply() {
    // May be null. The static switches are set regardless; only the calls and the field on the
    // object need it.
    AdsManager* ads = AdsManager::Instance();
    // Kept in a local because it is used twice: as the ad frequency and, further down, as a
    // possible repeating period.
    const float frequency = Number<float>("adFrequancy", 0.f);
    if (ads) ads->Adfrequancy = frequency;
    AdsManager::canShowBanner = Bool("showBanner");
    AdsManager::canShowInterstitial = Bool("showInter");
    AdsManager::canShowMrec = Bool("showMrec");
    AdsManager::canShowCollapsible = false;
    AdsManager::canShowAppOpen = Bool("showAppOpen");
    AdsManager::canShowGpAd = Bool("showGpAd");
    AdsManager::CutSceneTest = 2;
    if (engine::GameObject* anr = ANROptimizer.get()) anr->SetActive(Bool("anr"));
    const int32_t adTime = Number<int32_t>("adtime", Defaults()["adtime"].get<int32_t>());
    // Set first as the value to fall back on. With "adtime" 90, a frequency of 45 replaces it with
    // 45, while a frequency of 0 leaves 90 and keeps newPlacement false.
    AdsManager::repeatingAdTime = adTime;
    AdsManager::newPlacement = frequency > 0.f;
    if (AdsManager::newPlacement) {
        if (std::optional<int32_t> f = engine::NumberCast<int32_t>(frequency)) {
            AdsManager::repeatingAdTime = *f;
        } else {
            // Nothing is assigned here: the period from "adtime" already stands, and the log names
            // it as the value kept.
            engine::WarnNumberOutOfRange("remote configuration adFrequancy", nlohmann::json(frequency),
                                         engine::Format("{}", adTime));
        }
    }
    // Raised after all the switches and the period, so code that tests it finds them filled in.
    // The priorities and the networks' start come last because they follow from this
    // configuration.
    AdsManager::RemoteConfigFetched = true;
    if (ads) {
        ads->SetAdsPriorities();
        ads->InitializeAds();
    }
}
