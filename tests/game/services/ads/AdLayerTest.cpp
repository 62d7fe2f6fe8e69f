// The ad layer's routing and gates: memory, frequency, the one-hop hand-over,
// app-open pacing, the Huawei/Honor rule and the mediation retries.
#include <cmath>

#include "engine/device/SettingsFile.h"
#include "engine/time/WallClock.h"
#include "tests/game/services/ads/AdsFixture.h"

using engine::AdFormat;

namespace {

class AdLayerTest : public test::AdsTest {};

class LowMemoryTest : public test::AdsTest {
protected:
    // The memory size has to be set before the base SetUp runs, because that is where the ad scene
    // is built.
    void SetUp() override {
        memoryMB = 2000;
        AdsTest::SetUp();
    }
};

// Priorities are set to mediation first, so finding the direct network in each of the five formats
// shows that configuration overrode them on this device.
TEST_F(LowMemoryTest, EveryPriorityIsDirectAndTheMediationLayerIsNeverTouched) {
    SetPriorities(AdPriority::MaxAds);
    ApplyConfiguration();
    for (AdPriority p : {ads->bannerAdPriority, ads->interstitialAdPriority, ads->rewardedAdPriority,
                         ads->mRecAdPriority, ads->appOpenAdPriority})
        EXPECT_EQ(p, AdPriority::AdmobAds);
    EXPECT_TRUE(AdsManager::AdmobInitialized);
    EXPECT_FALSE(AdsManager::MaxInitialized);
    // Nonzero outcomes are failed loads. With the direct network empty, a hand-over would be the
    // natural next step, which makes the untouched mediation layer a real result.
    Direct().script(AdFormat::Rewarded).loadOutcomes = {3, 3, 3};
    Direct().script(AdFormat::Interstitial).loadOutcomes = {3, 3, 3};
    for (int i = 0; i < 3; ++i) {  // direct is empty: a one-hop hand-over would go to mediation now
        AskForEveryFormat();
    }
    EXPECT_FALSE(Mediation().initialized());
    EXPECT_TRUE(Mediation().requests().empty());
}

TEST_F(AdLayerTest, TheFrequencyGateCountsUnscaledTimeFromTheLastFullScreenAd) {
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration(60.f);
    // Starts the timer beyond the 60-second gate, so time since start-up cannot hold back the
    // first ad.
    ads->AdfrequancyTimer = 100.f;
    ads->ShowRewarded("gameplay_cash");  // t0: the timer starts again
    ASSERT_EQ(Count(Direct(), "show", AdFormat::Rewarded), 1);
    Mediation().script(AdFormat::Interstitial).fillRate = 0;  // no hand-over rescues a refused show
    StepSeconds(30.0);
    ads->ShowInterstitial("close_gift");
    Step();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::Interstitial), 0) << "30 s after the rewarded ad";
    // Time scale zero stops scaled time. The gate must still count these 31 seconds, which with
    // the earlier 30 make 61 and pass the limit of 60; a gate on scaled time would still stand at
    // 30.
    engine::Time::SetTimeScale(0.f);  // a paused game: the gate still counts
    StepSeconds(31.0);
    engine::Time::SetTimeScale(1.f);
    ads->ShowInterstitial("close_gift");
    Step();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::Interstitial), 1) << "61 s after it";
}

// One row of the hand-over table: the rewarded priority, then how many mediation shows and how
// many new direct loads a single request must cause.
struct HandOverCase {
    AdPriority priority;
    int mediationShows;
    int directLoads;
};
class RewardedHandOver : public test::AdsTest, public testing::WithParamInterface<HandOverCase> {};

// With the direct network first, its failure passes the request to mediation, giving one show.
// With mediation first, the direct network is the second stop and must not pass the request back,
// giving none. Both rows expect one new direct load, since asking an empty network starts one.
TEST_P(RewardedHandOver, AnEmptyDirectNetworkHandsOverOnlyWhenItComesFirst) {
    Direct().script(AdFormat::Rewarded).loadOutcomes = {3, 3, 3, 3};  // direct's loads fail
    ApplyConfiguration();
    // Set after configuration, so it is the value in force when the request is made.
    ads->rewardedAdPriority = GetParam().priority;
    // Mediation must be holding an ad; otherwise the zero shows expected in the second row would
    // prove nothing.
    ASSERT_TRUE(Mediation().IsReady(AdFormat::Rewarded, max->MaxRewardedID.value));
    const int loadsBefore = Count(Direct(), "load", AdFormat::Rewarded);
    // Enters at the direct network and not through the ads manager, so both rows begin at the same
    // point whatever the priority is.
    admob->ShowRewardedAdmob("gameplay_cash");
    Step();
    EXPECT_EQ(Count(Mediation(), "show", AdFormat::Rewarded), GetParam().mediationShows);
    EXPECT_EQ(Count(Direct(), "load", AdFormat::Rewarded) - loadsBefore, GetParam().directLoads);
    EXPECT_EQ(Count(Direct(), "show", AdFormat::Rewarded), 0);
}

