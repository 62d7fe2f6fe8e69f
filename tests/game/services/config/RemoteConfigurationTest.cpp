// The services' start-up: the dependency check, the remote configuration
// applied into the ad layer, the watchdog switch and the career A/B switch.
#include <optional>

#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/net/Reachability.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/RemoteConfig.h"
#include "engine/sdk/Watchdog.h"
#include "engine/storage/PersistentData.h"
#include "game/services/ANROptimizer.h"
#include "game/services/config/FirebaseRemoteConfiguration.h"
#include "game/services/config/RemoteAbTestingController.h"
#include "game/services/analytics/firebasecall.h"
#include "tests/game/services/ads/AdsFixture.h"
#include "tests/support/LoopbackServer.h"

using engine::AdFormat;
using engine::GameObject;

namespace {

// Puts the services object on top of the ad fixture and checks what a configuration changes in the
// ad layer's static fields, the watchdog and the analytics sink. ServeConfiguration comes first,
// then BuildServices, and then the test steps the engine until a flag or status shows that the
// start-up got far enough. Dependency status, network state and the stored consent answer must
// also be set before BuildServices. The career switch has a smaller fixture that replays a first
// and a later run through the stored settings, and the callback test at the end uses two real
// threads.
class ServicesTest : public test::AdsTest {
protected:
    // The loopback permission and the scripted network state are process-wide, so they are put
    // back here or they would leak into the next test.
    void TearDown() override {
        AdsTest::TearDown();
        engine::Http::SetAllowLoopbackHttp(false);
        engine::Reachability::Script(std::nullopt);
    }
    // The services object as the start-up scene builds it.
    void BuildServices() {
        GameObject* services = GameObject::Create("Services");
        anr = GameObject::Create("ANROptimizer", &services->transform());
        // Kept inactive so that its component does not wake before the configuration switches the
        // object on. The apply test reads activeSelf to see whether that happened.
        anr->SetActive(false);
        anr->AddComponent<ANROptimizer>();
        config = services->AddComponent<FirebaseRemoteConfiguration>();
        config->ANROptimizer = engine::Ref<GameObject>(anr);
        firebase = services->AddComponent<firebasecall>();
    }
    // With a null pointer no file is written, and since the built-in asset is emptied in both
    // cases, the fetch then has no local source left.
    void ServeConfiguration(const char* json) {
        if (json) engine::PersistentData::WriteText(engine::RemoteConfig::kFile, json);
        engine::SdkModule::Get().remoteConfig().SetAsset("");  // only what the test serves
    }
    bool WaitForConfiguration() {
        return StepUntil([] { return AdsManager::RemoteConfigFetched; });
    }
    // Names for one service in the order of sending; a record without an event gives an empty
    // name.
    std::vector<std::string> Events(engine::AnalyticsService s) {
        std::vector<std::string> names;
        for (const nlohmann::json& line : engine::SdkModule::Get().analytics().sink())
            if (line["service"] == engine::AnalyticsServiceName(s)) names.push_back(line.value("event", ""));
        return names;
    }
    static bool Has(const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    }

