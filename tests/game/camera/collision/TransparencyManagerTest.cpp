// Fading of see-through obstacles hit by the camera rays: toward half
// transparency on the object's own renderer, back once no longer hit, one
// restoration per frame, everything restored at quit.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/camera/CameraInstance.h"
#include "game/camera/collision/TransparencyManager.h"
#include "tests/game/camera/collision/CollisionFixture.h"

using engine::GameObject;

namespace collisiontest {
namespace {

// Adds one opaque white material that several boxes share. A fade written into the material itself
// would therefore show on every box that uses it.
class TransparencyManagerTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        shared_ = std::make_shared<engine::Material>("Glass");
        shared_->SetColor(engine::Color::white());
    }
    // One frame in which the camera looks past the see-through boxes.
    void Look() {
        // The ray has to come before the step: the hit refreshes the fade, and the step then moves
        // the alpha on. Stepping without this call is how the tests let an object go unhit.
        collision_->GetCollisionAlgorithm("Simple")->Process(kTarget, kDir, 5.f);
        Step();
    }
    // Yields the manager that the rays already feed, so its IsFading answers for the boxes they
    // hit.
    TransparencyManager& Manager() {
        return Game::CameraUtils::CameraInstance::CreateInstance<TransparencyManager>("TransparencyManager");
    }
    std::shared_ptr<engine::Material> shared_;
};

// The second box spans x from 8.5 to 11.5, well off the ray at x = 0. It must end without any
// property block, since an override at full alpha would look right but still be a leftover.
TEST_F(TransparencyManagerTest, AHitObjectFadesOnItsOwnRendererOnly) {
    GameObject& glass = DrawnBox("Glass", {0.f, 1.f, -2.f}, shared_);
    glass.AddComponent<TransparentCollision>();
    GameObject& other = DrawnBox("Other", {10.f, 1.f, -2.f}, shared_);  // same material, not hit
    // Sixty frames are one second at the default frame time, enough for the alpha to settle near
    // its limit.
    for (int i = 0; i < 60; ++i) Look();
    EXPECT_NEAR(Alpha(glass), TransparencyManager::TransparencyMax, 0.01f);
    EXPECT_FLOAT_EQ(shared_->color().a, 1.f);  // the shared material is untouched
    EXPECT_FALSE(other.GetComponent<engine::MeshRenderer>()->HasPropertyBlock());
    EXPECT_FLOAT_EQ(Alpha(other), 1.f);
    EXPECT_EQ(Manager().transform().parent(), &Game::CameraUtils::CameraInstance::GetCameraRoot().transform());
}

// Marks the box by tag where the other tests add the component, so both ways of being see-through
// lead to a fade.
TEST_F(TransparencyManagerTest, AnUnhitObjectFadesBackIsRestoredAndDropped) {
    GameObject& glass = DrawnBox("Glass", {0.f, 1.f, -2.f}, shared_);
    glass.tag = "CameraTransparent";
    for (int i = 0; i < 30; ++i) Look();
    const float faded = Alpha(glass);
    ASSERT_LT(faded, 0.6f);
    Step(3);  // 0.05 s without a refresh: still fading in
    EXPECT_LE(Alpha(glass), faded);
    Step(6);  // past 0.1 s: on its way back
    EXPECT_GT(Alpha(glass), faded);
    // The bound of 600 frames, ten seconds, turns a restoration that never ends into a failed
    // check and not a hang.
    for (int i = 0; i < 600 && Manager().IsFading(glass); ++i) Step();
    EXPECT_FALSE(Manager().IsFading(glass));
    EXPECT_FALSE(glass.GetComponent<engine::MeshRenderer>()->HasPropertyBlock());  // snapped, override gone
    EXPECT_FLOAT_EQ(Alpha(glass), 1.f);
}

// One ray passes through both boxes, so they are refreshed and released in the same frames with
// the same alpha. Only the limit of one restoration per frame can make them finish apart.
TEST_F(TransparencyManagerTest, TwoObjectsAreRestoredInDifferentFrames) {
    GameObject& a = DrawnBox("A", {0.f, 1.f, -2.f}, shared_);
    GameObject& b = DrawnBox("B", {0.f, 1.f, -3.f}, shared_);
    a.AddComponent<TransparentCollision>();
    b.AddComponent<TransparentCollision>();
    for (int i = 0; i < 30; ++i) Look();
    ASSERT_TRUE(Manager().IsFading(a) && Manager().IsFading(b));
    // −1 means not restored yet. The loop stores only the first frame in which each box is no
    // longer fading.
    int restoredA = -1, restoredB = -1;
    for (int frame = 0; frame < 600 && (restoredA < 0 || restoredB < 0); ++frame) {
        Step();
        if (restoredA < 0 && !Manager().IsFading(a)) restoredA = frame;
        if (restoredB < 0 && !Manager().IsFading(b)) restoredB = frame;
    }
    ASSERT_GE(restoredA, 0);
    ASSERT_GE(restoredB, 0);
    EXPECT_NE(restoredA, restoredB);
}

// WallAt adds a collider but no renderer, so there is nothing to fade. The box must still let the
// view through: blocking at 2 m would give 1.5 and not 5.
TEST_F(TransparencyManagerTest, AnObjectWithoutAMaterialIsLeftAlone) {
    GameObject& bare = WallAt(2.f, "Bare");
    bare.AddComponent<TransparentCollision>();
    for (int i = 0; i < 5; ++i) Look();
    EXPECT_FALSE(Manager().IsFading(bare));
    EXPECT_NEAR(collision_->GetCollisionAlgorithm("Simple")->Process(kTarget, kDir, 5.f), 5.f, 1e-4f);
}

TEST_F(TransparencyManagerTest, EverythingIsRestoredAtQuit) {
    GameObject& a = DrawnBox("A", {0.f, 1.f, -2.f}, shared_);
    GameObject& b = DrawnBox("B", {0.f, 1.f, -3.f}, shared_);
    a.AddComponent<TransparentCollision>();
    b.AddComponent<TransparentCollision>();
    for (int i = 0; i < 30; ++i) Look();
    ASSERT_LT(Alpha(a), 0.9f);
    // Starts empty, so the final comparison with two entries also fails if the quit event never
    // reaches the handler.
    std::vector<bool> overridden;
    auto* ra = a.GetComponent<engine::MeshRenderer>();
    auto* rb = b.GetComponent<engine::MeshRenderer>();
    // The renderers are read inside the quit event, while they still exist. After the restart only
    // the recorded flags may be used.
    auto sub = engine().applicationQuitting.Subscribe([&] {
        overridden = {ra->HasPropertyBlock(), rb->HasPropertyBlock()};
    });
    RestartEngine();
    EXPECT_EQ(overridden, (std::vector<bool>{false, false}));
}

}  // namespace
}  // namespace collisiontest
