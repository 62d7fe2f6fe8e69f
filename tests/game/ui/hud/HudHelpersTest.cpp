// The HUD's helpers: the back key, the tooltip, the weapon-choice panel, the
// danger pulse and the modal yes/no question.
#include "engine/core/objects/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Image.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/profile/Preferences.h"
#include "game/ui/hud/DangerIndicator.h"
#include "game/ui/hud/HudHelpers.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class HudHelpersTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Preferences::ResetInstance();
        BackButton::BackButtonsActive = true;
    }
    void TearDown() override {
        BackButton::BackButtonsActive = true;
        UiTest::TearDown();
        Preferences::ResetInstance();
    }
    Button& BackPanel(const char* name, int& clicks) {
        Button& b = ui::CreateButton(name, root(), {0.5f, 0.5f}, {}, {100.f, 50.f}, name);
        b.onClick.AddListener([&clicks] { ++clicks; });
        b.gameObject().AddComponent<BackButton>();
        return b;
    }
    void BackKey() {
        es().script().PressBackKey();
        Step();
    }
};

TEST_F(HudHelpersTest, TheBackKeyClicksOnlyTheLastEnabledBackButton) {
    int a = 0, b = 0;
    BackPanel("A", a);
    Button& second = BackPanel("B", b);
    Step();
    BackKey();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    second.gameObject().SetActive(false);
    BackKey();
    EXPECT_EQ(a, 1) << "the earlier one reacts again";
    EXPECT_EQ(b, 1);
    BackButton::ChangeBackButtonsStatus(false);
    BackKey();
    EXPECT_EQ(a, 1) << "switched off";
    Step();
    EXPECT_EQ(a, 1) << "no key, no click";
}

TEST_F(HudHelpersTest, ATooltipOpensTowardsTheCentreAndHidesOnRealTime) {
    RectTransform& control = ui::CreateRect("Control", root(), {0.75f, 0.75f}, {}, {100.f, 60.f});
    control.SetPivot({0.5f, 0.5f});
    RectTransform& tip = ui::CreateRect("Tooltip", root(), {0.5f, 0.5f}, {}, {300.f, 120.f});
    tip.SetPivot({0.5f, 0.5f});
    GameObject& box = ui::CreateRect("Box", tip, {0.5f, 0.5f}, {}, {300.f, 120.f}).gameObject();
    auto* descriptor = tip.gameObject().AddComponent<Game::UI::UIDescriptor>();
    descriptor->Container = Ref<GameObject>(&box);
    descriptor->DescriptionText = Ref<Text>(&ui::CreateText("Text", tip, {}, {}, {300.f, 120.f}, ""));
    box.SetActive(false);
    Step();
    Time::SetTimeScale(0.f);
    descriptor->ShowInfo(&control, "Doubles the damage", 2.f);
    Canvas::ForceUpdateCanvases();
    const Vec2 c = control.GetScreenCenter();
    const Vec2 t = tip.GetScreenCenter();
    EXPECT_NEAR(t.x, c.x - (150.f + 50.f), 0.5f) << "left of the control";
    EXPECT_NEAR(t.y, c.y - (60.f + 30.f), 0.5f) << "below it";
    EXPECT_EQ(descriptor->DescriptionText->text, "Doubles the damage");
    EXPECT_TRUE(box.activeSelf());
    StepSeconds(1.9);
    EXPECT_TRUE(box.activeSelf());
    StepSeconds(0.2);
    EXPECT_FALSE(box.activeSelf()) << "two seconds of real time at time scale 0";
    Time::SetTimeScale(1.f);
}

TEST_F(HudHelpersTest, TheWeaponPanelOpensOnlyOnFootInTheOpenWorld) {
    GameObject* hudObject = GameObject::Create("Hud");
    hudObject->AddComponent<Game::UI::UIGame>();
    auto* players =
        GameObject::Create("Players")->AddComponent<Game::Character::PlayerInteractionsManager>();
    GameObject& panelObject = ui::CreateRect("ChooseWeapon", root(), {}, {}, {10.f, 10.f}).gameObject();
    auto* panel = panelObject.AddComponent<Game::UI::ChooseWeaponPanel>();
    panelObject.SetActive(false);
    Step();
    struct Case {
        const char* name;
        bool inVehicle;
        int mode;
        bool opens;
    };
    for (const Case& c : {Case{"in a vehicle", true, 0, false}, Case{"career", false, 1, false},
                          Case{"mission world", false, 2, false}, Case{"on foot, open world", false, 0, true}}) {
        players->inVehicle = c.inVehicle;
        Preferences::Instance().SetGameMode(c.mode);
        panel->OpenPanel();
        EXPECT_EQ(panelObject.activeSelf(), c.opens) << c.name;
        EXPECT_EQ(GameplayUtils::OnPause(), c.opens) << c.name;
    }
    panel->ClosePanel();
    EXPECT_FALSE(panelObject.activeSelf());
    EXPECT_FALSE(GameplayUtils::OnPause());
}