    // Null until BuildServices has run.
    GameObject* anr = nullptr;
    FirebaseRemoteConfiguration* config = nullptr;
    firebasecall* firebase = nullptr;
};

// The fields after json are the expected results, not input.
struct ApplyCase {
    const char* name;
    const char* json;
    float frequency;
    int repeating;
    bool newPlacement;
    bool anrOn;
};
class ConfigurationApply : public ServicesTest, public testing::WithParamInterface<ApplyCase> {};

// Each row waits for the fetched flag first, since the ad layer's fields mean nothing before the
// values are applied.
TEST_P(ConfigurationApply, TheValuesReachTheAdLayerInOrder) {
    ServeConfiguration(GetParam().json);
    BuildServices();
    ASSERT_TRUE(WaitForConfiguration());
    EXPECT_FLOAT_EQ(ads->Adfrequancy, GetParam().frequency);
    // A frequency above zero also becomes the repeating time, so 45 wins over an adtime of 120;
    // with a frequency of 0 the adtime is used.
    EXPECT_EQ(AdsManager::repeatingAdTime, GetParam().repeating);
    EXPECT_EQ(AdsManager::newPlacement, GetParam().newPlacement);
    EXPECT_EQ(anr->activeSelf(), GetParam().anrOn);
    EXPECT_FALSE(AdsManager::canShowCollapsible);
    EXPECT_TRUE(AdsManager::canShowBanner) << "the default";
    EXPECT_TRUE(AdsManager::AdmobInitialized) << "the networks start after the configuration";
}

// The rows without either number show the defaults, 0 and 90. 90.9 is cut to 90. 1e10 is past the
// int range and 1e39 past the float range, so each leaves its default. 3e9 fits a float but not an
// int: the frequency and the new placement apply, yet the repeating time stays with the adtime of
// 120.
INSTANTIATE_TEST_SUITE_P(
    Values, ConfigurationApply,
    testing::Values(ApplyCase{"Frequency45", R"({"adFrequancy": 45, "adtime": 120})", 45, 45, true, false},
                    ApplyCase{"NoFrequency", R"({"adFrequancy": 0, "adtime": 120})", 0, 120, false, false},
                    ApplyCase{"PeriodTruncated", R"({"adFrequancy": 0, "adtime": 90.9})", 0, 90, false, false},
                    ApplyCase{"WatchdogOn", R"({"anr": true})", 0, 90, false, true},
                    ApplyCase{"WatchdogMissing", R"({"showBanner": true})", 0, 90, false, false},
                    // numbers that do not fit keep their defaults (logged)
                    ApplyCase{"PeriodPastInt", R"({"adFrequancy": 0, "adtime": 1e10})", 0, 90, false, false},
                    ApplyCase{"PeriodNotFinite", R"({"adFrequancy": 0, "adtime": "inf"})", 0, 90, false, false},
                    ApplyCase{"FrequencyPastFloat", R"({"adFrequancy": 1e39, "adtime": 120})", 0, 120, false, false},
                    ApplyCase{"FrequencyPastInt", R"({"adFrequancy": 3e9, "adtime": 120})", 3e9f, 120, true, false}),
    [](const testing::TestParamInfo<ApplyCase>& i) { return std::string(i.param.name); });

TEST_F(ServicesTest, TheWatchdogStartsOnceThoughTwoConfigurationsSwitchItOn) {
    ServeConfiguration(R"({"anr": true})");
    BuildServices();
    ASSERT_TRUE(WaitForConfiguration());
    Step();
    // The baseline for the end of the test: whatever comes next must not raise this count.
    const int created = ANROperator::created;
    engine::Watchdog& watchdog = engine::SdkModule::Get().watchdog();
    EXPECT_TRUE(watchdog.running());
    // A stall is 3 s without a heartbeat, checked every 5 s.
    EXPECT_EQ(watchdog.timeout(), 3.0);
    EXPECT_EQ(watchdog.interval(), 5.0);
    EXPECT_EQ(engine::Log::CountContaining("Watchdog: checking every 5 s, a stall after 3 s"), 1);
    // Three ways to ask for a second watchdog follow: another configuration, enabling the object
    // again, and a direct Create with the same times. None of them may make another bridge.
    config->StartRemoteConfig();
    ASSERT_TRUE(WaitForConfiguration());
    anr->SetActive(false);
    anr->SetActive(true);
    ANROperator::Create(3, 5);
    Step();
    EXPECT_EQ(ANROperator::created, created) << "one watchdog bridge";
    EXPECT_TRUE(engine::SdkModule::Get().watchdog().running());
}

struct FetchFailCase {
    const char* name;
    int serverStatus;  // 0: no source at all
};
class FailedFetch : public ServicesTest, public testing::WithParamInterface<FetchFailCase> {};

// Interstitial and banner networks wait for a configuration, but a rewarded ad is started by the
// player's request, so it has to work without one.
TEST_P(FailedFetch, LeavesTheAdLayerOffButRewardedAdsServe) {
    test::LoopbackServer server;
    // Neither a file nor an asset, so the source is either the server below or nothing.
    ServeConfiguration(nullptr);
    if (GetParam().serverStatus) {
        engine::Http::SetAllowLoopbackHttp(true);
        server.Answer("/config", GetParam().serverStatus, "{}");
        engine::ServiceSettings().Override("remoteConfig.url", server.Url("/config"));
    }
    BuildServices();
    // Waits on the fetch status, because the fetched flag stays false here and waiting on it would
    // run into the time limit.
    ASSERT_TRUE(StepUntil([] {
        return engine::SdkModule::Get().remoteConfig().lastFetchStatus() == engine::FetchStatus::Failure;
    }));
    // Extra time in which a late start of the networks would show up.
    StepSeconds(6.0);
    EXPECT_FALSE(AdsManager::RemoteConfigFetched);
    EXPECT_FALSE(AdsManager::AdmobInitialized);
    EXPECT_FALSE(Direct().initialized());
    EXPECT_FALSE(Mediation().initialized());
    ads->rewardedAdPriority = AdPriority::AdmobAds;
    ads->ShowRewarded("gameplay_cash");  // none yet: a load starts
    Settle();
    Data_Darnwick::currentAdId = 1;
    ads->ShowRewarded("gameplay_cash");
    Settle();
    // One show for two requests: the first call found no ad and only began to load one.
    EXPECT_EQ(Count(Direct(), "show", AdFormat::Rewarded), 1);
    // Measured against the first-start balance, so the 1000 is the reward of that single ad.
    EXPECT_EQ(PlayerInfoManager::Money() - PlayerInfoManager::kFirstStartMoney, 1000);
}

INSTANTIATE_TEST_SUITE_P(Sources, FailedFetch,
                         testing::Values(FetchFailCase{"NoSource", 0}, FetchFailCase{"LoopbackError500", 500}),
                         [](const testing::TestParamInfo<FetchFailCase>& i) { return std::string(i.param.name); });

TEST_F(ServicesTest, AFailedDependencyCheckMeansNoConfigurationAndNoEvents) {
    Settings().SetString("PPAccepted", "Yes");  // the services open the gate at start
    // Set before the services are built, because the check runs while they start.
    engine::SdkModule::Get().analytics().SetDependencyStatus(engine::AnalyticsService::Main,
                                                             engine::DependencyStatus::UnavailableMissing);
    ServeConfiguration(R"({"adFrequancy": 45})");
    BuildServices();
    // There is no event to wait for when nothing should happen, so a fixed time passes instead.
    StepSeconds(3.0);
    EXPECT_EQ(firebase->dependencyStatus, engine::DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(firebase->firebaseInitialized);
    // NoFetchYet proves that no fetch was begun; a fetch that was tried and failed would read
    // Failure.
    EXPECT_EQ(engine::SdkModule::Get().remoteConfig().lastFetchStatus(), engine::FetchStatus::NoFetchYet);
    firebase->Event("menu_open");
    // The stored consent opened the gate, so the empty list is due to the failed check and not to
    // consent.
    EXPECT_TRUE(Events(engine::AnalyticsService::Main).empty());
}

TEST_F(ServicesTest, AnEventBeforeInitialisationIsLostAndTheConnectionEventFollows) {
    Settings().SetString("PPAccepted", "Yes");  // the services open the gate at start
    engine::Reachability::Script(engine::NetworkReachability::NotReachable);
    ServeConfiguration(nullptr);
    BuildServices();
    // No step has run since the component was added, so it is not initialised. The event is
    // dropped, not queued, as the check after initialisation shows.
    firebase->Event("too_early");
    ASSERT_TRUE(StepUntil([&] { return firebase->firebaseInitialized; }));
    // The connection event is timed from this moment; the allowance of 0.05 s covers a few frames.
    const double initialised = engine::Time::timeAsDouble();
    std::vector<std::string> main = Events(engine::AnalyticsService::Main);
    EXPECT_FALSE(Has(main, "too_early"));
    EXPECT_TRUE(Has(main, "level_start"));
    // The last digit is the network state: 0 for not reachable, 1 for reachable, as the next test
    // shows.
    ASSERT_TRUE(StepUntil([&] { return Has(Events(engine::AnalyticsService::Main), "internetConnection0"); }));
    EXPECT_NEAR(engine::Time::timeAsDouble() - initialised, firebasecall::kConnectionEventDelay, 0.05);
}

TEST_F(ServicesTest, AReachableNetworkSendsTheConnectedEvent) {
    Settings().SetString("PPAccepted", "Yes");  // the services open the gate at start
    engine::Reachability::Script(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    ServeConfiguration(nullptr);
    BuildServices();
    ASSERT_TRUE(StepUntil([&] { return Has(Events(engine::AnalyticsService::Main), "internetConnection1"); }));
}

// The career switch: answer on the first run, stored for later runs.
class CareerSwitch : public test::HeadlessTest {
protected:
    // Plays one run of the game with the given answer for caroff.
    void Start(const char* caroff) {
        engine().RequireModule<engine::SdkModule>();
        // This static survives a restart, so it is cleared for each run. A 1 seen afterwards was
        // set by this run, either from the answer or from the store.
        GlobalConstant::CareerModeOff = 0;
        engine::SdkModule::Get().analytics().SetGameAnalyticsRemoteValues({{"caroff", caroff}});
        GameObject::Create("AB")->AddComponent<RemoteAbTestingController>();
        // The component has to start before the analytics does, so that it is there when the
        // answer arrives.
        Step();
        engine::SdkModule::Get().analytics().StartGameAnalytics();
        StepSeconds(1.0);
    }
    static engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }
};

TEST_F(CareerSwitch, AnyAnswerButZeroOrOneTurnsTheCareerOffOnceForGood) {
    Start("2");
    // The answer 2 is stored and applied as 1, like any answer other than 0 and 1.
    EXPECT_EQ(GlobalConstant::CareerModeOff, 1);
    EXPECT_EQ(Settings().GetInt(RemoteAbTestingController::kCareerPrefKey, -1), 1);
    EXPECT_EQ(Settings().GetInt(RemoteAbTestingController::kReceivedKey, -1), 1);
    RestartEngine();
    Start("0");  // not asked again
    // Start cleared the field and the new answer is 0, so the 1 can only come from the stored
    // value.
    EXPECT_EQ(GlobalConstant::CareerModeOff, 1);
}

TEST_F(CareerSwitch, ZeroKeepsTheCareerOn) {
    Start("0");
    EXPECT_EQ(GlobalConstant::CareerModeOff, 0);
    // The default -1 shows that the 0 was really written and is not just an absent key.
    EXPECT_EQ(Settings().GetInt(RemoteAbTestingController::kCareerPrefKey, -1), 0);
}

// Calls the subscribers from a second thread while this one keeps changing the list, which the
// callback must bear without losing a call.
TEST(ANRCallbackTest, SubscribersHearTheWatchdogsThreadAndLeaveSafely) {
    ANRCallback callback;
    // Atomic, because the watchdog thread adds to it.
    std::atomic<int> heard{0};
    const uint64_t first = callback.Subscribe([&] { ++heard; });
    callback.Subscribe([&] { heard += 10; });
    std::thread watchdog([&] {
        for (int i = 0; i < 100; ++i) callback.OnKillingProcess();
    });
    // Adds and removes an empty subscriber a hundred times, so the list changes during the calls
    // while the count does not.
    for (int i = 0; i < 100; ++i) callback.Unsubscribe(callback.Subscribe([] {}));
    watchdog.join();
    // Read after the join: 100 calls times 1 + 10 give 1100.
    EXPECT_EQ(heard.load(), 1100);
    callback.Unsubscribe(first);
    callback.OnKillingProcess();
    // With the first subscriber gone, one more call adds only 10.
    EXPECT_EQ(heard.load(), 1110);
}

}  // namespace
