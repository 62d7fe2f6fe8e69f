// The player's aim: what the gun ray counts as a hit (friends, hostile cars
// and their drivers, the shooter itself, misses), the auto-aim probe, the
// crosshair's glide, colour and visibility, and the stored auto-aim switch.
#include <gtest/gtest.h>

#include "engine/render/camera/Camera.h"
#include "engine/ui/UiBuild.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "tests/game/combat/weapons/GunFixture.h"

using namespace guntest;
using Game::Combat::TargetController;
using Game::Combat::TargetManager;
using Game::Weapons::CastResult;
using Game::Weapons::TargetType;

namespace {

// Exercises the aiming code in two halves. The GunTest cases cast rays with ShootFromAt() or
// ShootAt() and read the returned CastResult, whose target type, entity and end point are judged
// separately, since a ray can strike something without naming a victim. The CrosshairTest cases
// build a camera, a target finder and a small HUD, then step frames to see how the finder's
// target, the probe's target and the home position steer the crosshair. The finder component is
// disabled there, so its target changes only when a case sets it.
constexpr Vec3 kForward{0.f, 0.f, 1.f};

TEST_F(GunTest, AShotAtAFriendDoesNoHarmButStillLeavesItsTrace) {
    auto* hub = GameObject::Create("Shots")->AddComponent<Game::Weapons::WeaponManager>();
    auto* trace = GameObject::Create("Trace", &hub->transform())->AddComponent<Game::Weapons::TraceSFX>();
    RangedWeapon* gun = Gun();
    gun->Tracer = engine::Ref<GameObject>(GameObject::Create("TracerLook"));
    HitEntity* officer = Body({0.f, 1.f, 8.f}, Faction::Police, "Officer");
    Befriend(Faction::Police);
    const CastResult r = targets->ShootFromAt(player, gun->MuzzlePosition(), kForward, 50.f);
    // The friend is still reported as the entity struck; only the type tells the caller that it is
    // no enemy.
    EXPECT_EQ(r.TargetType, TargetType::Default);
    EXPECT_EQ(r.HitEntity.get(), officer);
    // Clears the attack delay so that Attack() is not turned away for coming too soon.
    Cool(*gun);
    gun->Attack(player, kForward);
    // `hits` is filled by the gun's damage event, so an empty list means no damage was dealt,
    // while the trace count shows that the shot itself took place.
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(trace->emitCount, 1);
    EXPECT_FLOAT_EQ(officer->Health.Current, 1000.f);

    // Not friends: an enemy, hit at its skin.
    factions->m_RelationManager->GetPlayerRelations(Faction::Police).RelationValue = 0.f;
    const CastResult enemy = targets->ShootFromAt(player, gun->MuzzlePosition(), kForward, 50.f);
    EXPECT_EQ(enemy.TargetType, TargetType::Enemy);
    // The sphere at z 8 has radius 0.4, so its near side is at 7.6; from the muzzle at z 0.5 that
    // is a ray of 7.1.
    EXPECT_NEAR(enemy.HitPosition.z, 7.6f, 1e-3f);
    EXPECT_NEAR(enemy.RayLength, 7.1f, 1e-3f);
    EXPECT_TRUE(enemy.Hit);
}

TEST_F(GunTest, ABulletThroughAHostileCarsGlassHitsItsDriver) {
    GameObject* car = GameObject::Create("Car");
    car->layer = 14;
    car->transform().SetPosition({0.f, 1.f, 6.f});
    car->AddComponent<engine::BoxCollider>()->SetSize({2.f, 2.f, 2.f});  // its skin at z 5
    auto* status = car->AddComponent<Game::Vehicle::VehicleStatus>();
    status->Faction = Faction::Gang;
    status->Health.Setup(1000.f, 1000.f);
    const Vec3 from{0.f, 1.f, 0.f};
    // With nobody behind the glass the car itself is the victim.
    CastResult r = targets->ShootFromAt(player, from, kForward, 50.f);
    EXPECT_EQ(r.HitEntity.get(), status);
    EXPECT_EQ(r.TargetType, TargetType::Enemy);

    HitEntity* driver = Body({0.f, 1.f, 8.4f}, Faction::Gang, "Driver");  // 3 m behind the glass
    r = targets->ShootFromAt(player, from, kForward, 50.f);
    EXPECT_EQ(r.HitEntity.get(), driver);
    EXPECT_EQ(r.TargetType, TargetType::Enemy);
    // The driver's centre at 8.4 less the radius of 0.4 puts the skin at z 8, so the position
    // reported is the driver's and not the car's at z 5.
    EXPECT_NEAR(r.HitPosition.z, 8.f, 1e-3f);

    // Out of reach behind the glass: the car takes it.
    driver->transform().SetPosition({0.f, 1.f, 9.6f});
    // The driver's skin is now at z 9.2, 4.2 behind the car's near side. The reach behind the
    // glass thus lies somewhere from 3 up to 4.2.
    r = targets->ShootFromAt(player, from, kForward, 50.f);
    EXPECT_EQ(r.HitEntity.get(), status);
}

TEST_F(GunTest, TheShootersOwnBodyAndAMissHitNoOne) {
    HitEntity* gangster = Body({0.f, 0.f, 0.f}, Faction::Gang, "Gangster");
    // The ray starts 2 behind the gangster and runs into his own sphere. It counts as a hit on
    // something, but without an entity, so a shooter cannot be his own victim.
    CastResult r = targets->ShootFromAt(gangster, {0.f, 0.f, -2.f}, kForward, 50.f);
    EXPECT_TRUE(r.Hit);
    EXPECT_EQ(r.TargetType, TargetType::Default);
    EXPECT_EQ(r.HitEntity.get(), nullptr);

    // The direction has length 2 on purpose: the ray must end 30 ahead, not 60, so the range may
    // not scale with the vector passed in.
    r = targets->ShootFromAt(player, {0.f, 5.f, 0.f}, {0.f, 0.f, 2.f}, 30.f);
    EXPECT_FALSE(r.Hit);
    EXPECT_EQ(r.TargetType, TargetType::None);
    EXPECT_LT((r.HitPosition - Vec3{0.f, 5.f, 30.f}).magnitude(), 1e-4f);
    EXPECT_FLOAT_EQ(r.RayLength, 30.f);

    // No length: the camera's far clip.
    engine::Camera* cam = MainCamera();
    cam->farClipPlane = 300.f;
    targets->Camera = engine::Ref<engine::Camera>(cam);
    r = targets->ShootFromAt(player, {0.f, 5.f, 0.f}, kForward, 0.f);
    EXPECT_FLOAT_EQ(r.RayLength, 300.f);

    // ShootAt starts at the shooter's hold position.
    r = targets->ShootAt(gangster, kForward, 10.f);
    // Nothing is struck, so the end point reveals the origin: 1 above the gangster's position,
    // carried 10 forward.
    EXPECT_LT((r.HitPosition - Vec3{0.f, 1.f, 10.f}).magnitude(), 1e-4f);
}

TEST_F(GunTest, TwoShotsInOneFrameKeepTheirOwnResults) {
    HitEntity* a = Body({0.f, 1.f, 5.f}, Faction::Gang, "A");
    HitEntity* b = Body({5.f, 1.f, 5.f}, Faction::Gang, "B");
    // All three casts are made before the first check, so a result that shared its data with a
    // later cast would show the wrong entity or position.
    const CastResult first = targets->ShootFromAt(player, {0.f, 1.f, 0.f}, kForward, 50.f);
    const CastResult second = targets->ShootFromAt(player, {5.f, 1.f, 0.f}, kForward, 50.f);
    const CastResult miss = targets->ShootFromAt(player, {0.f, 1.f, 0.f}, -kForward, 50.f);
    EXPECT_EQ(first.HitEntity.get(), a);
    EXPECT_EQ(second.HitEntity.get(), b);
    EXPECT_EQ(miss.HitEntity.get(), nullptr);
    EXPECT_NEAR(first.HitPosition.x, 0.f, 1e-4f);
    EXPECT_NEAR(second.HitPosition.x, 5.f, 1e-4f);
}

// A camera with its target finder, a crosshair on its start rectangle and
// the auto-aim toggle, all in place before the manager starts.
class CrosshairTest : public test::HeadlessTest {
protected:
    // The order matters: camera, finder and HUD exist and are assigned to the manager before the
    // single step at the end lets it start.
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::LayerMask::SetLayerName(kCharacterLayer, "Character");
        GameObject* c = GameObject::Create("Camera");
        c->tag = "MainCamera";
        c->transform().SetPosition({0.f, 1.f, 0.f});
        cam = c->AddComponent<engine::Camera>();
        finder = c->AddComponent<TargetController>();
        finder->SetEnabled(false);  // the tests say what it holds
        engine::Canvas& canvas = engine::ui::CreateCanvas("Hud");
        engine::RectTransform& root = *engine::RectTransform::Of(canvas.gameObject());
        start = &engine::ui::CreateRect("CrosshairStart", root, {0.5f, 0.5f}, {0.f, 100.f}, {10.f, 10.f});
        image = &engine::ui::CreateImage("Crosshair", root, {0.5f, 0.5f}, {0.f, 100.f}, {40.f, 40.f});
        // Created switched off, so finding it on later proves that the manager set it from the
        // stored value.
        toggle = &engine::ui::CreateToggle("AutoAim", root, {0.5f, 0.5f}, {300.f, 0.f}, 40.f, false);
        aim = GameObject::Create("Aim")->AddComponent<TargetManager>();
        aim->CrosshairImage = engine::Ref<engine::Image>(image);
        aim->CrosshairStartRect = engine::Ref<engine::RectTransform>(start);
        aim->AutoAimToggle = engine::Ref<engine::Toggle>(toggle);
        Step(1);
    }
    HitEntity* Body(Vec3 at, bool dead = false) {
        GameObject* g = GameObject::Create("Npc");
        g->layer = kCharacterLayer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        auto* e = g->AddComponent<HitEntity>();
        e->Faction = Faction::Gang;
        // A shoot offset that differs from zero lets a case tell whether the probe picked it up.
        e->SetNPCShootVectorOffset({0.f, 0.3f, 0.f});
        e->Health.Setup(100.f, 100.f);
        e->Initialization(false);
        // 1000 damage against 100 health kills in one hit, and it comes after Initialization() so
        // that the health is already set up.
        if (dead) e->OnHit(Game::Character::DamageType::Bullet, nullptr, 1000.f, at, kForward, 0.f);
        return e;
    }
    Vec3 Home() const { return aim->CrosshairStartPoint(); }

