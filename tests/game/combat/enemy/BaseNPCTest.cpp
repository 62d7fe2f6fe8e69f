// An NPC's life in its pool: the quiet controller from the hand-out, none
// after the return, and the trip back to the pool once it stands outside the
// active sectors (first checked a second after the hand-out, then each second).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Enemy::BaseNPC;
using Game::Enemy::NPCControllerType;

constexpr const char* kNpc = "TestPooledNpc";

class BaseNPCTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        if (!engine::Templates::Exists(kNpc)) {
            engine::Templates::Register("TestNpcQuiet",
                                        [](GameObject& r) { r.AddComponent<Game::Enemy::BaseControllerNPC>(); });
            engine::Templates::Register(kNpc, [](GameObject& root) {
                auto* npc = root.AddComponent<BaseNPC>();
                for (auto type : {NPCControllerType::Simple, NPCControllerType::Pedestrian})
                    npc->Controllers.push_back({type, Ref<GameObject>(engine::Templates::Prototype("TestNpcQuiet"))});
            });
        }
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<engine::Camera>();
        grid = GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
        pools = GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
        Step();
    }
    BaseNPC* Take(Vec3 at) {
        return pools->GetFromPool(kNpc, at, engine::Quat::identity())->GetComponent<BaseNPC>();
    }

    Game::GlobalComponent::SectorManager* grid = nullptr;
    Game::GlobalComponent::PoolManager* pools = nullptr;
};

TEST_F(BaseNPCTest, TheHandOutGivesTheQuietControllerAndTheReturnTakesItBack) {
    BaseNPC* npc = Take({5, 0, 5});
    EXPECT_EQ(npc->currentControllerType, NPCControllerType::Simple);
    GameObject* controller = &npc->currentNpcController->gameObject();
    EXPECT_TRUE(pools->IsInUse(controller));
    EXPECT_TRUE(controller->transform().IsChildOf(npc->transform()));
    EXPECT_EQ(npc->currentNpcController->CurrentControlledNpc.get(), npc);

    pools->ReturnToPool(&npc->gameObject());
    EXPECT_EQ(npc->currentControllerType, NPCControllerType::None);
    EXPECT_FALSE(pools->IsInUse(controller));

    // The quiet kind it has now, at the next hand-out; a kind without a link is
    // logged and leaves the NPC without a controller.
    for (auto [quiet, expected] : {std::pair{NPCControllerType::Pedestrian, NPCControllerType::Pedestrian},
                                   std::pair{NPCControllerType::Smart, NPCControllerType::None}}) {
        npc->QuietControllerType = quiet;
        engine::Log::ClearCapture();
        ASSERT_EQ(Take({5, 0, 5}), npc);
        EXPECT_EQ(npc->currentControllerType, expected);
        EXPECT_EQ(engine::Log::CountContaining("not assigned!", engine::LogLevel::Error),
                  expected == NPCControllerType::None ? 1 : 0);
        pools->ReturnToPool(&npc->gameObject());
    }
}

TEST_F(BaseNPCTest, AnNpcOutsideTheActiveSectorsGoesBackToItsPool) {
    const Vec3 outside{-400, 0, -400};  // the grid's far corner, far from the camera at the origin
    ASSERT_FALSE(grid->IsInActiveSector(outside));
    BaseNPC* lost = Take(outside);
    BaseNPC* near = Take({5, 0, 5});
    StepSeconds(0.9);
    EXPECT_TRUE(pools->IsInUse(&lost->gameObject())) << "no check in the first second";
    StepSeconds(1.2);
    EXPECT_FALSE(pools->IsInUse(&lost->gameObject()));
    EXPECT_EQ(lost->currentControllerType, NPCControllerType::None);

    StepSeconds(3.0);
    EXPECT_TRUE(pools->IsInUse(&near->gameObject())) << "inside, it stays";
    near->transform().SetPosition(outside);  // walks out: the next check takes it
    StepSeconds(1.1);
    EXPECT_FALSE(pools->IsInUse(&near->gameObject()));

    // An NPC that never came from a pool stays where it is.
    GameObject* placed = GameObject::Create("Placed");
    placed->transform().SetPosition(outside);
    placed->AddComponent<BaseNPC>();
    StepSeconds(3.0);
    EXPECT_TRUE(placed->activeSelf());
}

}  // namespace