INSTANTIATE_TEST_SUITE_P(Priorities, RewardedHandOver,
                         testing::Values(HandOverCase{AdPriority::AdmobAds, 1, 1}, HandOverCase{AdPriority::MaxAds, 0, 1}));

TEST_F(AdLayerTest, ARequestThatNeitherNetworkFillsDoesNotBounce) {
    Direct().script(AdFormat::Rewarded).loadOutcomes = {3, 3, 3};
    Mediation().script(AdFormat::Rewarded).fillRate = 0;
    ApplyConfiguration();
    ads->rewardedAdPriority = AdPriority::AdmobAds;
    const int directLoads = Count(Direct(), "load", AdFormat::Rewarded);
    ads->ShowRewarded("gameplay_cash");  // direct loads, mediation has none and does not hand back
    // Exactly one new load means the request visited the direct network once. A hand-back from
    // mediation would have started a second.
    EXPECT_EQ(Count(Direct(), "load", AdFormat::Rewarded) - directLoads, 1);
    EXPECT_FALSE(AdsManager::rewardTicket().has_value()) << "a request that starts no show keeps no ticket";
}

TEST_F(AdLayerTest, AfterARewardedAdTheNextResumeShowsNoAppOpenAdAndTheOneAfterMay) {
    appOpen = false;  // no app-open ad at start-up
    SetPriorities(AdPriority::AdmobAds);
    Mediation().script(AdFormat::AppOpen).fillRate = 0;  // only the direct network has one
    ApplyConfiguration();
    // Lets the start-up app-open attempt pass before the test sets its own conditions.
    StepSeconds(6.0);
    AdsManager::canShowAppOpen = true;
    admob->ShowAppOpenAdAdmob();  // none held: one is loaded
    Settle();
    ads->ShowRewarded("gameplay_cash");
    Settle();
    // Pausing and then unpausing makes one resume. The first resume after the rewarded ad must be
    // skipped and the second shows the ad that is still held; the counts are running totals, so
    // they go from 0 to 1.
    engine().SimulatePause(true);
    engine().SimulatePause(false);
    Settle();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::AppOpen), 0);
    engine().SimulatePause(true);
    engine().SimulatePause(false);
    Settle();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::AppOpen), 1);
}

TEST_F(AdLayerTest, AnAppOpenAdLoadedFourHoursAgoIsReloadedNotShown) {
    // A fixed clock makes the ad's age exactly what the test advances it by.
    engine::WallClock::SetFixed(engine::WallClock::FromPosixSeconds(1'800'000'000));
    SetPriorities(AdPriority::AdmobAds);
    Mediation().script(AdFormat::AppOpen).fillRate = 0;
    ApplyConfiguration();  // the app-open ad loads now
    ASSERT_EQ(Count(Direct(), "load", AdFormat::AppOpen), 1);
    // Advances by the maximum age and not a tick more, so an ad exactly at the limit already
    // counts as too old.
    engine::WallClock::Advance(AdmobManager::kAppOpenMaxAgeTicks);
    admob->ShowAppOpenAdAdmob();
    Step();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::AppOpen), 0);
    // One load from configuration plus the one that replaces the expired ad.
    EXPECT_EQ(Count(Direct(), "load", AdFormat::AppOpen), 2);
    Settle();
    admob->ShowAppOpenAdAdmob();  // the fresh one shows
    EXPECT_EQ(Count(Direct(), "show", AdFormat::AppOpen), 1);
    // The fixed time is shared by the process, so it is released for the tests that follow.
    engine::WallClock::Reset();
}

TEST_F(AdLayerTest, TwoAppOpenRequestsWithinASecondShowOnce) {
    SetPriorities(AdPriority::MaxAds);
    ApplyConfiguration();
    max->ShowAppOpenAdMax();
    Settle();  // displayed: the next one loads
    // Proves that a second ad is ready, so the refusal below comes from the one-second spacing and
    // not from an empty slot.
    ASSERT_TRUE(Mediation().IsReady(AdFormat::AppOpen, max->AppOpenAdUnitId.value));
    max->ShowAppOpenAdMax();
    EXPECT_EQ(Count(Mediation(), "show", AdFormat::AppOpen), 1);
    StepSeconds(1.1);
    max->ShowAppOpenAdMax();
    EXPECT_EQ(Count(Mediation(), "show", AdFormat::AppOpen), 2);
}

