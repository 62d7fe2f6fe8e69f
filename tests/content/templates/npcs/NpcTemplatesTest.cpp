// The NPC templates: every voice table speaks with real clips, and each
// rider rides its prop with the limbs on the prop's goals where it has
// them, and leaves a lying copy behind when taken back.
#include <gtest/gtest.h>

#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/npcs/Riders.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/TalkingObject.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Combat::TalkingObject;
using Game::Enemy::HumanoidBehaiviour;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::PedestrianHumanoidController;

namespace {

class NpcTemplatesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The pool manager needs an object in the scene, so it is made after the base set-up and
        // before the riders are registered; both tests take their riders from it.
        pools = GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
        content::RegisterRiders();
    }
    Game::GlobalComponent::PoolManager* pools = nullptr;
};

TEST_F(NpcTemplatesTest, EveryVoiceTableSpeaksWithRealClips) {
    for (const char* name : {content::kRiderTemplates[0], content::kRiderTemplates[3]}) {
        SCOPED_TRACE(name);
        // The name doubles as the pool's key, and the object comes back through the same manager
        // at the end of the pass.
        GameObject* g = pools->GetFromPool(name, Vec3::zero(), Quat::identity());
        ASSERT_NE(g, nullptr);
        TalkingObject* voice = g->GetComponent<HumanoidNPC>()->NPCPhrases.get();
        ASSERT_NE(voice, nullptr);
        ASSERT_NE(voice->audioSource.get(), nullptr);
        EXPECT_EQ(voice->audioSource->spatialBlend, 1.f);
        ASSERT_EQ(voice->Phrases.size(), 4u);
        for (const TalkingObject::Phrase& p : voice->Phrases) {
            // Two clips or more for a phrase leave a choice between calls. The phrase's type is
            // printed as a number to tell which table entry failed.
            EXPECT_GE(p.Clips.size(), 2u) << int(p.Type);
            for (const auto& clip : p.Clips) {
                ASSERT_TRUE(clip) << int(p.Type);
                EXPECT_GT(clip->length(), 0.1f);
                EXPECT_LT(clip->length(), 1.5f) << "a phrase is a short call";
            }
        }
        pools->ReturnToPool(g);
    }
}

TEST_F(NpcTemplatesTest, EachRiderRidesItsPropAndLeavesALyingCopy) {
    for (int i = 0; i < 4; ++i) {
        // The behaviour and template arrays run in parallel: index i names a template and the ride
        // expected from it.
        const HumanoidBehaiviour ride = content::kRiderBehaviours[i];
        SCOPED_TRACE(content::kRiderTemplates[i]);
        // Riders are placed at x = 0, 5, 10 and 15, which keeps each one clear of the copies that
        // earlier passes left lying.
        GameObject* g = pools->GetFromPool(content::kRiderTemplates[i], {float(i) * 5.f, 0.f, 0.f}, Quat::identity());
        ASSERT_NE(g, nullptr);
        auto* npc = g->GetComponent<HumanoidNPC>();
        // The cast gives null when the current controller is of another kind, so the next check
        // tells whether the pedestrian controller is the one in charge.
        auto* rider = dynamic_cast<PedestrianHumanoidController*>(npc->CurrentController());
        ASSERT_NE(rider, nullptr) << "handed out on its quiet controller";
        EXPECT_EQ(rider->behaiviour, ride);
        EXPECT_GT(rider->speed, 1.5f) << "rides faster than the walk";
        GameObject* prop = rider->behvObject.get();
        ASSERT_NE(prop, nullptr);
        EXPECT_TRUE(prop->activeInHierarchy()) << "the ride shows while riding";
        // Two of the behaviours have goals for the limbs. The flag is compared both ways, so a
        // ride without goals must also have it off.
        const bool holds = ride == HumanoidBehaiviour::Gyro || ride == HumanoidBehaiviour::SmallBicycle;
        EXPECT_EQ(rider->isIK, holds);
        if (holds) {
            ASSERT_TRUE(rider->leftHand && rider->rightHand && rider->leftFoot && rider->rightFoot);
            EXPECT_TRUE(rider->leftHand->IsChildOf(prop->transform()));
        }
        // Read before the rider goes back, since the lying copy has to appear where the prop was
        // at that moment.
        const Vec3 at = prop->transform().position();
        pools->ReturnToPool(g);
        ASSERT_FALSE(PedestrianHumanoidController::LyingProps().empty());
        // The list keeps growing over the four passes; its last entry is the copy left by the
        // rider just returned.
        GameObject* lying = PedestrianHumanoidController::LyingProps().back().get();
        ASSERT_NE(lying, nullptr);
        // The copy is a pool item of its own and stays handed out after its rider has gone back.
        EXPECT_TRUE(pools->IsInUse(lying));
        // More than two transforms show that the copy brought the prop's parts along and is not a
        // bare object.
        EXPECT_EQ(lying->GetComponentsInChildren<engine::Transform>().size() > 2, true);
        EXPECT_LT((lying->transform().position() - at).magnitude(), 1e-3f);
        EXPECT_NE(lying->GetComponent<Rigidbody>(), nullptr) << "a prop that can be knocked about";
    }
}

}  // namespace
