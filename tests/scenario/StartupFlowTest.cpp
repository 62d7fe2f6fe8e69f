// The start-up scene as a player meets it: the consent panel at the first
// launch, the loading count, the menu 5 s later, and the next launch.
#include <string>
#include <vector>

#include "content/scenes/startup/StartupScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/UrlOpener.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "game/foundation/flow/PrivacyPolicy.h"
#include "game/services/ads/AdsManager.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;

namespace {

class StartupFlowTest : public test::GameFlowTest {
protected:
    // An object that cannot be found counts as not shown, so false covers both a missing and an
    // inactive one.
    bool Shown(const char* path) {
        GameObject* go = UiProbe::Find(path);
        return go && go->activeInHierarchy();
    }
    // Steps until the menu is up; the loading texts in the order they showed.
    std::vector<std::string> PlayUntilMenu() {
        // The text is sampled before each step, so one already on display at the call is included.
        // Repeats in a row collapse: frames reading 1%, 1%, 2% give two entries. After 600 frames
        // it gives up and returns what it has, which is why callers check the scene themselves.
        std::vector<std::string> texts;
        for (int i = 0; i < 600 && ActiveScene() != "Menu"; ++i) {
            if (auto* t = UiProbe::Get<Text>(content::kLoadingText)) {
                if (texts.empty() || texts.back() != t->text) texts.push_back(t->text);
            }
            Step(1);
        }
        return texts;
    }
};

// The full expected count, from "1%" to "100%" with no "0%". Comparing it with the recorded list
// fails on a skipped, repeated or misplaced number.
std::vector<std::string> Percentages() {
    std::vector<std::string> all;
    for (int i = 1; i <= 100; ++i) all.push_back(std::to_string(i) + "%");
    return all;
}

}  // namespace

TEST_F(StartupFlowTest, TheFirstLaunchAsksAndAcceptingCountsToTheMenu) {
    Boot();
    EXPECT_EQ(Settings().GetInt("Spins"), 1);
    EXPECT_EQ(Settings().GetInt("gameMode"), 2);
    EXPECT_TRUE(Shown(content::kConsentPanel));
    EXPECT_FALSE(Shown(content::kLoadingDisplay));
    StepSeconds(2.0);
    EXPECT_EQ(ActiveScene(), "Startup") << "the panel waits for an answer";

    GameObject* accept = UiProbe::Find(content::kConsentAcceptButton);
    ASSERT_NE(accept, nullptr);
    // Taken just before the click, so the 5 s measured at the end run from the answer and leave
    // out the 2 s spent waiting on the panel.
    const double pressed = Time::timeAsDouble();
    ASSERT_TRUE(UiProbe::Click(*accept));
    EXPECT_EQ(Settings().GetString("PPAccepted"), "Yes");
    ASSERT_NE(AdsManager::Instance(), nullptr);
    EXPECT_EQ(AdsManager::Instance()->mrecRequests, 1);
    EXPECT_FALSE(Shown(content::kConsentPanel));
    EXPECT_TRUE(Shown(content::kLoadingDisplay));

    EXPECT_EQ(PlayUntilMenu(), Percentages());
    ASSERT_EQ(ActiveScene(), "Menu");
    // The switch is only noticed on a whole frame, hence a tolerance of one frame plus a little
    // for rounding.
    EXPECT_NEAR(Time::timeAsDouble() - pressed, 5.0, frameDelta + 1e-6);
}

namespace {
// `stored` is the text expected under "PPAccepted", and `askedAgain` tells whether the panel
// returns at the next launch.
struct AnswerCase {
    const char* button;
    const char* stored;
    bool askedAgain;
};
class ConsentAnswer : public StartupFlowTest, public testing::WithParamInterface<AnswerCase> {};
}  // namespace

TEST_P(ConsentAnswer, TheNextLaunchAsksAgainOnlyAfterADecline) {
    Boot();
    GameObject* button = UiProbe::Find(GetParam().button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(UiProbe::Click(*button));
    EXPECT_EQ(Settings().GetString("PPAccepted"), GetParam().stored);
    Reboot();
    // The count going from 1 to 2 shows that the settings survived the reboot and that this is a
    // second launch, not another first one.
    EXPECT_EQ(Settings().GetInt("Spins"), 2);
    EXPECT_EQ(Shown(content::kConsentPanel), GetParam().askedAgain);
    // Exactly one of the two is up: a remembered yes goes straight to the loading display, while a
    // no brings the question back.
    EXPECT_EQ(Shown(content::kLoadingDisplay), !GetParam().askedAgain);
    if (!GetParam().askedAgain) {
        EXPECT_EQ(PlayUntilMenu().back(), "100%");
        EXPECT_EQ(ActiveScene(), "Menu");
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConsentAnswer,
                         testing::Values(AnswerCase{content::kConsentAcceptButton, "Yes", false},
                                         AnswerCase{content::kConsentDeclineButton, "No", true}),
                         [](const testing::TestParamInfo<AnswerCase>& i) {
                             return std::string(i.param.askedAgain ? "Declined" : "Accepted");
                         });

TEST_F(StartupFlowTest, ThePolicyLinkGoesThroughTheUrlOpener) {
    // Opening the link depends on two settings: the allowed hosts given here and the address
    // itself, which stays unset for the first click.
    ServiceSettings().Override("urlOpener.allowedHosts", nlohmann::json::array({"policy.herocity.test"}));
    Boot();
    GameObject* link = UiProbe::Find(content::kConsentPolicyButton);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(UiProbe::Click(*link));  // no address set: nothing opens
    EXPECT_TRUE(UrlOpener::Recorded().empty());
    EXPECT_EQ(Log::CountContaining("no privacy-policy address"), 1);

    // Changed after the boot and still honoured, so the address is looked up when the button is
    // pressed.
    ServiceSettings().Override("links.privacyPolicy", "https://policy.herocity.test/privacy");
    ASSERT_TRUE(UiProbe::Click(*link));
    EXPECT_EQ(UrlOpener::Recorded(), (std::vector<std::string>{"https://policy.herocity.test/privacy"}));
    ServiceSettings().Override("links.privacyPolicy", "javascript:alert(1)");
    ASSERT_TRUE(UiProbe::Click(*link));
    // The record keeps growing through the test, so a size of 1 means that only the https click
    // got through.
    EXPECT_EQ(UrlOpener::Recorded().size(), 1u) << "a link off the rules was opened";
    EXPECT_EQ(ActiveScene(), "Startup") << "the link is no answer";
}

TEST_F(StartupFlowTest, TheArenaAndMissionButtonsWriteTheirSettings) {
    Boot();
    auto* consent = UiProbe::Get<PrivacyPolicy>(content::kPrivacyPolicyObject);
    ASSERT_NE(consent, nullptr);
    // An arbitrary number that has to come back under "fight1Done"; the methods are called
    // directly, without clicking buttons.
    consent->mission = 6;
    consent->ResetPositionForArena();
    consent->SetSpecificMission();
    // A single space is expected here, not an empty string.
    EXPECT_EQ(Settings().GetString("date"), " ");
    EXPECT_EQ(Settings().GetInt("fight1Done"), 6);
}
