// The "Game" scene's traffic settings panel: its density slider, once the
// panel is shown, sets both traffic maxima.
#include <gtest/gtest.h>

#include "content/scenes/game/streets/GameTraffic.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/events/UiProbe.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/scenario/CityFixture.h"

namespace {

using Game::Traffic::TrafficManager;

class TrafficSettingsTest : public test::GameCityTest {};

// The slider starts at the vehicle maximum, 12, while pedestrians have their own, 20. The two
// differ, so a slider that pushed its value out on being shown would turn the 20 into 12 and be
// caught. Only the explicit change to 5 may bring both to the same number.
TEST_F(TrafficSettingsTest, TheDensitySliderSetsBothMaxima) {
    TrafficManager& traffic = TrafficManager::Instance();
    auto* slider = engine::UiProbe::Get<engine::Slider>(content::kTrafficDensitySlider);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->value(), float(traffic.MaxCountVehicles));
    EXPECT_TRUE(slider->wholeNumbers);

    engine::UiProbe::Find(content::kTrafficSettingsPanel)->SetActive(true);
    // The panel's components get a frame to start before the static DensitySlider is read.
    Step();
    EXPECT_EQ(Game::Traffic::TrafficSlider::DensitySlider.get(), slider);
    EXPECT_EQ(traffic.MaxCountVehicles, 12) << "showing it changes nothing";
    EXPECT_EQ(traffic.MaxCountPedestrians, 20);
    slider->SetValue(5.f);
    EXPECT_EQ(traffic.MaxCountVehicles, 5);
    EXPECT_EQ(traffic.MaxCountPedestrians, 5);
}

}  // namespace
