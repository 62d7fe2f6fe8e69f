// The cloud pool: made one a frame, the first fill of 30, the batches, the
// drift out of the box and back to idle, and an empty list of looks.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "game/foundation/world/CloudSpawner.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::CloudSpawner;

namespace {

class CloudSpawnerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        for (const char* name : {"CloudA", "CloudB"}) {
            Templates::Register(name, [](GameObject& root) { root.transform().SetLocalScale({30, 8, 20}); });
        }
    }
    CloudSpawner& Spawner(Vec3 boxSize, std::vector<std::string> looks = {"CloudA", "CloudB"}) {
        GameObject* g = GameObject::Create("Clouds");
        g->transform().SetPosition({0, 200, 0});
        g->transform().SetLocalScale(boxSize);
        auto* s = g->AddComponent<CloudSpawner>();
        s->Clouds = std::move(looks);
        return *s;
    }
    static int Live(const std::vector<Ref<GameObject>>& list) {
        int n = 0;
        for (const auto& r : list) n += r.get() != nullptr;
        return n;
    }
};

}  // namespace

TEST_F(CloudSpawnerTest, FillsThePoolThenLaunchesThirtyThenOneASecond) {
    // A thin box and no drift: no cloud starts or ends up past 50 m from the
    // centre, so the counts are exact.
    CloudSpawner& s = Spawner({0.02f, 0.02f, 100});
    s.speed = 0.f;
    Step(100);
    EXPECT_EQ(s.CloudsPool.size() + s.CloudsPool_Spawned.size(), 100u);
    EXPECT_EQ(s.transform().childCount(), 100);
    EXPECT_TRUE(s.CloudsPool_Spawned.empty());  // the pool is just full
    Step(30);
    EXPECT_EQ(s.CloudsPool_Spawned.size(), 30u);
    for (const auto& c : s.CloudsPool_Spawned) {
        const GameObject* cloud = c.get();
        ASSERT_NE(cloud, nullptr);
        EXPECT_TRUE(cloud->activeSelf());
        EXPECT_EQ(cloud->transform().lossyScale(), (Vec3{30, 8, 20}));  // its own size, not the box's
        const Vec3 p = cloud->transform().position() - s.transform().position();
        EXPECT_LE(std::abs(p.x), 0.01f);
        EXPECT_LE(std::abs(p.y), 0.01f);
        EXPECT_GE(p.z, -0.01f);
        EXPECT_LT(p.z, 50.f);
    }
    for (const auto& c : s.CloudsPool) EXPECT_FALSE(c.get()->activeSelf());
    StepSeconds(3.2);
    EXPECT_EQ(s.CloudsPool_Spawned.size(), 34u);  // one at once, then one a second (and a frame)
    EXPECT_EQ(s.CloudsPool.size() + s.CloudsPool_Spawned.size(), 100u);
    // With the pool run dry a launch does nothing.
    s.CloudsPool.clear();
    StepSeconds(2.0);
    EXPECT_EQ(s.CloudsPool_Spawned.size(), 34u);
}

TEST_F(CloudSpawnerTest, ACloudLaunched49MetresOutDriftsOneMetreAndGoesIdle) {
    CloudSpawner& s = Spawner({0.01f, 0.01f, 100});  // a thin box: every cloud on the centre line
    s.poolSize = 2;
    Step(40);
    ASSERT_EQ(s.CloudsPool_Spawned.size(), 2u);
    GameObject* cloud = s.CloudsPool_Spawned.front().get();
    const Vec3 start = s.transform().position() + Vec3{0, 0, 49};
    cloud->transform().SetPosition(start);
    double went = 0;
    for (int frame = 0; frame < 120 && cloud->activeSelf(); ++frame) Step();
    EXPECT_FALSE(cloud->activeSelf());
    went = Vec3::Distance(cloud->transform().position(), start);
    EXPECT_NEAR(went, 1.0, s.speed / 60.0 + 1e-3);
    EXPECT_EQ(s.CloudsPool.size() + s.CloudsPool_Spawned.size(), 2u);
    bool idle = false;
    for (const auto& c : s.CloudsPool) idle = idle || c.get() == cloud;
    // It may already be flying again: one is launched each second.
    if (!idle) {
        EXPECT_TRUE(cloud->activeSelf());
    }
}

TEST_F(CloudSpawnerTest, AnEmptyListOfLooksMakesNoCloudAndSaysSoOnce) {
    CloudSpawner& s = Spawner({100, 10, 100}, {});
    StepSeconds(3.0);
    EXPECT_TRUE(s.CloudsPool.empty());
    EXPECT_TRUE(s.CloudsPool_Spawned.empty());
    EXPECT_EQ(Log::CountContaining("no cloud templates", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(CloudSpawnerTest, ADestroyedCloudLeavesThePool) {
    CloudSpawner& s = Spawner({100, 10, 100});
    s.poolSize = 3;
    Step(5);
    ASSERT_EQ(s.CloudsPool.size() + s.CloudsPool_Spawned.size(), 3u);
    for (const auto& c : s.CloudsPool) Object::Destroy(c.get());
    for (const auto& c : s.CloudsPool_Spawned) Object::Destroy(c.get());
    StepSeconds(2.0);
    EXPECT_EQ(Live(s.CloudsPool) + Live(s.CloudsPool_Spawned), 0);
    EXPECT_TRUE(s.CloudsPool_Spawned.empty());
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}
