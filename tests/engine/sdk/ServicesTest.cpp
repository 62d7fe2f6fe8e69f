#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/CrashLog.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/PersistentData.h"
#include "tests/support/Headless.h"

using engine::ConsentStatus;
using engine::Log;
using engine::SdkModule;

namespace {

using ServicesTest = test::HeadlessTest;

// Throws on every update, so the number of crash records follows the number of frames stepped.
class Thrower final : public engine::Behaviour {
protected:
    void Update() override { throw std::runtime_error("boom"); }
};

// Sends secrets through every route used here: service start-up, a listener that logs its token,
// and a direct log call. Afterwards it searches all captured lines for the raw values.
TEST_F(ServicesTest, TheSdkKeyAndOtherSecretsNeverReachTheLog) {
    auto& settings = engine::ServiceSettings();
    auto& sdk = SdkModule::Get();
    std::optional<engine::Secret> token;
    // The listener has to be in place before DeliverToken. It logs the token as a Secret, which
    // the log prints as ***.
    sdk.push().tokenReceived.Listen([&](const engine::Secret& t) {
        token = t;
        Log::Info("Received Registration Token: {}", t);
    });
    sdk.mediation().Initialize(settings.GetSecret("ads.mediation.sdkKey"), {});
    sdk.measurement().Initialize(settings.GetSecret("measurement.propertyId"), "cid", "Hero City", "0.1.0", "q.jsonl");
    sdk.push().DeliverToken("push-token-1234567890");
    Log::Info("unit {}", settings.GetSecret("ads.mediation.rewardedUnitId"));
    Step(10);
    ASSERT_TRUE(token);
    EXPECT_EQ(Log::CountContaining("Received Registration Token: ***"), 1);
    auto secrets = settings.SecretValues();
    // The push token arrives at run time and is not one of the settings, so it is added by hand to
    // the values searched for.
    secrets.push_back("push-token-1234567890");
    // Guards against a search that passes because there was little to look for: with the token
    // added, the settings must supply at least four values.
    ASSERT_GE(secrets.size(), 5u);
    for (const auto& entry : Log::Captured()) {
        // An empty secret would be found at position 0 of any line and fail the test, so each
        // value in the list must hold text.
        for (const auto& s : secrets) EXPECT_EQ(entry.text.find(s), std::string::npos) << entry.text;
    }
}

// Each stage starts the next from inside its callback, so the recorded order proves that update,
// load and show ran one after another. Showing the form is what moves the status from Required to
// Obtained.
TEST_F(ServicesTest, ConsentShowsTheFormWhileRequired) {
    auto& consent = SdkModule::Get().consent();
    consent.SetStatus(ConsentStatus::Required);
    consent.formAvailable = true;
    std::vector<std::string> steps;
    engine::ConsentRequest request;
    request.debugGeography = engine::DebugGeography::EEA;
    // Two ids go in and two are expected in lastRequest: the list is kept as given, without
    // filtering.
    request.testDeviceIds = {"", engine::ServiceSettings().GetSecret("consent.testDeviceId").value};
    consent.Update(request, [&](const std::string& e) {
        steps.push_back("update " + e);
        if (!e.empty() || !consent.IsFormAvailable()) return;
        consent.LoadForm([&](const std::string& e2) {
            steps.push_back("load " + e2);
            if (e2.empty() && consent.status() == ConsentStatus::Required)
                consent.Show([&](const std::string& e3) { steps.push_back("show " + e3); });
        });
    });
    StepSeconds(1.0);
    // Each entry ends with the error text of its stage, so nothing after the space means that the
    // stage succeeded.
    EXPECT_EQ(steps, (std::vector<std::string>{"update ", "load ", "show "}));
    EXPECT_EQ(consent.status(), ConsentStatus::Obtained);
    EXPECT_EQ(consent.timesShown(), 1);
    EXPECT_EQ(consent.lastRequest().testDeviceIds.size(), 2u);
}

TEST_F(ServicesTest, ConsentErrorsEndTheFlow) {
    auto& consent = SdkModule::Get().consent();
    consent.SetStatus(ConsentStatus::Required);
    consent.loadError = "form failed";
    std::vector<std::string> steps;
    consent.Update({}, [&](const std::string&) {
        // Show is called even though loading failed, to prove that it reports its own error,
        // counts no showing and leaves the status at Required.
        consent.LoadForm([&](const std::string& e) {
            steps.push_back(e);
            consent.Show([&](const std::string& e2) { steps.push_back(e2); });
        });
    });
    StepSeconds(1.0);
    EXPECT_EQ(steps, (std::vector<std::string>{"form failed", "no form loaded"}));
    EXPECT_EQ(consent.timesShown(), 0);
    EXPECT_EQ(consent.status(), ConsentStatus::Required);
}

TEST_F(ServicesTest, FrameLoopExceptionsReachTheCrashLog) {
    auto& crash = SdkModule::Get().crashLog();
    engine::GameObject::Create("Bomb")->AddComponent<Thrower>();
    // Two frames give two records, which also shows that the loop goes on after the first
    // exception and updates the component again.
    Step(2);
    auto records = crash.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].find("Exception in"), std::string::npos);
    EXPECT_NE(records[0].find("boom"), std::string::npos);
    // The same text must be in the persistent file, not just in the records held in memory.
    std::string file = engine::PersistentData::ReadText(engine::CrashLog::kFile);
    EXPECT_NE(file.find("boom"), std::string::npos);
}

