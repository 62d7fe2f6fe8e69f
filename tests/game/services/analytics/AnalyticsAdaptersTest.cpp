// What the analytics adapters send: game-data bodies, impression and
// revenue records, screen views; the consent form and the in-world ad.
#include <nlohmann/json.hpp>

#include "engine/device/SettingsFile.h"
#include "engine/render/camera/Camera.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/PrivacyGate.h"
#include "game/services/analytics/AdjustCustomEvent.h"
#include "game/services/analytics/AnalyticsManage.h"
#include "game/services/analytics/AppmetricaAnalytics.h"
#include "game/services/analytics/AppmetricaUsage.h"
#include "game/services/ads/GadsmeInit.h"
#include "game/services/analytics/SendCustomScreenEvent.h"
#include "game/services/config/UmpManager.h"
#include "game/services/analytics/firebasecall.h"
#include "tests/support/Headless.h"

using engine::AnalyticsService;
using engine::GameObject;
using nlohmann::json;

namespace {

// Runs the adapters against the analytics service's sink, which records each sent line as JSON
// with its service, event and content. A test creates the component it needs or calls a static
// adapter, then picks lines out of the sink with Lines or Only. The consent and in-world ad tests
// share the same module but read its other services instead.
class AdaptersTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::SdkModule>();
        // Opened before any adapter is called, since the tests below expect their events to reach
        // the sink.
        engine::PrivacyGate::SetOpen(true);
    }
    // Copies one service's lines in the order they were sent, which the tests that index into the
    // result rely on.
    static std::vector<json> Lines(AnalyticsService s) {
        std::vector<json> out;
        for (const json& line : engine::SdkModule::Get().analytics().sink())
            if (line["service"] == engine::AnalyticsServiceName(s)) out.push_back(line);
        return out;
    }
    // Checks that the event was sent exactly once and returns it. The check is an EXPECT because a
    // gtest ASSERT can't be used in a function that returns a value, so the code goes on after a
    // failure and must not call front() on an empty list.
    static json Only(AnalyticsService s, const std::string& event) {
        std::vector<json> found;
        for (const json& l : Lines(s))
            if (l["event"] == event) found.push_back(l);
        EXPECT_EQ(found.size(), 1u) << event << " at " << engine::AnalyticsServiceName(s);
        return found.empty() ? json() : found.front();
    }
};

struct BodyCase {
    const char* name;
    std::vector<std::string> items;
    const char* body;  // null: nothing sent
};
class GameDataBody : public AdaptersTest, public testing::WithParamInterface<BodyCase> {};

// Each item becomes the key of an object around the next one, and the last item is the plain
// value. With no items there is nothing to send, so that case ends before the first line is read.
TEST_P(GameDataBody, ItemsNestAsEscapedJson) {
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, GetParam().items);
    std::vector<json> sent = Lines(AnalyticsService::Second);
    if (!GetParam().body) {
        EXPECT_TRUE(sent.empty());
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["event"], "GameData");
    const std::string body = sent[0]["body"];
    EXPECT_EQ(body, GetParam().body);
    // The third argument turns exceptions off: a broken body comes back as a discarded value and
    // fails this check instead of throwing.
    EXPECT_FALSE(json::parse(body, nullptr, false).is_discarded()) << "valid JSON";
}

// One item gives a bare JSON string without braces. In the last case the quote in a"b and the
// backslash in c\d each have to gain a backslash, or the body would no longer parse.
INSTANTIATE_TEST_SUITE_P(
    Bodies, GameDataBody,
    testing::Values(BodyCase{"ThreeLevels", {"net", "rewarded", "gameplay_cash"}, R"({"net":{"rewarded":"gameplay_cash"}})"},
                    BodyCase{"OneItem", {"x"}, R"("x")"}, BodyCase{"NoItems", {}, nullptr},
                    BodyCase{"QuoteAndBackslash", {"a\"b", "c\\d"}, R"({"a\"b":"c\\d"})"}),
    [](const testing::TestParamInfo<BodyCase>& i) { return std::string(i.param.name); });

