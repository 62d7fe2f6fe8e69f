// The ad layer over scripted stand-ins: one ads object (facade and both
// wrappers), the player's counters, the rewarded data and pack counters, on a
// 4000 MB device. Every format loads at once and fills; shows close at once;
// callbacks come on the main thread unless a test moves them.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/AdmobManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/ads/MaxManager.h"
#include "game/services/ads/RewardedCounters.h"
#include "tests/support/Headless.h"

namespace test {

inline constexpr engine::AdFormat kAllFormats[] = {
    engine::AdFormat::Interstitial, engine::AdFormat::Rewarded,          engine::AdFormat::Banner,
    engine::AdFormat::MediumRectangle, engine::AdFormat::CollapsibleBanner, engine::AdFormat::AppOpen};

class AdsTest : public HeadlessTest {
public:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::SdkModule>();
        engine::SystemInfo::OverrideMemory(memoryMB);
        if (!deviceModel.empty()) engine::SystemInfo::OverrideModel(deviceModel);
        for (engine::AdNetwork* n : {&Direct(), &Mediation()})
            for (engine::AdFormat f : kAllFormats) {
                engine::AdFormatScript& s = n->script(f);
                s.fillRate = 1.0;
                s.loadLatency = 0.0;
                s.showTime = 0.0;
                s.thread = engine::CallbackThread::Main;
            }
        Data_Darnwick::currentAdId = 0;
        GlobalConstant::RewardType = RewardedType::Gems100;
        engine::GameObject::Create("PlayerInfoManager")->AddComponent<PlayerInfoManager>();
        engine::GameObject::Create("Data_Darnwick")->AddComponent<Data_Darnwick>();
        counters = engine::GameObject::Create("RewardedCounters")->AddComponent<RewardedCounters>();
        engine::GameObject* go = engine::GameObject::Create("AdsManager");
        ads = go->AddComponent<AdsManager>();
        admob = go->AddComponent<AdmobManager>();
        max = go->AddComponent<MaxManager>();
        ads->admobManager = engine::Ref<AdmobManager>(admob);
        ads->maxManager = engine::Ref<MaxManager>(max);
        Step();  // every Start ran (InitializeAds before a configuration: nothing)
    }

    static engine::AdNetwork& Direct() { return engine::SdkModule::Get().direct(); }
    static engine::AdNetwork& Mediation() { return engine::SdkModule::Get().mediation(); }

    // What the remote configuration would apply: every format on.
    void ApplyConfiguration(float frequency = 0.f) {
        AdsManager::RemoteConfigFetched = true;
        AdsManager::canShowBanner = AdsManager::canShowInterstitial = AdsManager::canShowMrec = true;
        AdsManager::canShowAppOpen = appOpen;
        AdsManager::canShowGpAd = true;
        AdsManager::canShowCollapsible = false;
        ads->Adfrequancy = frequency;
        ads->SetAdsPriorities();
        ads->InitializeAds();
        Settle();  // initialised, first loads in
    }
    // Callbacks on the main thread come through the stand-in's clock and the
    // hand-over queue, then the wrapper's own hand-over: a few frames.
    void Settle() { Step(kSettleFrames); }
    static constexpr int kSettleFrames = 6;
    // One request of every format through the facade, then the callbacks.
    void AskForEveryFormat() {
        ads->ShowRewarded("gameplay_cash");
        ads->ShowInterstitial("close_gift");
        ads->ShowBanner();
        ads->ShowMrec();
        ads->ShowAppOpenAd();
        Settle();
    }
    void SetPriorities(AdPriority p) {
        ads->bannerAdPriority = ads->interstitialAdPriority = ads->rewardedAdPriority = ads->mRecAdPriority =
            ads->appOpenAdPriority = p;
    }
    // Requests of one kind and format a network was asked for.
    static int Count(engine::AdNetwork& n, const char* kind, engine::AdFormat f) {
        int c = 0;
        for (const engine::AdRequest& r : n.requests()) c += r.kind == kind && r.format == f;
        return c;
    }
    static engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

    int memoryMB = 4000;
    std::string deviceModel;
    bool appOpen = true;
    AdsManager* ads = nullptr;
    AdmobManager* admob = nullptr;
    MaxManager* max = nullptr;
    RewardedCounters* counters = nullptr;
};

}  // namespace test
