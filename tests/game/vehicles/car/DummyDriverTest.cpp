// Seated NPC drivers: the pose copy, the seat's hit target, the death in the
// seat, the animated climb-out (pulled out, dead, re-entered, interrupted by
// the car going back to its pool) and the fall out as a rag doll. The NPC
// side is the combat seams' recording doubles.
#include <gtest/gtest.h>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/Instance.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/foundation/profile/Preferences.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/game/vehicles/car/VehicleDamageFixture.h"

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Combat::DriverStatus;
using Game::Enemy::BaseNPC;
using Game::Enemy::HumanoidStatusNPC;
using Game::Enemy::NPCControllerType;
using Game::Enemy::SmartHumanoidController;
using Game::Vehicle::DummyDriver;

constexpr const char* kModel = "TestDriverModel";
constexpr const char* kSeat = "TestDriverSeat";
constexpr const char* kNpc = "TestDriverNPC";
constexpr const char* kSmart = "TestSmartController";
constexpr const char* kQuiet = "TestQuietController";  // the pool's hand-out puts the NPC under it
constexpr const char* kDummy = "TestDummyDriver";
constexpr const char* kSeatPart = "TestSeatPart";
constexpr const char* kTrafficDriver = "TestTrafficDriver";
constexpr const char* kRagdoll = "TestDriverRagdoll";
constexpr const char* kWakeUp = "TestDriverWakeUp";
constexpr float kNpcHealth = 60.f;

// metarig/hips/spine under `root`, the bones turned by `angle` degrees.
void Bones(GameObject& root, float angle) {
    // The names are load-bearing: the pose copy matches bones by name, and the tests find them by
    // the path metarig/hips/spine.
    GameObject* rig = GameObject::Create("metarig", &root.transform());
    GameObject* hips = GameObject::Create("hips", &rig->transform());
    // The height varies with the angle too, so a copy that carried rotations alone would be
    // caught. Angle 0 gives y = 0.5, 30 gives 0.53 and 80 gives 0.58, all far further apart than
    // SamePose's tolerance.
    hips->transform().SetLocalPosition({0.f, 0.5f + angle / 1000.f, 0.f});
    hips->transform().SetLocalRotation(Quat::Euler(angle, 0.f, 0.f));
    GameObject* spine = GameObject::Create("spine", &hips->transform());
    // Half the hips' angle, so that the two bones never share a turn in a posed skeleton: at 80
    // degrees the hips get 80 and the spine 40.
    spine->transform().SetLocalRotation(Quat::Euler(angle / 2.f, 0.f, 0.f));
}

// SetUp adds factions and a traffic manager to the damage fixture's world, and SeatDriver puts a
// driver into a pooled car. A test then acts through the dummy (InitOutOfVehicle, DropRagdoll) or
// its seat (OnHit, Die), steps the time where the effect needs it, and reads the outcome off the
// pool, the traffic counters and the NPC that Npcs() finds.
class DummyDriverTest : public test::VehicleDamageTest {
protected:
    void SetUp() override {
        VehicleDamageTest::SetUp();
        // Preferences are reached through a static Instance(), so they are reset both here and in
        // TearDown; the game mode set below must not carry over into another test.
        Preferences::ResetInstance();
        Preferences::Instance().SetGameMode(0);
        RegisterDriverTemplates();
        GameObject* factionsObject = GameObject::Create("Factions");
        // Kept inactive while the relation tables are filled, so that the manager first becomes
        // active with its data in place. Activating it earlier would let it start on whatever
        // tables it had before.
        factionsObject->SetActive(false);
        factions = factionsObject->AddComponent<FactionsManager>();
        // Civilians and police are friends, and the police start at 0 towards the player. Harm
        // done to a civilian driver can then be read off the police value: 0 means no crime, -1
        // means one.
        factions->m_RelationManager->m_DefaultNPCRelations->m_Details =
            std::vector<NpcRelations>{{Faction::Civilian, Faction::Police, Relations::Friendly}};
        factions->m_RelationManager->m_DefaultPlayerRaltions->m_Details =
            std::vector<PlayerRelations>{{Faction::Police, 0.f}};
        factionsObject->SetActive(true);
        traffic = GameObject::Create("Traffic")->AddComponent<Game::Traffic::TrafficManager>();
    }
    void TearDown() override {
        Preferences::ResetInstance();
        VehicleDamageTest::TearDown();
    }

