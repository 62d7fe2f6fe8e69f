// Smart NPCs in the "Game" scene, headless: a gang member hit by the hero
// runs at him over the city's navigation mesh and squares up, a cowardly
// civilian hit the same way sprints off, both calm down after the hero's
// death, and a driver pulled out of his car comes at the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "content/templates/npcs/SmartNpcs.h"
#include "content/templates/vehicles/CarDrivers.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Enemy::ActionType;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::NPCControllerType;
using Game::Enemy::SmartHumanoidController;

// Sets pooled NPCs and a pulled-out driver against the hero and watches which controller each one
// runs. Spots come from a search of the navigation mesh, bodies from the pool, and a light hit in
// the hero's name starts the reaction. An NPC's controller can change on any frame, so it is
// fetched again, and checked for null, instead of being kept. The driver's test goes through the
// dummy in the car and finds the resulting NPC in the traffic manager's list.
class GameSmartNpcTest : public test::GameCityTest {
protected:
    void SetUp() override {
        // Has to match the 1/60 that the loops below add per step, or their time limits would not
        // be seconds.
        frameDelta = 1.0 / 60.0;
        GameCityTest::SetUp();
        hero = Game::Character::PlayerManager::Instance().Player.get();
        ASSERT_NE(hero, nullptr);
        engine::Camera* camera = engine::Camera::main();
        camera->transform().SetPosition(hero->transform().position() + Vec3{0, 25, -20});
        camera->cullingMask = 0;
        StepSeconds(1.0);
    }
    // A walkable point `distance` m from the hero with a clear straight walk to him.
    bool PointAway(float distance, float minAngle, Vec3& out) const {
        Vec3 h = hero->transform().position();
        engine::NavMeshHit self;
        // The hero may stand slightly off the mesh, so his nearest point within 3 m is used as the
        // end of the walk. Without one no spot can be tested, and the search gives up.
        if (!engine::NavMesh::SamplePosition(h, 3.f, engine::kAllAreas, self)) {
            std::printf("the hero at (%.1f %.1f %.1f) is off the mesh (built %d)\n", h.x, h.y, h.z,
                        int(engine::NavMesh::isBuilt()));
            return false;
        }
        h = self.position;
        for (int i = 0; i < 36; ++i) {
            // Angles are in radians: 36 tries of 10 degrees make a full circle from minAngle.
            // Angle 0 points along +z, and with minAngle 0 the try i = 9 points along +x.
            const float a = minAngle + float(i) * 10.f * 0.0174533f;
            const Vec3 want = h + Vec3{std::sin(a), 0.f, std::cos(a)} * distance;
            engine::NavMeshHit hit;
            // Snapping may move the point by up to 2 m, so a spot asked for at 15 m can end up
            // roughly 13 to 17 m away.
            if (!engine::NavMesh::SamplePosition(want, 2.f, engine::kAllAreas, hit)) continue;
            engine::NavMeshHit block;
            // True means that the edge of the mesh cuts the straight line, so this heading is
            // dropped.
            if (engine::NavMesh::Raycast(hit.position, h, engine::kAllAreas, block)) continue;
            out = hit.position;
            return true;
        }
        return false;
    }
    // Null when the pool gives nothing or the object has no HumanoidNPC on its root; callers check
    // before use.
    HumanoidNPC* Spawn(const char* kind, Vec3 at) {
        engine::GameObject* g =
            Game::GlobalComponent::PoolManager::Instance().GetFromPool(kind, at, engine::Quat::identity());
        return g ? g->GetComponent<HumanoidNPC>() : nullptr;
    }
    // One point of damage is enough to name the hero as the attacker while taking little of the
    // NPC's health.
    void HitByHero(HumanoidNPC* npc) {
        npc->StatusNpc->OnHit(Game::Character::DamageType::MeleeHit, hero, 1.f, npc->transform().position(),
                              Vec3::forward(), 0.f);
    }
    // Measured to the nearest point of the hero's collider, so his width does not count as
    // distance; without a collider his position is used.
    float Range(const HumanoidNPC* npc) const {
        const engine::Collider* c = hero->MainCollider.get();
        const Vec3 p = npc->transform().position();
        return ((c ? c->ClosestPoint(p) : hero->transform().position()) - p).magnitude();
    }
    static SmartHumanoidController* Smart(HumanoidNPC* npc) {
        return dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
    }
    Game::Character::Player* hero = nullptr;
};

