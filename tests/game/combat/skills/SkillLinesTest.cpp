// The skill lines: the tongue's tip running out and back with its wave kept
// near the straight line, and the arc or waving line between two points with
// its redraw routine, its enemy's death and the degenerate sizes.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/LineRenderer.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/skills/ParabolicLineRenderer.h"
#include "game/combat/skills/SineWaveTongue.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec3;
using Game::Combat::ParabolicLineRenderer;
using Game::Combat::SineWaveTongue;

namespace {

// Checks the points that two line-drawing components write into a LineRenderer, reading them back
// after frames are stepped or Draw() is called. The fixture puts the two ends 2 units apart along
// z at height 1, and the expected coordinates follow from those positions. Tongue() and Arc() each
// build a wired object and store its renderer in the shared `line`, so `line` belongs to whichever
// was built last. Finite() and OffLine() do the geometry: the first rejects NaN and infinity, the
// second measures how far a point strays sideways.
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Distance of `p` from the line through `a` and `b`.
float OffLine(Vec3 p, Vec3 a, Vec3 b) {
    // `u` has unit length, so Dot(d, u) is the distance along the line and subtracting u times it
    // leaves the sideways part. With a (0,1,0), b (0,1,2) and p (0.1,1,1), d is (0.1,0,1), the dot
    // is 1 and the result is 0.1.
    const Vec3 u = (b - a).normalized();
    const Vec3 d = p - a;
    return (d - u * Vec3::Dot(d, u)).magnitude();
}

class SkillLinesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        start = GameObject::Create("Start");
        end = GameObject::Create("End");
        start->transform().SetPosition({0.f, 1.f, 0.f});
        end->transform().SetPosition({0.f, 1.f, 2.f});
    }
    SineWaveTongue* Tongue(int points) {
        GameObject* g = GameObject::Create("Tongue");
        // Kept inactive while the components are added and wired, so that activation finds both
        // end points and the point count already set.
        g->SetActive(false);
        line = g->AddComponent<engine::LineRenderer>();
        auto* tongue = g->AddComponent<SineWaveTongue>();
        tongue->startPoint = engine::Ref<engine::Transform>(&start->transform());
        tongue->endPoint = engine::Ref<engine::Transform>(&end->transform());
        tongue->numberOfPoints = points;
        g->SetActive(true);
        return tongue;
    }
    ParabolicLineRenderer* Arc(int resolution, bool parabola = true) {
        GameObject* g = GameObject::Create("Arc");
        // Inactive for the same reason as in Tongue(): the fields must be in place before the
        // component comes alive.
        g->SetActive(false);
        line = g->AddComponent<engine::LineRenderer>();
        auto* arc = g->AddComponent<ParabolicLineRenderer>();
        arc->startPoint = engine::Ref<engine::Transform>(&start->transform());
        arc->endPoint = engine::Ref<engine::Transform>(&end->transform());
        arc->resolution = resolution;
        arc->useParabolicEffect = parabola;
        g->SetActive(true);
        return arc;
    }
    GameObject* start = nullptr;
    GameObject* end = nullptr;
    engine::LineRenderer* line = nullptr;
};

TEST_F(SkillLinesTest, TheTongueRunsOutPullsAndComesBack) {
    SineWaveTongue* tongue = Tongue(50);
    Step();
    // Before a pull the tip rests on the start point.
    EXPECT_TRUE(tongue->currentEndPoint == start->transform().position());
    tongue->PullEnemy(true);
    float pulled = 0.f;
    const Vec3 a = start->transform().position();
    const Vec3 b = end->transform().position();
    // The 2 second cap ends the loop if the pull never finishes; the check on isPulling below then
    // fails instead of the run hanging.
    while (tongue->isPulling && pulled < 2.f) {
        const Vec3 before = tongue->currentEndPoint;
        Step();
        pulled += float(frameDelta);
        // The tip may move at most 5 units a second, so a jump straight to the end fails here even
        // if the final position is right.
        EXPECT_LE(Vec3::Distance(before, tongue->currentEndPoint), 5.f * float(frameDelta) + 1e-4f);
        const float length = Vec3::Distance(a, tongue->currentEndPoint);
        // The sideways limit is a tenth of the tongue's current length: almost nothing as it
        // leaves the start, about 0.2 near the full 2 units.
        for (int i = 0; i < line->positionCount(); ++i)
            ASSERT_LE(OffLine(line->GetPosition(i), a, b), 0.1f * length + 1e-4f) << "point " << i;
    }
    EXPECT_FALSE(tongue->isPulling);
    // At 5 units a second the whole 2 units would take 0.4 s. The pull ends once the tip is within
    // kPullReach of the end, so it stops slightly sooner.
    EXPECT_NEAR(pulled, 0.38f, 0.03f);
    EXPECT_LE(Vec3::Distance(tongue->currentEndPoint, b), SineWaveTongue::kPullReach);
    EXPECT_EQ(line->positionCount(), 50);
    EXPECT_TRUE(line->GetPosition(0) == a);
    // Nothing is called to bring the tip home; the half second alone must be enough for the way
    // back.
    StepSeconds(0.5);
    EXPECT_TRUE(tongue->currentEndPoint == a);
}