// 1500 micros are 1500 / 1,000,000 = 0.0015 in the currency of the payment. A detour through float
// would be off by far more than EXPECT_DOUBLE_EQ allows, and EUR must arrive unconverted at all
// three services.
TEST_F(AdaptersTest, DirectRevenueKeepsItsCurrencyAndDoublePrecision) {
    GameObject::Create("Analytics")->AddComponent<AnalyticsManage>();
    engine::AdPaidValue paid;
    paid.valueMicros = 1500;
    paid.currencyCode = "EUR";
    AnalyticsManage::instance()->Revenue_ReportAdmob(paid, "interstitial");
    AppmetricaAnalytics::ReportRevenue_Admob(&paid, AppmetricaAnalytics::AdFormat::Interstitial, "unit", "Close_Gift");
    for (const char* event : {"ad_impression", "paid_ad_impression"}) {
        json p = Only(AnalyticsService::Main, event)["params"];
        EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.0015) << event;
        EXPECT_EQ(p["currency"], "EUR");
        EXPECT_EQ(p["ad_format"], "Admob_interstitial");
    }
    json attribution = Only(AnalyticsService::Attribution, "ad_revenue")["params"];
    EXPECT_DOUBLE_EQ(attribution["revenue"].get<double>(), 0.0015);
    EXPECT_EQ(attribution["currency"], "EUR");
    json second = Only(AnalyticsService::Second, "ad_revenue")["params"];
    EXPECT_DOUBLE_EQ(second["revenue"].get<double>(), 0.0015);
    EXPECT_EQ(second["currency"], "EUR");
    // The placement went in as "Close_Gift", so this also checks that it is put into lower case.
    EXPECT_EQ(second["adPlacementName"], "close_gift");
    EXPECT_EQ(second["adUnitId"], "***") << "unit ids are secrets";
}

// `mainImpressions` tells whether the main service should hear of revenue from this network; the
// other two services hear of it either way.
struct MediationCase {
    const char* network;
    bool mainImpressions;
};
class MediationRevenue : public AdaptersTest, public testing::WithParamInterface<MediationCase> {};

// For AdMob the second and attribution services get one line each and the main service none; for
// AppLovin the main service gets two.
TEST_P(MediationRevenue, TheMainServiceHearsOnlyOtherNetworksThanTheDirectOnes) {
    GameObject::Create("Analytics")->AddComponent<AnalyticsManage>();
    engine::AdPaidValue paid;
    paid.revenueUsd = 0.002;
    paid.networkName = GetParam().network;
    paid.adFormat = "rewarded";
    paid.adUnitIdentifier = "0000000000000001";
    AnalyticsManage::instance()->Revenue_ReportMaxRewarded(paid.adUnitIdentifier, paid);
    EXPECT_EQ(Lines(AnalyticsService::Second).size(), 1u);
    EXPECT_EQ(Only(AnalyticsService::Attribution, "ad_revenue")["params"]["currency"], "USD");
    EXPECT_EQ(Lines(AnalyticsService::Main).size(), GetParam().mainImpressions ? 2u : 0u);
    // Searches the whole dumped line, not one field, so the unit id is found wherever an adapter
    // might have put it.
    for (const json& line : engine::SdkModule::Get().analytics().sink())
        EXPECT_EQ(line.dump().find(paid.adUnitIdentifier), std::string::npos) << "no unit id in the clear";
}

// The longer ad manager name shows that more than the exact name "AdMob" has to be held back from
// the main service.
INSTANTIATE_TEST_SUITE_P(Networks, MediationRevenue,
                         testing::Values(MediationCase{"AdMob", false}, MediationCase{"Google Ad Manager Native", false},
                                         MediationCase{"AppLovin", true}));

// 2500 micros must arrive as 0.0025 JPY: the amount is divided by a million whatever the currency,
// and the currency is passed on unchanged.
TEST_F(AdaptersTest, TheAttributionForwardersKeepTheirSources) {
    auto* adjust = GameObject::Create("Adjust")->AddComponent<AdjustCustomEvent>();
    engine::AdPaidValue direct;
    direct.valueMicros = 2500;
    direct.currencyCode = "JPY";
    adjust->SendAdmobRevEvent("sender", direct);
    std::vector<json> sent = Lines(AnalyticsService::Attribution);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["params"]["source"], "admob_sdk");
    EXPECT_DOUBLE_EQ(sent[0]["params"]["revenue"].get<double>(), 0.0025);
    EXPECT_EQ(sent[0]["params"]["currency"], "JPY");
}

TEST_F(AdaptersTest, AScreenViewGoesToThreeServicesUnderItsName) {
    engine::StoredSettings::Current().SetString("PPAccepted", "Yes");  // the services apply it when they wake
    auto* f = GameObject::Create("Services")->AddComponent<firebasecall>();
    f->firebaseInitialized = true;
    GameObject* panel = GameObject::Create("Shop");
    // Inactive while the component is added, so the screen view is sent when the panel is shown
    // below, as on a real opening. Only would fail if it were sent twice.
    panel->SetActive(false);
    panel->AddComponent<SendCustomScreenEvent>();
    panel->SetActive(true);
    EXPECT_EQ(Only(AnalyticsService::GameAnalytics, "progression")["params"]["name"], "UI_Panal Shop");
    // The result is dropped on purpose: Only itself checks that the event came exactly once. The
    // names around it differ by service, with a space for GameAnalytics and none for the second
    // one.
    Only(AnalyticsService::Main, "Screen_Shop");
    EXPECT_EQ(Only(AnalyticsService::Second, "GameData")["body"], "\"UI_PanalShop\"");
}

