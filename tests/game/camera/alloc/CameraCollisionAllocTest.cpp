// The camera collision's ray patterns run every frame of a camera mode: once
// warmed up, a call makes no heap allocation.
#include <gtest/gtest.h>

#include "game/camera/CameraInstance.h"
#include "game/camera/collision/TransparencyManager.h"
#include "tests/game/camera/collision/CollisionFixture.h"
#include "tests/support/alloc/AllocationCounter.h"

namespace collisiontest {
namespace {

class CameraCollisionAlloc : public CollisionTest, public testing::WithParamInterface<const char*> {};

TEST_P(CameraCollisionAlloc, ACallAllocatesNothing) {
    config_->SetSelection("Default", "CollisionAlgorithm", std::string_view(GetParam()));
    WallAt(3.f);
    auto glass = std::make_shared<engine::Material>("Glass");
    DrawnBox("Glass", {0.f, 1.f, -1.5f}, glass).AddComponent<TransparentCollision>();
    float t = 0.f, d = 0.f;
    collision_->ProcessCollision(kTarget, {0.f, 2.f, 0.f}, kDir, 5.f, t, d);  // warm-up: the fade starts
    ASSERT_TRUE(Game::CameraUtils::CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager").Count() == 1);
    test::AllocationCounter counter;
    for (int i = 0; i < 10; ++i) collision_->ProcessCollision(kTarget, {0.f, 2.f, 0.f}, kDir, 5.f, t, d);
    EXPECT_EQ(counter.count(), 0);
    EXPECT_LT(d, 5.f);
}

INSTANTIATE_TEST_SUITE_P(Patterns, CameraCollisionAlloc, testing::Values("Simple", "Spherical", "Volumetric"));

}  // namespace
}  // namespace collisiontest
