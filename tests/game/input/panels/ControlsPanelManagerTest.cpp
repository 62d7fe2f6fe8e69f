// The panel manager's set-up and switches, with panels that record their
// open and close calls, and the real panel kinds for the delayed get-out
// button and the hand-over of axes between panels.
#include <string>
#include <vector>

#include "engine/core/objects/Instance.h"
#include "engine/input/Input.h"
#include "game/input/panels/ControlButtonManager.h"
#include "game/input/panels/Controls.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/controls/Joystick.h"
#include "game/input/panels/SubPanelsController.h"
#include "game/input/panels/VehicleControlPanels.h"
#include "game/input/controls/Wheel.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "tests/game/input/panels/ControlsTestSupport.h"

using namespace engine;
using Game::Vehicle::VehicleType;

namespace {

// Shared by both recording kinds and filled in call order, so comparing it with a list checks the
// order of closing and opening as well as the calls themselves.
std::vector<std::string> trace;

// The overrides do not call a base version, so opening or closing such a panel leaves nothing
// behind but its trace entry. Switching the object on and off has to come from the manager.
class RecordingPanel : public ControlPanel {
public:
    void OnOpen() override { trace.push_back("open " + gameObject().name); }
    void OnClose() override { trace.push_back("close " + gameObject().name); }
};
class RecordingSubPanel : public SubPanel {
public:
    void OnOpen() override { trace.push_back("open " + gameObject().name); }
    void OnClose() override { trace.push_back("close " + gameObject().name); }
};

// Builds a "Controls" object with panels as its children. Tests add the panels first, then the
// switcher and the manager, and then call Wake(), because the manager collects the panels and
// settles the first one while waking.
class PanelManagerTest : public controlstest::ControlsTest {
protected:
    // The base set-up comes first because holder() is its product. The trace is a global, so it
    // still has the previous test's entries until it is cleared here.
    void SetUp() override {
        ControlsTest::SetUp();
        trace.clear();
        controlsObject_ = Ref<GameObject>(&ui::CreateStretched("Controls", holder()).gameObject());
    }
    RectTransform& controlsRect() { return *RectTransform::Of(*controlsObject_.get()); }
    GameObject& controlsObject() { return *controlsObject_.get(); }