    // A car with the seat part, a traffic driver and a seated driver.
    DummyDriver& SeatDriver(test::CountingCar& car) {
        // Has to come before InitDriver, which is handed only the car: the skeletons to pose by
        // and the seat's offset come from this part, replacing the plain door part of the car
        // template.
        car.VehicleSpecificPrefab = Ref<Game::Vehicle::VehicleSpecific>(
            engine::Templates::Prototype(kSeatPart)->GetComponent<Game::Vehicle::CarSpecific>());
        // The door is pitched and rolled as well as turned. Only the 45 degrees of yaw may survive
        // in the NPC that steps out, which the pull-out test checks by expecting x and z near 0.
        car.VehiclePoints.EnterFromPositions[0]->SetLocalRotation(Quat::Euler(20.f, 45.f, 10.f));
        // Parented under the car so that the death in the seat can find it there and send it back
        // to its pool.
        pools->GetFromPool(kTrafficDriver)->transform().SetParent(&car.transform());
        auto* dummy = pools->GetFromPool(kDummy)->GetComponent<DummyDriver>();
        dummy->transform().SetParent(&car.transform(), false);
        dummy->InitDriver(&car);
        return *dummy;
    }
    // Call this before the action in any test where the player is the disturber. It also names the
    // player to a PlayerManager, which the other tests do without.
    Player* Hero() {
        auto* player = GameObject::Create("Hero")->AddComponent<Player>();
        player->Faction = Faction::Player;
        GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>()->Player = Ref<Player>(player);
        return player;
    }
    // The NPCs handed out.
    std::vector<BaseNPC*> Npcs() {
        std::vector<BaseNPC*> out;
        // Inactive objects are searched as well, because an NPC whose ragdoll has taken over is
        // itself switched off. The pool check then drops those that are not handed out.
        for (BaseNPC* n : engine::FindObjectsOfType<BaseNPC>(true))
            if (pools->IsInUse(&n->gameObject())) out.push_back(n);
        return out;
    }
    static int StartInCarCalls(BaseNPC& npc) {
        int n = 0;
        // Relies on the recording that the NPC template switches on. The comparison adds 1 for a
        // matching record and 0 for any other.
        for (const auto& r : npc.NPCAnimator->records()) n += r.call == "SetTrigger";  // StartInCar is its one trigger
        return n;
    }
    static SmartHumanoidController* Smart(BaseNPC& npc) {
        // Gives null when a controller of another kind is in charge, or none at all; the drowning
        // test uses that to show that no smart controller was installed.
        return dynamic_cast<SmartHumanoidController*>(npc.currentNpcController.get());
    }
    static HumanoidStatusNPC* Status(BaseNPC& npc) { return dynamic_cast<HumanoidStatusNPC*>(npc.StatusNpc.get()); }
    static Transform* Exit(test::CountingCar& car, int i) { return car.VehiclePoints.EnterFromPositions[i].get(); }
    static float BrakeOf(test::CountingCar& car) {
        // The search must include inactive objects, since the car template switches its Wheels
        // object off. One wheel stands for the four.
        return car.gameObject().GetComponentsInChildren<engine::WheelCollider>(true).front()->brakeTorque();
    }

