// Armed NPCs in the "Game" scene, headless: a gang member turned on the hero
// by a hit aims the pistol from its kit and shoots him through its
// animator's shooting state, a thug with a bat closes in and swings it at
// him, and both kits go back to their pool with the NPCs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "content/templates/npcs/SmartNpcs.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/time/Time.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/HumanoidNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/SmartHumanoidWeaponController.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Enemy::HumanoidNPC;
using Game::Enemy::SmartHumanoidController;
using Game::Weapons::SmartHumanoidWeaponController;

// Drives pooled armed NPCs against the scene's hero at 60 steps a second and checks the damage he
// takes. SetUp subscribes to the hero's damage event, and its listener fills the shared list of
// hits, each with time, damage and owner. A test takes an NPC from the pool near the hero and
// provokes it with a hit, then steps the scene until enough of the recorded hits carry that NPC's
// status as owner. Sending the NPC back comes last, since the weapon and kit pointers a test holds
// belong to an NPC in use.
class GameArmedNpcsTest : public test::GameCityTest {
protected:
    void SetUp() override {
        frameDelta = 1.0 / 60.0;
        GameCityTest::SetUp();
        hero = Game::Character::PlayerManager::Instance().Player.get();
        ASSERT_NE(hero, nullptr);
        // Deep health: a knock-out would end the fight (the death sequence sends
        // the NPCs round the hero back to their pools).
        hero->Health.Setup(100000.f, 100000.f);
        // Set before the first steps: the camera sits 25 m above and 20 m behind the hero, and a
        // zero culling mask leaves it no layer to draw.
        engine::Camera* camera = engine::Camera::main();
        camera->transform().SetPosition(hero->transform().position() + Vec3{0, 25, -20});
        camera->cullingMask = 0;
        StepSeconds(1.0);
        // Subscribed only after the settling second, so damage taken during it never enters the
        // list.
        hero->DamageEvent.Listen([this](float damage, Game::Character::HitEntity* owner) {
            hits.push_back({engine::Time::time(), damage, owner});
        });
    }
    // A walkable point `distance` m from the hero with a clear straight walk to him.
    bool PointAway(float distance, Vec3& out) const {
        // The hero may stand slightly off the mesh, so the rays below end at the nearest mesh
        // point within 3 m of him.
        engine::NavMeshHit self;
        if (!engine::NavMesh::SamplePosition(hero->transform().position(), 3.f, engine::kAllAreas, self)) return false;
        for (int i = 0; i < 36; ++i) {
            // Tries 36 bearings 10 degrees apart, in radians: i = 9 gives about 1.571, which puts
            // the candidate straight along +x. The sample may snap it by up to 2 m, so a request
            // for 10 m yields roughly 8 to 12 m.
            const float a = float(i) * 10.f * 0.0174533f;
            engine::NavMeshHit hit, block;
            if (!engine::NavMesh::SamplePosition(self.position + Vec3{std::sin(a), 0.f, std::cos(a)} * distance, 2.f,
                                                 engine::kAllAreas, hit))
                continue;
            // A true result means a mesh edge cuts the straight walk, so the bearing is dropped.
            // The output is written only on success.
            if (engine::NavMesh::Raycast(hit.position, self.position, engine::kAllAreas, block)) continue;
            out = hit.position;
            return true;
        }
        return false;
    }
    // Null when no bearing is walkable, the pool hands out nothing or the object has no
    // HumanoidNPC, so callers assert the result before use.
    HumanoidNPC* TurnedOnTheHero(const char* kind, float distance) {
        Vec3 at;
        if (!PointAway(distance, at)) return nullptr;
        engine::GameObject* g =
            Game::GlobalComponent::PoolManager::Instance().GetFromPool(kind, at, engine::Quat::identity());
        HumanoidNPC* npc = g ? g->GetComponent<HumanoidNPC>() : nullptr;
        if (!npc) return nullptr;
        StepSeconds(0.3);
        // Naming the hero as the hit's owner is what turns the NPC on him; the damage is only 1.
        npc->StatusNpc->OnHit(Game::Character::DamageType::MeleeHit, hero, 1.f, at, Vec3::forward(), 0.f);
        return npc;
    }
    // The cast gives null while the NPC runs some other controller, so this is useful only once
    // the smart one has taken over.
    static SmartHumanoidWeaponController* Hand(HumanoidNPC* npc) {
        auto* smart = dynamic_cast<SmartHumanoidController*>(npc->CurrentController());
        return smart ? smart->WeaponController.get() : nullptr;
    }
    struct Hit {
        double time;
        float damage;
        Game::Character::HitEntity* owner;
    };
    std::vector<Hit> HitsBy(HumanoidNPC* npc) const {
        std::vector<Hit> by;
        // Filters by the owner's status object, which keeps damage from other sources out of the
        // counts. Order of arrival is kept, and the pacing and swing checks rely on it.
        for (const Hit& h : hits)
            if (h.owner == npc->StatusNpc.get()) by.push_back(h);
        return by;
    }
    // The kit goes back to its pool with the NPC.
    void SendBack(HumanoidNPC* npc) {
        SmartHumanoidWeaponController* hand = Hand(npc);
        ASSERT_NE(hand, nullptr);
        // Fetched before the return to the pool, because the checks afterwards still need the kit
        // while the hand has by then let go of its weapons.
        Game::Enemy::WeaponForSmartHumanoidNPC* kit = hand->currentInitedWeapons.get();
        ASSERT_NE(kit, nullptr);
        auto& pools = Game::GlobalComponent::PoolManager::Instance();
        ASSERT_TRUE(pools.IsInUse(&kit->gameObject()));
        ASSERT_TRUE(pools.ReturnToPool(&npc->gameObject()));
        EXPECT_FALSE(pools.IsInUse(&kit->gameObject()));
        // The weapon mount must hang under the kit again, or the next NPC to draw this kit would
        // get it without its mount.
        EXPECT_EQ(kit->RightHandWeaponPlaceholder->parent(), &kit->transform());
        EXPECT_TRUE(hand->Weapons.empty());
    }
    Game::Character::Player* hero = nullptr;
    std::vector<Hit> hits;
};

