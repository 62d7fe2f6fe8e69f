// The shot rope: what a shot draws, the stages' clocks, a miss and the fade.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/time/Time.h"
#include "game/character/rope/Rope.h"
#include "tests/support/Headless.h"

using RopeNamespace::Rope;
using RopeNamespace::State;

namespace {

// Gives each test a hand 1.5 m up and a rope object carrying a line and a material. The tests fire
// a shot, step the headless clock and read the outcome from the rope's state, the line's points
// and the progress value in the material. The hand is assigned before the single step in SetUp, so
// the rope already has it when its first frame runs.
class RopeTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        hand = engine::GameObject::Create("Hand");
        hand->transform().SetPosition({0.f, 1.5f, 0.f});
        engine::GameObject* ropeObject = engine::GameObject::Create("Rope");
        line = ropeObject->AddComponent<engine::LineRenderer>();
        material = std::make_shared<engine::Material>("RopeMaterial", "Unlit/Rope");
        line->SetSharedMaterial(material);
        rope = ropeObject->AddComponent<Rope>();
        rope->HookPlaceholder = engine::Ref<engine::Transform>(&hand->transform());
        Step();
    }
    // The fixture holds the same material object as the line, so the reveal and the fade can be
    // read here without asking the rope.
    float Progress() const { return material->GetFloat(Rope::kProgress); }
    // Steps until `seconds` of game time have passed since `from`.
    void StepTo(float from, float seconds) {
        while (engine::Time::time() < from + seconds - 1e-4f) Step();
    }
    engine::Vec3 HandPosition() const { return hand->transform().position(); }

    engine::GameObject* hand = nullptr;
    engine::LineRenderer* line = nullptr;
    std::shared_ptr<engine::Material> material;
    Rope* rope = nullptr;
};