TEST_F(HudHelpersTest, TheDangerPanelPulsesOnGameTimeAndKeepsItsFirstText) {
    GameObject* root_ = GameObject::Create("Danger");
    Image& image = ui::CreateImage("Panel", root(), {0.5f, 0.5f}, {}, {400.f, 100.f}, Color::white());
    Text& text = ui::CreateText("Text", root(), {}, {}, {400.f, 100.f}, "");
    auto* danger = root_->AddComponent<Game::UI::DangerIndicator>();
    danger->Panel = Ref<GameObject>(&image.gameObject());
    danger->Text = Ref<Text>(&text);
    Step();
    danger->Activate("You are drowning.");
    danger->Activate("Something else");
    EXPECT_EQ(text.text, "You are drowning.");
    EXPECT_TRUE(image.gameObject().activeSelf());
    Step();  // the fade down starts
    StepSeconds(0.5);
    EXPECT_NEAR(image.canvasAlpha, 0.5f, 0.05f);
    StepSeconds(0.5);
    EXPECT_NEAR(image.canvasAlpha, 0.f, 0.02f) << "down in one second";
    Time::SetTimeScale(0.f);
    Step(2);
    StepSeconds(0.5);
    EXPECT_NEAR(image.canvasAlpha, 0.f, 0.02f) << "paused: no pulse";
    Time::SetTimeScale(1.f);
    StepSeconds(0.55);
    EXPECT_NEAR(image.canvasAlpha, 0.5f, 0.06f) << "and back up";
    danger->Deactivate();
    EXPECT_FALSE(image.gameObject().activeSelf());
}

class YesNoTest : public HudHelpersTest {
protected:
    void SetUp() override {
        HudHelpersTest::SetUp();
        panel = GameObject::Create("YesNo")->AddComponent<Game::UI::UniversalYesNoPanel>();
        content = &ui::CreateRect("Content", root(), {}, {}, {10.f, 10.f});
        panel->Content = Ref<RectTransform>(content);
        yes = &ui::CreateButton("Yes", *content, {}, {}, {10.f, 10.f}, "Yes");
        panel->YesButton = Ref<Button>(yes);
        Step();
    }
    Game::UI::UniversalYesNoPanel* panel = nullptr;
    RectTransform* content = nullptr;
    Button* yes = nullptr;
};

TEST_F(YesNoTest, DuringPlayItPausesAndAnAnswerCountsOnce) {
    int yesRuns = 0;
    panel->DisplayOffer("Quit", "Leave the city?", [&] { ++yesRuns; }, {}, false);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(yes->interactable());
    panel->YesClick();
    panel->YesClick();
    EXPECT_EQ(yesRuns, 1);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(content->gameObject().activeSelf());
}

TEST_F(YesNoTest, APauseMadeByOthersOutlivesTheAnswer) {
    GameplayUtils::PauseGame();
    panel->DisplayOffer("Restart?", [] {});
    panel->NoClick();
    EXPECT_EQ(Time::timeScale(), 0.f) << "paused before it opened";
    GameplayUtils::ResumeGame();

    panel->DisplayOffer("Restart?", [] {});
    GameplayUtils::PauseGame();  // the pause panel opens meanwhile
    panel->YesClick();
    EXPECT_EQ(Time::timeScale(), 0.f) << "the pause panel holds its own pause";
    GameplayUtils::ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1.f);
}

TEST_F(YesNoTest, ASecondOfferIsRefusedWithItsNoActionAndYesCanBeDisabled) {
    int firstYes = 0, secondNo = 0;
    panel->DisplayOffer("", "First", [&] { ++firstYes; }, {}, true);
    EXPECT_FALSE(yes->interactable());
    panel->DisplayOffer("", "Second", {}, [&] { ++secondNo; }, false);
    EXPECT_EQ(secondNo, 1);
    EXPECT_FALSE(yes->interactable()) << "the first offer stays as it was";
    panel->YesClick();
    EXPECT_EQ(firstYes, 1);
    // an answer may ask a follow-up question, which then shows
    int followUp = 0;
    panel->DisplayOffer("", "Sure?", [&] { panel->DisplayOffer("", "Really?", [&] { ++followUp; }, {}, false); },
                        {}, false);
    panel->YesClick();
    EXPECT_TRUE(panel->open());
    EXPECT_EQ(Time::timeScale(), 0.f);
    panel->YesClick();
    EXPECT_EQ(followUp, 1);
    EXPECT_EQ(Time::timeScale(), 1.f);
}

}  // namespace
