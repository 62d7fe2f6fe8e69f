#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/sdk/StandInOverlay.h"
#include "tests/support/Headless.h"

using engine::AdFormat;
using engine::AdNetwork;
using engine::AdPaidValue;
using engine::CallbackThread;
using engine::SdkModule;

namespace {

// What the callbacks saw, from whichever thread they ran on.
struct Trace {
    // Guards both lists, since a worker may add events while the test thread polls or copies them.
    std::mutex mutex;
    std::vector<std::string> events;
    // Grows in step with the events, so the same index in both lists describes one callback.
    std::vector<std::thread::id> threads;
    void Add(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    // Hands out a copy made under the lock, so a late callback cannot change the list while it is
    // being compared.
    std::vector<std::string> Events() {
        std::lock_guard lock(mutex);
        return events;
    }
    // Waits for a total of n events since the trace was created, not for n new ones. Returns false
    // on timeout, so callers assert on the result.
    bool WaitFor(size_t n, double seconds = 5.0) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                // The lock is released before the sleep below, so callbacks can add events between
                // polls.
                std::lock_guard lock(mutex);
                if (events.size() >= n) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

class AdNetworkTest : public test::HeadlessTest {
protected:
    // Gives the direct network a predictable script for three formats: no latency, no show time,
    // guaranteed fill and the chosen callback thread. The returned reference belongs to the
    // running engine, so fetch it again after a restart.
    AdNetwork& Direct(CallbackThread thread) {
        AdNetwork& n = SdkModule::Get().direct();
        for (auto f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}) {
            auto& s = n.script(f);
            s.thread = thread;
            s.loadLatency = 0;
            s.showTime = 0;
            // At 1 no load fails by chance; failures then come only from scripted outcomes or from
            // a missing ad.
            s.fillRate = 1;
        }
        return n;
    }
    // The callbacks keep a reference to the trace, so it must outlive the last of them. They are
    // filled in by position, in field order, which is not the order in which they fire.
    engine::AdShowCallbacks Recording(Trace& t) {
        return {[&t] { t.Add("displayed"); }, [&t] { t.Add("closed"); },
                [&t](int code) { t.Add("failedToDisplay " + std::to_string(code)); }, [&t] { t.Add("reward"); },
                [&t](const AdPaidValue& v) { t.Add("paid " + std::to_string(v.valueMicros) + " " + v.currencyCode); }};
    }
};

TEST_F(AdNetworkTest, ScriptedRewardedFailsThenLoadsAndPaysOnceOnTheMainThreadNextFrame) {
    AdNetwork& direct = Direct(CallbackThread::Worker);
    // Each load takes the next outcome: 3 fails with that code, 0 succeeds.
    direct.script(AdFormat::Rewarded).loadOutcomes = {3, 0};
    Trace trace;
    auto load = [&] {
        direct.Load(AdFormat::Rewarded, "unit-r", [&] { trace.Add("onLoaded"); },
                    [&](int code) { trace.Add("onFailed " + std::to_string(code)); });
    };
    load();
    // The second load starts only once the first has reported, which fixes the order of the two
    // events.
    ASSERT_TRUE(trace.WaitFor(1));
    load();
    ASSERT_TRUE(trace.WaitFor(2));
    EXPECT_EQ(trace.Events(), (std::vector<std::string>{"onFailed 3", "onLoaded"}));
    ASSERT_TRUE(direct.IsReady(AdFormat::Rewarded, "unit-r"));

    // The game's hand-over: the reward callback only queues the payout.
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> paidOut{0};
    // Needs no atomic: only the posted job writes it, and that job runs on the thread that reads
    // it.
    std::thread::id paidOn;
    auto callbacks = Recording(trace);
    callbacks.reward = [&] {
        trace.Add("reward");
        engine().mainThreadQueue().Post([&] {
            ++paidOut;
            paidOn = std::this_thread::get_id();
        });
    };
    direct.Show(AdFormat::Rewarded, "unit-r", "shop", callbacks);
    // Two load events plus displayed, reward, paid and closed make six.
    ASSERT_TRUE(trace.WaitFor(6));
    auto events = trace.Events();
    EXPECT_EQ(std::vector<std::string>(events.begin() + 2, events.end()),
              (std::vector<std::string>{"displayed", "reward", "paid 1500 EUR", "closed"}));
    for (auto id : trace.threads) EXPECT_NE(id, mainThread) << "callbacks come on the stand-in's thread";
    // The reward has fired by now, but the payout sits in the queue until a frame runs it.
    EXPECT_EQ(paidOut.load(), 0);
    Step();
    EXPECT_EQ(paidOut.load(), 1);
    EXPECT_EQ(paidOn, mainThread);
    // Further frames must not run the same payout again.
    Step(3);
    EXPECT_EQ(paidOut.load(), 1);
    EXPECT_FALSE(direct.IsReady(AdFormat::Rewarded, "unit-r")) << "a shown ad is used up";
}

TEST_F(AdNetworkTest, RequestsAreRecordedPersonalisedOnlyWhileTheGateIsOpen) {
    AdNetwork& direct = Direct(CallbackThread::Synchronous);
    direct.Load(AdFormat::Interstitial, "unit-i", {}, {});
    // The flag is fixed when a request is made: opening the gate now leaves the first load
    // recorded as not personalised.
    engine::PrivacyGate::SetOpen(true);
    direct.Load(AdFormat::Interstitial, "unit-i", {}, {});
    Trace t;
    direct.Show(AdFormat::Interstitial, "unit-i", "level_end", Recording(t));
    auto r = direct.requests();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, "load");
    EXPECT_FALSE(r[0].personalised) << "ads still serve while the gate is closed";
    EXPECT_TRUE(r[1].personalised);
    EXPECT_EQ(r[2].kind, "show");
    EXPECT_EQ(r[2].placement, "level_end");
    EXPECT_EQ(t.Events(), (std::vector<std::string>{"displayed", "paid 1500 EUR", "closed"})) << "no reward for an interstitial";
}

TEST_F(AdNetworkTest, MainThreadCallbacksWaitForTheirLatencyOnTheRealClock) {
    AdNetwork& direct = Direct(CallbackThread::Main);
    direct.script(AdFormat::Interstitial).loadLatency = 0.5;
    bool loaded = false;
    direct.Load(AdFormat::Interstitial, "unit-i", [&] { loaded = true; }, {});
    // 0.45 s stays short of the 0.5 s latency; the next 0.1 s brings the total to 0.55 s and
    // passes it.
    StepSeconds(0.45);
    EXPECT_FALSE(loaded);
    StepSeconds(0.1);
    EXPECT_TRUE(loaded);
}

TEST_F(AdNetworkTest, ShowingWithoutAnAdOrWithAScriptedFailureFailsToDisplay) {
    AdNetwork& direct = Direct(CallbackThread::Synchronous);
    Trace t;
    // Nothing was loaded, so this show reports code 3; the one below has an ad but is scripted to
    // fail with 7. Neither attempt is paid or closed.
    direct.Show(AdFormat::Interstitial, "unit-i", "p", Recording(t));
    direct.script(AdFormat::Interstitial).displayFails = true;
    direct.script(AdFormat::Interstitial).displayFailCode = 7;
    direct.Load(AdFormat::Interstitial, "unit-i", {}, {});
    direct.Show(AdFormat::Interstitial, "unit-i", "p", Recording(t));
    EXPECT_EQ(t.Events(), (std::vector<std::string>{"failedToDisplay 3", "failedToDisplay 7"}));
    // An ad skipped before its reward still counts as displayed and paid; only the reward event is
    // left out.
    direct.script(AdFormat::Rewarded).rewardEarned = false;
    direct.Load(AdFormat::Rewarded, "unit-r", {}, {});
    Trace skipped;
    direct.Show(AdFormat::Rewarded, "unit-r", "p", Recording(skipped));
    EXPECT_EQ(skipped.Events(), (std::vector<std::string>{"displayed", "paid 1500 EUR", "closed"}));
}

TEST_F(AdNetworkTest, MediationPaysInDollarsWithTheServingNetwork) {
    AdNetwork& mediation = SdkModule::Get().mediation();
    // Direct() sets up the other network only, so this one needs its own callback thread, fill
    // rate and show time.
    auto& s = mediation.script(AdFormat::Interstitial);
    s.thread = CallbackThread::Synchronous;
    s.fillRate = 1;
    s.showTime = 0;
    s.servingNetwork = "AdMob";
    s.paidUsd = 0.25;
    mediation.Load(AdFormat::Interstitial, "0000000000000000", {}, {});
    AdPaidValue paid;
    engine::AdShowCallbacks cb;
    cb.paid = [&](const AdPaidValue& v) { paid = v; };
    mediation.Show(AdFormat::Interstitial, "0000000000000000", "menu", cb);
    // Mediation reports plain dollars here, whereas the direct network reports micros with a
    // currency: 1500 EUR micros are 0.0015 EUR.
    EXPECT_DOUBLE_EQ(paid.revenueUsd, 0.25);
    EXPECT_EQ(paid.networkName, "AdMob");
    EXPECT_EQ(paid.adUnitIdentifier, "0000000000000000");
    EXPECT_EQ(paid.adFormat, "interstitial");
}

TEST_F(AdNetworkTest, BannersLoadShowOncePaidHideAndGo) {
    AdNetwork& direct = Direct(CallbackThread::Main);
    direct.script(AdFormat::Banner).loadLatency = 0.2;
    int paid = 0;
    bool loaded = false;
    int id = direct.CreateBanner(AdFormat::Banner, "unit-b", "Bottom", 320, 50, [&] { loaded = true; }, {},
                                 [&](const AdPaidValue&) { ++paid; });
    // Asked for before the load is done. The request is remembered, since the banner later appears
    // without a second call.
    direct.ShowBanner(id);
    EXPECT_FALSE(direct.BannerVisible(id)) << "not loaded yet";
    StepSeconds(0.3);
    EXPECT_TRUE(loaded);
    Step();
    EXPECT_TRUE(direct.BannerVisible(id));
    EXPECT_EQ(paid, 1);
    // Hiding and showing the same banner again continues the same view, so the paid count stays at
    // one.
    direct.HideBanner(id);
    direct.ShowBanner(id);
    Step(2);
    EXPECT_EQ(paid, 1) << "one impression per view";
    direct.DestroyBanner(id);
    EXPECT_FALSE(direct.BannerExists(id));
}

TEST_F(AdNetworkTest, FillIsSeeded) {
    auto draw = [&] {
        // Fetched inside the lambda because the second draw runs after a restart, when the first
        // reference is no longer valid.
        AdNetwork& direct = Direct(CallbackThread::Synchronous);
        direct.script(AdFormat::Interstitial).fillRate = 0.5;
        std::string pattern;
        for (int i = 0; i < 24; ++i) {
            // The callbacks run inside Load, so the pattern is complete when the loop ends.
            direct.Load(AdFormat::Interstitial, "u", [&] { pattern += 'L'; }, [&](int) { pattern += 'F'; });
        }
        return pattern;
    };
    std::string first = draw();
    RestartEngine();
    EXPECT_EQ(draw(), first);
    // With both letters present, the match above cannot come from a fill that always succeeds or
    // always fails.
    EXPECT_NE(first.find('L'), std::string::npos);
    EXPECT_NE(first.find('F'), std::string::npos);
}

TEST_F(AdNetworkTest, ScriptedNumbersPastTheirTypeKeepTheirDefaultsWithOneLineEach) {
    AdNetwork& direct = SdkModule::Get().direct();
    // Drops earlier messages, so the counts below cover only what Configure logs.
    engine::Log::ClearCapture();
    direct.Configure(nlohmann::json::parse(R"({"default": {"noFillCode": 4294967299, "displayFailCode": -1e12,
        "paidMicros": 1e30, "showTime": 2.5, "loadOutcomes": [0, 4294967296, 7]}})"));
    const engine::AdFormatScript& s = direct.script(AdFormat::Rewarded);
    // 4294967299 is 2^32 + 3, which cut to 32 bits would also give 3. The value alone cannot tell
    // a default from a wrapped number; the warning checked below can.
    EXPECT_EQ(s.noFillCode, 3);
    EXPECT_EQ(s.displayFailCode, 1);
    EXPECT_EQ(s.paidMicros, 1500);
    EXPECT_DOUBLE_EQ(s.showTime, 2.5);
    // 4294967296 would wrap to 0 and read as a successful load. It is left out instead, and its
    // neighbours keep their order.
    EXPECT_EQ(std::vector<int>(s.loadOutcomes.begin(), s.loadOutcomes.end()), (std::vector<int>{0, 7}));
    EXPECT_EQ(engine::Log::CountContaining("'ad script noFillCode': 4294967299 does not fit; using 3",
                                           engine::LogLevel::Warning), 1);
    // Four in total: the two codes, the paid amount and the one list entry. The show time fits and
    // logs nothing.
    EXPECT_EQ(engine::Log::CountContaining("", engine::LogLevel::Warning), 4);
}

