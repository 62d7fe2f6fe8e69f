// The camera collision service on real colliders and real rays: how colliders
// are classified, how far each ray pattern lets the camera stand, the
// head-to-target check and the near clip switch.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/objects/Instance.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/collision/TransparencyManager.h"
#include "tests/game/camera/collision/CollisionFixture.h"

using engine::GameObject;
using engine::Vec3;

namespace collisiontest {
namespace {

using CameraCollisionTest = CollisionTest;

// One box variant: `dress` alters a plain box before it is classified, and `name` becomes the
// test's suffix, so it must stay alphanumeric and unique within the suite.
struct ClassCase {
    const char* name;
    std::function<void(GameObject&)> dress;
    CollisionClass expected;
};

class CameraCollisionClass : public CollisionTest, public testing::WithParamInterface<ClassCase> {};

// The box starts untagged, solid and without a marker, so whatever `dress` adds is the only thing
// that can move the class away from Collision.
TEST_P(CameraCollisionClass, OfARealCollider) {
    GameObject& box = WallAt(3.f);
    GetParam().dress(box);
    EXPECT_EQ(CameraCollision::GetCollisionClass(*box.GetComponent<engine::BoxCollider>()), GetParam().expected);
}

// The hero's trigger must come out as Trigger although its tag alone gives Ignore, which fixes the
// order: the trigger flag is checked before the tags. The plain box is the control, and a tag that
// is not configured also counts as solid.
INSTANTIATE_TEST_SUITE_P(
    Colliders, CameraCollisionClass,
    testing::Values(
        ClassCase{"Trigger", [](GameObject& g) { g.GetComponent<engine::BoxCollider>()->SetIsTrigger(true); },
                  CollisionClass::Trigger},
        ClassCase{"TriggerOnTheHero",
                  [](GameObject& g) {
                      g.tag = "Player";
                      g.GetComponent<engine::BoxCollider>()->SetIsTrigger(true);
                  },
                  CollisionClass::Trigger},
        ClassCase{"PlayerTag", [](GameObject& g) { g.tag = "Player"; }, CollisionClass::Ignore},
        ClassCase{"TransparentMarker", [](GameObject& g) { g.AddComponent<TransparentCollision>(); },
                  CollisionClass::IgnoreTransparent},
        ClassCase{"TransparentTag", [](GameObject& g) { g.tag = "CameraTransparent"; },
                  CollisionClass::IgnoreTransparent},
        ClassCase{"OldPlaceholderTag", [](GameObject& g) { g.tag = "IgnoreCollision"; }, CollisionClass::Collision},
        ClassCase{"Plain", [](GameObject&) {}, CollisionClass::Collision}),
    [](const auto& info) { return std::string(info.param.name); });

// The configured tag replaces the code default and does not add to it: once "Hero" is set, a box
// tagged "Player" blocks the camera like any wall.
TEST_F(CameraCollisionTest, ClassesFollowTheConfiguredTagsElseTheCodeDefaults) {
    GameObject& box = WallAt(3.f);
    auto& col = *box.GetComponent<engine::BoxCollider>();
    config_->SetString("Default", "IgnoreCollisionTag", "Hero");
    box.tag = "Hero";
    EXPECT_EQ(CameraCollision::GetCollisionClass(col), CollisionClass::Ignore);
    box.tag = "Player";
    EXPECT_EQ(CameraCollision::GetCollisionClass(col), CollisionClass::Collision);
    // The destruction has to be immediate, because the next line classifies in the same frame and
    // must already find no service. `collision_` dangles from here on, so nothing below may use
    // it.
    engine::Object::DestroyImmediate(collision_);  // no instance: the code defaults
    EXPECT_EQ(CameraCollision::GetCollisionClass(col), CollisionClass::Ignore);
}

// Distance 5, tolerance 0.5 ("RaycastTolerance", "SphereCastTolerance"),
// "MinDistance" 0.5.
struct DistanceCase {
    const char* name;
    const char* algorithm;
    // Receives the running test, so the obstacles are created after SetUp has started the engine
    // and not while the suite is being registered.
    std::function<void(CollisionTest&)> build;
    // Distance from the target at which the camera may stand. It equals the full 5 when nothing
    // blocks the rays.
    float expected;
};

// The builders below are free functions and cannot reach the fixture's protected WallAt, so it is
// made public here.
class CameraCollisionDistance : public CollisionTest, public testing::WithParamInterface<DistanceCase> {
public:
    using CollisionTest::WallAt;
};

// Calls the pattern directly and not through ProcessCollision, so the head check, the near clip
// switch and the configured selection play no part in the result.
TEST_P(CameraCollisionDistance, BehindTheTarget) {
    GetParam().build(*this);
    ViewCollision* algorithm = collision_->GetCollisionAlgorithm(GetParam().algorithm);
    // Has to be fatal, since the next line dereferences the pointer.
    ASSERT_NE(algorithm, nullptr);
    EXPECT_NEAR(algorithm->Process(kTarget, kDir, 5.f), GetParam().expected, 1e-3f);
}

// Captures the distance by value because the builder runs long after this call has returned. The
// downcast holds only for tests of CameraCollisionDistance, so these builders must not be handed
// to another fixture.
auto Wall(float d) {
    return [d](CollisionTest& t) { static_cast<CameraCollisionDistance&>(t).WallAt(d); };
}
// Like Wall, but alters the box afterwards, so the same obstacle at the same distance can be made
// one that the rays must pass.
auto Dressed(float d, std::function<void(GameObject&)> dress) {
    return [d, dress](CollisionTest& t) { dress(static_cast<CameraCollisionDistance&>(t).WallAt(d)); };
}
// Leaves the scene empty, so the pattern has to give back the full distance.
void Nothing(CollisionTest&) {}
void MakeTrigger(GameObject& g) { g.GetComponent<engine::BoxCollider>()->SetIsTrigger(true); }
void MakePlayer(GameObject& g) { g.tag = "Player"; }

// The cone: points on the ellipse (0.5, 1) around the camera at 0, 120 and
// 240 degrees; the nearest ray meets a wall at 3 m after 3·√25.25 / 5 m.
const float kConeNearest = 3.f * std::sqrt(25.25f) / 5.f;

// A simple ray stops at the wall less the tolerance: 3 − 0.5 = 2.5. At 0.6 m that would leave 0.1,
// so the minimum distance of 0.5 takes over. The sphere gives 3 − 0.1 − 0.5 = 2.4. The cone's
// nearest hit is about 3.015 m away and the expected distance lies a full metre before it, about
// 2.015. Triggers and the player leave all three patterns at 5.
INSTANTIATE_TEST_SUITE_P(
    Patterns, CameraCollisionDistance,
    testing::Values(DistanceCase{"SimpleWallAt3", "Simple", Wall(3.f), 2.5f},
                    DistanceCase{"SimpleWallCloserThanMinDistance", "Simple", Wall(0.6f), 0.5f},
                    DistanceCase{"SimpleNothing", "Simple", Nothing, 5.f},
                    DistanceCase{"SimpleOnlyATrigger", "Simple", Dressed(3.f, MakeTrigger), 5.f},
                    DistanceCase{"SimpleOnlyThePlayer", "Simple", Dressed(3.f, MakePlayer), 5.f},
                    DistanceCase{"SimpleTheNearestOfTwo", "Simple",
                                 [](CollisionTest& t) {
                                     // The far wall is created first, so taking the first collider
                                     // made would give 4 − 0.5 = 3.5 and not the 1.5 of the nearer
                                     // one.
                                     auto& s = static_cast<CameraCollisionDistance&>(t);
                                     s.WallAt(4.f, "Far");
                                     s.WallAt(2.f, "Near");
                                 },
                                 1.5f},
                    DistanceCase{"SimplePlayerBeforeAWall", "Simple",
                                 [](CollisionTest& t) {
                                     // The player's box is passed over and the search goes on
                                     // behind it: the wall at 3 m gives 2.5. Stopping at the first
                                     // hit would give 0.5 from the box or 5 from giving up.
                                     auto& s = static_cast<CameraCollisionDistance&>(t);
                                     s.WallAt(1.f, "Hero").tag = "Player";
                                     s.WallAt(3.f);
                                 },
                                 2.5f},
                    // The sphere of radius 0.1 touches the wall 0.1 m early.
                    DistanceCase{"SphericalWallAt3", "Spherical", Wall(3.f), 2.4f},
                    DistanceCase{"SphericalWallCloserThanMinDistance", "Spherical", Wall(0.6f), 0.5f},
                    DistanceCase{"SphericalOnlyATrigger", "Spherical", Dressed(3.f, MakeTrigger), 5.f},
                    DistanceCase{"SphericalOnlyThePlayer", "Spherical", Dressed(3.f, MakePlayer), 5.f},
                    DistanceCase{"VolumetricWallAt3", "Volumetric", Wall(3.f), kConeNearest - 1.f},
                    DistanceCase{"VolumetricWallCloserThanMinDistance", "Volumetric", Wall(0.6f), 0.5f},
                    DistanceCase{"VolumetricOnlyATrigger", "Volumetric", Dressed(3.f, MakeTrigger), 5.f},
                    DistanceCase{"VolumetricOnlyThePlayer", "Volumetric", Dressed(3.f, MakePlayer), 5.f}),
    [](const auto& info) { return std::string(info.param.name); });

// An unknown name yields null and no fallback pattern, so callers have to check the result.
TEST_F(CameraCollisionTest, AlgorithmsByName) {
    EXPECT_NE(collision_->GetCollisionAlgorithm("Simple"), nullptr);
    EXPECT_NE(collision_->GetCollisionAlgorithm("Spherical"), collision_->GetCollisionAlgorithm("Simple"));
    EXPECT_NE(collision_->GetCollisionAlgorithm("Volumetric"), nullptr);
    EXPECT_EQ(collision_->GetCollisionAlgorithm("Cone"), nullptr);
}

// The first output is the share of the way from the head to the target that is free, with 1
// meaning all of it. It does not depend on the view ray, which runs along z while head and target
// lie 2 m apart along x.
TEST_F(CameraCollisionTest, TargetCollisionBetweenHeadAndTarget) {
    const Vec3 head{0.f, 1.f, 0.f}, target{2.f, 1.f, 0.f};
    // Negative start values lie outside the valid range, so a call that failed to write the
    // target's share would show up in the first check.
    float collisionTarget = -1.f, collisionDistance = -1.f;
    collision_->ProcessCollision(target, head, kDir, 5.f, collisionTarget, collisionDistance);
    EXPECT_FLOAT_EQ(collisionTarget, 1.f);  // nothing between

    GameObject* wall = GameObject::Create("Wall");
    wall->transform().SetPosition({1.05f, 1.f, 0.f});  // near face at x = 1
    wall->AddComponent<engine::BoxCollider>()->SetSize({0.1f, 10.f, 10.f});
    collision_->ProcessCollision(target, head, kDir, 5.f, collisionTarget, collisionDistance);
    EXPECT_NEAR(collisionTarget, 0.25f, 1e-4f);  // (1 − 0.5) / 2

    // Head and target coincide, so the length to divide by is zero. The share must come out as 1
    // and not as NaN, even with the wall still standing.
    collision_->ProcessCollision(head, head, kDir, 5.f, collisionTarget, collisionDistance);
    EXPECT_TRUE(std::isfinite(collisionTarget));
    EXPECT_FLOAT_EQ(collisionTarget, 1.f);
    EXPECT_TRUE(std::isfinite(collisionDistance));
}

// Head and target are the same point here, so only the view distance matters. Each call looks the
// pattern up again: a changed selection takes effect on the very next call, without any restart.
TEST_F(CameraCollisionTest, ProcessUsesTheConfiguredPattern) {
    WallAt(3.f);
    float t = 0.f, d = 0.f;
    collision_->ProcessCollision(kTarget, kTarget, kDir, 5.f, t, d);
    EXPECT_NEAR(d, 2.5f, 1e-3f);
    config_->SetSelection("Default", "CollisionAlgorithm", std::string_view("Spherical"));
    collision_->ProcessCollision(kTarget, kTarget, kDir, 5.f, t, d);
    EXPECT_NEAR(d, 2.4f, 1e-3f);
    // The selection above was made in the "Default" table only, so switching tables brings back
    // the 2.5 of the simple ray.
    collision_->SetCollisionConfig("Transformer");  // its own table: "Simple" again
    collision_->ProcessCollision(kTarget, kTarget, kDir, 5.f, t, d);
    EXPECT_NEAR(d, 2.5f, 1e-3f);
}

// No obstacle stands in the scene, so the distance passed in is also the resulting one: 1.5 m
// selects the larger near clip and 3 m the standard one.
TEST_F(CameraCollisionTest, NearClipFollowsTheDistanceAndIsWrittenOnlyOnAChange) {
    EXPECT_FLOAT_EQ(camera_->nearClipPlane, 0.01f);  // from "NearClipPlane" at start
    EXPECT_FLOAT_EQ(collision_->standartNeapClipPlane, 0.01f);
    float t = 0.f, d = 0.f;
    collision_->ProcessCollision(kTarget, kTarget, kDir, 1.5f, t, d);
    EXPECT_FLOAT_EQ(camera_->nearClipPlane, 0.07f);
    // A value no switch would write, so the next check can tell a skipped write from a repeated
    // one.
    camera_->nearClipPlane = 0.2f;  // someone else's value stays while nothing changes
    collision_->ProcessCollision(kTarget, kTarget, kDir, 1.5f, t, d);
    EXPECT_FLOAT_EQ(camera_->nearClipPlane, 0.2f);
    collision_->ProcessCollision(kTarget, kTarget, kDir, 3.f, t, d);
    EXPECT_FLOAT_EQ(camera_->nearClipPlane, 0.01f);
}

// Enabled, the wall at 1 m would cut the distance to 0.5. Disabled, both outputs are still
// written, so callers can use them without checking the flag first.
TEST_F(CameraCollisionTest, DisabledLeavesTheViewFree) {
    WallAt(1.f);
    collision_->Enable(false);
    float t = 0.f, d = 0.f;
    collision_->ProcessCollision(kTarget, kTarget, kDir, 5.f, t, d);
    EXPECT_FLOAT_EQ(t, 1.f);
    EXPECT_FLOAT_EQ(d, 5.f);
}

// The data folder of the fixture holds no tables, so these are the code defaults of the "Default"
// mode as the service sees them after its first frame.
TEST_F(CameraCollisionTest, SetUpAndGetters) {
    EXPECT_EQ(CameraCollision::Instance(), collision_);
    EXPECT_TRUE(collision_->Enabled);
    EXPECT_FLOAT_EQ(collision_->GetRaycastTolerance(), 0.5f);
    EXPECT_FLOAT_EQ(collision_->GetClipSpeed(), 0.05f);
    EXPECT_FLOAT_EQ(collision_->GetTargetClipSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(collision_->GetReturnSpeed(), 0.4f);
    EXPECT_FLOAT_EQ(collision_->GetReturnTargetSpeed(), 0.1f);
    EXPECT_FLOAT_EQ(collision_->GetHeadOffset(), 1.6f);
}

}  // namespace
}  // namespace collisiontest