    engine::Camera* cam = nullptr;
    TargetController* finder = nullptr;
    engine::RectTransform* start = nullptr;
    engine::Image* image = nullptr;
    engine::Toggle* toggle = nullptr;
    TargetManager* aim = nullptr;
};

TEST_F(CrosshairTest, AFreshProfileAimsAutomaticallyAndTheToggleStoresTheSwitch) {
    EXPECT_TRUE(aim->UseAutoAim);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(TargetManager::CrosshairStart(), Home());
    // Moved away first, so that being back at the start point is the work of ChangeAutoAim().
    image->transform().SetPosition({10.f, 10.f, 0.f});
    aim->ChangeAutoAim();
    EXPECT_FALSE(aim->UseAutoAim);
    EXPECT_FALSE(toggle->isOn());
    EXPECT_LT((aim->CurrCrosshairPosition() - Home()).magnitude(), 1e-3f);
    // The fallback passed in is the opposite of the expected value, here and after the second
    // switch, so a missing entry cannot pass for a stored one.
    EXPECT_FALSE(Game::GlobalComponent::BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, true));
    aim->ChangeAutoAim();
    EXPECT_TRUE(Game::GlobalComponent::BaseProfile::ResolveValue<bool>(TargetManager::AutoAimKey, false));
}

TEST_F(CrosshairTest, TheCrosshairShowsWhileTheFinderHoldsATargetGreenWithAutoAim) {
    Step(2);
    EXPECT_FALSE(image->enabled());
    HitEntity* npc = Body({0.f, 1.f, 10.f});
    finder->currentTarget = engine::Ref<engine::Transform>(&npc->transform());
    Step(1);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(aim->AutoAimTarget.get(), &npc->transform());
    // The colour is looked at one frame after the crosshair appears.
    Step(1);
    EXPECT_EQ(image->color, TargetManager::kAutoAimColour);
    aim->HideCrosshair = true;  // stops the crosshair's moves, not the finder's rule
    Step(1);
    EXPECT_TRUE(image->enabled());
    aim->HideCrosshair = false;
    aim->ChangeAutoAim();
    Step(1);
    EXPECT_EQ(image->color, aim->CrosshairColor);
    // With the finder still there but holding nothing, the crosshair goes away again.
    finder->currentTarget = nullptr;
    Step(1);
    EXPECT_FALSE(image->enabled());
}

