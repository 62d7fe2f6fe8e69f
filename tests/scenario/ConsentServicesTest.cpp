// The consent answer through the real start-up scene: declined, nothing
// leaves for the analytics (the gate counts the drops), the opt-out is
// stored, ads still show non-personalised, and the notification permission
// is asked only after the answer; accepted at the next launch, events are
// logged and ads personalised. Tokens and test-device ids never reach a log.
#include <algorithm>
#include <string>

#include "content/scenes/startup/StartupScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/ui/events/UiProbe.h"
#include "game/services/analytics/Analytics.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;

namespace {

constexpr const char* kToken = "push-token-7f3a";

class ConsentServicesTest : public test::GameFlowTest {
protected:
    void Answer(const char* button) {
        GameObject* go = UiProbe::Find(button);
        ASSERT_NE(go, nullptr);
        ASSERT_TRUE(UiProbe::Click(*go));
    }
    static bool Logged(const std::string& part) {
        for (const LogEntry& e : Log::Captured())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Asks for rewarded ads until one shows; whether that show was personalised.
    bool ShowARewardedAd() {
        AdNetwork& direct = SdkModule::Get().direct();
        auto shows = [&] {
            auto r = direct.requests();
            return std::count_if(r.begin(), r.end(), [](const AdRequest& q) { return q.kind == "show"; });
        };
        const auto before = shows();
        EXPECT_TRUE(StepUntil([&] {
            Data_Darnwick::currentAdId = 1;
            AdsManager::Instance()->ShowRewarded("menu_cash");
            Step(10);
            return shows() > before;
        }));
        auto r = direct.requests();
        auto last = std::find_if(r.rbegin(), r.rend(), [](const AdRequest& q) { return q.kind == "show"; });
        return last != r.rend() && last->personalised;
    }
    static std::vector<nlohmann::json> Sink() { return SdkModule::Get().analytics().sink(); }
};

TEST_F(ConsentServicesTest, ADeclineSendsNothingButAdsShowAndTheNextAcceptSends) {
    Boot();
    EXPECT_FALSE(Logged("permission granted")) << "not before the answer";
    Answer(content::kConsentDeclineButton);
    EXPECT_TRUE(Logged("permission granted"));
    StepSeconds(3.0);  // the services initialised: "level_start", the connection event
    SdkModule::Get().push().DeliverToken(kToken);
    Step(3);
    EXPECT_TRUE(Sink().empty());
    EXPECT_GT(PrivacyGate::DroppedTotal(), 0) << "the gate counted what it held back";
    EXPECT_EQ(Settings().GetInt(::Analytics::disableAnalyticsByUserOptOutPrefKey, -1), 1);
    EXPECT_FALSE(ShowARewardedAd()) << "shown, not personalised";

    Reboot();
    Answer(content::kConsentAcceptButton);
    EXPECT_EQ(Settings().GetInt(::Analytics::disableAnalyticsByUserOptOutPrefKey, -1), 0);
    StepSeconds(3.0);
    std::vector<nlohmann::json> sent = Sink();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const nlohmann::json& l) {
        return l["service"] == "main" && l["event"].get<std::string>().rfind("internetConnection", 0) == 0;
    })) << "events reach the log after the accept";
    EXPECT_TRUE(ShowARewardedAd()) << "personalised";
    EXPECT_FALSE(Logged(kToken));
    EXPECT_FALSE(Logged("TEST-DEVICE-ID-PLACEHOLDER"));
}

}  // namespace