// The load takes a second, so many of the 90 checks arrive while it is pending. A check that
// started a new load each time would raise the load count above one and could keep replacing the
// pending request.
TEST_F(AdLayerTest, ReadinessChecksNeverKillADirectInterstitialLoadInFlight) {
    Direct().script(AdFormat::Interstitial).loadLatency = 1.0;
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    int ready = 0;
    for (int i = 0; i < 90; ++i) {  // the timed offers ask every frame
        // Adds 1 for each frame in which the ad is reported ready; a positive total shows that the
        // load finished within the loop.
        ready += admob->IsAdmobInterstitialReady();
        Step();
    }
    EXPECT_EQ(Count(Direct(), "load", AdFormat::Interstitial), 1);
    EXPECT_GT(ready, 0) << "the one load became the held ad";
}

TEST_F(AdLayerTest, NoSdkKeyOrUnitIdReachesTheLog) {
    ApplyConfiguration();
    AskForEveryFormat();
    const std::vector<std::string> secrets = engine::ServiceSettings().SecretValues();
    // With no configured values the loops below would compare nothing and pass, so an empty list
    // fails the test.
    ASSERT_FALSE(secrets.empty());
    for (const engine::LogEntry& e : engine::Log::Captured())
        for (const std::string& secret : secrets)
            EXPECT_EQ(e.text.find(secret), std::string::npos) << "a secret in: " << e.text;
}

class HonorDeviceTest : public test::AdsTest {
protected:
    void SetUp() override {
        deviceModel = "HONOR 9";
        AdsTest::SetUp();
    }
};

// Mediation is given no interstitial or app-open ads to fill in with, and the direct calls are
// made anyway, so the zero counts show that the direct side itself refuses these formats on this
// device.
TEST_F(HonorDeviceTest, NoDirectInterstitialMediumRectangleOrAppOpen) {
    SetPriorities(AdPriority::AdmobAds);
    Mediation().script(AdFormat::Interstitial).fillRate = 0;
    Mediation().script(AdFormat::AppOpen).fillRate = 0;
    ApplyConfiguration();
    StepSeconds(6.0);  // the start-up app-open attempt
    EXPECT_TRUE(AdmobManager::IsHuwaieDevice);
    EXPECT_FALSE(admob->IsAdmobInterstitialReady());
    ads->ShowInterstitial("close_gift");
    admob->ShowAppOpenAdAdmob();
    Settle();
    EXPECT_EQ(Count(Direct(), "show", AdFormat::Interstitial), 0);
    EXPECT_EQ(Count(Direct(), "banner", AdFormat::MediumRectangle), 0);
    EXPECT_EQ(Count(Direct(), "show", AdFormat::AppOpen), 0);
}

// Scripts seven failures, a success, a failure and a success. The delay doubles from 2 seconds and
// stops at 64, so the sixth and seventh waits are both 64 where plain doubling would give 128 for
// the seventh.
TEST_F(AdLayerTest, MediationLoadFailuresRetryAfterDoublingDelaysCappedAt64Seconds) {
    frameDelta = 0.05;
    Mediation().script(AdFormat::Interstitial).loadOutcomes = {204, 204, 204, 204, 204, 204, 204, 0, 204, 0};
    SetPriorities(AdPriority::MaxAds);
    ApplyConfiguration();
    std::vector<double> loadTimes;
    int seen = 0;
    // Steps frame by frame and notes the time whenever the load count has risen, until the wanted
    // total is reached. The limit of 8000 frames at 0.05 s is 400 seconds, well above the 190
    // seconds the seven waits add up to, so a missing retry ends the loop instead of hanging it.
    auto watch = [&](size_t until) {
        for (int i = 0; i < 8000 && loadTimes.size() < until; ++i) {
            const int n = Count(Mediation(), "load", AdFormat::Interstitial);
            if (n > seen) {
                seen = n;
                loadTimes.push_back(engine::Time::realtimeAsDouble());
            }
            Step();
        }
    };
    watch(8);
    ASSERT_EQ(loadTimes.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    // The tolerance is about two frames of 0.05 s, because a load is noticed only at a frame
    // boundary.
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(loadTimes[i + 1] - loadTimes[i], expected[i], 0.11) << "retry " << i;
    // One more frame lets the result of the eighth load arrive before the count is read.
    Step();
    EXPECT_EQ(max->interstitialRetryAttempt, 0) << "a load resets the count";
    ASSERT_TRUE(max->ShowInterstitialMax("close_gift"));  // closing loads again; that load fails
    watch(10);
    ASSERT_EQ(loadTimes.size(), 10u);
    // The ninth load follows the closed ad and fails, and the tenth is its retry. A wait of 2
    // seconds instead of 64 shows that the success in between really reset the delay.
    EXPECT_NEAR(loadTimes[9] - loadTimes[8], 2.0, 0.11) << "the count starts again from 1";
}

}  // namespace