    // Both belong to their scene objects and are set anew by SetUp; tests must not delete them.
    FactionsManager* factions = nullptr;
    Game::Traffic::TrafficManager* traffic = nullptr;

private:
    static void RegisterDriverTemplates() {
        // Templates outlive a single test, so they are registered once. This one name vouches for
        // the whole set, and it is among the last registered. Templates that others link to
        // through Prototype are registered ahead of them: smart, quiet, ragdoll and wake-up before
        // the NPC, then model, seat and NPC before the dummy.
        if (engine::Templates::Exists(kDummy)) return;
        // Left at angle 0, unlike the seat part's 80 and 30, so that a model nobody posed cannot
        // pass for a seated or a slumped one.
        engine::Templates::Register(kModel, [](GameObject& root) { Bones(root, 0.f); });
        // The body's ragdoll: a floating hips body under the rig's names.
        engine::Templates::Register(kRagdoll, [](GameObject& root) {
            Bones(root, 0.f);
            Transform* hips = root.transform().Find("metarig/hips");
            auto* hipsBody = hips->gameObject().AddComponent<engine::Rigidbody>();
            hipsBody->SetUseGravity(false);
            hips->gameObject().AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
        });
        engine::Templates::Register(kWakeUp, [](GameObject& root) { root.AddComponent<Game::Combat::RagdollWakeUper>(); });
        engine::Templates::Register(kSeat, [](GameObject& root) {
            root.AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            root.AddComponent<DriverStatus>();
        });
        engine::Templates::Register(kSmart, [](GameObject& root) { root.AddComponent<SmartHumanoidController>(); });
        engine::Templates::Register(kQuiet, [](GameObject& root) { root.AddComponent<Game::Enemy::BaseControllerNPC>(); });
        engine::Templates::Register(kTrafficDriver, [](GameObject& root) {
            root.AddComponent<Game::Traffic::TrafficDriver>();
        });
        engine::Templates::Register(kNpc, [](GameObject& root) {
            auto* rb = root.AddComponent<engine::Rigidbody>();
            rb->SetUseGravity(false);
            auto* capsule = root.AddComponent<engine::CapsuleCollider>();
            auto* status = root.AddComponent<HumanoidStatusNPC>();
            status->Health.Setup(kNpcHealth, kNpcHealth);
            status->Faction = Faction::Civilian;
            // The defence table gets its size first, and the bullet entry is written after that.
            // The value 0.25 is there to be found again in the seat's own defence.
            status->Defence.Init(HitEntity::kDefenceCapacity);
            status->Defence.SetValue(DamageType::Bullet, 0.25f);
            auto* npc = root.AddComponent<BaseNPC>();
            // The NPC and its status point at each other, and both directions are needed: tests go
            // from the NPC to its status through StatusNpc, and the status gets its way back here.
            npc->StatusNpc = Ref<Game::Enemy::BaseStatusNPC>(status);
            status->BaseNPC = Ref<BaseNPC>(npc);
            npc->NPCRigidbody = Ref<engine::Rigidbody>(rb);
            // The smart motor's get-out parameters, recorded.
            auto* anim = root.AddComponent<engine::Animator>();
            // The parameters are declared here because this controller has nothing else to supply
            // them; the tests read DeadInCar and count StartInCar. The single Idle state is only
            // there to make a layer.
            anim->SetController(engine::AnimatorController::Parse(
                R"({"parameters":[{"name":"VehicleType","type":"int"},{"name":"ForceGet","type":"bool"},
                                  {"name":"DeadInCar","type":"bool"},{"name":"StartInCar","type":"trigger"}],
                    "layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
                "driver npc"));
            anim->SetRecording(true);
            npc->NPCAnimator = Ref<engine::Animator>(anim);
            // Listed as a model collider so that a test can see whether the body is solid again
            // once the climb-out has ended.
            npc->SpecificNpcLinks.ModelColliders.emplace_back(capsule);
            // ChangeController looks a kind up in this list and throws for one that is not there,
            // so each kind the tests switch to needs an entry.
            npc->Controllers.push_back({NPCControllerType::Smart, Ref<GameObject>(engine::Templates::Prototype(kSmart))});
            // The two quiet kinds share a plain BaseControllerNPC, which is not a
            // SmartHumanoidController. That is how Smart() tells them apart from the smart one.
            for (NPCControllerType quiet : {NPCControllerType::Simple, NPCControllerType::Pedestrian})
                npc->Controllers.push_back({quiet, Ref<GameObject>(engine::Templates::Prototype(kQuiet))});
            GameObject* model = GameObject::Create("Model", &root.transform());
            Bones(*model, 0.f);
            npc->RootModel = Ref<GameObject>(model);
            GameObject* water = GameObject::Create("Water", &root.transform());
            npc->WaterSensor = Ref<Game::Character::WaterSensor>(water->AddComponent<Game::Character::WaterSensor>());
            // The ragdoll and the wake-up are separate templates, so a body can lie down without
            // ever being given the means to get up; the tests check for each on its own.
            status->Ragdoll = Ref<GameObject>(engine::Templates::Prototype(kRagdoll));
            status->RagdollWakeUper = Ref<GameObject>(engine::Templates::Prototype(kWakeUp));
        });
        engine::Templates::Register(kDummy, [](GameObject& root) {
            auto* d = root.AddComponent<DummyDriver>();
            d->DriverModel = Ref<GameObject>(engine::Templates::Prototype(kModel));
            d->DriverNPC = Ref<GameObject>(engine::Templates::Prototype(kNpc));
            d->DriverVehStatusPrefab = Ref<GameObject>(engine::Templates::Prototype(kSeat));
        });
        engine::Templates::Register(kSeatPart, [](GameObject& root) {
            auto* part = root.AddComponent<Game::Vehicle::CarSpecific>();
            GameObject* seated = GameObject::Create("Skeleton", &root.transform());
            // The seated and the dead skeleton use different angles, 80 and 30, so a test can tell
            // which of the two the model was posed by.
            Bones(*seated, 80.f);
            GameObject* dead = GameObject::Create("SkeletonDead", &root.transform());
            Bones(*dead, 30.f);
            part->Skeleton = Ref<Transform>(&seated->transform());
            part->SkeletonDead = Ref<Transform>(&dead->transform());
            // Neither the offset nor the turn is zero, so a seat left at the hips' own pose would
            // fail the position and angle checks.
            part->DriverStatusPosition = {0.f, 0.1f, 0.2f};
            part->DriverStatusRotation = {0.f, 90.f, 0.f};
            part->forceGetOutAnimationLength = 1.2f;
        });
    }
};