TEST_F(CrosshairTest, TheAimPointGlidesAFrameFractionOfTheWayHome) {
    // Without a finder the aim point has no target to follow and can only drift home.
    engine::Object::DestroyImmediate(finder);  // the crosshair shows and follows the aim
    aim->mainTargetController = nullptr;
    aim->autoAimPositioningSpeed = 1.f;
    aim->ropeAimPosition = Home() + Vec3{120.f, 0.f, 0.f};
    Step(1);
    // At speed 1 each frame covers 1/60 of the distance that is left: 120 becomes 118, then about
    // 116.03. The step shrinks with the distance, so the glide slows as it nears home.
    EXPECT_NEAR(aim->RopeAimPosition().x - Home().x, 120.f * (59.f / 60.f), 1e-2f);
    Step(1);
    EXPECT_NEAR(aim->RopeAimPosition().x - Home().x, 120.f * (59.f / 60.f) * (59.f / 60.f), 1e-2f);
    EXPECT_NEAR(aim->CurrCrosshairPosition().x, aim->RopeAimPosition().x, 1e-3f);  // auto-aim places it there
}

TEST_F(CrosshairTest, TheProbeNeverTakesTheDeadAndTheCrosshairMovesOntoItsTarget) {
    aim->AimingLayerMask = 1u << kCharacterLayer;
    const engine::Ray ray = aim->GetCameraScreenPointToRay();
    const Vec3 onRay = ray.origin + ray.direction * 10.f;
    // Placed right on the aiming ray and on the probed layer, so being dead is the reason left for
    // passing it over.
    HitEntity* dead = Body(onRay, true);
    ASSERT_TRUE(dead->IsDead());
    aim->AutoAimProbe();
    EXPECT_EQ(aim->AutoAimTarget.get(), nullptr);
    // Has to be gone before the next probe, which runs without a step in between.
    engine::Object::DestroyImmediate(&dead->gameObject());
    HitEntity* alive = Body(onRay + Vec3{0.f, 0.f, 2.f});
    aim->AutoAimProbe();
    EXPECT_EQ(aim->AutoAimTarget.get(), &alive->transform());
    EXPECT_LT((aim->autoAimOffset - Vec3{0.f, 0.3f, 0.f}).magnitude(), 1e-4f);

    // While the finder holds nothing the probe's target steers the crosshair.
    Step(1);
    // The crosshair lives in screen space, so the expected place is the target's aim point
    // projected through the camera; only x and y are compared.
    const Vec3 want = cam->WorldToScreenPoint(alive->transform().position() + aim->TargetLocalOffset());
    EXPECT_NEAR(aim->crosshairImagePosition.x, want.x, 1e-2f);
    EXPECT_NEAR(aim->crosshairImagePosition.y, want.y, 1e-2f);
}

TEST_F(CrosshairTest, WithoutAFinderTheCrosshairStillUpdates) {
    engine::Object::DestroyImmediate(finder);
    Step(2);
    // With a finder present an empty target hides the image; with no finder at all it stays
    // visible and rests at home.
    EXPECT_TRUE(image->enabled());
    EXPECT_LT((aim->crosshairImagePosition - Home()).magnitude(), 1e-3f);
}

}  // namespace
