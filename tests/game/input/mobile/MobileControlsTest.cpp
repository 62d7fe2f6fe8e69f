/*
 * Feeds scripted touches, one list per frame, to a touch tracker and to the on-screen control
 * layer, then checks what they report. The tracker tests step a TouchProcessor directly and
 * compare the status of one finger with an expected sequence. The layer tests create controls on a
 * MobileControls component and step it through Frame(), which fixes the time step and the screen
 * size. State carries over from frame to frame, so the order of Frame() calls is part of each
 * scenario, and leaving a finger out of the list means it was lifted.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/input/InputModule.h"
#include "engine/math/Mathf.h"
#include "game/input/mobile/MobileControlKinds.h"
#include "game/input/mobile/MobileControls.h"
#include "game/input/mobile/TouchProcessor.h"
#include "game/input/slots/InputManager.h"
#include "game/input/slots/InputWrapper.h"
#include "tests/support/Headless.h"

namespace {

using namespace Game::CameraInput;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

// The time step matters where results depend on time: the zoom test works its expected smoothing
// out from this same value.
constexpr float kDt = 1.f / 60.f;
const Vec2 kScreen{1000.f, 500.f};

// The third member, the touch's own delta, stays zero, so movement has to come from comparing
// positions between frames.
Touch T(int id, Vec2 p, TouchPhase phase = TouchPhase::Moved) { return Touch{id, p, {}, phase}; }

// --- touch records ---
struct TouchCase {
    const char* name;
    // One inner list per frame. An empty list is a frame with no finger down, which is how a lift
    // without an Ended phase is scripted.
    std::vector<std::vector<Touch>> frames;
    int finger;
    // Needs one entry per frame, because the test indexes it with the frame number and does not
    // check its length.
    std::vector<TouchStatus> expected;
};

class TouchProcessorSequence : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchProcessorSequence, FollowsAFinger) {
    TouchProcessor p;
    const TouchCase& c = GetParam();
    for (size_t i = 0; i < c.frames.size(); ++i) {
        p.Update(c.frames[i], kDt);
        EXPECT_EQ(p.StatusOf(c.finger), c.expected[i]) << c.name << " frame " << i;
    }
}

// In the first case the finger rests at x 10: 10.3 is still Stationary, 12.3 is Moving. A vanished
// finger reports End for one frame and Invalid after it. In the last case the second touch begins
// at {4, 4} and is Stationary there, so it is measured from its own start and not from the old {1,
// 1}.
INSTANTIATE_TEST_SUITE_P(
    TouchProcessor, TouchProcessorSequence,
    testing::Values(
        TouchCase{"sit, drift, move, lift",
                  {{T(0, {10, 10}, TouchPhase::Began)},
                   {T(0, {10, 10}, TouchPhase::Stationary)},
                   {T(0, {10.3f, 10})},
                   {T(0, {12.3f, 10})},
                   {},
                   {}},
                  0,
                  {TouchStatus::Start, TouchStatus::Stationary, TouchStatus::Stationary, TouchStatus::Moving,
                   TouchStatus::End, TouchStatus::Invalid}},
        TouchCase{"finger id 40, ended by its phase",
                  {{T(40, {5, 5}, TouchPhase::Began)}, {T(40, {9, 5})}, {T(40, {9, 5}, TouchPhase::Ended)}, {}},
                  40,
                  {TouchStatus::Start, TouchStatus::Moving, TouchStatus::End, TouchStatus::Invalid}},
        TouchCase{"down again right after a lift",
                  {{T(3, {1, 1}, TouchPhase::Began)}, {}, {T(3, {4, 4}, TouchPhase::Began)}, {T(3, {4, 4})}},
                  3,
                  {TouchStatus::Start, TouchStatus::End, TouchStatus::Start, TouchStatus::Stationary}}),
    [](const testing::TestParamInfo<TouchCase>& i) { return "Case" + std::to_string(i.index); });

TEST(TouchProcessorTest, DriftsAddUpAndTapsCount) {
    TouchProcessor p;
    p.Update({T(7, {0, 0}, TouchPhase::Began)}, kDt);
    // A drift of 0.3 is too small to count, so the delta stays zero and the start stays noted at
    // 0. That is why the next step reports the whole 0.6 and not the 0.3 since the last frame.
    p.Update({T(7, {0.3f, 0})}, kDt);
    EXPECT_EQ(p.Get(7)->DeltaPosition, (Vec2{0, 0}));
    p.Update({T(7, {0.6f, 0})}, kDt);  // 0.6 from the noted start: moving
    EXPECT_EQ(p.Get(7)->Status, TouchStatus::Moving);
    EXPECT_NEAR(p.Get(7)->DeltaPosition.x, 0.6f, 1e-6f);
    // The lifted finger's record can still be read in this frame, although it no longer counts as
    // live.
    p.Update({}, kDt);
    EXPECT_EQ(p.Get(7)->TapCount, 1);  // lifted within the tap window
    EXPECT_EQ(p.liveCount(), 0);
}

// --- the layer ---
class MobileControlsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::InputModule>();
        manager_ = engine::GameObject::Create("Input")->AddComponent<InputManager>();
        layer_ = engine::GameObject::Create("MobileControls")->AddComponent<MobileControls>();
        layer_->SetEnabled(false);  // stepped by hand with scripted touches
    }
    void TearDown() override {
        // Mobile is static and outlives the fixture, so it is put back here to keep one test from
        // changing where the next one reads its input.
        InputWrapper::Mobile = false;
        HeadlessTest::TearDown();
    }
    MobileControls& layer() { return *layer_; }
    InputManager& manager() { return *manager_; }
    // Touch positions are pixels with y counted from the bottom, while control rectangles are
    // fractions of the screen counted from the top.
    void Frame(const std::vector<Touch>& touches) { layer_->UpdateControls(touches, kDt, kScreen); }
    // Fire serves as the probe for the Character input group in the group tests below.
    bool FireEnabled() { return manager().GetInput(InputType::Fire).Enabled; }

private:
    InputManager* manager_ = nullptr;
    MobileControls* layer_ = nullptr;
};

TEST_F(MobileControlsTest, CameraPanelGivesTheFilteredDeltaAndZeroUntouched) {
    auto* panel = static_cast<CameraPanel*>(layer().CreateMasterControl("Mouse X", "Mouse Y", ControlType::CameraPanel,
                                                                        ControlSide::Right));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(layer().GetAxis("Mouse X"), 0.f);
    Frame({T(1, {100, 100}, TouchPhase::Began)});  // the left half: not the panel's
    // Finger 2 lands at x 800, in the right half of the 1000 px screen, while finger 1 is still
    // held. The panel has to take the finger in its own half, not the first one in the list.
    Frame({T(1, {100, 100}), T(2, {800, 100}, TouchPhase::Began)});
    EXPECT_EQ(panel->TouchIndex, 2);
    // A second filter of the same kind gives the expected values, so the test checks which samples
    // the panel feeds in and not the filter's arithmetic. The zero sample stands for the frame in
    // which the finger went down.
    InputFilter expected(10, 0.5f);
    expected.AddSample({0, 0});
    const Vec2 moves[] = {{10, 4}, {6, -2}, {0, 0}};
    Vec2 at{800, 100};
    for (Vec2 m : moves) {
        at = at + m;
        // Finger 1 jumps from x 100 to 140 in the first of these frames. None of that may show up
        // in the panel's axes.
        Frame({T(1, {140, 100}), T(2, at)});
        // Movement enters the filter halved: {10, 4} becomes the sample {5, 2}.
        expected.AddSample(m * 0.5f);
        EXPECT_NEAR(layer().GetAxis("Mouse X"), expected.value.x, 1e-5f);
        EXPECT_NEAR(layer().GetAxis("Mouse Y"), expected.value.y, 1e-5f);
    }
    // The last move was zero, yet the axis is still positive because the filter keeps earlier
    // samples.
    EXPECT_GT(layer().GetAxis("Mouse X"), 0.f);
    // On release the axis drops to zero at once instead of fading through the filter, and the
    // panel gives up its finger.
    Frame({T(1, {140, 100})});
    EXPECT_EQ(layer().GetAxis("Mouse X"), 0.f);
    EXPECT_EQ(panel->TouchIndex, -1);
    EXPECT_GE(layer().RightPanelIndex, 0);
}

TEST_F(MobileControlsTest, RotateGivesDegreesTimesTwentyWithTwoFingers) {
    RotateControl& rotate = layer().CreateRotation({0, 0}, {1, 1}, "Rotate");
    rotate.Sensitivity = 0.5f;
    const Vec2 c{500, 250};
    Frame({T(1, c + Vec2{-100, 0}, TouchPhase::Began)});
    EXPECT_EQ(layer().GetRotation("Rotate"), 0.f);  // one finger
    // The frame that brings the second finger only sets the starting angle, so it yields no
    // rotation.
    Frame({T(1, c + Vec2{-100, 0}), T(2, c + Vec2{100, 0}, TouchPhase::Began)});
    EXPECT_EQ(layer().GetRotation("Rotate"), 0.f);
    const float a = 10.f * engine::Mathf::Deg2Rad;
    const Vec2 arm{100 * std::cos(a), 100 * std::sin(a)};
    // Both fingers turn 10 degrees about the centre and stay 200 px apart. The result is 10 * 20 =
    // 200, times the sensitivity of 0.5, which makes 100.
    Frame({T(1, c - arm), T(2, c + arm)});
    EXPECT_NEAR(layer().GetRotation("Rotate"), 200.f * 0.5f, 1e-2f);
    // Holding the turned position gives zero, since the value is the change in this frame and not
    // the total angle.
    Frame({T(1, c - arm), T(2, c + arm)});
    EXPECT_NEAR(layer().GetRotation("Rotate"), 0.f, 1e-4f);
}

TEST_F(MobileControlsTest, ZoomStartsFromTheDistanceAtTheSecondTouch) {
    ZoomControl& zoom = layer().CreateZoom({0, 0}, {1, 1}, "Zoom");
    // A first pinch far apart, then a new one close together.
    Frame({T(1, {100, 250}, TouchPhase::Began), T(2, {900, 250}, TouchPhase::Began)});
    Frame({T(1, {100, 250}), T(2, {900, 250})});
    // The first empty frame ends the 800 px pinch, and the second lets the ended touches
    // disappear.
    Frame({});
    Frame({});
    EXPECT_EQ(layer().GetZoom("Zoom"), 0.f);
    Frame({T(3, {450, 250}, TouchPhase::Began)});
    EXPECT_EQ(layer().GetZoom("Zoom"), 0.f);  // one finger
    // The smoothed distance starts at the real gap, 550 - 450 = 100. Had the 800 of the first
    // pinch remained, the next frame would show a jump in zoom.
    Frame({T(3, {450, 250}), T(4, {550, 250}, TouchPhase::Began)});
    EXPECT_EQ(zoom.smoothDistance, 100.f);
    Frame({T(3, {450, 250}), T(4, {550, 250})});
    EXPECT_NEAR(layer().GetZoom("Zoom"), 0.f, 1e-6f);  // fingers still: nothing from a stale distance
    Frame({T(3, {400, 250}), T(4, {600, 250})});
    // The gap is now 200, and the smoothed distance covers 100 * 10 / 60 = 16.67 of the missing
    // 100. Zoom is therefore (100 - 116.67) * 0.01, about -0.167: spreading the fingers is
    // negative by default.
    const float next = 100.f + 100.f * 10.f * kDt;
    EXPECT_NEAR(layer().GetZoom("Zoom"), (100.f - next) * 0.01f, 1e-5f);
    zoom.ReverseZoom = true;
    // The fingers are still, but the smoothed distance is still closing on 200, so there is a
    // change left for ReverseZoom to turn positive.
    Frame({T(3, {400, 250}), T(4, {600, 250})});
    EXPECT_GT(layer().GetZoom("Zoom"), 0.f);
}

TEST_F(MobileControlsTest, StickButtonAndPanWorkOnTheirRectanglesFromTheTop) {
    auto* stick = layer().CreateMasterControl("Horizontal", "Vertical", ControlType::Stick, ControlSide::Left);
    ButtonControl& jump = layer().CreateButton({0.8f, 0.8f}, {0.1f, 0.2f}, "Jump");  // bottom right
    // Covers x 600..800 and, counted from the bottom, y 400..500, so finger 3 at {700, 450} starts
    // inside it.
    layer().CreatePan({0.6f, 0.f}, {0.2f, 0.2f}, "PanX", "PanY");                    // top, right of middle
    ASSERT_NE(stick, nullptr);
    // The button's rectangle is 800..900 x, 400..500 from the top: 0..100 from the bottom.
    Frame({T(1, {850, 50}, TouchPhase::Began), T(2, {100, 250}, TouchPhase::Began), T(3, {700, 450}, TouchPhase::Began)});
    EXPECT_TRUE(layer().GetButton("Jump"));
    EXPECT_TRUE(layer().GetButtonDown("Jump"));
    EXPECT_EQ(jump.TouchIndex, 1);
    // Finger 3 moves from {700, 450} to {710, 447}, and pan reports that as plain pixels, 10 and
    // -3.
    Frame({T(1, {850, 50}), T(2, {300, 250}), T(3, {710, 447})});
    EXPECT_FALSE(layer().GetButtonDown("Jump"));
    EXPECT_NEAR(layer().GetAxis("Horizontal"), 0.8f, 1e-5f);  // 200 px over a 250 px half side
    EXPECT_NEAR(layer().GetPan("PanX"), 10.f, 1e-5f);
    EXPECT_NEAR(layer().GetPan("PanY"), -3.f, 1e-5f);
    EXPECT_TRUE(layer().isPanning);
    // Fingers 1 and 3 are gone while the stick's finger stays, so the button and the pan must let
    // go by themselves.
    Frame({T(2, {300, 250})});
    EXPECT_FALSE(layer().GetButton("Jump"));
    EXPECT_TRUE(layer().GetButtonUp("Jump"));
    EXPECT_EQ(layer().GetPan("PanX"), 0.f);
}

TEST_F(MobileControlsTest, ControlsHoldTheirInputGroupWhileTouched) {
    ButtonControl& a = layer().CreateButton({0, 0}, {0.2f, 0.2f}, "A");
    ButtonControl& b = layer().CreateButton({0.5f, 0}, {0.2f, 0.2f}, "B");
    a.DisableInputGroup = b.DisableInputGroup = InputGroup::Character;
    const Vec2 inA{50, 450}, inB{550, 450};
    ASSERT_TRUE(FireEnabled());

    // One control: off while touched, back on release.
    Frame({T(1, inA, TouchPhase::Began)});
    EXPECT_FALSE(FireEnabled());
    EXPECT_TRUE(manager().GetInput(InputType::Move).Enabled);  // other groups untouched
    Frame({});
    EXPECT_TRUE(FireEnabled());

    // Two controls: back only when both have let go.
    Frame({T(1, inA, TouchPhase::Began), T(2, inB, TouchPhase::Began)});
    // Holds are counted, one per touched control. Lifting finger 1 leaves a count of 1, which
    // keeps Fire off.
    EXPECT_EQ(manager().InputGroupHolds(InputGroup::Character), 2);
    Frame({T(2, inB)});
    EXPECT_FALSE(FireEnabled());
    Frame({});
    EXPECT_TRUE(FireEnabled());

    // Hidden while touched: the hold goes with it.
    Frame({T(1, inA, TouchPhase::Began)});
    EXPECT_FALSE(FireEnabled());
    // Hiding the control releases the hold inside this call, before another Frame() runs.
    a.gameObject().SetActive(false);
    EXPECT_TRUE(FireEnabled());
    EXPECT_EQ(manager().InputGroupHolds(InputGroup::Character), 0);
    // The finger is still on the hidden button and then lifts. Neither step may take a new hold or
    // give the old one back twice.
    Frame({T(1, inA)});
    Frame({});
    EXPECT_EQ(manager().InputGroupHolds(InputGroup::Character), 0);

    // Disabled while touched, the same.
    Frame({T(3, inB, TouchPhase::Began)});
    EXPECT_FALSE(FireEnabled());
    b.SetEnabled(false);
    EXPECT_TRUE(FireEnabled());
}

TEST_F(MobileControlsTest, WrapperAsksTheLayerOnlyWhenMobile) {
    InputWrapper::Mobile = false;
    auto& controls = engine().RequireModule<engine::InputModule>().system().controls();
    // The value goes into the input system's virtual controls and not into the layer, so reading
    // 0.25 back shows which source the wrapper used.
    controls.SetAxis(controls.RegisterAxis("Horizontal", 42), 0.25f);
    EXPECT_NEAR(InputWrapper::GetAxis("Horizontal"), 0.25f, 1e-6f);
    EXPECT_EQ(InputWrapper::GetZoom("Zoom"), 0.f);
}

TEST_F(MobileControlsTest, LayoutsRoundTripAndBadTextKeepsTheControls) {
    auto* panel = static_cast<CameraPanel*>(
        layer().CreateMasterControl("Mouse X", "Mouse Y", ControlType::CameraPanel, ControlSide::Right));
    panel->SensitivityX = 0.25f;
    ButtonControl& fire = layer().CreateButton({0.7f, 0.6f}, {0.1f, 0.1f}, "Fire");
    fire.DisableInputGroup = InputGroup::CameraMove;
    fire.Priority = 3;
    const std::string text = layer().Serialize();
    // One text parses but holds an entry that is refused, the other is not JSON. Both must fail
    // before the existing two controls are touched.
    EXPECT_FALSE(layer().Deserialize("{\"Layout\":[{\"Type\":9}]}"));
    EXPECT_FALSE(layer().Deserialize("{not json"));
    EXPECT_EQ(layer().GetControls().size(), 2u);

    ASSERT_TRUE(layer().Deserialize(text));
    Step();  // the old controls go at the frame's end
    const std::vector<BaseControl*> controls = layer().GetControls();
    ASSERT_EQ(controls.size(), 2u);
    // The button was created second, so its place at the front comes from its priority and not
    // from creation order.
    EXPECT_EQ(controls[0]->Type(), ControlType::Button);  // priority 3 first
    EXPECT_EQ(controls[0]->InputKey0, "Fire");
    EXPECT_EQ(controls[0]->DisableInputGroup, InputGroup::CameraMove);
    EXPECT_NEAR(controls[0]->Position.x, 0.7f, 1e-6f);
    auto* loaded = dynamic_cast<CameraPanel*>(controls[1]);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->SensitivityX, 0.25f);
    EXPECT_EQ(loaded->Side, ControlSide::Right);
    // Equal text means that the stored values and the order of the controls both survive the round
    // trip.
    EXPECT_EQ(layer().Serialize(), text);
    EXPECT_FALSE(layer().LoadLayout(MobileControls::Layout::FPS));  // none ships
}

}  // namespace