bool SamePose(const Transform& a, const Transform& b) {
    // Compares local values, so bones under different parents can be matched, here a model in a
    // car against a skeleton in a template. Tolerances are 0.0001 units and 0.01 degrees; scale is
    // not looked at.
    return (a.localPosition() - b.localPosition()).magnitude() < 1e-4f &&
           Quat::Angle(a.localRotation(), b.localRotation()) < 0.01f;
}

TEST_F(DummyDriverTest, CopyTransformRecursePosesNamesakesOnly) {
    GameObject* source = GameObject::Create("Source");
    Bones(*source, 40.f);
    // A scale other than 1 on the root shows that the copy covers the root itself and its scale,
    // and not just the bones below it.
    source->transform().SetLocalScale({2.f, 2.f, 2.f});
    GameObject* target = GameObject::Create("Target");
    Bones(*target, 0.f);
    GameObject* stray = GameObject::Create("tail", &target->transform().Find("metarig/hips")->transform());
    stray->transform().SetLocalPosition({0.f, 0.f, -1.f});
    DummyDriver::CopyTransformRecurse(&source->transform(), target);
    EXPECT_TRUE(target->transform().localScale() == Vec3(2.f, 2.f, 2.f));
    EXPECT_TRUE(SamePose(*target->transform().Find("metarig/hips"), *source->transform().Find("metarig/hips")));
    EXPECT_TRUE(SamePose(*target->transform().Find("metarig/hips/spine"),
                         *source->transform().Find("metarig/hips/spine")));
    EXPECT_TRUE(stray->transform().localPosition() == Vec3(0.f, 0.f, -1.f)) << "no namesake: skipped";
    // A null on either side has to be ignored. These two calls have no check of their own: getting
    // past them is the test.
    DummyDriver::CopyTransformRecurse(nullptr, target);
    DummyDriver::CopyTransformRecurse(&source->transform(), nullptr);
}

TEST_F(DummyDriverTest, ASeatedDriverIsPosedWithAHitTargetUnderTheHips) {
    test::CountingCar& car = TakeCar();
    DummyDriver& d = SeatDriver(car);
    GameObject* model = d.initedDriverModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(d.HaveDriver());
    EXPECT_EQ(model->transform().parent(), &d.transform());
    const auto* part = car.VehicleSpecificPrefab.get();
    EXPECT_TRUE(SamePose(*model->transform().Find("metarig/hips/spine"), *part->Skeleton->Find("metarig/hips/spine")));
    DriverStatus* seat = d.DriverStatus.get();
    ASSERT_NE(seat, nullptr);
    // Under the hips rather than the model's root, so the hit target moves with the body when the
    // pose changes.
    EXPECT_EQ(seat->transform().parent(), model->transform().Find("metarig/hips"));
    EXPECT_TRUE((seat->transform().localPosition() - part->DriverStatusPosition).magnitude() < 1e-4f);
    EXPECT_NEAR(seat->transform().localEulerAngles().y, 90.f, 0.01f);
    EXPECT_EQ(car.CurrentDriver.get(), seat);
    EXPECT_FLOAT_EQ(seat->Health.Current, kNpcHealth);
    EXPECT_FLOAT_EQ(seat->Defence.GetValue(DamageType::Bullet), 0.25f);
    EXPECT_EQ(seat->Faction, Faction::Civilian);
    EXPECT_FALSE(seat->InArmoredVehicle());
}