// The consent form over the scripted consent service.
class ConsentFormTest : public AdaptersTest {
protected:
    engine::Consent& Service() { return engine::SdkModule::Get().consent(); }
    // Scripts have to be set on the service before this call, because it creates the manager and
    // lets the whole flow play out in the three seconds.
    void Run() {
        GameObject::Create("Ump")->AddComponent<UmpManager>();
        StepSeconds(3.0);
    }
};

// The form is loaded even though it isn't needed; the status decides only whether it is shown.
TEST_F(ConsentFormTest, NotRequiredShowsNothing) {
    Service().SetStatus(engine::ConsentStatus::NotRequired);
    Run();
    EXPECT_EQ(Service().timesShown(), 0);
    EXPECT_TRUE(Service().formLoaded());
}

TEST_F(ConsentFormTest, RequiredShowsOncePerLaunchWithoutDebugGeography) {
    Service().SetStatus(engine::ConsentStatus::Required);
    // A flow that showed the form for as long as consent is required would open it again and again
    // here, which makes the count of one meaningful.
    Service().statusAfterShow = engine::ConsentStatus::Required;  // still required after it closes
    engine::ServiceSettings().Override(UmpManager::kTestDeviceSetting, "DEVICE-42");
    Run();
    EXPECT_EQ(Service().timesShown(), 1);
    EXPECT_EQ(Service().lastRequest().debugGeography, engine::DebugGeography::Disabled);
    EXPECT_EQ(Service().lastRequest().testDeviceIds, std::vector<std::string>{"DEVICE-42"});
    for (const engine::LogEntry& e : engine::Log::Captured())
        EXPECT_EQ(e.text.find("DEVICE-42"), std::string::npos) << "the test-device id is a secret: " << e.text;
}

struct ErrorCase {
    const char* name;
    const char* step;
};
class ConsentErrors : public ConsentFormTest, public testing::WithParamInterface<ErrorCase> {};

// `error` is a reference to the service's own field, so the assignment scripts the failure of that
// step. Three more seconds after the flow has ended would reveal a later retry as a higher count.
TEST_P(ConsentErrors, AnErrorEndsTheFlowWithoutARetry) {
    Service().SetStatus(engine::ConsentStatus::Required);
    std::string& error = std::string(GetParam().step) == "load" ? Service().loadError : Service().showError;
    error = "scripted failure";
    Run();
    // An upper bound fits both cases: a form that failed to load need not have been shown, while
    // one that failed on showing may count as one.
    EXPECT_LE(Service().timesShown(), 1);
    const int shown = Service().timesShown();
    StepSeconds(3.0);
    EXPECT_EQ(Service().timesShown(), shown) << "not retried";
}

INSTANTIATE_TEST_SUITE_P(Steps, ConsentErrors, testing::Values(ErrorCase{"Load", "load"}, ErrorCase{"Show", "show"}),
                         [](const testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.name); });

// Event name and body are joined with a space, so one comparison covers both, and the fixed
// indexes also check the order of sending.
TEST_F(AdaptersTest, TheUsageSampleSendsItsSixEvents) {
    GameObject::Create("Usage")->AddComponent<AppmetricaUsage>();
    Step();
    std::vector<std::string> bodies;
    for (const json& l : Lines(AnalyticsService::Second)) bodies.push_back(l["event"].get<std::string>() + " " + l["body"].get<std::string>());
    ASSERT_EQ(bodies.size(), 6u);
    EXPECT_EQ(bodies[0], R"(GameData {"Level_4":"Start"})");
    // Compares only the beginning, since the processor count that follows depends on the machine.
    // rfind with position 0 matches at the start or not at all.
    EXPECT_EQ(bodies[3].rfind(R"(Extras {"DeviceInfo":{"ProcessorCount":")", 0), 0u) << bodies[3];
    EXPECT_EQ(bodies[5], R"(GameData {"event_1":{"event_2":{"event_3":{"event_4":{"event_5":"event_6"}}}}})");
}

TEST_F(AdaptersTest, TheInWorldAdGetsTheCameraAndStarts) {
    GameObject* cam = GameObject::Create("Main Camera");
    auto* gadsme = GameObject::Create("Gadsme")->AddComponent<GadsmeInit>();
    // The camera has to be set before the Step below, in which the component starts and hands it
    // over.
    gadsme->mainCamera = engine::Ref<engine::Camera>(cam->AddComponent<engine::Camera>());
    Step();
    engine::InGameAd& ad = engine::SdkModule::Get().inGameAd();
    EXPECT_TRUE(ad.initialized());
    EXPECT_EQ(ad.cameraHandOvers(), std::vector<std::string>{"Main Camera"});
}

}  // namespace
