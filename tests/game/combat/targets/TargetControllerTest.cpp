// The cone-of-view target finder on real colliders: what its scan counts,
// which target it keeps, and how often it looks.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/combat/targets/TargetController.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Combat::TargetController;

namespace {

// Drives a TargetController with box colliders placed around it, calling its scan directly or
// letting fixed steps trigger it. The finder sits at the origin looking along +z, so positions in
// the cases read as sideways and forward distance from it. Two layers keep the roles apart: one
// holds what can be targeted, the other what blocks the view. Thing() builds the props and
// Current() turns the finder's choice into a name to compare.
constexpr int kTargetLayer = 12;
constexpr int kWallLayer = 9;

class TargetControllerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Set before the base set-up and equal to the fixed delta below, so that counting calls of
        // Step() amounts to counting fixed steps.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.01f);
        finder = GameObject::Create("Camera")->AddComponent<TargetController>();
        finder->viewRadius = 50.f;
        finder->viewAngle = 60.f;
        finder->targetTags = {"RopeTarget", "Enemy"};
        // The masks hold one bit per layer, hence the shift by the layer number.
        finder->targetMask = 1u << kTargetLayer;
        finder->obstacleMask = 1u << kWallLayer;
        finder->minDistToTarget = 1.f;
    }
    GameObject* Thing(const char* name, Vec3 at, const char* tag, int layer = kTargetLayer, Vec3 size = Vec3::one()) {
        GameObject* g = GameObject::Create(name);
        g->tag = tag;
        g->layer = layer;
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>()->SetSize(size);
        return g;
    }
    // Gives "none" when no target is held, so the string comparisons never receive a null pointer.
    const char* Current() const {
        Transform* t = finder->currentTarget.get();
        return t ? t->gameObject().name.c_str() : "none";
    }

    TargetController* finder = nullptr;
};

TEST_F(TargetControllerTest, KeepsTheClosestTaggedThingInViewThatNothingHides) {
    Thing("Chosen", {4, 0, 15}, "RopeTarget");
    Thing("Farther", {-4, 0, 20}, "RopeTarget");
    Thing("Hidden", {0, 0, 8}, "RopeTarget");  // behind the wall
    // Spans x -1 to 1 at z 6. The line to Chosen passes there at x 1.6 and the one to Farther at x
    // -1.2, so the wall covers Hidden alone.
    Thing("Wall", {0, 0, 6}, "Untagged", kWallLayer, {2, 2, 0.2f});
    Thing("Untagged", {-1, 0, 4}, "Untagged");
    Thing("Beside", {10, 0, 3}, "RopeTarget");      // outside the 60 degree cone
    Thing("TooNear", {0, 0.2f, 0.5f}, "RopeTarget");  // within the minimum distance
    Thing("OtherLayer", {-2, 0, 12}, "RopeTarget", 0);
    finder->FindVisibleTargets();
    EXPECT_STREQ(Current(), "Chosen");
    // Only Chosen, about 15.5 away, and Farther, about 20.4 away, get past the filters; the other
    // props each break one rule.
    EXPECT_EQ(finder->visibleTargets.size(), 2u);
    EXPECT_EQ(finder->closestTargetIndex, 0);
}

TEST_F(TargetControllerTest, AnEnemyBecomesTheEnemyTargetAndNothingSeenClearsBoth) {
    GameObject* prop = Thing("Prop", {0, 0, 20}, "RopeTarget");
    finder->FindVisibleTargets();
    ASSERT_STREQ(Current(), "Prop");
    GameObject* enemy = Thing("Robot", {0, 0, 10}, "Enemy");
    finder->FindVisibleTargets();
    // The enemy at 10 is nearer than the prop at 20 and on the same line, yet the current target
    // stays the prop and the enemy is reported in its own field.
    EXPECT_STREQ(Current(), "Prop");
    ASSERT_NE(finder->currentEnemyTarget.get(), nullptr);
    EXPECT_EQ(&finder->currentEnemyTarget->gameObject(), enemy);
    // Removed at once, because the next scan runs without a step in between.
    Object::DestroyImmediate(enemy);
    Object::DestroyImmediate(prop);
    finder->FindVisibleTargets();
    EXPECT_STREQ(Current(), "none");
    EXPECT_EQ(finder->currentEnemyTarget.get(), nullptr);
    EXPECT_EQ(finder->closestTargetIndex, -1);
}

TEST_F(TargetControllerTest, ScansEveryTwentyFirstFixedStep) {
    Step();  // started: the first scan is 0.2 s of 0.01 steps away
    Thing("Prop", {0, 0, 20}, "RopeTarget");
    int steps = 0;
    // The cap of 100 steps keeps a finder that never scans from looping for ever.
    while (!finder->currentTarget.get() && steps < 100) {
        Step();
        ++steps;
    }
    // 0.2 s in steps of 0.01 is 20 steps; the range leaves room for rounding in the summed time
    // and for the step already taken.
    EXPECT_GE(steps, 19);
    EXPECT_LE(steps, 22);
    // The sign tells the side: 1 for right of the finder, -1 for left.
    EXPECT_EQ(finder->TargetDirection({1, 0, 0}), 1);
    EXPECT_EQ(finder->TargetDirection({-1, 0, 0}), -1);
    // An angle of 90 turns from forward, +z, to +x.
    EXPECT_EQ(finder->DirFromAngle(90.f, true), (Vec3{1, 0, 0}));
}

}  // namespace