TEST_F(DummyDriverTest, InAnArmouredCarOnlyInstantDamageReachesTheDriver) {
    test::CountingCar& car = TakeCar();
    car.GetVehicleStatus()->IsArmored = true;
    DriverStatus* seat = SeatDriver(car).DriverStatus.get();
    ASSERT_TRUE(seat->InArmoredVehicle());
    // The bullet defence is only 0.25, so an unchanged 60 can only come from the armour. The
    // instant hit of the same size then takes its full 30 and leaves 30.
    seat->OnHit(DamageType::Bullet, nullptr, 30.f, Vec3::zero(), Vec3::up(), 0.f);
    EXPECT_FLOAT_EQ(seat->Health.Current, kNpcHealth);
    seat->OnHit(DamageType::Instant, nullptr, 30.f, Vec3::zero(), Vec3::up(), 0.f);
    EXPECT_FLOAT_EQ(seat->Health.Current, kNpcHealth - 30.f);
}

TEST_F(DummyDriverTest, ADriverKilledInTheSeatSlumpsAndTheCarBrakes) {
    test::CountingCar& car = TakeCar();
    auto* autopilot = GameObject::Create("Crew", &car.transform())->AddComponent<Game::Vehicle::Autopilot>();
    DummyDriver& d = SeatDriver(car);
    // The traffic driver and the seat object are looked up before the fatal hit, since both go
    // back to their pools with the death and are checked there afterwards.
    auto* trafficDriver = car.GetComponentInChildren<Game::Traffic::TrafficDriver>();
    GameObject* seatObject = &d.DriverStatus->gameObject();
    // Cleared first, so that the torque read after the death can only have been set by it.
    for (auto* w : car.gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) w->SetBrakeTorque(0.f);

    // 1000 against a health of 60 kills at once, whatever the bullet defence of 0.25 takes off.
    d.DriverStatus->OnHit(DamageType::Bullet, nullptr, 1000.f, Vec3::zero(), Vec3::up(), 0.f);
    EXPECT_TRUE(d.DriverDead);
    const auto* part = car.VehicleSpecificPrefab.get();
    EXPECT_TRUE(SamePose(*d.initedDriverModel->transform().Find("metarig/hips"),
                         *part->SkeletonDead->Find("metarig/hips")));
    EXPECT_FALSE(pools->IsInUse(&trafficDriver->gameObject()));
    EXPECT_EQ(autopilot->dropPassangersCalls, 1);
    EXPECT_FLOAT_EQ(BrakeOf(car), Game::Vehicle::DrivableVehicle::BrakeTorqueOnStart);
    EXPECT_FALSE(pools->IsInUse(seatObject));
    StepSeconds(3.0);
    EXPECT_TRUE(d.HaveDriver()) << "stays slumped until taken out";
}

