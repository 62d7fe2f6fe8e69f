// A hand-drawn road: points turned along the road and onto the ground, and
// saved as a map text the game reads.
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "game/vehicles/roads/RoadPoint.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/support/Headless.h"
#include "tools/roadbake/DrawRoad.h"

using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using Game::Traffic::DrawRoad;
using Game::Traffic::RoadPointObject;

namespace {

// Absolute and per component, which suits the unit directions compared here; the rotation maths
// leaves small float errors, so exact equality would fail.
constexpr float kTolerance = 1e-3f;

class RoadDrawTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        road = GameObject::Create("Road")->AddComponent<DrawRoad>();
        road->Path = (folder() / "drawn.json").string();
    }
    // The road lists game objects, so the object goes into Points while the caller gets its
    // RoadPointObject. The name uses the size before the push (Point0, Point1 and so on), and push
    // order is the road's order.
    RoadPointObject* AddPoint(Vec3 at) {
        GameObject* o = GameObject::Create("Point" + std::to_string(road->Points.size()));
        o->transform().SetPosition(at);
        road->Points.push_back(o);
        return o->AddComponent<RoadPointObject>();
    }
    static void ExpectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, kTolerance);
        EXPECT_NEAR(a.y, b.y, kTolerance);
        EXPECT_NEAR(a.z, b.z, kTolerance);
    }
    DrawRoad* road = nullptr;
};

}  // namespace

TEST_F(RoadDrawTest, PointsFaceTheNextAndLieOnTheGround) {
    GameObject* ground = GameObject::Create("Ground");
    ground->transform().SetRotation(Quat::Euler(-20, 0, 0));  // rising towards +z
    ground->AddComponent<engine::BoxCollider>()->SetSize({400, 1, 400});
    AddPoint({0, 30, 0});
    AddPoint({30, 30, 0});
    AddPoint({30, 30, 30});
    road->RefreshDirection();
    // The ground's normal, about (0, 0.94, -0.34). A point that has a successor should end up with
    // this as its up direction.
    const Vec3 groundUp = Quat::Euler(-20, 0, 0) * Vec3::up();
    // Two of the three points: the last has no next one to face.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const engine::Transform& t = road->Points[size_t(i)]->transform();
        ExpectNear(t.up(), groundUp);
        const Vec3 toNext = road->Points[size_t(i) + 1]->transform().position() - t.position();
        EXPECT_NEAR(Vec3::Dot(t.forward(), groundUp), 0.f, kTolerance);  // in the ground's plane
        // The leg from point 1 was laid out level along +z, and a 20 degree slope can bring the
        // dot product down to cos 20 = 0.94. The bound of 0.9 allows for that, yet fails a point
        // facing the other leg, where the dot is near 0.
        EXPECT_GT(Vec3::Dot(t.forward(), toNext.normalized()), 0.9f);      // and along the road
    }
    ExpectNear(road->Points[2]->transform().forward(), Vec3::forward());  // the last point is left alone
}

TEST_F(RoadDrawTest, WithoutGroundPointsOnlyFaceTheNext) {
    AddPoint({0, 0, 0});
    AddPoint({10, 0, 0});
    road->RefreshDirection();
    // With no collider there is no slope to lean on: facing the next point turns this one to +x,
    // and up stays vertical.
    ExpectNear(road->Points[0]->transform().forward(), Vec3::right());
    ExpectNear(road->Points[0]->transform().up(), Vec3::up());
}

TEST_F(RoadDrawTest, SaveToFileWritesAMapTheGameReads) {
    RoadPointObject* a = AddPoint({0, 0, 0});
    RoadPointObject* b = AddPoint({0, 0, 20});
    for (RoadPointObject* p : {a, b}) {
        // AsignPoint runs before roadPoint is used, because the lane count and the link below are
        // set on that record.
        p->AsignPoint();
        p->roadPoint->LineCount = 2;
    }
    test::Link(a->roadPoint, b->roadPoint, 1.5f);
    ASSERT_TRUE(road->SaveToFile());
    // Read back with the game's own reader, which throws on a text it refuses, so the writer is
    // held to the reader's rules.
    const auto map = Game::Traffic::ReadRoadPointMap(test::ReadFileBytes(road->Path));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[1]->Point, (Vec3{0, 0, 20}));
    // The link back from the second point has to reach the array's own first element, not an equal
    // copy.
    EXPECT_EQ(Game::Traffic::RoadPoint::Target(map[1]->RoadLinks.at(0)), map[0].get());

    // A link to a point of another road: the game would refuse the text.
    std::filesystem::remove(road->Path);
    auto elsewhere = test::Point({50, 0, 0});
    // Linked both ways, but b's side is what matters: b is in the road's Points and elsewhere is
    // not.
    test::Link(b->roadPoint, elsewhere);
    EXPECT_FALSE(road->SaveToFile());
    // The first save's file was removed above, so its absence here shows that the refused save
    // wrote nothing.
    EXPECT_FALSE(std::filesystem::exists(road->Path));
    EXPECT_EQ(engine::Log::CountContaining("not saved to", engine::LogLevel::Error), 1);
}