    // Panels start hidden unless asked otherwise. The animator gets a controller with the "Open"
    // flag, which the vehicle test reads back to see that the panel was really opened.
    template <class Panel = RecordingPanel>
    Panel& AddPanel(const std::string& name, ControlsType type, bool shown = false) {
        GameObject& g = ui::CreateStretched(name, controlsRect()).gameObject();
        g.AddComponent<Animator>()->SetController(OpenFlagController());
        Panel& p = *g.AddComponent<Panel>();
        p.ControlsType = type;
        g.SetActive(shown);
        return p;
    }
    // The character panel with sub-panels "Sub0" and "Sub1", and a panel per vehicle kind.
    void AddUsualPanels() {
        auto& character = AddPanel<SubPanelsController>("Character", ControlsType::Character, true);
        for (const char* name : {"Sub0", "Sub1"}) {
            GameObject& g = ui::CreateStretched(name, *RectTransform::Of(character.gameObject())).gameObject();
            g.AddComponent<RecordingSubPanel>()->ControlsType = ControlsType::OnFoot;
            // The list is still empty for "Sub0", which makes it the one shown, and has one entry
            // for "Sub1", which stays hidden. This line must therefore run before the push_back.
            g.SetActive(character.ControlPanels.empty());
            character.ControlPanels.push_back(Ref<GameObject>(&g));
        }
        character_ = Ref<SubPanelsController>(&character);
        // Six hidden vehicle panels. Together with the character panel they make the 7 that later
        // tests expect in the manager's list. There is no Plane panel, which the tests for a
        // missing type rely on.
        for (auto [name, type] : {std::pair{"Car", ControlsType::Car}, std::pair{"Moto", ControlsType::Moto},
                                  std::pair{"Bike", ControlsType::Bike}, std::pair{"Tank", ControlsType::Tank},
                                  std::pair{"Copter", ControlsType::Copter}, std::pair{"Mech", ControlsType::Mech}})
            AddPanel(name, type);
    }
    // The switcher opening `first`, and the manager; `sceneSetActive` as scene data would.
    ControlsPanelManager& AddManager(ControlPanel* first, bool sceneSetActive = true) {
        // The switcher and the manager sit on the same object. The switcher's FirstOpen names the
        // panel to start with, and activePanel says whether the scene had already set one.
        auto& switcher = *controlsObject().AddComponent<MenuPanelManager>();
        if (first) switcher.FirstOpen = Ref<Animator>(first->GetComponent<Animator>());
        auto& m = *controlsObject().AddComponent<ControlsPanelManager>();
        if (sceneSetActive && first) m.activePanel = Ref<ControlPanel>(first);
        return m;
    }
    // The usual start: character panel open with "Sub0" showing. The trace is cleared after
    // waking, so a test sees just what its own calls caused.
    ControlsPanelManager& Usual() {
        AddUsualPanels();
        ControlsPanelManager& m = AddManager(character_.get());
        Wake();
        Step();
        trace.clear();
        return m;
    }
    SubPanelsController& character() { return *character_.get(); }
    GameObject* PanelObject(const std::string& name) {
        // Looks at direct children of "Controls", so the sub-panels under "Character" are not
        // found. The result is null when no name matches.
        for (const auto& c : controlsObject().children())
            if (c->name == name) return c.get();
        return nullptr;
    }

private:
    Ref<GameObject> controlsObject_;
    Ref<SubPanelsController> character_;
};

// Pairs a vehicle kind with the name of the panel object that must open for it.
struct VehicleCase {
    VehicleType vehicle;
    const char* panel;  // nullptr: no change
};

class VehicleToPanel : public PanelManagerTest, public testing::WithParamInterface<VehicleCase> {};

TEST_P(VehicleToPanel, OpensThePanelOfTheKindOrChangesNothing) {
    ControlsPanelManager& m = Usual();
    Controls::SetControlsByVehicle(GetParam().vehicle);
    if (GetParam().panel) {
        // The character panel does close, but it is not a recording panel and its sub-panels are
        // not told, so the trace holds a single entry. The active flags below show that it was
        // hidden.
        EXPECT_EQ(trace, (std::vector<std::string>{"open " + std::string(GetParam().panel)}));
        ASSERT_NE(m.activePanel.get(), nullptr);
        EXPECT_EQ(m.activePanel.get()->gameObject().name, GetParam().panel);
        EXPECT_FALSE(character().gameObject().activeSelf());
        EXPECT_TRUE(m.activePanel.get()->gameObject().activeSelf());
        EXPECT_TRUE(m.activePanel.get()->panelAnimator()->GetBool("Open"));
    } else {
        // Nothing opened or closed, and the character panel is still the active one.
        EXPECT_TRUE(trace.empty());
        EXPECT_EQ(m.activePanel.get(), &character());
    }
}

// Six kinds have a panel of their own. The other seven, among them Boat and Plane, must leave the
// character panel as it is.
INSTANTIATE_TEST_SUITE_P(
    Kinds, VehicleToPanel,
    testing::Values(VehicleCase{VehicleType::Car, "Car"}, VehicleCase{VehicleType::Motorbike, "Moto"},
                    VehicleCase{VehicleType::Bicycle, "Bike"}, VehicleCase{VehicleType::Tank, "Tank"},
                    VehicleCase{VehicleType::Copter, "Copter"}, VehicleCase{VehicleType::Mech, "Mech"},
                    VehicleCase{VehicleType::None, nullptr}, VehicleCase{VehicleType::Any, nullptr},
                    VehicleCase{VehicleType::Boat, nullptr}, VehicleCase{VehicleType::Plane, nullptr},
                    VehicleCase{VehicleType::SkateBoard, nullptr}, VehicleCase{VehicleType::HoverBoard, nullptr},
                    VehicleCase{VehicleType::Gyro, nullptr}));

TEST_F(PanelManagerTest, SwitchingClosesTheOpenPanelAndSwitchingToItChangesNothing) {
    ControlsPanelManager& m = Usual();
    Controls::SetControlsByType(ControlsType::Car);
    // Asking for the open panel again adds nothing to the trace: no close and no second open.
    Controls::SetControlsByType(ControlsType::Car);
    Controls::SetControlsByType(ControlsType::Tank);
    // The old panel closes before the new one opens. Controls that share an axis name depend on
    // this order, as the stick and wheel test further down shows.
    EXPECT_EQ(trace, (std::vector<std::string>{"open Car", "close Car", "open Tank"}));
    EXPECT_EQ(m.GetControlPanel(ControlsType::Tank), &m.activePanel.get()->transform());
    // A type without a panel gives null here, with no fallback to the active panel.
    EXPECT_EQ(m.GetControlPanel(ControlsType::Plane), nullptr);
}

TEST_F(PanelManagerTest, SubPanelsChangeOnceAndIgnoreIndicesPastTheEnd) {
    Usual();
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    Controls::SetControlsSubPanel(ControlsType::Character, 1);
    // The character panel has two sub-panels, so index 2 is one past the end. It is ignored and
    // "Sub1" stays current.
    Controls::SetControlsSubPanel(ControlsType::Character, 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"close Sub0", "open Sub1"}));
    EXPECT_EQ(character().currentPanelIndex, 1);
    EXPECT_FALSE(character().ControlPanels[0].get()->activeSelf());
    EXPECT_TRUE(character().ControlPanels[1].get()->activeSelf());
    // from a vehicle straight to the flight layout
    Controls::SetControlsByType(ControlsType::Car);
    trace.clear();
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    // Picking a sub-panel also brings its parent panel to the front. The car closes first, and
    // "Sub1" closes next because it was still the current one from before.
    EXPECT_EQ(trace, (std::vector<std::string>{"close Car", "close Sub1", "open Sub0"}));
}