TEST_F(DummyDriverTest, ALivingDriverPulledOutStandsAtTheDoorAndTurnsOnThePlayer) {
    Player* hero = Hero();
    test::CountingCar& car = TakeCar({5.f, 0.f, 0.f});
    DummyDriver& d = SeatDriver(car);
    // Differs from the template's 60, so the NPC can only show 42 if the seat's current health is
    // handed on to it.
    d.DriverStatus->Health.Current = 42.f;
    int exits = 0;
    d.DummyExitEvent = [&exits] { ++exits; };
    for (auto* w : car.gameObject().GetComponentsInChildren<engine::WheelCollider>(true)) w->SetBrakeTorque(0.f);

    d.InitOutOfVehicle(false, hero, false);
    d.InitOutOfVehicle(false, hero, false);  // the same frame: still one NPC
    ASSERT_EQ(Npcs().size(), 1u);
    BaseNPC& npc = *Npcs()[0];
    EXPECT_EQ(car.GetVehicleStatus()->Faction, Faction::NoneFaction);
    EXPECT_EQ(npc.transform().parent(), &car.transform());
    EXPECT_TRUE(npc.NPCRigidbody->isKinematic());
    EXPECT_FLOAT_EQ(Status(npc)->Health.Current, 42.f);
    ASSERT_NE(Smart(npc), nullptr);
    EXPECT_EQ(StartInCarCalls(npc), 1);
    EXPECT_EQ(traffic->currentPedestrianCount, 1);

    // Up to here the NPC is merely attached to the car. This step moves it to the door, gives the
    // seated model back and puts the smart controller to sleep for the climb.
    Step();
    EXPECT_TRUE((npc.transform().position() - Exit(car, 0)->position()).magnitude() < 1e-4f);
    EXPECT_FALSE(pools->IsInUse(d.initedDriverModel.get())) << "the seated model is back in its pool";
    EXPECT_FALSE(Smart(npc)->gameObject().activeSelf());
    EXPECT_TRUE(Smart(npc)->WeaponController->weaponHidden);

    // A default-built DummyDriver supplies the get-out length, so the test follows a change of
    // that default. The extra 0.05 s carries it past the end.
    StepSeconds(DummyDriver{}.getOutAnimationLength + 0.05);
    EXPECT_EQ(npc.transform().parent(), nullptr);
    EXPECT_TRUE(npc.NPCRigidbody->isKinematic()) << "the smart controller's motor carries the body";
    EXPECT_FALSE(npc.SpecificNpcLinks.ModelColliders.front()->isTrigger()) << "solid again";
    // Upright, facing the door's way (the free body may have been nudged
    // since, and the smart controller starts turning it to the hero).
    EXPECT_NEAR(npc.transform().eulerAngles().x, 0.f, 1.f);
    EXPECT_NEAR(npc.transform().eulerAngles().z, 0.f, 1.f);
    EXPECT_NEAR(npc.transform().eulerAngles().y, 45.f, 5.f);
    EXPECT_EQ(npc.QuietControllerType, NPCControllerType::Pedestrian);
    // The pull-out and the alarm it raised both turn it on the hero: the
    // second naming puts him on the sight list too.
    ASSERT_EQ(Smart(npc)->personalTargets.size(), 1u);
    EXPECT_EQ(Smart(npc)->personalTargets[0].get(), hero);
    ASSERT_EQ(Smart(npc)->targetInSightSensor.size(), 1u);
    EXPECT_EQ(Smart(npc)->targetInSightSensor[0].get(), hero);
    EXPECT_TRUE(Smart(npc)->gameObject().activeSelf());
    EXPECT_FALSE(Smart(npc)->WeaponController->weaponHidden);
    EXPECT_FLOAT_EQ(BrakeOf(car), Game::Vehicle::DrivableVehicle::BrakeTorqueOnStart);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0.f) << "no crime without force";
    EXPECT_EQ(exits, 1);
    // The exit event is dropped once raised, so a dummy handed out again from the pool does not
    // call a listener from its last use.
    EXPECT_FALSE(d.DummyExitEvent);
    // Still 1: the slot was taken when the climb began, and finishing it must not take a second
    // one.
    EXPECT_EQ(traffic->currentPedestrianCount, 1);
    EXPECT_EQ(traffic->spawnedNpcs.size(), 1u);
    EXPECT_FALSE(d.HaveDriver());
    EXPECT_FALSE(pools->IsInUse(&d.gameObject()));
    EXPECT_EQ(Status(npc)->currentRagdoll.get(), nullptr);

    // The slot follows the NPC, not the car or the dummy: returning the NPC is what brings the
    // count back to 0.
    pools->ReturnToPool(&npc.gameObject());
    EXPECT_EQ(traffic->currentPedestrianCount, 0);
    EXPECT_TRUE(traffic->spawnedNpcs.empty());
}

