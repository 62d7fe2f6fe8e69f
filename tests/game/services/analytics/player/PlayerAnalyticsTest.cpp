// The player analytics: labels, the manager's fan-out and share, labelled
// events, the frame-rate sample, the play-time reports and the driver.
#include <cmath>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/TrainingManager.h"
#include "game/services/config/ConsentGate.h"
#include "game/services/analytics/Analytics.h"
#include "game/services/analytics/player/AnalyticsAdapters.h"
#include "game/services/analytics/player/AnalyticsController.h"
#include "game/services/analytics/player/AnalyticsEventHelper.h"
#include "game/services/analytics/player/AnalyticsManager.h"
#include "tests/support/Headless.h"

using namespace Common::Analytics;
using engine::GameObject;
using nlohmann::json;
using Game::GlobalComponent::BaseProfile;

namespace {

// Runs the analytics components in a headless engine and reads what they sent back from the SDK's
// event sink, where a record carries the name of its service. The label and frame-sample tests
// need no engine and call the code directly. The other tests go through MakeStack, which starts
// the components, so settings, consent and the opt-out must be in place before it is called.
// EngineEvents and Hits then split the one sink into the plain event names and the measurement
// records. A test that restarts the engine has to require the SDK module and open the privacy gate
// again.
struct LabelCase {
    const char* what;
    std::string got;
    const char* want;
};

TEST(AnalyticsLabels, TimeMoneyAndBuckets) {
    // Three bounds give two closed ranges, 0-30 and 30-60, and one open range above 60.
    const std::vector<int> fps = {0, 30, 60};
    // The rows sit on the edges. Hours begin above 60 minutes and are cut, not rounded, so 150
    // gives 2H. A shared bound belongs to the lower range, so 30 is 0-30. A value under the first
    // bound gets the open label, so -5 reads 60+ just like 70, and an empty list gives an empty
    // label.
    const LabelCase cases[] = {
        {"60 min", TimeLabel(60), "60M"},       {"61 min", TimeLabel(61), "1H"},
        {"150 min", TimeLabel(150), "2H"},      {"5 min", TimeLabel(5), "5M"},
        {"12500", Short(12500), "12k"},         {"999", Short(999), "999"},
        {"1000", Short(1000), "1k"},            {"inside", Bucket(45, fps), "30-60"},
        {"on a shared bound", Bucket(30, fps), "0-30"}, {"above", Bucket(70, fps), "60+"},
        {"below the first", Bucket(-5, fps), "60+"},    {"no bounds", Bucket(5, {}), ""},
        {"one bound", Bucket(5, {10}), "10+"},
    };
    for (const LabelCase& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// With no spikes or no frames at all, an average would divide by zero, so the sample must report 0
// there instead of a NaN or an infinity.
TEST(AnalyticsLabels, FrameSampleStaysFiniteWithoutSpikesOrNormals) {
    FPSCountersController steady;
    // A hundred equal frames of 1/60 s average to 60 frames per second, and none of them stands
    // out as a spike.
    for (int i = 0; i < 100; ++i) steady.AddFrame(1.f / 60.f);
    FPSResult r = steady.Result();
    EXPECT_NEAR(r.normal, 60, 1);
    EXPECT_EQ(r.spike, 0);
    EXPECT_EQ(r.percent, 0);

    FPSCountersController none;
    r = none.Result();
    EXPECT_EQ(r.normal, 0);
    EXPECT_EQ(r.spike, 0);
    EXPECT_EQ(r.percent, 0);

    FPSCountersController spiky;
    // Fifty frames of 16 ms set a steady rate of 62.5 per second, so the one frame of 0.1 s that
    // follows counts as a spike of 10 per second.
    for (int i = 0; i < 50; ++i) spiky.AddFrame(0.016f);
    spiky.AddFrame(0.1f);
    r = spiky.Result();
    EXPECT_EQ(spiky.SpikeFPS.HitsCount, 1);
    EXPECT_NEAR(r.spike, 10, 1);
    EXPECT_GT(r.percent, 0);
}

// Each test starts with the SDK module loaded, the gate open and an empty event table.
class PlayerAnalytics : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::SdkModule>();
        engine::PrivacyGate::SetOpen(true);
        // The table of labelled events is static and outlives the engine, so it is emptied before
        // and after each test; otherwise entries of one test would answer in the next.
        AnalyticsEventHelper::ResetForTests();
    }
    void TearDown() override {
        AnalyticsEventHelper::ResetForTests();
        HeadlessTest::TearDown();
    }
    // Keeps only the names, in the order of sending, so that tests can compare whole sequences.
    static std::vector<std::string> EngineEvents() {
        std::vector<std::string> out;
        for (const json& l : engine::SdkModule::Get().analytics().sink())
            if (l["service"] == "engine") out.push_back(l["event"]);
        return out;
    }
    // Returns whole records, because the tests look into the hit parameters.
    static std::vector<json> Hits() {
        std::vector<json> out;
        for (const json& l : engine::SdkModule::Get().analytics().sink())
            if (l["service"] == "measurement") out.push_back(l);
        return out;
    }
    // The services object of the start-up scene: manager, both adapters, driver.
    AnalyticsManager& MakeStack(bool share) {
        // The stored answer keeps the manager from drawing the share at random, which would make
        // the tests depend on luck. It must be written before the components are added.
        BaseProfile::StoreValue(share, AnalyticsManager::GoogleAnalyticStateKey);
        GameObject* go = GameObject::Create("Analytics");
        go->AddComponent<UnityAnalyticsAdapter>();
        go->AddComponent<GoogleAnalyticsAdapter>();
        go->AddComponent<::Analytics>();
        AnalyticsManager* m = go->AddComponent<AnalyticsManager>();
        // The steps let the new components start; the start-up events are in the sink when this
        // returns.
        Step(2);
        return *m;
    }
};

TEST_F(PlayerAnalytics, ManagerStartsAndFansOutToTheEngineService) {
    AnalyticsManager& m = MakeStack(false);
    EXPECT_FALSE(m.sendEventsInGoogle);
    // Action, label and value are joined by underscores, giving M_MReceived_1000, while the
    // one-argument form below sends its name unchanged.
    m.SendEvent(EventsActionsTypes::M, "MReceived", 1000);
    m.SendEvent("Bare");
    // The first two names come from the start of the stack itself, so the comparison also checks
    // that they precede the test's own events.
    const std::vector<std::string> want = {"U_GoogleAnal_disabled", "T_Session_start", "M_MReceived_1000", "Bare"};
    EXPECT_EQ(EngineEvents(), want);
    EXPECT_TRUE(Hits().empty()) << "outside the share no measurement hit leaves";
    EXPECT_EQ(::Analytics::Instance(), nullptr) << "the driver disables itself";
}

TEST_F(PlayerAnalytics, InsideTheShareHitsGoToTheMeasurementClient) {
    AnalyticsManager& m = MakeStack(true);
    m.SendEvent(EventsActionsTypes::T, "TInGame", "20sec");
    m.SendEvent(EventsActionsTypes::P, "FNormal", 30);
    std::vector<json> hits = Hits();
    std::vector<std::string> screens, labels;
    for (const json& h : hits) {
        // A hit without parameters becomes an empty object, so the lookups below fall back to
        // their defaults instead of throwing.
        const json p = h.contains("params") ? h["params"] : json::object();
        if (p.value("t", "") == "screenview") screens.push_back(p.value("cd", ""));
        // Joined as action, label and value. A text value is appended to the label after a dot and
        // leaves the last part empty, while the number 30 goes into the value field. That field
        // must hold text, as value() with a string default throws on a number.
        if (p.value("ec", "") == "d-category") labels.push_back(p.value("ea", "") + "|" + p.value("el", "") + "|" + p.value("ev", ""));
    }
    EXPECT_EQ(screens.size(), 1u);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "T|TInGame.20sec|"), labels.end());
    EXPECT_NE(std::find(labels.begin(), labels.end(), "P|FNormal|30"), labels.end());
    EXPECT_EQ(EngineEvents().back(), "P_FNormal_30") << "the engine adapter gets every event too";
}