TEST_F(PanelManagerTest, ATypeWithoutAPanelLogsAndKeepsTheOpenPanel) {
    ControlsPanelManager& m = Usual();
    Controls::SetControlsByType(ControlsType::Plane);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(m.activePanel.get(), &character());
    // The failed switch is reported once as an error in the log, and it must be noticed before the
    // open panel is closed.
    EXPECT_EQ(Log::CountContaining("No control panel of type Plane", LogLevel::Error), 1);
}

TEST_F(PanelManagerTest, WithoutAnOpenPanelTheFirstSwitchOnlyOpens) {
    AddUsualPanels();
    // The switcher still names the character panel as its first, but activePanel is left empty.
    ControlsPanelManager& m = AddManager(&character(), /*sceneSetActive=*/false);
    Wake();
    Step();
    EXPECT_EQ(m.activePanel.get(), nullptr);  // replaced only when the scene set it
    Controls::SetControlsByType(ControlsType::Copter);
    // There is no active panel to close, so the first switch gives one open entry. The trace was
    // not cleared after waking, so this also shows that waking recorded nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"open Copter"}));
}

TEST_F(PanelManagerTest, ADuplicateTypeKeepsTheFirstPanelAndTheOthers) {
    AddUsualPanels();
    // Added after the usual panels, so "Car" is met first and keeps the type.
    AddPanel("SecondCar", ControlsType::Car);
    ControlsPanelManager& m = AddManager(&character());
    Wake();
    Step();
    EXPECT_EQ(Log::CountContaining("\"SecondCar\" is left out", LogLevel::Error), 1);
    // The character panel and six vehicle panels; the duplicate adds no entry and costs none of
    // the others its place.
    EXPECT_EQ(m.panels.size(), 7u);
    Controls::SetControlsByType(ControlsType::Car);
    Controls::SetControlsByType(ControlsType::Mech);
    // Opening and closing both go to "Car", so the type still leads to the first panel after the
    // duplicate was refused.
    EXPECT_EQ(trace, (std::vector<std::string>{"open Car", "close Car", "open Mech"}));
}

TEST_F(PanelManagerTest, TheFirstPanelIsFoundThroughNestedSwitchers) {
    AddUsualPanels();
    // the switcher's first panel is itself a switcher whose first panel is the car's
    GameObject& group = ui::CreateStretched("Group", controlsRect()).gameObject();
    // "Group" needs an Animator of its own because FirstOpen refers to a panel through its
    // Animator.
    group.AddComponent<Animator>()->SetController(OpenFlagController());
    group.AddComponent<MenuPanelManager>()->FirstOpen =
        Ref<Animator>(PanelObject("Car")->GetComponent<Animator>());
    auto& switcher = *controlsObject().AddComponent<MenuPanelManager>();
    switcher.FirstOpen = Ref<Animator>(group.GetComponent<Animator>());
    auto& m = *controlsObject().AddComponent<ControlsPanelManager>();
    // Set to the character panel on purpose: the search runs when a panel is set beforehand, and
    // ending up with "Car" shows that the value was replaced.
    m.activePanel = Ref<ControlPanel>(&character());
    Wake();
    ASSERT_NE(m.activePanel.get(), nullptr);
    // The search goes from the outer switcher to "Group", finds another switcher there and follows
    // its FirstOpen to "Car".
    EXPECT_EQ(m.activePanel.get()->gameObject().name, "Car");
    EXPECT_EQ(trace, (std::vector<std::string>{"open Car"}));
}

