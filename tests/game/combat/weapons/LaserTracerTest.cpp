// The laser gun's beam: a pooled line from the muzzle to where the shot
// ended, jittered segment by segment, emptied after its life time; the eye
// beams draw a second one.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/render/drawables/LineRenderer.h"
#include "game/combat/weapons/LaserTracer.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/game/combat/weapons/GunFixture.h"

using namespace guntest;
using Game::Weapons::FireEyes;
using Game::Weapons::FireEyesTracer;
using Game::Weapons::LaserTracer;

namespace {

constexpr const char* kLine = "TestLaserLine";
constexpr Vec3 kForward{0.f, 0.f, 1.f};

class LaserTest : public GunTest {
protected:
    void SetUp() override {
        GunTest::SetUp();
        if (!engine::Templates::Exists(kLine))
            engine::Templates::Register(kLine, [](GameObject& g) { g.AddComponent<engine::LineRenderer>(); });
        GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
    }
    template <class T = LaserTracer>
    T* Tracer(RangedWeapon& gun, float segment = 5.f) {
        auto* t = gun.gameObject().AddComponent<T>();
        t->LaserPrefab = kLine;
        t->SegmentLength = segment;
        Step(1);
        return t;
    }
    // The distance of `p` from the line through `from` along unit `dir`.
    static float OffLine(Vec3 p, Vec3 from, Vec3 dir) {
        const Vec3 v = p - from;
        return (v - dir * Vec3::Dot(v, dir)).magnitude();
    }
};

TEST_F(LaserTest, ABeamIsCutIntoSegmentsThatStayCloseToTheShot) {
    RangedWeapon* gun = Gun();
    LaserTracer* tracer = Tracer(*gun);
    Body(gun->MuzzlePosition() + Vec3{0.f, 0.f, 12.4f}, Faction::Gang);  // its skin 12 m out
    Cool(*gun);
    gun->Attack(player, kForward);
    engine::LineRenderer* line = tracer->currentLaser.get();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->positionCount(), 4);
    const Vec3 from = gun->MuzzlePosition();
    EXPECT_LT((line->GetPosition(0) - from).magnitude(), 1e-4f);
    EXPECT_NEAR(line->GetPosition(1).z - from.z, 5.f, 1e-4f);
    EXPECT_NEAR(line->GetPosition(2).z - from.z, 10.f, 1e-4f);
    EXPECT_LT((line->GetPosition(3) - gun->LastHitPosition).magnitude(), 1e-3f);
    const float scatter = tracer->LaserScatter * std::sqrt(2.f) + 1e-4f;
    for (int i = 0; i < 4; ++i) EXPECT_LE(OffLine(line->GetPosition(i), from, kForward), scatter) << i;

    // Emptied after its life time, the line kept for the next shot.
    StepSeconds(0.3);
    EXPECT_EQ(line->positionCount(), 4);
    StepSeconds(0.3);
    EXPECT_EQ(line->positionCount(), 0);
    EXPECT_EQ(tracer->currentLaser.get(), line);

    // Put away: back to its pool and forgotten.
    gun->gameObject().SetActive(false);
    EXPECT_EQ(tracer->currentLaser.get(), nullptr);
}

TEST_F(LaserTest, AMissDrawsAHundredMetresAndAHitAtTheOriginDrawsToIt) {
    RangedWeapon* gun = Gun();
    LaserTracer* tracer = Tracer(*gun);
    Cool(*gun);
    gun->Attack(player, kForward);
    engine::LineRenderer* line = tracer->currentLaser.get();
    ASSERT_NE(line, nullptr);
    const Vec3 from = gun->MuzzlePosition();
    EXPECT_LT((line->GetPosition(line->positionCount() - 1) - (from + kForward * 100.f)).magnitude(), 1e-3f);
    EXPECT_EQ(line->positionCount(), 21);  // the muzzle, 19 joints, the end

    // A wall whose face is the world origin, 5 m ahead of the muzzle.
    hero->transform().SetPosition({0.f, -1.f, -5.5f});
    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({0.f, 0.f, 0.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4.f, 4.f, 1.f});
    Cool(*gun);
    gun->Attack(player, kForward);
    ASSERT_TRUE(gun->LastShotHit);
    EXPECT_LT(line->GetPosition(line->positionCount() - 1).magnitude(), 1e-3f);
}

TEST_F(LaserTest, ASegmentLengthOfZeroIsRefusedAndDrawsNothing) {
    RangedWeapon* gun = Gun();
    engine::Log::ClearCapture();
    LaserTracer* tracer = Tracer(*gun, 0.f);
    EXPECT_TRUE(tracer->Refused());
    EXPECT_EQ(engine::Log::CountContaining("segment length 0 refused", engine::LogLevel::Error), 1);
    Cool(*gun);
    gun->Attack(player, kForward);
    EXPECT_EQ(tracer->currentLaser.get(), nullptr);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 9);  // the gun itself still fires
}

TEST_F(LaserTest, EyeBeamsDrawASecondLineFromTheSecondMuzzle) {
    auto* eyes = Gun<FireEyes>();
    GameObject* second = GameObject::Create("SecondMuzzle", &eyes->transform());
    second->transform().SetLocalPosition({0.3f, 1.f, 0.5f});
    eyes->SecondMuzzle = engine::Ref<engine::Transform>(&second->transform());
    auto* tracer = Tracer<FireEyesTracer>(*eyes);
    Cool(*eyes);
    eyes->Attack(player, kForward);
    ASSERT_NE(tracer->currentLaser.get(), nullptr);
    ASSERT_NE(tracer->secondLaser.get(), nullptr);
    EXPECT_LT((tracer->secondLaser->GetPosition(0) - second->transform().position()).magnitude(), 1e-4f);
    StepSeconds(0.6);
    EXPECT_EQ(tracer->secondLaser->positionCount(), 0);
    eyes->gameObject().SetActive(false);
    EXPECT_EQ(tracer->secondLaser.get(), nullptr);
}

}  // namespace