TEST_F(SkillLinesTest, DegenerateTonguesDrawNoNaN) {
    struct Case {
        int points;
        bool pull;
    };
    // A single point leaves no gap between points to divide by, and a tongue that is not pulled
    // has its tip on its start, so its line has no direction.
    for (const Case c : {Case{1, true}, Case{50, false}, Case{2, false}}) {
        SineWaveTongue* tongue = Tongue(c.points);
        tongue->PullEnemy(c.pull);
        Step(3);
        for (int i = 0; i < line->positionCount(); ++i)
            EXPECT_TRUE(Finite(line->GetPosition(i))) << c.points << " points, point " << i;
        // The point count is only held to the requested one without a pull; the pulled single
        // point just has to stay finite.
        if (!c.pull) {
            EXPECT_EQ(line->positionCount(), c.points);
        }
        GameObject::Destroy(&tongue->gameObject());
        Step();
    }
}

TEST_F(SkillLinesTest, TheArcRisesInTheMiddleAndEndsOnThePoints) {
    // 31 points make 30 gaps, so index 15 lies exactly halfway and can be compared with the peak.
    ParabolicLineRenderer* arc = Arc(31);
    arc->height = 2.f;
    arc->Draw();
    ASSERT_EQ(line->positionCount(), 31);
    EXPECT_TRUE(line->GetPosition(0) == start->transform().position());
    EXPECT_TRUE(line->GetPosition(30) == end->transform().position());
    // Halfway from z 0 to z 2 is z 1, and the height of 2 is added to the ends' y of 1, giving 3.
    EXPECT_TRUE(line->GetPosition(15) == (Vec3{0.f, 3.f, 1.f}));
    // The routine redraws after its interval.
    end->transform().SetPosition({0.f, 1.f, 4.f});
    // Draw() is not called after the end has moved, so the last point can only follow through the
    // component's own redraw.
    StepSeconds(0.6);
    EXPECT_TRUE(line->GetPosition(30) == end->transform().position());
    // Disabled: two points at the origin.
    arc->SetEnabled(false);
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(line->GetPosition(0) == Vec3::zero());
    EXPECT_TRUE(line->GetPosition(1) == Vec3::zero());
}

TEST_F(SkillLinesTest, TheArcHidesWithItsEnemysDeath) {
    GameObject* enemyObject = GameObject::Create("Enemy");
    enemyObject->SetActive(false);  // only its health is read
    auto* enemy = enemyObject->AddComponent<Game::Enemy::EnemyScript>();
    ParabolicLineRenderer* arc = Arc(30);
    arc->enemyScript = engine::Ref<Game::Enemy::EnemyScript>(enemy);
    arc->updateInterval = 0.f;  // every frame once the first wait is over
    StepSeconds(0.6);
    // The arc must still show while the enemy lives; otherwise an arc hidden for some other reason
    // would pass the check after the death.
    EXPECT_TRUE(arc->gameObject().activeSelf());
    enemy->currentHealth = 0.f;
    Step(2);
    EXPECT_FALSE(arc->gameObject().activeSelf());
}

TEST_F(SkillLinesTest, TheWavingLineAndDegenerateArcs) {
    ParabolicLineRenderer* wave = Arc(5, false);
    wave->amplitude = 0.5f;
    wave->Draw();
    // Five points sit at 0, 1/4, 1/2, 3/4 and 1 of the way. Point 1 is therefore at z 0.5 with the
    // full amplitude of 0.5 on x, and point 2 is back on the straight line at z 1.
    ASSERT_EQ(line->positionCount(), 5);
    EXPECT_TRUE(line->GetPosition(1) == (Vec3{0.5f, 1.f, 0.5f}));  // a quarter wave out
    EXPECT_TRUE(line->GetPosition(2) == (Vec3{0.f, 1.f, 1.f}));
    // With no end point the waving line is not redrawn.
    wave->endPoint = {};
    start->transform().SetPosition({3.f, 3.f, 3.f});
    // The start has moved to (3,3,3), so a redraw would show in point 0; it must keep its old
    // place.
    wave->Draw();
    EXPECT_TRUE(line->GetPosition(0) == (Vec3{0.f, 1.f, 0.f}));

    // Resolution 1 gives no gap to divide the length by, and 0 asks for no points. Both an
    // explicit Draw() and the running component have to cope.
    for (int resolution : {1, 0}) {
        ParabolicLineRenderer* arc = Arc(resolution);
        arc->Draw();
        Step(2);
        for (int i = 0; i < line->positionCount(); ++i)
            EXPECT_TRUE(Finite(line->GetPosition(i))) << "resolution " << resolution;
    }
}

}  // namespace
