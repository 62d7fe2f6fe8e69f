// The car's pieces around the driving: the booster, the water check and the
// drowning warning, the camera-ignore marks, the door part, the wheel
// radius, the brake lights and the engine clips per gear.
#include <gtest/gtest.h>

#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/widgets/Text.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/ui/hud/DangerIndicator.h"
#include "game/vehicles/car/DummyDriver.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

using namespace engine;
using namespace Game::Vehicle;
using test::CountingCar;

namespace {

// Records the fall out of the seat.
class RecordingDummy : public Game::Vehicle::DummyDriver {
public:
    // The override only writes down its arguments and does not call the base, so no ragdoll is
    // made. The counter shows whether the car asks more than once.
    int dropRagdollCalls = 0;
    bool lastIsOnWater = false;
    float lastWaterHight = 0.f;
    void DropRagdoll(Game::Character::HitEntity*, engine::Vec3, bool, bool isOnWater, float waterHeight) override {
        ++dropRagdollCalls;
        lastIsOnWater = isOnWater;
        lastWaterHight = waterHeight;
        initedDriverModel.reset();  // the seat is empty
    }
};

// Holds the helpers for the tests of a pooled car's parts. A car, its controller and its door or
// body part are separate pooled objects, joined when the car is driven or a door opens and given
// back afterwards. Several tests change a template before the copy is made, because copies take
// their lights, sounds and doors from it. Such changes outlast the car, so those that could
// disturb other tests are undone at the end of the test.
class CarBitsTest : public test::VehicleTest {
protected:
    // Renders a short sine clip from a small JSON text. Each call yields a clip of its own, and
    // the tests compare clips by pointer, so they can tell exactly which one is playing.
    static AudioClipPtr Tone(const std::string& name, int freq) {
        return ClipSynth::Render(name, R"({"length": 0.2, "layers": [{"wave": "sine", "freq": )" +
                                           std::to_string(freq) + "}]}");
    }
    // Gives the prototype itself and not a copy, so a write here reaches the parts made from it
    // later. The prototype must be registered and carry a CarSpecific, as the result is
    // dereferenced unchecked.
    CarSpecific& PartTemplate() { return *Templates::Prototype(kPart)->GetComponent<CarSpecific>(); }
};

// The final speed is 40 and not 45, so the booster sets the forward speed instead of adding to the
// 5 m/s the car came with.
TEST_F(CarBitsTest, TheBoosterThrowsTheCarForwardAtFortyMetresASecond) {
    CountingCar& car = TakeCar({0.f, 1.f, 0.f});
    GameObject* booster = StaticBox({0.f, 1.f, 6.f}, {6.f, 4.f, 1.f}, 0);
    booster->tag = "Booster";
    // A trigger lets the car pass through; a solid box would stop it.
    booster->GetComponent<BoxCollider>()->SetIsTrigger(true);
    car.MainRigidbody()->SetVelocity({0.f, 0.f, 5.f});
    StepSeconds(1.0);
    EXPECT_NEAR(car.MainRigidbody()->velocity().z, 40.f, 1e-3f);
}

TEST_F(CarBitsTest, DeepWaterDrownsTheEngineWarnsThePlayerAndDropsASeatedDummy) {
    auto events = RecordEvents();
    GameObject* hero = GameObject::Create("Hero");
    auto* player = hero->AddComponent<Game::Character::Player>();
    GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>()->Player =
        Ref<Game::Character::Player>(player);
    GameObject* warning = GameObject::Create("Danger");
    auto* danger = warning->AddComponent<Game::UI::DangerIndicator>();
    GameObject* panel = GameObject::Create("Panel", &warning->transform());
    danger->Panel = Ref<GameObject>(panel);
    danger->Text = Ref<Text>(panel->AddComponent<Text>());
    // The panel starts hidden, so it can only become visible through the warning.
    panel->SetActive(false);

    CountingCar& car = TakeCar({0.f, 1.f, 0.f});
    car.Drive(nullptr);
    // The controller is read after Drive, which is what gives the car one.
    auto* controller = dynamic_cast<CarController*>(car.controller.get());
    GameObject* seat = GameObject::Create("Seat", &car.transform());
    car.CurrentDriver = Ref<Game::Combat::DriverStatus>(seat->AddComponent<Game::Combat::DriverStatus>());
    GameObject* water = StaticBox({0.f, 0.f, 0.f}, {20.f, 6.f, 20.f}, 4);  // its surface height is its middle: 0
    water->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The sensor reads the height of the box's centre, so this gives a depth of 2.5 although the
    // top of the box lies at 5.5.
    water->transform().SetPosition({0.f, 2.5f, 0.f});
    StepSeconds(0.7);
    EXPECT_TRUE(car.WaterSensor.get()->InWater());
    EXPECT_FLOAT_EQ(car.waterDepth, 2.5f);
    EXPECT_TRUE(car.DeepInWater) << "2.5 is above 1 + 0.8";
    EXPECT_FALSE(car.IsAbleToEnter());
    EXPECT_FALSE(controller->engineEnabled);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(danger->Text.get()->text, "You are drowning.");
    EXPECT_GT(events->drowning, 0);

    // A seated NPC falls out into the water.
    GameObject* dummyObject = GameObject::Create("Dummy");
    auto* dummy = dummyObject->AddComponent<RecordingDummy>();
    // The model marks the seat as taken. The recording dummy clears it when it falls out, and the
    // car then has nobody left to drop.
    dummy->initedDriverModel = Ref<GameObject>(GameObject::Create("Model", &dummyObject->transform()));
    car.DummyDriver = Ref<DummyDriver>(dummy);
    Step();
    EXPECT_EQ(dummy->dropRagdollCalls, 1);
    EXPECT_TRUE(dummy->lastIsOnWater);
    EXPECT_FLOAT_EQ(dummy->lastWaterHight, 2.5f);
    // Dropping the dummy also empties the car's driver, which was set further up.
    EXPECT_EQ(car.CurrentDriver.get(), nullptr);

    water->transform().SetPosition({0.f, -10.f, 0.f});  // out of the water: the engine runs again
    StepSeconds(0.7);
    EXPECT_FALSE(car.WaterSensor.get()->InWater());
    EXPECT_TRUE(controller->engineEnabled);
    EXPECT_FALSE(panel->activeSelf());
}

// The mark has two ways to end, getting out and going back to the pool. Without the second, a car
// taken from the pool again would still be ignored by the camera.
TEST_F(CarBitsTest, TheCameraIgnoresTheCarWhileItIsDriven) {
    CountingCar& car = TakeCar();
    VehicleStatus* status = car.GetVehicleStatus();
    car.Drive(nullptr);
    EXPECT_NE(status->GetComponent<IgnoreCollision>(), nullptr);
    car.GetOut();
    // A step is taken before looking, so that a removal put off to the end of the frame has
    // happened.
    Step();
    EXPECT_EQ(status->GetComponent<IgnoreCollision>(), nullptr);
    car.Drive(nullptr);
    pools->ReturnToPool(&car.gameObject());  // pooled while driven
    Step();
    EXPECT_EQ(status->GetComponent<IgnoreCollision>(), nullptr);
}

// Follows the part through both ways back: by itself after the door time, and early when somebody
// drives the car. The simple model is hidden exactly while a part stands in for it.
TEST_F(CarBitsTest, TheDoorPartShowsForTheDoorAndGoesBackWhenTheCarIsTaken) {
    CountingCar& car = TakeCar();
    GameObject* simple = GameObject::Create("SimpleModel", &car.transform());
    car.SimpleModel = Ref<GameObject>(simple);
    car.OpenVehicleDoor(VehicleDoor::LeftDoor, true);
    ASSERT_NE(car.vehicleSpecific.get(), nullptr);
    EXPECT_TRUE(car.whileDoorOpenLock);
    EXPECT_FALSE(simple->activeSelf());
    EXPECT_FALSE(car.IsAbleToEnter());
    // 1.6 s lies past half the door time, which ends the lock but keeps the part. The next 1.6 s
    // make 3.2 s, past the whole time, and the part goes back.
    StepSeconds(1.6);
    EXPECT_FALSE(car.whileDoorOpenLock) << "half the door time";
    EXPECT_NE(car.vehicleSpecific.get(), nullptr);
    StepSeconds(1.6);
    EXPECT_EQ(car.vehicleSpecific.get(), nullptr);
    EXPECT_TRUE(simple->activeSelf());

    car.OpenVehicleDoor(VehicleDoor::RightDoor, false);
    // Kept as a plain pointer to recognise the part later. That works because a pooled part is
    // handed back and not destroyed.
    VehicleSpecific* part = car.vehicleSpecific.get();
    ASSERT_NE(part, nullptr);
    car.Drive(nullptr);  // the part goes back first, then the car is driven
    EXPECT_EQ(car.vehicleSpecific.get(), nullptr);
    EXPECT_FALSE(car.whileDoorOpenLock);
    ASSERT_NE(car.controller.get(), nullptr);
    EXPECT_EQ(car.controller.get()->VehicleSpecific.get(), part) << "the controller took the part back out";
    // The simple model stays hidden because the controller now shows the detailed part in its
    // place.
    EXPECT_FALSE(simple->activeSelf());
}

// A part returned with an open door would come out of the pool with it still open, so the return
// copies the door's rotation from the template.
TEST_F(CarBitsTest, AReturnedCarPartClosesItsDoors) {
    CountingCar& car = TakeCar();
    Transform* templateDoor = nullptr;
    GameObject& prototype = PartTemplate().gameObject();
    // The door is added to the template only if it has none, and before the car opens a door, so
    // that the part made for it has one too.
    if (!(templateDoor = prototype.transform().Find("LeftDoor")))
        templateDoor = &GameObject::Create("LeftDoor", &prototype.transform())->transform();
    car.OpenVehicleDoor(VehicleDoor::LeftDoor, true);
    auto* part = dynamic_cast<CarSpecific*>(car.vehicleSpecific.get());
    ASSERT_NE(part, nullptr);
    Transform* door = part->transform().Find("LeftDoor");
    ASSERT_NE(door, nullptr) << "parts made after the template changed carry the door";
    // Turned by hand to stand for a door left open in the middle of its swing.
    door->SetLocalRotation(Quat::Euler(0.f, -65.f, 0.f));
    pools->ReturnToPool(&part->gameObject());
    EXPECT_TRUE(door->localRotation() == templateDoor->localRotation());
}

// The radius grows by 0.01 every 0.1 s. From 0.35 it reaches 0.45 after one second; a second more
// would give 0.55, but the limit of 1.5 times the start radius holds it at 0.525.
TEST_F(CarBitsTest, AWheelInTheAirGrowsAndShrinksBackOnTheGround) {
    CountingCar& car = TakeCar({0.f, 3.f, 0.f});
    car.Drive(nullptr);
    auto* wheel = car.gameObject().GetComponentsInChildren<WheelCollider>().front();
    auto* follow = wheel->gameObject().AddComponent<SimpleWheelController>();
    EXPECT_FLOAT_EQ(follow->startWheelRadius, 0.35f);
    StepSeconds(1.0);
    EXPECT_NEAR(wheel->radius(), 0.45f, 1e-4f) << "grown by a step each 0.1 s";
    StepSeconds(1.0);
    EXPECT_NEAR(wheel->radius(), 0.35f * 1.5f, 1e-4f) << "up to one and a half";
    StaticBox({0.f, 0.f, 0.f}, {30.f, 1.f, 30.f}, test::kTerrainLayer);
    // The car has hung in the air so far. With gravity on it falls to the ground, whose top is at
    // 0.5, and the three seconds cover both the fall and the shrinking.
    car.MainRigidbody()->SetUseGravity(true);
    StepSeconds(3.0);
    EXPECT_TRUE(wheel->isGrounded());
    EXPECT_NEAR(wheel->radius(), 0.35f, 1e-4f);
}

// The light follows the brake at any speed, the sound only above the first gear's speed, so the
// same braking step is tried at 10 km/h and at 20 km/h.
TEST_F(CarBitsTest, TaillightsAndTheBrakeSoundFollowTheBrakes) {
    CarSpecific& part = PartTemplate();
    GameObject* lightTemplate = GameObject::Create("Taillight", &part.transform());
    // The template light is off, so a copy shows only once the brakes switch it on.
    lightTemplate->SetActive(false);
    part.Taillights = {Ref<GameObject>(lightTemplate)};
    CountingCar& car = TakeCar();
    car.Drive(nullptr);
    auto* controller = dynamic_cast<CarController*>(car.controller.get());
    GameObject* light = controller->carSpecific.get()->Taillights.front().get();
    // The copied part must point at its own light; switching the template's light would leave the
    // car's dark.
    ASSERT_NE(light, lightTemplate);
    auto* brake = controller->gameObject().AddComponent<AudioSource>();
    brake->playOnAwake = false;
    brake->loop = true;
    brake->SetClip(Tone("brake", 1900));
    controller->BrakeAudioSource = Ref<AudioSource>(brake);
    StaticBox({0.f, -0.9f, 0.f}, {30.f, 1.f, 30.f}, test::kTerrainLayer);  // the wheels stand on it
    Step(2);
    // Velocities are in metres per second, so the division by 3.6 turns 10 km/h into about 2.8
    // m/s.
    car.MainRigidbody()->SetVelocity({0.f, 0.f, 10.f / 3.6f});
    controller->DriveStep(-1.f, 0.f, 0.01f);
    EXPECT_TRUE(light->activeSelf());
    EXPECT_FALSE(brake->isPlaying()) << "no squeal below the first gear's speed";
    controller->DriveStep(1.f, 0.f, 0.01f);
    EXPECT_FALSE(light->activeSelf());
    car.MainRigidbody()->SetVelocity({0.f, 0.f, 20.f / 3.6f});
    controller->DriveStep(-1.f, 0.f, 0.01f);  // the first step sees the change
    controller->DriveStep(-1.f, 0.f, 0.01f);
    EXPECT_TRUE(brake->isPlaying());
    controller->DriveStep(1.f, 0.f, 0.01f);
    EXPECT_FALSE(brake->isPlaying());
    // The source was added to a pooled controller and the light to the shared template, so both
    // are removed here. The list is emptied before its light is destroyed, so it does not keep a
    // dead entry.
    Object::Destroy(brake);
    part.Taillights.clear();
    Object::DestroyImmediate(lightTemplate);
}

// The clips come from the part, yet the vehicle has a shared sound set too. The controller must
// fill its own copy with the part's clips, as writing them into the shared set would change the
// sound of whoever else uses it.
TEST_F(CarBitsTest, TheEngineClipFollowsTheGearFromTheControllersOwnCopy) {
    std::vector<AudioClipPtr> gears;
    // Six clips from 200 Hz to 450 Hz, one for each gear index from 0 to 5.
    for (int g = 0; g < 6; ++g) gears.push_back(Tone("gear" + std::to_string(g), 200 + 50 * g));
    CarSpecific& part = PartTemplate();
    part.EngineSounds = gears;
    part.GearShiftSound = Tone("shift", 900);
    CountingCar& car = TakeCar();
    auto* sounds = car.gameObject().AddComponent<VehicleSound>();
    const AudioClipPtr idle = Tone("idle", 100);
    sounds->EngineSounds = {idle};
    car.SoundsPrefab = Ref<VehicleSound>(sounds);
    auto* controllerTemplate = Templates::Prototype(kController)->GetComponent<CarController>();
    // The template gets an empty set so that the controller copied from it has one to fill; it is
    // reset at the end of the test.
    controllerTemplate->vehicleSound = VehicleSoundClips{};
    car.Drive(nullptr);
    auto* controller = dynamic_cast<CarController*>(car.controller.get());
    AudioSource* engineSource = controller->EngineAudioSource.get();
    EXPECT_EQ(engineSource->clip(), gears[0]) << "the engine starts on the part's first clip";
    EXPECT_FLOAT_EQ(engineSource->pitch(), CarController::StartPitch);
    ASSERT_TRUE(controller->vehicleSound.has_value());
    EXPECT_EQ(controller->vehicleSound->EngineSounds, gears);
    ASSERT_EQ(sounds->EngineSounds.size(), 1u);
    EXPECT_EQ(sounds->EngineSounds.front(), idle) << "the vehicle's shared set is left as it was";
    // Gear 3 picks clip 3, while gear 9 lies beyond the six clips and is held at the last one,
    // index 5.
    controller->ProceedEngineSound(3);
    EXPECT_EQ(engineSource->clip(), gears[3]);
    controller->ProceedEngineSound(9);
    EXPECT_EQ(engineSource->clip(), gears[5]);
    EXPECT_TRUE(engineSource->isPlaying());
    controllerTemplate->vehicleSound.reset();
    part.EngineSounds.clear();
    part.GearShiftSound = nullptr;
}

// The bumper has a body of its own, so its contacts are reported to it and not to the car. The
// rerouting component passes them on, and the car's health drops as if it had been hit itself.
TEST_F(CarBitsTest, AChildBodysHitsReachTheVehicle) {
    CountingCar& car = TakeCar({0.f, 1.f, 0.f});
    GameObject* bumper = GameObject::Create("Bumper");
    bumper->transform().SetPosition({0.f, 1.f, 3.f});
    // Parented after it is placed, so the bumper is first put at its spot in world coordinates.
    bumper->transform().SetParent(&car.transform());
    bumper->AddComponent<BoxCollider>()->SetSize({2.f, 0.5f, 0.5f});
    auto* body = bumper->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    bumper->AddComponent<OnCollisionEnterRerouting>()->Reciever = Ref<DrivableVehicle>(&car);
    StaticBox({0.f, 1.f, 8.f}, {10.f, 10.f, 2.f}, test::kTerrainLayer);
    body->SetVelocity({0.f, 0.f, 10.f});
    // Ends at the first reported hit, so later contacts of a bouncing bumper do not change the
    // count or the damage.
    for (int i = 0; i < 60 && car.specificCollisions == 0; ++i) Step();
    EXPECT_EQ(car.specificCollisions, 1);
    VehicleStatus* status = car.GetVehicleStatus();
    EXPECT_NEAR(status->Health.Max - status->Health.Current, 100.f, 1.f);
}

// The return value tells whether an obstacle was added. The second call finds one already there
// and refuses, so a single RemoveObstacle is enough to clear the source again.
TEST_F(CarBitsTest, TheNavigationObstacleIsAddedOnce) {
    CountingCar& car = TakeCar();
    GameObject* source = GameObject::Create("Source", &car.transform());
    auto* box = source->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize({2.f, 2.f, 4.5f});
    car.boxSource = Ref<BoxCollider>(box);
    EXPECT_TRUE(car.AddObstacle());
    EXPECT_FALSE(car.AddObstacle());
    ASSERT_NE(car.obstacle.get(), nullptr);
    // The obstacle takes its size from the source box, so navigation avoids the same volume.
    EXPECT_TRUE(car.obstacle.get()->size == Vec3(2.f, 2.f, 4.5f));
    car.RemoveObstacle();
    Step();
    EXPECT_EQ(source->GetComponent<NavMeshObstacle>(), nullptr);
}

}  // namespace