// Results in order: launching with nothing prepared gives false, the request gives true, launching
// after it gives true, and the request with prepareOk off gives false. Only the launch that
// succeeded counts in timesLaunched.
TEST_F(ServicesTest, ReviewNeedsAPreparedRequest) {
    auto& review = SdkModule::Get().review();
    review.latency = 0;
    std::vector<bool> results;
    review.LaunchReviewFlow([&](bool ok) { results.push_back(ok); });
    review.RequestReviewFlow([&](bool ok) { results.push_back(ok); });
    Step(2);
    review.LaunchReviewFlow([&](bool ok) { results.push_back(ok); });
    review.prepareOk = false;
    review.RequestReviewFlow([&](bool ok) { results.push_back(ok); });
    Step(2);
    EXPECT_EQ(results, (std::vector<bool>{false, true, true, false}));
    EXPECT_EQ(review.timesLaunched(), 1);
}

TEST_F(ServicesTest, NotificationPermissionIsGrantedUnlessScripted) {
    auto& p = SdkModule::Get().notifications();
    const std::string kName = "notifications";
    EXPECT_TRUE(p.HasPermission(kName));
    // HasPermission follows the scripted answer at once, before any request is made.
    p.answer = engine::PermissionResult::DeniedAndDontAskAgain;
    EXPECT_FALSE(p.HasPermission(kName));
    std::vector<engine::PermissionResult> answers;
    p.Request(kName, [&](auto r) { answers.push_back(r); });
    // The first request was answered with DeniedAndDontAskAgain, so the second gets the same
    // answer although the script now says Granted: such a refusal sticks.
    p.answer = engine::PermissionResult::Granted;
    p.Request(kName, [&](auto r) { answers.push_back(r); });
    Step(2);
    EXPECT_EQ(answers, (std::vector<engine::PermissionResult>{engine::PermissionResult::DeniedAndDontAskAgain,
                                                              engine::PermissionResult::DeniedAndDontAskAgain}));
}

TEST_F(ServicesTest, InGameAdRecordsOnlyTheCameraHandOver) {
    auto& ad = SdkModule::Get().inGameAd();
    ad.SetCamera("Main Camera");
    ad.Initialize();
    ad.SetUserAge(21);
    ad.SetUserGender(1);
    // Camera changes are recorded in call order, both before and after Initialize; the age and
    // gender set in between leave no trace in that list.
    ad.SetCamera("Cutscene Camera");
    EXPECT_TRUE(ad.initialized());
    EXPECT_EQ(ad.cameraHandOvers(), (std::vector<std::string>{"Main Camera", "Cutscene Camera"}));
}

}  // namespace