TEST_F(GameSmartNpcTest, AGangMemberSquaresUpACowardRunsAndBothCalmDownAfterTheHerosDeath) {
    engine::Log::ClearCapture();
    Vec3 gangAt, civilianAt;
    // The two searches start on opposite sides of the hero, at 0 and half a turn, so the gang
    // member and the civilian tend to stand apart.
    ASSERT_TRUE(PointAway(15.f, 0.f, gangAt));
    ASSERT_TRUE(PointAway(8.f, 3.1416f, civilianAt));
    HumanoidNPC* gang = Spawn(content::kGangMember, gangAt);
    HumanoidNPC* civilian = Spawn(content::kPedestrianTemplates[0], civilianAt);
    ASSERT_NE(gang, nullptr);
    ASSERT_NE(civilian, nullptr);
    ASSERT_EQ(civilian->SpecificNpcLinks.SmartActionType, ActionType::Coward);
    // Its pistol is emptied: it draws the knife of its kit and closes in.
    StepSeconds(0.5);
    HitByHero(gang);
    HitByHero(civilian);
    // No frame runs between the hit and this loop, so the gang member cannot fire first. Inactive
    // weapons are included, and the reserve is emptied with the cartridge so that a reload brings
    // nothing back.
    for (auto* gun : gang->gameObject().GetComponentsInChildren<Game::Weapons::RangedWeapon>(true)) {
        gun->SetAmmoInCartridgeCount(0);
        gun->AmmoOutOfCartridgeCount = 0;
    }
    ASSERT_NE(Smart(gang), nullptr);
    ASSERT_NE(Smart(civilian), nullptr);
    const float civilianStart = Range(civilian);
    bool squared = false;
    float t = 0.f;
    for (; t < 8.f && !squared; t += 1.f / 60.f) {
        Step();
        SmartHumanoidController* smart = Smart(gang);
        // Without a smart controller there is nothing left to wait for; squared stays false and
        // the check after the loop reports it.
        if (!smart) break;
        const Vec3 toHero = (hero->transform().position() - gang->transform().position()).normalized();
        // Squaring up takes all four in the same frame: within 1.4 m, facing the hero to within
        // about 37 degrees (a dot product of 0.8), the melee flag set, and the hero as the
        // weapon's victim.
        squared = Range(gang) <= 1.4f && Vec3::Dot(gang->transform().forward(), toHero) > 0.8f &&
                  gang->NPCAnimator->GetBool("DoMelee") && smart->WeaponController->attackTargetParameters.Victim.get() == hero;
    }
    std::printf("gang member squared up after %.2f s at %.2f m; the civilian ran %.1f m off\n", t, Range(gang),
                Range(civilian) - civilianStart);
    EXPECT_TRUE(squared);
    EXPECT_GT(Range(civilian) - civilianStart, 5.f) << "the coward ran off";
    ASSERT_NE(Smart(civilian), nullptr);
    EXPECT_EQ(Smart(civilian)->currentActionState, Game::Enemy::ActionState::RunOut);

    // The death sequence clears the street round the hero once the screen is
    // black: a slow fade keeps the street as it is while the NPCs calm down.
    if (auto* die = Game::Character::PlayerDieManager::Instance()) die->FadeSpeed = 0.001f;
    hero->Die();
    bool calm = false;
    for (float w = 0.f; w < 5.f && !calm; w += 1.f / 60.f) {
        Step();
        // Each NPC is compared with its own quiet type, and both must be back on it in the same
        // frame.
        calm = gang->CurrentControllerType() == gang->QuietControllerType &&
               civilian->CurrentControllerType() == civilian->QuietControllerType;
    }
    EXPECT_TRUE(calm) << "both back on their quiet controllers within 5 s";
    // Gives the civilian time to pick up a route after the switch, before its start point is
    // checked.
    StepSeconds(2.0);
    auto* walker = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(civilian->CurrentController());
    ASSERT_NE(walker, nullptr);
    EXPECT_NE(walker->fromPoint, nullptr) << "a route from the nearest pavement";
    EXPECT_EQ(engine::Log::CountContaining("Exception in"), 0);
    EXPECT_EQ(engine::Log::CountContaining("exception", engine::LogLevel::Error), 0);
}