namespace {

// Two cars on the ground, both rolled onto their right wheels: the driven
// one, stabilised every step, comes upright faster than the one left to its
// springs.
TEST_F(CarBitsTest, RollStabilisationLiftsTheLowSide) {
    StaticBox({0.f, -0.5f, 0.f}, {60.f, 1.f, 60.f}, test::kTerrainLayer);
    // Builds both cars in the same way with a roll of -8 degrees; only the driving differs. They
    // stand 20 m apart and cannot touch each other.
    auto rolled = [&](float x, bool drive) -> CountingCar& {
        CountingCar& car = TakeCar({x, 0.95f, 0.f}, true);
        car.transform().SetRotation(Quat::Euler(0.f, 0.f, -8.f));
        if (drive) {
            car.Drive(nullptr);
        } else {
            car.ChangeSubstrate(false);
        }
        return car;
    };
    CountingCar& driven = rolled(-10.f, true);
    CountingCar& loose = rolled(10.f, false);
    // Euler angles may come back as 352 instead of -8. DeltaAngle turns that into a signed angle
    // around 0, so a larger value means nearer to upright as long as the car still leans to the
    // right.
    auto roll = [](CountingCar& c) { return Mathf::DeltaAngle(0.f, c.transform().eulerAngles().z); };
    // Compared early, while the loose car is still coming up on its springs; later both could be
    // level and the difference gone.
    Step(6);
    EXPECT_TRUE(driven.OnGround);
    EXPECT_GT(roll(driven), roll(loose)) << "the stabilised car is nearer upright";
    Step(60);
    // The absolute value also catches a car that was pushed too far and now leans to the other
    // side.
    EXPECT_LT(std::fabs(roll(driven)), 1.f) << "and stays upright, no rocking over";
}

}  // namespace
