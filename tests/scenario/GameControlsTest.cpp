// The "Game" scene's on-screen controls played with scripted touches: the
// on-foot stick walks, a held button holds, the keyboard mixes in, and the
// panels switch as the hero gets into vehicles and takes off.
#include "content/scenes/BuildList.h"
#include "content/scenes/game/hud/GameControls.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/events/UiProbe.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;

namespace {

// Plays the on-screen controls through scripted touches and keys and reads the outcome from
// Controls, as gameplay code would. Each test finds its widgets by UI path and queues input for
// the next frame number. Queued input takes effect only as frames are stepped, so every check of
// an axis or button follows a Step. Panel switches are called directly and checked at once through
// the objects' active flags.
class GameControlsTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(2);
    }
    Vec2 CentreOf(const std::string& path) {
        GameObject* g = UiProbe::Find(path);
        // A fatal assertion can't be used in a function that returns a value, so a missing widget
        // records a failure and the test goes on with the point (0, 0).
        EXPECT_NE(g, nullptr) << path;
        return g ? UiProbe::ScreenCenter(*g) : Vec2{};
    }
};

TEST_F(GameControlsTest, TheSceneOpensTheCharacterPanelWithEveryReachablePanelListed) {
    ControlsPanelManager& m = ControlsPanelManager::Instance();
    EXPECT_EQ(&m.gameObject(), GameObject::Find(content::kGameControlsObject));
    for (ControlsType t : {ControlsType::Character, ControlsType::Car, ControlsType::Moto, ControlsType::Bike,
                           ControlsType::Tank, ControlsType::Copter, ControlsType::Mech})
        EXPECT_NE(m.GetControlPanel(t), nullptr) << ControlsTypeName(t);
    ASSERT_NE(m.activePanel.get(), nullptr);
    EXPECT_EQ(m.activePanel.get()->GetPanelType(), ControlsType::Character);
    // The menu manager on the same object knows panels by their animator, so both managers must
    // agree on the open one.
    EXPECT_EQ(m.GetComponent<MenuPanelManager>()->GetCurrentPanel(), m.activePanel.get()->panelAnimator());
    Step(30);  // the panel has faded in
    EXPECT_FLOAT_EQ(m.activePanel.get()->GetComponent<CanvasGroup>()->alpha, 1.f);
    EXPECT_EQ(Log::CountContaining("", LogLevel::Error), 0);
}

TEST_F(GameControlsTest, TheOnFootStickWalksAndAHeldJumpHoldsBesideTheKeyboard) {
    Vec2 stick = CentreOf(content::kOnFootPanelObject + std::string("/MoveJoystick"));
    int f = Next();
    // A straight upward pull of 400 pixels takes the stick to its full 1 on the vertical axis and
    // leaves the horizontal at 0.
    script().Drag(f, 0, stick, stick + Vec2{0.f, 400.f}, 4);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.f);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Horizontal"), 0.f);
    Step(3);  // lifted
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.f);

    // W on the keyboard while a finger holds "Jump"
    Vec2 jump = CentreOf(content::kOnFootPanelObject + std::string("/Jump"));
    // Read again because the steps above have moved the frame on; input queued for the old number
    // would lie in the past.
    f = Next();
    // Key and finger go down in the same frame, so the checks below see both sources held
    // together.
    script().KeyDown(f, KeyCode::W).Touch(f, 1, TouchPhase::Began, jump.x, jump.y);
    Step(4);
    EXPECT_TRUE(Controls::GetButton("Jump"));
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.f);
    f = Next();
    script().Touch(f, 1, TouchPhase::Ended, jump.x, jump.y).KeyUp(f, KeyCode::W);
    Step(3);
    EXPECT_FALSE(Controls::GetButton("Jump"));
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.f);
}

TEST_F(GameControlsTest, PanelsFollowTheVehicleAndTheFlight) {
    GameObject* character = GameObject::Find(content::kCharacterPanelObject);
    ASSERT_NE(character, nullptr);
    // Sub-panel 1 of the character controls is the flight one and 0 the on-foot one; choosing one
    // hides the other.
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    EXPECT_TRUE(UiProbe::Find(content::kFlightPanelObject)->activeSelf());
    EXPECT_FALSE(UiProbe::Find(content::kOnFootPanelObject)->activeSelf());
    Step();
    // Showing the flight panel must not by itself press its button.
    EXPECT_FALSE(Controls::GetButton("JumpFly"));
    Controls::SetControlsByVehicle(Game::Vehicle::VehicleType::Car);
    EXPECT_FALSE(character->activeSelf());
    // Checked in the hierarchy, as the panel's own flag could be set under an inactive parent.
    EXPECT_TRUE(UiProbe::Find("UI/Canvas/Game/Controls/CarPanel")->activeInHierarchy());
    // the car's accelerate button drives "Vertical"
    Vec2 gas = CentreOf("UI/Canvas/Game/Controls/CarPanel/Pedals/Accelerate");
    int f = Next();
    script().Touch(f, 0, TouchPhase::Began, gas.x, gas.y);
    Step(2);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 1.f);
    script().Touch(Next(), 0, TouchPhase::Ended, gas.x, gas.y);
    Step(2);
    EXPECT_FLOAT_EQ(Controls::GetAxis("Vertical"), 0.f);
    // Called while the car panel is open, this has to bring back the character panel as well as
    // swap flight for on-foot, since sub-panel 1 was the last one chosen.
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    EXPECT_TRUE(character->activeSelf());
    EXPECT_TRUE(UiProbe::Find(content::kOnFootPanelObject)->activeSelf());
}

}  // namespace
