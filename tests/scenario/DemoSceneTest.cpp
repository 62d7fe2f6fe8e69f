// The menu of a windowed run, played headless: the demo world behind it with
// its canvas, clicked and dragged through the event system.
#include "content/scenes/BuildList.h"
#include "content/scenes/DemoCanvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProbe.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {
class DemoSceneTest : public test::HeadlessTest {};
}  // namespace

TEST_F(DemoSceneTest, TheButtonCountsClicksAndTheSliderDrivesTheFill) {
    content::RegisterBuildList(engine(), {.demo = true});
    engine().LoadSceneNow(engine().BuildIndexOf("Menu"));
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
    float before = slider->value();
    EXPECT_TRUE(UiProbe::Drag(slider->gameObject(), Vec2(200.f, 0.f)));
    Step(1);
    EXPECT_GT(slider->value(), before);
    EXPECT_NEAR(fill->fillAmount(), slider->normalizedValue(), 1e-4);
}
