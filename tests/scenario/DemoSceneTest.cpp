// The platform's demo scene, played headless beside the game's build list:
// its canvas clicked and dragged through the event system, its bench car
// driven.
#include "content/Startup.h"
#include "content/scenes/demo/DemoCanvas.h"
#include "content/scenes/demo/DemoScene.h"
#include "engine/core/loop/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {
// Loads the demo scene into a headless engine and acts on it as a player would, through UI clicks
// and drags and through virtual control axes. Each test first adds the demo to the build list,
// because the scene is loaded by its index there, and then compares the state before and after the
// input.
class DemoSceneTest : public test::HeadlessTest {};
}  // namespace

TEST_F(DemoSceneTest, TheButtonCountsClicksAndTheSliderDrivesTheFill) {
    content::StartUp(engine());
    content::AddDemoToBuild(engine());
    engine().LoadSceneNow(engine().BuildIndexOf(content::kDemoSceneName));
    Step(2);
    GameObject* button = UiProbe::Find(content::kDemoClickButton);
    ASSERT_NE(button, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(UiProbe::Click(*button));
    }
    auto* label = UiProbe::Get<Text>(content::kDemoClickLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Clicks: 3");

    auto* slider = UiProbe::Get<Slider>(content::kDemoSlider);
    auto* fill = UiProbe::Get<Image>(content::kDemoRadialFill);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(fill, nullptr);
    // Read before the drag, since the test asks only that the value rises, not for an exact
    // amount.
    float before = slider->value();
    EXPECT_TRUE(UiProbe::Drag(slider->gameObject(), Vec2(200.f, 0.f)));
    // The fill is compared after a further step. It shows the normalised value, so the slider's
    // own range does not matter.
    Step(1);
    EXPECT_GT(slider->value(), before);
    EXPECT_NEAR(fill->fillAmount(), slider->normalizedValue(), 1e-4);
}

TEST_F(DemoSceneTest, TheBenchCarDrivesOnTheThrottleAndSteerAxes) {
    content::RegisterBuildList(engine());
    content::AddDemoToBuild(engine());
    engine().LoadSceneNow(engine().BuildIndexOf(content::kDemoSceneName));
    // Lets the car settle first, so that the stillness check below measures the brakes and not the
    // drop onto the ground.
    Step(60);
    GameObject* car = GameObject::Find("BenchCar");
    ASSERT_NE(car, nullptr);
    Vec3 start = car->transform().position();
    StepSeconds(1);
    EXPECT_LT(Vec3::Distance(start, car->transform().position()), 0.01f) << "held by its brakes";
    VirtualControls& controls = InputModule::Get().system().controls();
    ControlHandle throttle = controls.RegisterAxis("Vertical", 42);
    ControlHandle steer = controls.RegisterAxis("Horizontal", 42);
    controls.SetAxis(throttle, 1.f);
    controls.SetAxis(steer, 1.f);
    StepSeconds(3);
    // Measured from the parked position: z is forward and x is to the right.
    Vec3 moved = car->transform().position() - start;
    EXPECT_GT(moved.z, 2.f) << "forward";
    EXPECT_GT(moved.x, 0.5f) << "turning right";
    // The handles are given back, so the axes do not stay registered after the test.
    controls.Unregister(throttle);
    controls.Unregister(steer);
}
