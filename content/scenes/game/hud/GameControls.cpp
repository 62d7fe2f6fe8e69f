/*
 * Builds the touch controls as a tree of objects and wires their components together; no input is
 * read here. Small makers create single sticks, pads, buttons and pedal pairs, the panel builders
 * combine them, and BuildGameControls runs the builders and picks the panel that starts open. The
 * links go two ways: panels keep Refs to the controls they work with, while buttons call managers
 * through a target and a method name, so a target has to exist before the buttons bound to it. The
 * character panel starts active and the vehicle panels start inactive.
 */
#include "content/scenes/game/hud/GameControls.h"

#include <span>
#include <string>
#include <type_traits>

#include "content/anim/AnimationContent.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/UiBuild.h"
#include "game/input/controls/ButtonHandler.h"
#include "game/input/panels/ControlButtonManager.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/controls/JoyPad.h"
#include "game/input/controls/Joystick.h"
#include "game/input/panels/LookControlsSwitcher.h"
#include "game/input/panels/PlayerControlsSetup.h"
#include "game/input/panels/SubPanelsController.h"
#include "game/input/controls/TouchPad.h"
#include "game/input/panels/VehicleControlPanels.h"
#include "game/input/controls/Wheel.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace content {

using namespace engine;

namespace {

// Reference pixels (1920 x 1080).
constexpr int kControlsSortingOrder = 5;  // above the world, below the HUD's dialogs
constexpr Vec2 kStickZone = kMoveStickZone;
constexpr Vec2 kStickBase{240.f, 240.f};
constexpr Vec2 kStickThumb{110.f, 110.f};
// The zone is placed by its corner, so half its size comes off the centre: 280 - 220 = 60 on both
// axes, and the square covers 60 to 500.
constexpr Vec2 kMoveStickAt = kMoveStickCentre - kStickZone * 0.5f;  // its corner, from the bottom-left
constexpr float kStickRange = 100.f;
constexpr float kButton = 110.f;
constexpr float kButtonGap = 16.f;
constexpr int kButtonColumns = 5;
constexpr Vec2 kButtonGridCorner{-30.f, 30.f};  // from the bottom-right corner
// Clear of the button grid: its fifth column sits at -534 and is 110 wide, so the grid ends at
// -644.
constexpr Vec2 kLookSwitcherAt{-780.f, 140.f};   // from the bottom-right corner
constexpr float kLookSwitcher = 150.f;
constexpr Vec2 kWheelSize{400.f, 400.f};
constexpr float kBikeGetInTime = 1.2f;  // s
constexpr float kTankGetInTime = 2.f;   // s
constexpr float kMechGetInTime = 3.f;   // s

// Almost transparent: the zone is there to take touches, and the base and thumb drawn on it are
// what the player sees.
constexpr Color kZoneColour{1.f, 1.f, 1.f, 0.02f};
constexpr Color kBaseColour{1.f, 1.f, 1.f, 0.25f};
constexpr Color kThumbColour{1.f, 1.f, 1.f, 0.6f};
constexpr Color kButtonColour{0.45f, 0.55f, 0.75f, 0.55f};
constexpr Color kPowerColour{0.85f, 0.4f, 0.2f, 0.7f};
constexpr Color kPadColour{1.f, 1.f, 1.f, 0.01f};

// The order sets the grid slot: twenty names fill four rows of five, starting at the bottom right.
// Each string is also the control name given to the button's handler, so a changed spelling
// changes the control as well as the label.
constexpr const char* kOnFootButtons[] = {"Jump",     "Sprint",      "Crouch",      "Walk",      "Jab",
                                          "Cross",    "Fire",        "ShootRope",   "Swing",     "InstantSnap",
                                          "Dodge",    "Fly",         "Action",      "Laser",     "Flame",
                                          "Webthrow", "Ballonthrow", "Bubblethrow", "SuperKick", "Reset"};
constexpr const char* kFlightButtons[] = {"JumpFly", "Fire", "Laser", "Flame", "Dodge", "ShootRope", "Fly", "Reset"};

// Looks through the direct children only and returns the first one with this name, so a second
// call finds what the first one made. Otherwise it creates the child.
GameObject& Child(GameObject& parent, const char* name, bool canvas) {
    for (const auto& c : parent.children())
        if (c->name == name) return *c;
    // The sorting order is applied only to a canvas made here; one that the scene already has
    // keeps its own settings.
    if (canvas) return ui::CreateCanvas(name, RenderMode::ScreenSpaceOverlay, kControlsSortingOrder,
                                        &parent.transform()).gameObject();
    // The new child is stretched over its parent, so the parent must have a RectTransform.
    // GameUiRoot meets this by passing the canvas.
    return ui::CreateStretched(name, *RectTransform::Of(parent)).gameObject();
}

// Reaches the RectTransform through the component's object, so the object must be a UI one.
RectTransform& Rect(Component& c) { return *RectTransform::Of(c.gameObject()); }

// A panel the switcher fades in and out; sub-panels are shown and hidden at once.
template <class Panel>
Panel& MakePanel(const char* name, RectTransform& parent, ControlsType type, bool shown) {
    RectTransform& rt = ui::CreateStretched(name, parent);
    GameObject& g = rt.gameObject();
    // Types derived from SubPanel get no Animator. BuildGameControls asks the character panel for
    // one, so SubPanelsController must stay outside that family.
    if constexpr (!std::is_base_of_v<SubPanel, Panel>) {
        g.AddComponent<CanvasGroup>();
        g.AddComponent<Animator>()->SetController(AnimatorController::Load("anim/Panel"));
    }
    Panel& p = *g.AddComponent<Panel>();
    p.ControlsType = type;
    // The panel's own components and type are in place before it is hidden; the callers add the
    // controls afterwards, under a panel that may already be inactive.
    g.SetActive(shown);
    return p;
}

// The Joystick sits on the zone, so a touch may begin anywhere in that square and not just on the
// visible base. The base is a child of the zone and the thumb a child of the base, so moving one
// carries what is under it.
Joystick& MakeStick(const char* name, RectTransform& parent, Vec2 anchor, Vec2 at, AxisOption axes,
                    const char* horizontal = "Horizontal", const char* vertical = "Vertical") {
    Image& zone = ui::CreateImage(name, parent, anchor, at, kStickZone, kZoneColour);
    RectTransform& z = Rect(zone);
    Image& base = ui::CreateImage("Base", z, {0.5f, 0.5f}, {}, kStickBase, kBaseColour);
    Image& thumb = ui::CreateImage("Thumb", Rect(base), {0.5f, 0.5f}, {}, kStickThumb, kThumbColour);
    Joystick& j = *zone.gameObject().AddComponent<Joystick>();
    j.Base = Ref<RectTransform>(&Rect(base));
    j.Thumb = Ref<RectTransform>(&Rect(thumb));
    j.StaticPosition = true;
    j.MovementRange = kStickRange;
    j.axesToUse = axes;
    j.horizontalAxisName = horizontal;
    j.verticalAxisName = vertical;
    return j;
}

// The right half of the screen: drags turn the camera.
TouchPad& MakeRotatePad(RectTransform& parent) {
    // Anchored at three quarters of the width and 960 wide, it spans 960 to 1920 at the reference
    // size. The buttons share that half of the screen.
    Image& zone = ui::CreateImage("RotatePad", parent, {0.75f, 0.5f}, {}, {960.f, 1080.f}, kPadColour);
    TouchPad& pad = *zone.gameObject().AddComponent<TouchPad>();
    pad.ControlType = TouchPad::ControlStyle::Look;
    pad.HorizontalAxisName = "Mouse X";
    pad.VerticalAxisName = "Mouse Y";
    pad.Sensitivity = kRotatePadSensitivity;
    return pad;
}

// The aim button beside the rotate pad, with the aim pad on it (off until held).
LookControlsSwitcher& MakeLookSwitcher(RectTransform& parent, TouchPad& rotate) {
    Image& img = ui::CreateImage("LookSwitcher", parent, {1.f, 0.f}, kLookSwitcherAt, {kLookSwitcher, kLookSwitcher},
                                 kPowerColour);
    ui::CreateText("Text", Rect(img), {0.5f, 0.5f}, {}, {kLookSwitcher, kLookSwitcher}, "Aim", 30);
    GameObject& g = img.gameObject();
    // The pad, the handler and the switcher all live on the button's own object, and the switcher
    // is given both of the others plus the rotate pad of the same panel. The rotate pad must
    // therefore be made first.
    JoyPad& pad = *g.AddComponent<JoyPad>();
    pad.horizontalAxisName = "Horizontal_R";
    pad.verticalAxisName = "Vertical_R";
    pad.SetEnabled(false);
    ButtonHandler& handler = *g.AddComponent<ButtonHandler>();
    LookControlsSwitcher& s = *g.AddComponent<LookControlsSwitcher>();
    s.TouchPad = Ref<TouchPad>(&rotate);
    s.JoyPad = Ref<JoyPad>(&pad);
    s.ButtonHandler = Ref<ButtonHandler>(&handler);
    return s;
}

// Slots run from right to left and then upwards, 126 pixels apart (110 + 16). Slot 7 is column 2,
// row 1, which gives x = -30 - 252 = -282 and y = 30 + 126 = 156.
Vec2 GridSlot(int i) {
    int col = i % kButtonColumns, row = i / kButtonColumns;
    return kButtonGridCorner + Vec2(-(kButton + kButtonGap) * static_cast<float>(col),
                                    (kButton + kButtonGap) * static_cast<float>(row));
}

// One string serves as the object's name, the label and the handler's control name. Callers that
// drive an axis through onDown and onUp clear the handler's name afterwards.
ButtonHandler& MakeTouchButton(RectTransform& parent, const std::string& control, Vec2 anchor, Vec2 at,
                               Color colour = kButtonColour) {
    Image& img = ui::CreateImage(control, parent, anchor, at, {kButton, kButton}, colour);
    ui::CreateText("Text", Rect(img), {0.5f, 0.5f}, {}, {kButton, kButton}, control, 22);
    ButtonHandler& b = *img.gameObject().AddComponent<ButtonHandler>();
    b.Name = control;
    return b;
}

// The slots are counted from the bottom-right corner, so all names are anchored there whatever the
// size of the panel.
void MakeButtonGrid(RectTransform& parent, std::span<const char* const> names, int firstSlot = 0) {
    for (size_t i = 0; i < names.size(); ++i)
        MakeTouchButton(parent, names[i], {1.f, 0.f}, GridSlot(firstSlot + static_cast<int>(i)));
}

// Accelerate and brake: each sets the manager's axis while held.
ControlButtonManager& MakePedals(RectTransform& parent, const char* axis, Vec2 gasAt, Vec2 brakeAt) {
    // The manager sits on a holder of its own under the panel, so the pedals' axis is kept apart
    // from other managers, such as the radio's on the character panel.
    RectTransform& holder = ui::CreateStretched("Pedals", parent);
    ControlButtonManager& m = *holder.gameObject().AddComponent<ControlButtonManager>();
    m.AxisName = axis;
    for (auto [name, at, value] : {std::tuple{"Accelerate", gasAt, 1.f}, std::tuple{"Brake", brakeAt, -1.f}}) {
        ButtonHandler& b = MakeTouchButton(holder, name, {1.f, 0.f}, at);
        b.Name.clear();  // only the axis
        // The call is bound by the method's name, so renaming SetAxis means changing these strings
        // too. Pressing sends 1 or -1, and letting go sends 0 to return the axis to rest.
        b.onDown.calls.Add(&m, "SetAxis", ReceiverArg(value));
        b.onUp.calls.Add(&m, "SetAxis", ReceiverArg(0.f));
    }
    return m;
}

// Starts hidden, and no click is bound here: the panel receives the object through its
// GetOutButton field.
GameObject& MakeGetOutButton(RectTransform& parent) {
    Button& b = ui::CreateButton("GetOut", parent, {1.f, 1.f}, {-40.f, -140.f}, {200.f, 90.f}, "Get out", 30);
    b.gameObject().SetActive(false);
    return b.gameObject();
}

Image& MakeReloadIndicator(RectTransform& parent) {
    Image& img = ui::CreateImage("ReloadIndicator", parent, {1.f, 0.f}, {-40.f, 420.f}, {140.f, 140.f}, kThumbColour);
    img.type = Image::Type::Filled;
    // Display only, so it must not catch touches meant for the controls around or under it.
    img.raycastTarget = false;
    return img;
}

// A sub-panel (or panel) with the character's three controls.
template <class Panel>
void AddCharacterControls(Panel& p, std::span<const char* const> buttons) {
    // Panel can be any type with AimJoystick, RotatePad and MoveJoystick fields, which is how the
    // sub-panels and the armed vehicles share this code.
    RectTransform& rt = Rect(p);
    // The rotate pad comes first because the look switcher needs it, and it also precedes the
    // buttons that overlap it among the panel's children.
    TouchPad& rotate = MakeRotatePad(rt);
    Joystick& move = MakeStick("MoveJoystick", rt, {0.f, 0.f}, kMoveStickAt, AxisOption::Both);
    LookControlsSwitcher& look = MakeLookSwitcher(rt, rotate);
    MakeButtonGrid(rt, buttons);
    // The aim pad was made inside MakeLookSwitcher, so it is fetched back from the switcher; the
    // panel and the switcher then refer to the same JoyPad.
    p.AimJoystick = Ref<JoyPad>(look.JoyPad.get());
    p.RotatePad = Ref<TouchPad>(&rotate);
    p.MoveJoystick = Ref<Joystick>(&move);
}

// These are click buttons that call the set-up component directly, unlike the touch buttons, which
// go through a ButtonHandler. Rows with an empty argument pass no value; the others pass an
// integer.
void BindPowerButtons(RectTransform& parent, PlayerControlsSetup& setup) {
    struct PowerButton {
        const char* name;
        const char* action;
        ReceiverArg arg;
    };
    const PowerButton buttons[] = {{"Frypan", "FrypanPower", {}},  {"Power1", "DoPowerMove", 1},
                                   {"Power2", "DoPowerMoveNoObjects", 2}, {"Throw1", "DoThrow", 1},
                                   {"Direction", "SetDirection", {}}};
    // The row grows leftwards from the top-right corner in steps of 126: -30, -156, -282, -408,
    // -534.
    float x = -30.f;
    for (const PowerButton& b : buttons) {
        Button& button = ui::CreateButton(b.name, parent, {1.f, 1.f}, {x, -30.f}, {kButton, kButton}, b.name, 20);
        button.GetComponent<Image>()->color = kPowerColour;
        button.onClick.calls.Add(&setup, b.action, b.arg);
        x -= kButton + kButtonGap;
    }
}

// The controller is handed back through `out`, because BuildGameControls needs it as the first
// open panel and as the active one.
void BuildCharacterPanel(RectTransform& controls, PlayerControlsSetup& setup, SubPanelsController*& out) {
    auto& character = MakePanel<SubPanelsController>("CharacterPanel", controls, ControlsType::Character, true);
    RectTransform& rt = Rect(character);
    auto& onFoot = MakePanel<SubCharacterPanel>("OnFoot", rt, ControlsType::OnFoot, true);
    AddCharacterControls(onFoot, kOnFootButtons);
    BindPowerButtons(Rect(onFoot), setup);
    onFoot.AimJoystick.get()->SetEnabled(false);
    auto& flight = MakePanel<SubCharacterPanel>("Flight", rt, ControlsType::OnFly, false);
    AddCharacterControls(flight, kFlightButtons);
    // On foot comes first and flight second, and the first matches the sub-panel that starts
    // shown.
    character.ControlPanels = {Ref<GameObject>(&onFoot.gameObject()), Ref<GameObject>(&flight.gameObject())};

    // The radio, on every sub-panel: held, it asks for the next station.
    ControlButtonManager& radio = *character.gameObject().AddComponent<ControlButtonManager>();
    radio.AxisName = "Radio";
    // A child of the character panel and not of a sub-panel, so switching between on foot and
    // flight leaves it in place.
    ButtonHandler& b = MakeTouchButton(rt, "Radio", {0.f, 1.f}, {30.f, -30.f});
    b.Name.clear();
    b.onDown.calls.Add(&radio, "SetAxis", ReceiverArg(1.f));
    b.onUp.calls.Add(&radio, "SetAxis", ReceiverArg(0.f));
    out = &character;
}

void BuildCarPanel(RectTransform& controls) {
    auto& car = MakePanel<CarControlPanel>("CarPanel", controls, ControlsType::Car, false);
    RectTransform& rt = Rect(car);
    RectTransform& zone = ui::CreateRect("Wheel", rt, {0.f, 0.f}, {300.f, 300.f}, kWheelSize);
    Image& image = ui::CreateImage("WheelImage", zone, {0.5f, 0.5f}, {}, kWheelSize, kBaseColour);
    ui::CreateImage("Spoke", Rect(image), {0.5f, 1.f}, {0.f, -20.f}, {40.f, 120.f}, kThumbColour).raycastTarget = false;
    // The Wheel component takes touches on the fixed zone and gets the picture as a separate rect.
    // The spoke is a child of that picture, so it follows the picture's movement.
    Wheel& wheel = *zone.gameObject().AddComponent<Wheel>();
    wheel.WheelImage = Ref<RectTransform>(&Rect(image));
    MakePedals(rt, "Vertical", GridSlot(0), GridSlot(1));
}

// Serves both two-wheelers; they differ in the name, the type and the extra jump button.
void BuildBikePanel(RectTransform& controls, const char* name, ControlsType type, bool jump) {
    auto& bike = MakePanel<BikeControlPanel>(name, controls, type, false);
    RectTransform& rt = Rect(bike);
    Joystick& steer = MakeStick("SteerJoystick", rt, {0.f, 0.f}, kMoveStickAt, AxisOption::OnlyHorizontal);
    // Limited to the horizontal axis, it writes "Lean" and leaves "Horizontal" to the steering
    // stick, so the two don't compete for one axis.
    Joystick& lean = MakeStick("LeanJoystick", rt, {1.f, 0.f}, {-500.f, 260.f}, AxisOption::OnlyHorizontal, "Lean");
    bike.Joysticks = {Ref<Joystick>(&steer), Ref<Joystick>(&lean)};
    bike.ButtonManager = Ref<ControlButtonManager>(&MakePedals(rt, "Vertical", GridSlot(0), GridSlot(1)));
    // Slot 5 is the first of the second row, right above the accelerate pedal in slot 0.
    if (jump) MakeTouchButton(rt, "Jump", {1.f, 0.f}, GridSlot(kButtonColumns));
    bike.GetOutButton = Ref<GameObject>(&MakeGetOutButton(rt));
    bike.GetInAnimationLength = kBikeGetInTime;
}

void BuildTankPanel(RectTransform& controls) {
    auto& tank = MakePanel<TankControlPanel>("TankPanel", controls, ControlsType::Tank, false);
    RectTransform& rt = Rect(tank);
    TouchPad& rotate = MakeRotatePad(rt);
    Joystick& steer = MakeStick("SteerJoystick", rt, {0.f, 0.f}, kMoveStickAt, AxisOption::OnlyHorizontal);
    tank.Joysticks = {Ref<Joystick>(&steer)};
    tank.ButtonManager = Ref<ControlButtonManager>(&MakePedals(rt, "Vertical", GridSlot(0), GridSlot(1)));
    // The switcher works from its own links, so the tank panel keeps no reference to it or to its
    // aim pad.
    MakeLookSwitcher(rt, rotate);
    MakeTouchButton(rt, "Fire2", {1.f, 0.f}, GridSlot(kButtonColumns));
    tank.ReloadIndicator = Ref<Image>(&MakeReloadIndicator(rt));
    tank.GetOutButton = Ref<GameObject>(&MakeGetOutButton(rt));
    tank.GetInAnimationLength = kTankGetInTime;
}

// Helicopter and mech: the character's three controls and two guns.
template <class Panel>
Panel& BuildArmedPanel(RectTransform& controls, const char* name, ControlsType type) {
    // Returns the panel so that the caller can add what only that vehicle has: the altitude stick
    // for the helicopter, the turn buttons and the get-in time for the mech.
    auto& p = MakePanel<Panel>(name, controls, type, false);
    const char* guns[] = {"Fire", "Fire2"};
    AddCharacterControls(p, guns);
    p.AimJoystick.get()->SetEnabled(false);
    p.ReloadIndicator = Ref<Image>(&MakeReloadIndicator(Rect(p)));
    p.GetOutButton = Ref<GameObject>(&MakeGetOutButton(Rect(p)));
    return p;
}

}  // namespace