TEST_F(DummyDriverTest, ADeadDriverFallsOutAtTheRearDoorAsARagdollWithoutASlot) {
    test::CountingCar& car = TakeCar();
    DummyDriver& d = SeatDriver(car);
    d.DriverStatus->Die();
    d.InitOutOfVehicle(false, nullptr, false);  // the crew's DropPassangers
    ASSERT_EQ(Npcs().size(), 1u);
    BaseNPC& npc = *Npcs()[0];
    EXPECT_TRUE(npc.NPCAnimator->GetBool("DeadInCar"));
    Step();
    EXPECT_TRUE((npc.transform().position() - Exit(car, 4)->position()).magnitude() < 1e-4f);
    // The two waits bracket the moment of the fall: no ragdoll after about 1.6 s, one after about
    // 1.75 s. Shifting the animation's timing means shifting both.
    StepSeconds(1.6);
    EXPECT_EQ(Status(npc)->currentRagdoll.get(), nullptr);
    StepSeconds(0.15);
    // It lies as a ragdoll that never wakes: marked, no wake-up, the body hidden.
    ASSERT_NE(Status(npc)->currentRagdoll.get(), nullptr);
    EXPECT_EQ(Status(npc)->currentWakeUper.get(), nullptr);
    EXPECT_NE(Status(npc)->GetRagdollHips()->GetComponent<Game::Enemy::RagdollMark>(), nullptr);
    EXPECT_FALSE(npc.gameObject().activeSelf());
    StepSeconds(3.0);
    EXPECT_TRUE(pools->IsInUse(Status(npc)->currentRagdoll.get()));
    EXPECT_EQ(traffic->currentPedestrianCount, 0);
    // The count is 0 before and after. Had the return freed a slot that was never taken, it would
    // show up here as something other than 0.
    pools->ReturnToPool(&npc.gameObject());
    EXPECT_EQ(traffic->currentPedestrianCount, 0) << "no slot taken, none freed";
}

TEST_F(DummyDriverTest, ACarPooledMidClimbTakesBackItsNpcAndFreesTheSlot) {
    test::CountingCar& car = TakeCar();
    DummyDriver& d = SeatDriver(car);
    // The model and, further down, the NPC are remembered by pointer, because the dummy and the
    // list of handed-out NPCs no longer lead to them once the car is pooled.
    GameObject* model = d.initedDriverModel.get();
    d.InitOutOfVehicle(false, nullptr, false);
    Step();
    ASSERT_EQ(Npcs().size(), 1u);
    GameObject* npc = &Npcs()[0]->gameObject();
    pools->ReturnToPool(&car.gameObject());
    EXPECT_FALSE(pools->IsInUse(npc));
    // Passes when the NPC has no parent or hangs somewhere outside the car. It must not stay under
    // a pooled car, which would take it along when handed out again.
    EXPECT_EQ(npc->transform().parent() != nullptr && npc->transform().IsChildOf(car.transform()), false);
    EXPECT_EQ(traffic->currentPedestrianCount, 0);
    EXPECT_FALSE(pools->IsInUse(&d.gameObject()));
    EXPECT_FALSE(pools->IsInUse(model));
    // Longer than the climb takes, so a step still pending from the interrupted exit would have
    // had time to bring the NPC back.
    StepSeconds(3.0);
    EXPECT_TRUE(Npcs().empty());
}

TEST_F(DummyDriverTest, ADrowningDriverDropsAsARagdollBelowTheWaterLine) {
    test::CountingCar& car = TakeCar();
    DummyDriver& d = SeatDriver(car);
    // Read before the drop, since the seated model is given up in it and the NPC must appear at
    // exactly this place.
    const Vec3 seatAt = d.initedDriverModel->transform().position();
    d.DropRagdoll(nullptr, Vec3::up(), false, true, 5.f);
    ASSERT_EQ(Npcs().size(), 1u);
    BaseNPC& npc = *Npcs()[0];
    HumanoidStatusNPC* status = Status(npc);
    EXPECT_TRUE(status->IsInWater);
    // The height handed on is lowered by 1.6, so a surface at 5 is stored as 3.4.
    EXPECT_FLOAT_EQ(status->LastWaterHeight, 5.f - 1.6f);
    ASSERT_NE(status->currentRagdoll.get(), nullptr);
    EXPECT_EQ(status->currentWakeUper.get(), nullptr);
    EXPECT_NE(status->currentRagdoll->GetComponent<Game::Combat::RagdollDrowning>(), nullptr);
    EXPECT_TRUE((npc.transform().position() - seatAt).magnitude() < 1e-4f);
    EXPECT_TRUE(npc.RootModel->transform().localPosition() == Vec3::zero());
    EXPECT_EQ(npc.QuietControllerType, NPCControllerType::Pedestrian);
    EXPECT_EQ(Smart(npc), nullptr) << "no disturber: no smart controller";
    EXPECT_FALSE(d.HaveDriver());
    EXPECT_FALSE(pools->IsInUse(&d.gameObject()));
    // A few steps let the physics act on the ragdoll; its hips have to be moving upwards by then.
    Step(3);
    EXPECT_GT(status->GetRagdollHips()->GetComponent<engine::Rigidbody>()->velocity().y, 0.f);
    // The same call once out does nothing.
    d.DropRagdoll(nullptr, Vec3::up(), false, true, 5.f);
    EXPECT_EQ(Npcs().size(), 1u);
}