TEST_F(PlayerAnalytics, TheShareIsDrawnOnceAndKept) {
    ASSERT_FALSE(BaseProfile::HasKey(AnalyticsManager::GoogleAnalyticStateKey));
    const bool first = AnalyticsManager::GoogleAnalyticIsEnable();
    ASSERT_TRUE(BaseProfile::HasKey(AnalyticsManager::GoogleAnalyticStateKey));
    // Twenty equal answers show that the stored decision is read back. A new draw each time would
    // soon differ for a user inside the share.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(AnalyticsManager::GoogleAnalyticIsEnable(), first);
    int on = 0;
    // This call draws anew each time and ignores the stored answer. The expected count is 9900 * 5
    // / 99 = 500 with a standard deviation of about 22, so the margin of 120 practically never
    // fails by chance.
    for (int i = 0; i < 9900; ++i) on += AnalyticsManager::EnableGoogleAnalyticForThisUser() ? 1 : 0;
    EXPECT_NEAR(on, 500, 120) << "5 of 99";
}

TEST_F(PlayerAnalytics, ClientIdIsKeptFromEightCharactersAndRenewedBelow) {
    // The id has 24 hexadecimal digits in three groups of eight, of which the middle one is in
    // lower case.
    const std::regex form("[0-9A-F]{8}[0-9a-f]{8}[0-9A-F]{8}");
    engine::StoredSettings& s = engine::StoredSettings::Current();
    // Seven characters, one short of the limit, so the start must replace the id.
    s.SetString(::Analytics::kClientIdKey, "ABCDEFG");
    MakeStack(true);
    const std::string made = s.GetString(::Analytics::kClientIdKey);
    EXPECT_TRUE(std::regex_match(made, form)) << made;

    // The second half needs a fresh start, since the driver looks at the stored id while it
    // starts. The settings object is fetched again rather than used through the old reference.
    RestartEngine();
    engine().RequireModule<engine::SdkModule>();
    engine::PrivacyGate::SetOpen(true);
    engine::StoredSettings::Current().SetString(::Analytics::kClientIdKey, "ABCDEFGH");
    MakeStack(true);
    EXPECT_EQ(engine::StoredSettings::Current().GetString(::Analytics::kClientIdKey), "ABCDEFGH");
}