TEST_F(PanelManagerTest, AFirstPanelWithNeitherPanelNorSwitcherRaisesAndKeepsThePanels) {
    AddUsualPanels();
    GameObject& plain = ui::CreateStretched("Plain", controlsRect()).gameObject();
    // An Animator is enough to be named by FirstOpen, but the object has neither a panel nor a
    // switcher, so the search has nowhere to go on.
    plain.AddComponent<Animator>();
    auto& switcher = *controlsObject().AddComponent<MenuPanelManager>();
    switcher.FirstOpen = Ref<Animator>(plain.GetComponent<Animator>());
    auto& m = *controlsObject().AddComponent<ControlsPanelManager>();
    m.activePanel = Ref<ControlPanel>(&character());
    Wake();
    // The error surfaces as one log entry and does not leave Wake(), so the test can go on. The
    // panel list is complete even so, which means it was filled before the search failed.
    EXPECT_EQ(Log::CountContaining("Can't find ControlPanel component or MenuPanelManager", LogLevel::Error), 1);
    EXPECT_EQ(m.panels.size(), 7u);
}

TEST_F(PanelManagerTest, TheManagerIsFoundOnItsSceneObject) {
    // This variable has the same name as the namespace. A name before :: is looked up without
    // regard to variables, so ui::CreateCanvas still reaches the namespace.
    GameObject& ui = *GameObject::Create("UI");
    Canvas& canvas = ui::CreateCanvas("Canvas", RenderMode::ScreenSpaceOverlay, 0, &ui.transform());
    RectTransform& game = ui::CreateStretched("Game", *canvas.rectTransform());
    GameObject& controls = ui::CreateStretched("Controls", game).gameObject();
    auto* m = controls.AddComponent<ControlsPanelManager>();
    // Drops the stored instance so that Instance() has to find the manager through the scene
    // objects built above.
    engine::Instance<ControlsPanelManager>::Clear(m);
    EXPECT_EQ(&ControlsPanelManager::Instance(), m);
}

// ---- the real panels ----

TEST_F(PanelManagerTest, CharacterToCarWithdrawsTheStickBeforeTheWheelPublishes) {
    // Notes whether the "Horizontal" axis still exists at the moment the wheel is enabled, before
    // the real OnEnable can register its own. The flag starts as true, so the test also fails if
    // OnEnable does not run.
    struct ProbeWheel : Wheel {
        bool horizontalHeldAtEnable = true;
        void OnEnable() override {
            horizontalHeldAtEnable = CurrentVirtualControls()->AxisExists("Horizontal");
            Wheel::OnEnable();
        }
    };
    auto& character = AddPanel<CharacterControlPanel>("Character", ControlsType::Character, true);
    Image& zone = ui::CreateImage("Stick", *RectTransform::Of(character.gameObject()), {0.5f, 0.5f}, {}, {400, 400});
    Image& base = ui::CreateImage("Base", *RectTransform::Of(zone.gameObject()), {0.5f, 0.5f}, {}, {200, 200});
    Joystick& stick = *zone.gameObject().AddComponent<Joystick>();
    // One rectangle serves as both base and thumb, since the test reads the axis and not the
    // drawing.
    stick.Base = stick.Thumb = Ref<RectTransform>(RectTransform::Of(base.gameObject()));
    stick.StaticPosition = true;
    character.MoveJoystick = Ref<Joystick>(&stick);
    auto& car = AddPanel<CarControlPanel>("Car", ControlsType::Car);
    GameObject& wheelObject = ui::CreateStretched("Wheel", *RectTransform::Of(car.gameObject())).gameObject();
    auto& wheel = *wheelObject.AddComponent<ProbeWheel>();
    AddManager(&character);
    Wake();
    Step();
    Press(1, {960.f, 540.f});
    Step();
    // A drag of 50 px over the 100 px half width of the 200 px base gives 0.5.
    MoveTo(1, {1010.f, 540.f});
    Step();
    // The axis has to be away from zero before the switch. Otherwise the zero checked afterwards
    // would prove nothing.
    ASSERT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    // The finger is still down on the stick, so the stick has to withdraw its axis because its
    // panel closes and not because of a release.
    Controls::SetControlsByVehicle(VehicleType::Car);
    EXPECT_FALSE(wheel.horizontalHeldAtEnable);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);  // the wheel has not turned
    EXPECT_FALSE(stick.isActiveAndEnabled());
}

// A panel type and the seconds that must pass between opening it and its get-out button appearing.
struct GetOutCase {
    ControlsType type;
    float delay;  // s
};

