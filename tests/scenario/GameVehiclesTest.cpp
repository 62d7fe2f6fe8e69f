// The "Game" scene's vehicles: parked cars at the curbs near the start, and a
// development start at the wheel of the nearest one, driven with the keys.
#include <gtest/gtest.h>

#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/math/Mathf.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/vehicles/car/CarController.h"
#include "game/vehicles/car/DrivableCar.h"
#include "tests/scenario/GameSceneFixture.h"
#include "tests/support/NoTraffic.h"

using namespace engine;
using Game::Vehicle::CarController;
using Game::Vehicle::DrivableVehicle;

namespace {

// Drives a parked car with scripted keys in the full game scene and checks both the car and its
// surroundings. The start at the wheel is requested before the scene loads, then the driven car is
// told from the parked ones by its controller. Poses are noted before the first key goes down, and
// all later checks compare against them.
class GameVehiclesTest : public test::GameSceneTest {};

TEST_F(GameVehiclesTest, DriveStartsAtTheWheelAndTheKeysDriveForwardAndRight) {
    content::RequestDriveOnLoad(true);
    LoadGameScene(40);
    test::StopTraffic();  // the roads stay clear for the driven car
    GameObject* holder = GameObject::Find(content::kParkedCarsObject);
    ASSERT_NE(holder, nullptr);
    auto* parked = holder->GetComponent<content::ParkedCars>();
    ASSERT_GE(parked->cars.size(), 2u);
    DrivableVehicle* car = nullptr;
    // Having a controller is what marks a car as driven; the parked ones have none, and they are
    // gathered below as the cars that must not move.
    for (auto& ref : parked->cars)
        if (ref.get() && ref.get()->controller.get()) car = ref.get();
    ASSERT_NE(car, nullptr) << "one parked car is driven";
    auto* controller = dynamic_cast<CarController*>(car->controller.get());
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(controller->IsInitialized);
    PlayerCamera* camera = PlayerCamera::Instance();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->target.get(), &car->transform());

    auto* panels = GameObject::Find(content::kGameControlsObject)->GetComponent<ControlsPanelManager>();
    ASSERT_NE(panels->activePanel.get(), nullptr);
    EXPECT_EQ(panels->activePanel.get()->GetPanelType(), ControlsType::Car);
    // The others rest on their substrate boxes, level and still.
    std::vector<std::pair<DrivableVehicle*, Vec3>> parkedAt;
    for (auto& ref : parked->cars)
        if (ref.get() && ref.get() != car) parkedAt.emplace_back(ref.get(), ref.get()->transform().position());

    const Vec3 start = car->transform().position();
    // Copied before any key, so the distance is later measured along the first heading, even if
    // the car has drifted from it.
    const Vec3 forward = car->transform().forward();
    const float yaw0 = car->transform().eulerAngles().y;
    int f = Next();
    // No release follows in this test, so W is still down when D is pressed and the car steers
    // under power.
    script().KeyDown(f, KeyCode::W);
    StepSeconds(3.0);
    const Vec3 moved = car->transform().position() - start;
    // The dot product counts only travel along the first heading: 8 m ahead and 3 m aside gives 8,
    // and reversing gives a negative number.
    EXPECT_GT(Vec3::Dot(moved, forward), 5.f);
    EXPECT_GT(car->Speed(), 20.f);
    EXPECT_GE(controller->currGear, 1);
    f = Next();
    script().KeyDown(f, KeyCode::D);
    StepSeconds(1.5);
    // The wrapped difference keeps a turn across north small: from 350 to 20 degrees is 30, where
    // plain subtraction gives -330. Positive is to the right.
    const float turned = Mathf::DeltaAngle(yaw0, car->transform().eulerAngles().y);
    EXPECT_GT(turned, 10.f) << "turns right";
    for (auto& [other, at] : parkedAt) {
        EXPECT_LT(Vec3::Distance(other->transform().position(), at), 0.05f) << other->gameObject().name;
        // An up.y of 0.999 allows a tilt of about 2.5 degrees.
        EXPECT_GT(other->transform().up().y, 0.999f);
    }
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

}  // namespace