TEST_F(PlayerAnalytics, DeviceFactsGoOncePerInstall) {
    // Counts the hits in the device facts category; other start-up hits are left out.
    auto facts = [] {
        int n = 0;
        for (const json& h : Hits())
            if (h.contains("params") && h["params"].value("ec", "") == ::Analytics::kDeviceFactsCategory) ++n;
        return n;
    };
    MakeStack(true);
    EXPECT_EQ(facts(), 15);
    EXPECT_TRUE(engine::StoredSettings::Current().HasKey(::Analytics::kDeviceFactsKey));
    // The stored key survives the restart while the sink begins empty, so the 0 below means that
    // the second start sent no facts.
    RestartEngine();
    engine().RequireModule<engine::SdkModule>();
    engine::PrivacyGate::SetOpen(true);
    MakeStack(true);
    EXPECT_EQ(facts(), 0);
}

TEST_F(PlayerAnalytics, OptOutSendsNothing) {
    // Set before the stack starts. The user is inside the share here, so only the opt-out can hold
    // the hits back.
    engine::StoredSettings::Current().SetInt(::Analytics::disableAnalyticsByUserOptOutPrefKey, 1);
    AnalyticsManager& m = MakeStack(true);
    m.SendEvent(EventsActionsTypes::T, "TInGame", "20sec");
    EXPECT_TRUE(Hits().empty());
}

TEST_F(PlayerAnalytics, DeclinedConsentLetsNothingOut) {
    // Closes the gate that SetUp opened.
    ConsentGate::Apply("No");
    AnalyticsManager& m = MakeStack(true);
    m.SendEvent(EventsActionsTypes::T, "TInGame", "20sec");
    m.SendEvent("Bare");
    EXPECT_TRUE(engine::SdkModule::Get().analytics().sink().empty());
    // An empty queue as well means that nothing is waiting to leave later.
    EXPECT_EQ(engine::SdkModule::Get().measurement().queued(), 0u);
}

TEST_F(PlayerAnalytics, LabelledEventsAndTheirPerformers) {
    MakeStack(false);
    GameObject* helper = GameObject::Create("Helper");
    AnalyticsEventHelper* h = helper->AddComponent<AnalyticsEventHelper>();
    h->Events.push_back({"shop", EventsActionsTypes::AS, EventsLabels::Shop, "Open", "shop"});
    // Awake ran at AddComponent with no events: add a second helper the way a scene fills one.
    AnalyticsEventHelper::ResetForTests();
    GameObject* filled = GameObject::Create("Filled");
    // An inactive object puts off Awake, which fills the dictionary from Events. The list must
    // therefore be complete before SetActive(true).
    filled->SetActive(false);
    filled->AddComponent<AnalyticsEventHelper>()->Events = h->Events;
    filled->SetActive(true);
    ASSERT_EQ(AnalyticsEventHelper::eventDictionary().size(), 1u);

    // Leaves out the start-up events, so that only what follows is compared.
    const size_t before = EngineEvents().size();
    AnalyticsEventHelper::SendAnalyticsEvent(EventsActionsTypes::AS, EventsLabels::Settings);  // not in the table
    AnalyticsEventHelper::SendAnalyticsEvent(EventsActionsTypes::AS, EventsLabels::Disabled);
    EXPECT_EQ(EngineEvents().size(), before);

    GameObject* button = GameObject::Create("ShopButton");
    button->SetActive(false);
    AnalyticsEventPerformer* p = button->AddComponent<AnalyticsEventPerformer>();
    p->ActionType = EventsActionsTypes::AS;
    p->Label = EventsLabels::Shop;
    p->SendEventOnEnable = true;
    p->SendEventOnClick = true;
    // Enabling sends the first event and the click below the second, which is why the same name is
    // expected twice. The Shop label is only the key; the texts Open and shop come from the table
    // entry.
    button->SetActive(true);
    p->OnClick();
    const std::vector<std::string> all = EngineEvents();
    const std::vector<std::string> got(all.begin() + static_cast<long>(before), all.end());
    EXPECT_EQ(got, (std::vector<std::string>{"AS_Open_shop", "AS_Open_shop"}));
}