TEST_F(GameSmartNpcTest, ADriverPulledFromHisCarComesAtTheHero) {
    Vec3 at;
    ASSERT_TRUE(PointAway(14.f, 0.5f, at));
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    engine::GameObject* carObject = pools.GetFromPool(content::kCarTemplate, at + Vec3{0.f, 0.5f, 0.f}, engine::Quat::identity());
    ASSERT_NE(carObject, nullptr);
    auto* car = carObject->GetComponent<Game::Vehicle::DrivableVehicle>();
    engine::GameObject* dummyObject = pools.GetFromPool(content::kDummyDriverTemplate, at, engine::Quat::identity());
    ASSERT_NE(dummyObject, nullptr);
    auto* dummy = dummyObject->GetComponent<Game::Vehicle::DummyDriver>();
    // Ties the dummy to this car; it has to happen before the dummy is sent out of the vehicle
    // below.
    dummy->InitDriver(car);
    StepSeconds(1.0);
    auto& traffic = Game::Traffic::TrafficManager::Instance();
    // Taken before the driver gets out, so that entries from this index on are the new ones.
    const size_t before = traffic.spawnedNpcs.size();
    dummy->InitOutOfVehicle(false, hero, false);
    Game::Enemy::BaseNPC* npc = nullptr;
    for (size_t i = before; i < traffic.spawnedNpcs.size(); ++i) npc = traffic.spawnedNpcs[i].get();
    // If nothing was added past the old end, any listed NPC within 6 m of the car's spot is taken
    // for the driver.
    if (!npc)
        for (const auto& ref : traffic.spawnedNpcs)
            if (ref && (ref->transform().position() - at).magnitude() < 6.f) npc = ref.get();
    ASSERT_NE(npc, nullptr) << "the pulled-out driver";
    // Waits out the get-out animation plus half a second, so the start distance does not include
    // movement from climbing out.
    StepSeconds(dummy->getOutAnimationLength + 0.5);
    const float start = (npc->transform().position() - hero->transform().position()).magnitude();
    StepSeconds(4.0);
    auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->enemyTarget.get(), hero);
    const float after = (npc->transform().position() - hero->transform().position()).magnitude();
    std::printf("the driver came from %.1f m to %.1f m\n", start, after);
    // Four seconds must bring him more than 3 m closer: from 14 m he has to be under 11.
    EXPECT_LT(after, start - 3.f);
}

TEST_F(GameSmartNpcTest, TwoMinutesOfSmartNpcsLogNoException) {
    engine::Log::ClearCapture();
    Vec3 at;
    for (int i = 0; i < 4; ++i)
        if (PointAway(10.f + 3.f * float(i), 1.5f * float(i), at))
            if (HumanoidNPC* npc = Spawn(i % 2 ? content::kGangMember : content::kPedestrianTemplates[1], at)) HitByHero(npc);
    // At 1/60 s a step this is 7200 frames, long enough for the NPCs to pass through several
    // states after the hit.
    StepSeconds(120.0);
    // This count covers all log levels, the next one errors only; the capture was cleared at the
    // start, so older lines do not count.
    EXPECT_EQ(engine::Log::CountContaining("Exception in"), 0);
    EXPECT_EQ(engine::Log::CountContaining("exception", engine::LogLevel::Error), 0);
}

}  // namespace