// Finds or creates each level in turn, so the controls and the HUD can both call it and share one
// canvas, whichever is built first.
GameObject& GameUiRoot() {
    GameObject* ui = GameObject::Find("UI");
    if (!ui) ui = GameObject::Create("UI");
    GameObject& canvas = Child(*ui, "Canvas", true);
    return Child(canvas, "Game", false);
}

GameObject& BuildGameControls() {
    // Runs before any panel is made, because MakePanel loads the "anim/Panel" controller.
    RegisterPanelClips();
    GameObject& game = GameUiRoot();
    RectTransform& controls = ui::CreateStretched("Controls", *RectTransform::Of(game));
    GameObject& c = controls.gameObject();
    // Created ahead of the character panel, whose power buttons are bound to this very component.
    PlayerControlsSetup& setup = *c.AddComponent<PlayerControlsSetup>();

    SubPanelsController* character = nullptr;
    BuildCharacterPanel(controls, setup, character);
    BuildCarPanel(controls);
    BuildBikePanel(controls, "MotoPanel", ControlsType::Moto, false);
    BuildBikePanel(controls, "BikePanel", ControlsType::Bike, true);
    BuildTankPanel(controls);
    auto& copter = BuildArmedPanel<HelicopterControlPanel>(controls, "CopterPanel", ControlsType::Copter);
    // With the vertical axis alone in use, "Horizontal" is passed just to reach the last
    // parameter, which keeps height apart from the move stick's "Vertical".
    MakeStick("AltitudeJoystick", Rect(copter), {1.f, 0.f}, {-1000.f, 260.f}, AxisOption::OnlyVertical, "Horizontal",
              "Vertical_Heli");
    auto& mech = BuildArmedPanel<MechControlPanel>(controls, "MechPanel", ControlsType::Mech);
    mech.GetInAnimationLength = kMechGetInTime;
    // The move stick's zone ends at x = 500, so the turn buttons at 560 and 700 stay clear of it.
    // Both start hidden and are handed to the panel.
    ButtonHandler& left = MakeTouchButton(Rect(mech), "TurnLeft", {0.f, 0.f}, {560.f, 60.f});
    ButtonHandler& right = MakeTouchButton(Rect(mech), "TurnRight", {0.f, 0.f}, {700.f, 60.f});
    mech.RotateLeft = Ref<GameObject>(&left.gameObject());
    mech.RotateRight = Ref<GameObject>(&right.gameObject());
    left.gameObject().SetActive(false);
    right.gameObject().SetActive(false);

    MenuPanelManager& switcher = *c.AddComponent<MenuPanelManager>();
    // The switcher's first panel, the manager's active panel and the one panel built as shown must
    // be the same; change all three together.
    switcher.FirstOpen = Ref<Animator>(character->GetComponent<Animator>());
    ControlsPanelManager& manager = *c.AddComponent<ControlsPanelManager>();
    manager.activePanel = Ref<ControlPanel>(character);
    return c;
}

}  // namespace content