class GetOutButtonDelay : public PanelManagerTest, public testing::WithParamInterface<GetOutCase> {
protected:
    // Sets up one panel of the tested type, hidden, next to an open character panel, and returns
    // the get-out button. Switching to the type later is what starts the delay.
    GameObject& Build() {
        ControlPanel* panel = nullptr;
        GameObject* button = nullptr;
        // Generic because the panel classes differ and GetOutButton is set on the concrete type.
        auto withButton = [&](auto& p) {
            button = &ui::CreateRect("GetOut", *RectTransform::Of(p.gameObject()), {0.5f, 0.5f}, {}, {10, 10})
                          .gameObject();
            button->SetActive(false);  // as the scene has it
            p.GetOutButton = Ref<GameObject>(button);
            panel = &p;
        };
        switch (GetParam().type) {
            // No length is set here, so the delay is the helicopter panel's own. The 5 seconds in
            // the case list have to match it.
            case ControlsType::Copter: withButton(AddPanel<HelicopterControlPanel>("Panel", ControlsType::Copter)); break;
            case ControlsType::Mech: {
                auto& p = AddPanel<MechControlPanel>("Panel", ControlsType::Mech);
                p.GetInAnimationLength = GetParam().delay;
                withButton(p);
                break;
            }
            // Moto and Tank both land here and use the bike panel class, told apart by their type
            // and by the length given in the case.
            default: {
                auto& p = AddPanel<BikeControlPanel>("Panel", GetParam().type);
                p.GetInAnimationLength = GetParam().delay;
                withButton(p);
            }
        }
        auto& character = AddPanel("Character", ControlsType::Character, true);
        AddManager(&character);
        (void)panel;
        Wake();
        Step();
        return *button;
    }
};

TEST_P(GetOutButtonDelay, ShowsAfterTheGetInTimeAndAnInOutInWaitsAgain) {
    GameObject& button = Build();
    ControlsType type = GetParam().type;
    float delay = GetParam().delay;
    Controls::SetControlsByType(type);
    // The two steps bracket the delay: for 1.5 s the button is checked at 1.4 s, still hidden, and
    // at 1.6 s, shown.
    StepSeconds(delay - 0.1);
    EXPECT_FALSE(button.activeSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(button.activeSelf());

    // out and in again before the first delay would have run out
    Controls::SetControlsByType(ControlsType::Character);
    // Closing the panel hides the button at once, so the next opening starts from a hidden button.
    EXPECT_FALSE(button.activeSelf());
    Controls::SetControlsByType(type);
    StepSeconds(delay * 0.6);
    Controls::SetControlsByType(ControlsType::Character);
    Controls::SetControlsByType(type);
    // With a delay of 1.5 s this is 1.8 s after the first opening but 0.9 s after the last. A
    // timer left running from the first opening would already have shown the button.
    StepSeconds(delay * 0.6);  // past the first opening's delay, not the last one's
    EXPECT_FALSE(button.activeSelf());
    // Brings the time since the last opening to 1.1 times the delay, 1.65 s in the same example.
    StepSeconds(delay * 0.5);
    EXPECT_TRUE(button.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Panels, GetOutButtonDelay,
                         testing::Values(GetOutCase{ControlsType::Copter, 5.f}, GetOutCase{ControlsType::Moto, 1.5f},
                                         GetOutCase{ControlsType::Tank, 2.f}, GetOutCase{ControlsType::Mech, 3.f}));

TEST_F(PanelManagerTest, TheSingleVehiclePanelsRaiseTheirMessageBeforeCreation) {
    // Turns the outcome into text: the error's message, or "no error" when the call returns, so a
    // failed comparison shows which of the two happened. Exceptions of other types pass through
    // and fail the test.
    auto message = [](auto get) {
        try {
            get();
        } catch (const GameError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message([] { HelicopterControlPanel::Instance(); }), "HelicopterControlPanel is not initialized");
    EXPECT_EQ(message([] { TankControlPanel::Instance(); }), "TankControlPanel is not initialized");
    EXPECT_EQ(message([] { MechControlPanel::Instance(); }), "MechControlPanel is not initialized");
    // Added as shown, unlike the other vehicle panels, so that waking reaches it and Instance()
    // can return it without a switch.
    auto& copter = AddPanel<HelicopterControlPanel>("Copter", ControlsType::Copter, true);
    Wake();
    EXPECT_EQ(&HelicopterControlPanel::Instance(), &copter);
}

}  // namespace