TEST_F(PlayerAnalytics, PlayTimeReportsAndTheStoredFrameSample) {
    MakeStack(false);
    GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    Step(1);
    // 12500 passes the steps 1000 and 10000 but not 100000, so two money reports are due.
    PlayerInfoManager::SetTotalReceivedMoney(12500);
    // Spending is stored as a negative total and reported by its size: 1500 passes 1000 only.
    PlayerInfoManager::SetTotalSpentMoney(-1500);
    // 61 minutes pass the steps 5 and 60, and the step itself is reported, hence 60M and not 1H.
    PlayerInfoManager::SetTotalTimeInGame(61);
    // A stored sample, as an earlier run leaves it, is reported by range: 45 as 30-60, 10 as 0-30
    // and 20 as 0-50.
    BaseProfile::StoreValue(45, AnalyticsController::NormalFPSHash);
    BaseProfile::StoreValue(10, AnalyticsController::SpikeFPSHash);
    BaseProfile::StoreValue(20, AnalyticsController::SpikePercentHash);
    GameObject* go = GameObject::Create("Controller");
    AnalyticsController* c = go->AddComponent<AnalyticsController>();
    // The thresholds are filled in before the first step, so they are there when the controller
    // starts.
    c->ReceivedMoneyEventsValues = {1000, 10000, 100000};
    c->SpentMoneyEventsValues = {1000, 10000};
    c->TimeInGameEventsValues = {5, 60, 120};
    c->NormalFPSRanges = {0, 30, 60};
    c->SpikeFPSRanges = {0, 30, 60};
    c->SpikePercentageRanges = {0, 50, 100};
    c->SkipTrainingRanges = {4, 8};
    Step(1);
    // 2 lies under the first bound and is sent as the plain number, while 6 falls into 4-8.
    Game::GlobalComponent::Training::TrainingManager::SkipTrainingEvent().Invoke(2);
    Game::GlobalComponent::Training::TrainingManager::SkipTrainingEvent().Invoke(6);
    // Taken after the two training events, so the slice holds just the timed reports; the training
    // events are looked up in the full list.
    const size_t before = EngineEvents().size();
    StepSeconds(20.5);
    const std::vector<std::string> all = EngineEvents();
    const std::vector<std::string> got(all.begin() + static_cast<long>(before), all.end());
    const std::vector<std::string> want = {"T_TInGame_20sec", "M_MReceived_1k", "M_MReceived_10k", "M_MSpent_1k",
                                           "T_TInGame_5M",    "T_TInGame_60M", "P_FNormal_30-60", "P_FSpike_0-30",
                                           "P_FPercent_0-50"};
    EXPECT_EQ(got, want);
    EXPECT_NE(std::find(all.begin(), all.end(), "AM_SkipTrain_2"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "AM_SkipTrain_4-8"), all.end());
    EXPECT_GE(PlayerInfoManager::TotalTimeInGame(), 61);
}

TEST_F(PlayerAnalytics, FirstStartMeasuresAndStoresAFiniteSample) {
    MakeStack(false);
    GameObject* go = GameObject::Create("Controller");
    AnalyticsController* c = go->AddComponent<AnalyticsController>();
    c->NormalFPSRanges = c->SpikeFPSRanges = c->SpikePercentageRanges = {0, 30, 60};
    // No sample is stored yet, so the controller has to measure one; the run is long enough for it
    // to finish and store it.
    StepSeconds(62);
    ASSERT_TRUE(BaseProfile::HasKey(AnalyticsController::NormalFPSHash));
    // The default -1 tells a missing value from a stored 0, which is the right spike rate for a
    // run without spikes.
    const int normal = BaseProfile::ResolveValue<int>(AnalyticsController::NormalFPSHash, -1);
    EXPECT_NEAR(normal, 60, 1);
    EXPECT_EQ(BaseProfile::ResolveValue<int>(AnalyticsController::SpikeFPSHash, -1), 0);
    const std::vector<std::string> all = EngineEvents();
    // A rate of 60 still belongs to 30-60, because the upper bound is part of the range.
    EXPECT_NE(std::find(all.begin(), all.end(), "P_FNormal_30-60"), all.end());
}

}  // namespace