TEST_F(AdNetworkTest, APresenterKeepsTheAdOpenUntilThePlayerClosesIt) {
    AdNetwork& direct = Direct(CallbackThread::Synchronous);
    std::function<void()> close;
    std::string panel;
    // With a presenter set, closing is up to whoever holds the function passed in, so the ad stays
    // open despite a show time of 0.
    SdkModule::Get().presenter = [&](const std::string& text, std::function<void()> c) {
        panel = text;
        close = std::move(c);
    };
    direct.Load(AdFormat::Rewarded, "unit-r", {}, {});
    Trace t;
    direct.Show(AdFormat::Rewarded, "unit-r", "shop", Recording(t));
    EXPECT_EQ(panel, "AD: rewarded/shop");
    EXPECT_EQ(direct.showing(), "AD: rewarded/shop");
    EXPECT_EQ(t.Events(), std::vector<std::string>{"displayed"});
    // Calling an empty std::function would throw, so the test stops here if the presenter was
    // never called.
    ASSERT_TRUE(close);
    close();
    EXPECT_EQ(t.Events().back(), "closed");
    EXPECT_EQ(direct.showing(), "");
}

TEST_F(AdNetworkTest, TheOverlayWithoutAWindowClosesEachPanelAtOnce) {
    AdNetwork& direct = Direct(CallbackThread::Synchronous);
    auto& overlay = engine().RequireModule<engine::StandInOverlay>();
    direct.Load(AdFormat::Interstitial, "unit-i", {}, {});
    Trace t;
    direct.Show(AdFormat::Interstitial, "unit-i", "pause", Recording(t));
    // The full sequence is there as soon as Show returns, although the test never closes a panel
    // itself.
    EXPECT_EQ(t.Events(), (std::vector<std::string>{"displayed", "paid 1500 EUR", "closed"}));
    EXPECT_FALSE(overlay.open());
    Step(2);  // draws nothing headless
}

}  // namespace
