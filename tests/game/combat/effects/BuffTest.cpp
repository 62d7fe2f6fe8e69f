// Buffs and combo effects: the experience and health bursts' payouts, stacks
// and stop times, the finisher's block, a weapon-dependent controller's
// filter, and a buff's visual effect following it.
#include "tests/game/combat/effects/ComboFixture.h"

#include <vector>

#include "game/character/info/LevelManager.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/effects/BaseBuff.h"
#include "game/combat/effects/BaseFX.h"
#include "game/combat/effects/ComboEffects.h"
#include "game/combat/effects/SpecialWeaponComboController.h"

using Game::Combat::BaseBuff;
using Game::Combat::BaseGameObjectsVFX;
using Game::Combat::ComboInfo;
using Game::Combat::ComboManager;
using Game::Combat::EnrageCombo;
using Game::Combat::ExperienceBurstCombo;
using Game::Combat::HPRegenCombo;
using Game::Combat::SpecialWeaponComboController;

namespace {

// Tests start the effects directly through StartEffect with a hand-made ComboInfo, or through real
// kills where the controller matters. A frame is stepped after the objects are built and before an
// effect is first started.
class BuffTest : public test::ComboFixture {
protected:
    ComboInfo Info(int multiplier, Game::Character::HitEntity* victim = nullptr) {
        ComboInfo info;
        info.WeaponNameInList = WeaponNameList::Glock;
        info.ComboMultiplier = multiplier;
        // Without a victim the reference is empty, which is the case the experience burst has to
        // survive.
        info.LastVictim = engine::Ref<Game::Character::HitEntity>(victim);
        return info;
    }
};

// The payout is 5% of the victim's experience per combo step, with the whole of it as the cap. For
// a victim worth 100, x1 pays 5, x4 pays 20, and x30 would be 150 but pays 100.
TEST_F(BuffTest, TheExperienceBurstPaysAShareOfTheVictimCapped) {
    engine::GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    engine::GameObject::Create("Levels")->AddComponent<LevelManager>();
    auto* burst = engine::GameObject::Create("Burst")->AddComponent<ExperienceBurstCombo>();
    auto* victim = engine::GameObject::Create("Victim")->AddComponent<Game::Character::HitEntity>();
    victim->ExperienceForAKill = 100.f;
    Step();
    struct Case {
        int multiplier;
        int32_t paid;
    };
    for (const Case c : {Case{30, 100}, Case{4, 20}, Case{1, 5}}) {
        // Experience adds up from case to case, so each payout is measured as a difference.
        const int32_t before = PlayerInfoManager::Experience();
        burst->StartEffect(Info(c.multiplier, victim));
        EXPECT_EQ(PlayerInfoManager::Experience() - before, c.paid) << "x" << c.multiplier;
    }
    const int32_t before = PlayerInfoManager::Experience();
    burst->StartEffect(Info(5));  // no victim: nothing
    EXPECT_EQ(PlayerInfoManager::Experience(), before);
    EXPECT_FALSE(burst->IsActive());
}

// The share is 5% of the maximum per combo step: x4 of 200 adds 40, from 100 to 140. At x30 the
// cap of one half applies and adds 100, giving 240, so the sum is not held to Max.
TEST_F(BuffTest, TheHealthBurstAddsAShareOfTheMaximum) {
    auto* hero = engine::GameObject::Create("Hero");
    auto* player = hero->AddComponent<Game::Character::Player>();
    auto* manager = engine::GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
    manager->Player = engine::Ref<Game::Character::Player>(player);
    auto* burst = engine::GameObject::Create("Burst")->AddComponent<HPRegenCombo>();
    Step();
    // Health is set after the step, so that start-up code run in that frame cannot replace these
    // values.
    player->Health.Max = 200.f;
    player->Health.Current = 100.f;
    burst->StartEffect(Info(4));
    EXPECT_FLOAT_EQ(player->Health.Current, 140.f);
    burst->StartEffect(Info(30));  // at most half the maximum
    EXPECT_FLOAT_EQ(player->Health.Current, 240.f);
}

// Walks one buff through three modes. By default a new start resets the stop time to 5 s from now,
// with StackableDuration each further start adds 5 s, and with a duration of 0 the buff has no end
// of its own.
TEST_F(BuffTest, StacksAndStopTimes) {
    auto* buff = engine::GameObject::Create("Buff")->AddComponent<BaseBuff>();
    Step();
    buff->StartEffect();
    buff->StartEffect();
    EXPECT_EQ(buff->currStacks, 1);
    EXPECT_NEAR(buff->timeToStop, engine::Time::time() + 5.f, 1e-4);
    StepSeconds(1.0);
    buff->StartEffect();  // restarts: now + 5
    EXPECT_NEAR(buff->timeToStop, engine::Time::time() + 5.f, 1e-4);

    // Stopping first gives the stackable part a fresh stop time instead of one carried over from
    // the starts above.
    buff->StopEffect();
    buff->StackableDuration = true;
    buff->StartEffect();
    const float first = buff->timeToStop;
    buff->StartEffect();
    buff->StartEffect();
    EXPECT_NEAR(buff->timeToStop, first + 10.f, 1e-4);
    // Three stackable starts make 5 + 5 + 5 = 15 s, so 15.2 s is just past the end.
    StepSeconds(15.2);
    EXPECT_FALSE(buff->IsActive());
    EXPECT_EQ(buff->currStacks, 0);

    buff->StackableDuration = false;
    buff->EffectDuration = 0.f;  // stays on until stopped
    buff->StartEffect();
    StepSeconds(10.0);
    EXPECT_TRUE(buff->IsActive());
}

TEST_F(BuffTest, MultiplierAsStacksAndTheVisualEffectFollowTheBuff) {
    auto* fx = engine::GameObject::Create("Fx")->AddComponent<BaseGameObjectsVFX>();
    auto* effect = engine::GameObject::Create("Enrage")->AddComponent<EnrageCombo>();
    // The visual is linked before the first step, because by the end of that step it has taken
    // over the buff's duration of 2 s.
    effect->VFX = engine::Ref<Game::Combat::BaseFX>(fx);
    effect->MultAsStackCount = true;
    effect->EffectDuration = 2.f;
    effect->MaxStacks = 3;
    Step();
    EXPECT_FLOAT_EQ(fx->EffectDuration, 2.f);
    effect->StartEffect(Info(7));
    EXPECT_EQ(effect->currStacks, 7);  // above MaxStacks, as the multiplier says
    EXPECT_TRUE(fx->IsActive());
    StepSeconds(2.1);
    EXPECT_FALSE(effect->IsActive());
    EXPECT_FALSE(fx->IsActive());
}

// Kills drive the controller through a whole round: the filter by weapon, the lower effect at x2,
// the finisher at x5 that ends it, the block while the finisher lasts, and the release afterwards.
TEST_F(BuffTest, AFinisherStopsEverythingAndBlocksTheCombo) {
    auto* pistol = MakeWeapon(WeaponNameList::Glock, "Pistol");
    // The controller goes on the weapon's own object, which is where it gets its weapon from; a
    // controller on an object without one stays off.
    auto* controller = pistol->gameObject().AddComponent<SpecialWeaponComboController>();
    auto* lower = engine::GameObject::Create("Lower")->AddComponent<EnrageCombo>();
    auto* finisher = engine::GameObject::Create("Finisher")->AddComponent<EnrageCombo>();
    finisher->IsFinisher = true;
    controller->comboEffectTriggers = {
        {2, {engine::Ref<ComboManager::BaseComboEffect>(lower)}},
        {5, {engine::Ref<ComboManager::BaseComboEffect>(finisher)}},
    };
    // The fifth letter of this name is a Cyrillic С, so the name typed with a Latin C does not
    // match.
    combos->AutoСalculateMaxTime = false;
    Step();
    // Another weapon's combo is ignored by a weapon-dependent controller.
    Kill(WeaponNameList::Bat);
    // Two kills reach x2, the threshold of the lower effect, so it would start here if the filter
    // let the Bat through.
    Kill(WeaponNameList::Bat);
    EXPECT_FALSE(lower->IsActive());
    EXPECT_FALSE(MeterShown());
    // Lets the Bat run lapse before the Glock kills begin.
    StepSeconds(3.5);
    // The kills reach x1 to x4, half a second apart and so within the window. The lower effect
    // comes on at x2, and the next threshold is not reached until the kill after the loop.
    for (int i = 0; i < 4; ++i) {
        Kill(WeaponNameList::Glock);
        StepSeconds(0.5);
    }
    EXPECT_TRUE(lower->IsActive());
    Kill(WeaponNameList::Glock);  // x5: the finisher
    EXPECT_FALSE(lower->IsActive());
    EXPECT_TRUE(finisher->IsActive());
    EXPECT_FALSE(controller->comboAllowed);
    StepSeconds(1.0);
    Kill(WeaponNameList::Glock);  // blocked
    EXPECT_FALSE(lower->IsActive());
    EXPECT_FALSE(MeterShown());
    // Now 5.2 s have passed since the finisher started. It has run out, and with it the block.
    StepSeconds(4.2);
    EXPECT_TRUE(controller->comboAllowed);
    EXPECT_FALSE(finisher->IsActive());
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 0);
    EXPECT_FALSE(MeterShown());
}

// The kill would show the meter for a controller that has a matching weapon, so a hidden meter
// shows that this one took no part.
TEST_F(BuffTest, AControllerWithNoWeaponStaysOff) {
    auto* controller = engine::GameObject::Create("Loose")->AddComponent<SpecialWeaponComboController>();
    Step();
    EXPECT_FALSE(controller->comboAllowed);
    Kill(WeaponNameList::Glock);
    EXPECT_FALSE(MeterShown());
}

}  // namespace