TEST_F(GameArmedNpcsTest, AGangsterShootsTheHeroAtThePistolsPaceWithTheFlashAndNoKick) {
    auto* shots = Game::Weapons::WeaponManager::Instance();
    ASSERT_NE(shots, nullptr);
    Game::Weapons::GunSFX* flash = shots->GunShotSfx.get();
    ASSERT_NE(flash, nullptr);
    // The emit count runs on across shots, so only the difference from this value belongs to the
    // test.
    const int flashesBefore = flash->emitCount;
    HumanoidNPC* gang = TurnedOnTheHero(content::kGangMember, 10.f);
    ASSERT_NE(gang, nullptr);
    SmartHumanoidWeaponController* hand = Hand(gang);
    ASSERT_NE(hand, nullptr);
    auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(hand->CurrentWeapon());
    ASSERT_NE(gun, nullptr) << "the gang kit's pistol is drawn first";
    EXPECT_TRUE(gun->transform().IsChildOf(*gang->SpecificNpcLinks.RightHand)) << "held in the right hand";

    bool shotState = false;
    // At most 480 steps, which is 8 s. Stopping at four hits leaves one to spare over the three
    // asserted below.
    for (int i = 0; i < 60 * 8 && HitsBy(gang).size() < 4; ++i) {
        Step();
        // Latched, because the animator may have left the state again by the time the loop ends.
        shotState = shotState || gang->NPCAnimator->GetCurrentAnimatorStateInfo(0).IsName("Shoot");
    }
    EXPECT_TRUE(shotState);
    const std::vector<Hit> got = HitsBy(gang);
    std::printf("the gang member hit the hero %zu times, %d muzzle flashes\n", got.size(), flash->emitCount - flashesBefore);
    ASSERT_GE(got.size(), 3u) << "the hero at " << hero->transform().position().x;
    const float d = hero->Defence.GetValue(Game::Character::DamageType::Bullet);
    // The gun cancels part of the hero's defence, never more than all of it: defence 0.3 against
    // 0.1 leaves 0.2, so 80% of the damage lands, while 0.1 against 0.3 clamps to 0 and gives full
    // damage, not 120%.
    const float protection = std::max(0.f, d - gun->DefenceIgnorence);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].damage, gun->Damage * (1.f - protection), 1e-3f) << i;
        if (i > 0) {
            // Only a lower bound, as a missed shot widens the gap between hits; the small slack
            // absorbs rounding.
            EXPECT_GE(got[i].time - got[i - 1].time, gun->AttackDelay - 1e-4) << i;
        }
    }
    // At least as many, since a shot that misses may flash without adding a hit.
    EXPECT_GE(flash->emitCount - flashesBefore, int(got.size())) << "a muzzle flash per shot";
    auto* effects = engine::Instance<EffectManager>::Find();
    auto* kick = effects ? effects->GetComponent<FireKick>() : nullptr;
    // Also holds when the scene has no effect manager or no kick on it.
    EXPECT_TRUE(!kick || !kick->Playing) << "an NPC's shot kicks no camera";
    SendBack(gang);
}

TEST_F(GameArmedNpcsTest, AThugClosesInAndEachSwingOfItsBatHitsTheHeroOnce) {
    HumanoidNPC* thug = TurnedOnTheHero(content::kThugWithBat, 8.f);
    ASSERT_NE(thug, nullptr);
    SmartHumanoidWeaponController* hand = Hand(thug);
    ASSERT_NE(hand, nullptr);
    auto* bat = dynamic_cast<Game::Weapons::MeleeWeapon*>(hand->CurrentWeapon());
    ASSERT_NE(bat, nullptr);
    std::vector<double> swings;
    // Uses the same clock as the recorded hits, so both lists can be matched by time.
    bat->PerformAttackEvent.Listen([&](Game::Weapons::Weapon*) { swings.push_back(engine::Time::time()); });
    // Up to 10 s, as the thug must first walk about 8 m into reach.
    for (int i = 0; i < 60 * 10 && HitsBy(thug).size() < 3; ++i) Step();
    StepSeconds(1.0);  // the last swing's trigger closes
    const std::vector<Hit> got = HitsBy(thug);
    std::printf("the thug swung %zu times and hit the hero %zu times\n", swings.size(), got.size());
    ASSERT_GE(got.size(), 2u) << swings.size() << " swings";
    // Each hit falls in its own swing: from its start to the swing's length.
    size_t s = 0;
    std::vector<int> perSwing(swings.size(), 0);
    // Both lists run in time order, so the index only moves forward. With swings at 1.0 and 2.5, a
    // hit at 1.4 counts for swing 0 and one at 2.7 for swing 1.
    for (const Hit& h : got) {
        while (s + 1 < swings.size() && swings[s + 1] <= h.time) ++s;
        // Stops before the indexing below if hits came without any recorded swing.
        ASSERT_LT(s, swings.size());
        ++perSwing[s];
    }
    // Zero is allowed too: a swing may miss.
    for (size_t i = 0; i < perSwing.size(); ++i) EXPECT_LE(perSwing[i], 1) << "swing " << i;
    SendBack(thug);
}

}  // namespace