TEST_F(DummyDriverTest, ThePlayerKickingADriverOutIsACrime) {
    Player* hero = Hero();
    test::CountingCar& car = TakeCar();
    DummyDriver& d = SeatDriver(car);
    d.DropRagdoll(hero, Vec3::forward(), true, false, 0.f);
    ASSERT_EQ(Npcs().size(), 1u);
    BaseNPC& npc = *Npcs()[0];
    ASSERT_NE(Smart(npc), nullptr);
    EXPECT_EQ(Smart(npc)->personalTargets.size(), 1u) << "the kick";
    EXPECT_EQ(Smart(npc)->targetInSightSensor.size(), 1u) << "its alarm";
    EXPECT_NE(Status(npc)->currentWakeUper.get(), nullptr) << "knocked down, it may get up";
    // Exactly -1 from a start of 0: the kick and the alarm it raises count together as one crime.
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1.f);
    EXPECT_EQ(traffic->currentPedestrianCount, 1);
}

}  // namespace

namespace {

TEST_F(DummyDriverTest, ThePlayersShotAtASeatedCivilianIsOneCrimeAndArmourSparesAHumanPlayer) {
    Player* hero = Hero();
    test::CountingCar& car = TakeCar();
    DriverStatus* seat = SeatDriver(car).DriverStatus.get();
    // Two hits of 5 leave the driver alive with his 60 health, so the second shot meets the same
    // seated civilian. The police value must still stop at -1.
    seat->OnHit(DamageType::Bullet, hero, 5.f, Vec3::zero(), Vec3::up(), 0.f);
    seat->OnHit(DamageType::Bullet, hero, 5.f, Vec3::zero(), Vec3::up(), 0.f);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1.f);

    // The player at the wheel of an armoured car is hurt only as a transformer.
    GameObject* playerSeat = GameObject::Create("PlayerSeat");
    auto* own = playerSeat->AddComponent<DriverStatus>();
    // This seat belongs to the player himself and stands in no car. Hits on it are passed on to
    // the hero's own health, which is why that is what the checks read.
    own->Init(&hero->gameObject(), false);
    const float before = hero->Health.Current;
    own->OnHit(DamageType::Bullet, nullptr, 10.f, Vec3::zero(), Vec3::up(), 0.f);
    EXPECT_FLOAT_EQ(hero->Health.Current, before);
    hero->IsTransformer = true;
    own->OnHit(DamageType::Bullet, nullptr, 10.f, Vec3::zero(), Vec3::up(), 0.f);
    // Only a drop is asked for, not an amount, so the test does not depend on the player's
    // defence.
    EXPECT_LT(hero->Health.Current, before);
}

TEST_F(DummyDriverTest, AControllerKindWithoutATemplateRaisesItsMessage) {
    auto* npc = pools->GetFromPool(kNpc)->GetComponent<BaseNPC>();
    // Takes the link out of this one NPC's list; the smart and simple links stay, so the first
    // switch below still works.
    std::erase_if(npc->Controllers, [](const auto& l) { return l.ControllerType == NPCControllerType::Pedestrian; });
    EXPECT_NE(npc->ChangeController(NPCControllerType::Smart), nullptr);
    auto* first = npc->currentNpcController.get();
    EXPECT_EQ(npc->ChangeController(NPCControllerType::Smart), first) << "the same kind is kept";
    try {
        npc->ChangeController(NPCControllerType::Pedestrian);
        // Reached only if the call did not throw. Without it a missing error would pass unnoticed,
        // as the message is checked in the handler.
        ADD_FAILURE() << "no error";
    } catch (const engine::GameError& e) {
        EXPECT_EQ(std::string(e.what()), "Controller type 'Pedestrian' for NPC '" + npc->gameObject().name +
                                             "' not assigned!");
    }
    // The link is looked up first: without one the controller in charge stays.
    EXPECT_TRUE(pools->IsInUse(&first->gameObject()));
    EXPECT_EQ(npc->CurrentController(), first);
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Smart);
}

}  // namespace