TEST_F(RopeTest, StartsHiddenAndATargetWithinOneMetreShowsNothing) {
    EXPECT_FALSE(rope->RopeEnabled());
    rope->ShootTarget(HandPosition() + engine::Vec3{0.f, 0.f, 0.8f}, 0.5f, 0.5f, false, false);
    // Five frames rather than one, so a rope that appeared late would be caught too.
    Step(5);
    EXPECT_FALSE(rope->RopeEnabled());
    EXPECT_EQ(rope->state, State::disabled);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(RopeTest, AFarTargetDrawsATwentyMetreSpiralNarrowingToTheTarget) {
    rope->ShootTarget(HandPosition() + engine::Vec3{0.f, 0.f, 50.f}, 0.5f, 0.5f, false, false);
    ASSERT_TRUE(rope->RopeEnabled());
    EXPECT_EQ(rope->state, State::increasing);
    ASSERT_EQ(line->positionCount(), 202);
    // The points are in the line's own space: the first is zero although the hand is 1.5 m up. The
    // last lies 20 m out although the target is 50 m away.
    EXPECT_EQ(line->GetPosition(0), engine::Vec3::zero());
    EXPECT_EQ(line->GetPosition(201), (engine::Vec3{0.f, 0.f, 20.f}));
    auto radius = [&](int i) {
        const engine::Vec3 p = line->GetPosition(i);
        return std::hypot(p.x, p.y);
    };
    EXPECT_NEAR(radius(1), 0.1f, 0.002f);
    EXPECT_NEAR(radius(200), 0.f, 1e-5f);
    // The spiral proper is points 1 to 200, about 0.1 m apart. Its radius must shrink by the same
    // amount from point to point, roughly 0.1 / 200 = 0.0005 m.
    const float step = radius(1) - radius(2);
    for (int i = 2; i < 200; ++i) EXPECT_NEAR(radius(i) - radius(i + 1), step, 1e-5f) << i;
    EXPECT_NEAR(line->GetPosition(100).z, 10.f, 1e-3f);
}

TEST_F(RopeTest, StagesRevealStraightenAndFollowAMovingTarget) {
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform().SetPosition({0.f, 1.f, 10.f});
    const engine::Vec3 offset{0.f, 0.5f, 0.f};
    const float shot = engine::Time::time();
    rope->ShootMovingTarget(&car->transform(), offset, 0.5f, 0.5f, false, false);
    StepTo(shot, 0.25f);
    EXPECT_NEAR(Progress(), 0.5f, 0.02f);
    EXPECT_EQ(rope->state, State::increasing);
    // Just past the 0.5 s reveal, so the stage has changed but the straightening has hardly begun.
    StepTo(shot, 0.52f);
    EXPECT_EQ(rope->state, State::straightening);
    StepTo(shot, 0.75f);
    const engine::Vec3 mid = line->GetPosition(1);
    // The target is 10 m away, which leaves 9.9 m at point 1. The full radius there is tan(0.005)
    // * 9.9 = 0.0495 m, and halfway through the straightening 0.0248 m remains.
    EXPECT_NEAR(std::hypot(mid.x, mid.y), 0.5f * std::tan(0.005f) * 9.9f, 0.003f);  // half straightened
    StepTo(shot, 1.02f);
    EXPECT_EQ(rope->state, State::decreasing);
    ASSERT_EQ(line->positionCount(), 2);
    // Moved after the shot has landed: one frame later the end must be at (3, 2.5, 12), which
    // fails if the target's position was stored when the shot was fired.
    car->transform().SetPosition({3.f, 2.f, 12.f});
    Step();
    EXPECT_LT(engine::Vec3::Distance(line->WorldPoint(1), car->transform().position() + offset), 1e-3f);
    EXPECT_LT(engine::Vec3::Distance(line->WorldPoint(0), HandPosition()), 1e-4f);
}

TEST_F(RopeTest, AMissFadesAtTheEndOfItsStraighteningAndIsGoneTheNextFrame) {
    const float shot = engine::Time::time();
    rope->ShootFail({0.f, 0.f, 1.f}, 30.f, 0.5f, 0.5f, false, false);
    EXPECT_EQ(line->positionCount(), 202);
    // Stops short of the change due at 1 s, so that the loop below can find its exact frame. The
    // loop's 2 s limit turns a stuck rope into a failed check instead of a hang.
    StepTo(shot, 0.9f);
    while (rope->state == State::straightening && engine::Time::time() < shot + 2.f) Step();
    EXPECT_EQ(rope->state, State::dragDecreasing);
    EXPECT_NEAR(engine::Time::time() - shot, 1.f, 1.5f / 60.f);
    EXPECT_TRUE(rope->RopeEnabled());
    Step();
    EXPECT_EQ(rope->state, State::disabled);
    EXPECT_FALSE(rope->RopeEnabled());
}

TEST_F(RopeTest, DecreaseFadesTheProgressOverATenthOfASecond) {
    rope->ShootTarget(HandPosition() + engine::Vec3{0.f, 10.f, 10.f}, 0.2f, 0.2f, false, false);
    // Reveal and straightening take 0.2 s each, so 0.5 s is past both.
    StepSeconds(0.5);
    ASSERT_EQ(rope->state, State::decreasing);
    const float from = engine::Time::time();
    rope->Decrease();
    Step();
    // A frame is a sixth of the fade, so the first one leaves about 0.83. The same coarse steps
    // explain the wide tolerance at the halfway point.
    EXPECT_GT(Progress(), 0.7f);
    StepTo(from, 0.05f);
    EXPECT_NEAR(Progress(), 0.5f, 0.2f);
    EXPECT_TRUE(rope->RopeEnabled());
    StepTo(from, 0.1f);
    // The progress has to land on zero itself, not near it, and the rope goes off in that same
    // frame.
    EXPECT_FLOAT_EQ(Progress(), 0.f);
    EXPECT_FALSE(rope->RopeEnabled());
}

TEST_F(RopeTest, TheSecondHandIsUsedWhenAsked) {
    engine::GameObject* other = engine::GameObject::Create("OtherHand");
    other->transform().SetPosition({1.f, 1.5f, 0.f});
    rope->HookPlaceholder1 = engine::Ref<engine::Transform>(&other->transform());
    // The first flag picks HookPlaceholder1. The hands are 1 m apart, so following the wrong one
    // can't pass the distance check.
    rope->ShootTarget({1.f, 1.5f, 20.f}, 0.5f, 0.5f, true, false);
    Step();
    EXPECT_LT(engine::Vec3::Distance(rope->transform().position(), other->transform().position()), 1e-4f);
    rope->Disable();
    EXPECT_FALSE(rope->RopeEnabled());
}

}  // namespace
