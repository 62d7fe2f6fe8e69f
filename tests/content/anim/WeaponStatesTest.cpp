// The weapon states of the shipped animators against the weapon templates:
// every swing a melee template lists has its swing state in the NPCs' and
// the hero's controllers, carrying its assistant and playing a clip as long
// as the swing; the shooting states carry theirs and play at "ShootSpeed";
// nothing in them fails to resolve.
#include <gtest/gtest.h>

#include <string>

#include "content/anim/AnimationContent.h"
#include "content/anim/HeroClips.h"
#include "content/anim/WeaponClips.h"
#include "content/templates/npcs/NpcKits.h"
#include "content/templates/npcs/Pedestrians.h"
#include "content/templates/npcs/SmartNpcs.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "tests/support/Headless.h"

namespace {

using engine::AnimatorController;

class WeaponStatesTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        content::RegisterArmedNpcs();  // the NPC assistants and the kits
        content::RegisterAnimationContent();
    }
    // Looks only in the first layer and gives null when there are no layers or the name is not
    // found, so callers assert before reading. The result points into the controller's own state
    // list and is valid only while that controller lives.
    static const engine::AnimatorState* State(const AnimatorController& c, const std::string& name) {
        if (c.layers.empty()) return nullptr;
        const int i = c.layers.front().FindState(name);
        return i < 0 ? nullptr : &c.layers.front().states[size_t(i)];
    }
    // Turns a swing's enum value into the animator's state name through a linear search of
    // kWeaponSwings; the first row with that value wins.
    static std::string SwingName(Game::Character::MeleeAttackState s) {
        for (const content::WeaponSwingClip& w : content::kWeaponSwings)
            if (w.value == int32_t(s)) return std::string("Swing.") + w.state;
        // A value missing from the table still yields a name, one that carries its number, so the
        // failed state lookup in the test says which swing was not listed.
        return "Swing.<unlisted " + std::to_string(int(s)) + ">";
    }
};

TEST_F(WeaponStatesTest, EveryTemplateSwingHasItsStateAndClipInBothAnimators) {
    // Cleared before the controllers load, so that the count at the end of the test covers the
    // loading and the instantiated templates but nothing logged during SetUp.
    engine::Log::ClearCapture();
    std::shared_ptr<const AnimatorController> npc = AnimatorController::Load(content::kNpcAnimator);
    std::shared_ptr<const AnimatorController> hero = content::HeroController();
    ASSERT_TRUE(npc && hero);
    // What differs between the two animators, so one loop can check both. The controller pointer
    // is borrowed from the shared pointers above, which stay alive to the end of the test.
    struct Animator {
        const AnimatorController* controller;
        const char* meleeAssistant;
        const char* shootState;
        const char* shootAssistant;
    };
    const Animator animators[] = {{npc.get(), "NPCMeleeHitAssistant", "Shoot", "NPCShootingAssistant"},
                                  {hero.get(), "MeleeHitAssistant", "WeaponShoot", "ShootingAssistant"}};
    for (const char* name : {content::kFistsTemplate, content::kBatTemplate, content::kKnifeTemplate,
                             content::kAxeTemplate, content::kBladesTemplate}) {
        engine::GameObject* g = engine::Instantiate(name);
        // A template that fails to instantiate becomes a null weapon, so one assertion covers both
        // a missing object and a missing component.
        auto* weapon = g ? g->GetComponent<Game::Weapons::MeleeWeapon>() : nullptr;
        ASSERT_NE(weapon, nullptr) << name;
        // An empty list would let the loop below pass without checking a single swing.
        ASSERT_FALSE(weapon->MeleeAnimations.empty()) << name;
        for (const Game::Weapons::MeleeAnim& swing : weapon->MeleeAnimations) {
            const std::string state = SwingName(swing.AnimationState);
            EXPECT_NE(swing.DamageTrigger.get(), nullptr) << name << " " << state;
            for (const Animator& a : animators) {
                const engine::AnimatorState* s = State(*a.controller, state);
                ASSERT_NE(s, nullptr) << name << " " << state << " in " << a.meleeAssistant;
                // Exactly one behaviour is required, which makes the check of front() a check of
                // the whole list and keeps front() off an empty one.
                ASSERT_EQ(s->behaviours.size(), 1u) << state;
                EXPECT_EQ(s->behaviours.front(), a.meleeAssistant) << state;
                ASSERT_FALSE(s->children.empty());
                // The state's first child names the clip. Its length has to match the swing's own
                // AnimationLength in both animators, so changing a swing's timing means changing
                // the NPC clip and the hero clip with it.
                auto clip = engine::AnimationClips::Find(s->children.front().clip);
                ASSERT_TRUE(clip) << s->children.front().clip;
                EXPECT_FLOAT_EQ(clip->length, swing.AnimationLength) << name << " " << state;
            }
        }
    }
    for (const Animator& a : animators) {
        const engine::AnimatorState* s = State(*a.controller, a.shootState);
        ASSERT_NE(s, nullptr) << a.shootState;
        EXPECT_EQ(s->speedParameter, "ShootSpeed");
        ASSERT_EQ(s->behaviours.size(), 1u);
        EXPECT_EQ(s->behaviours.front(), a.shootAssistant);
    }
    // Looks back over everything since ClearCapture: one warning containing "unknown" fails the
    // test, even if each state checked above was found.
    EXPECT_EQ(engine::Log::CountContaining("unknown", engine::LogLevel::Warning), 0);
}

TEST_F(WeaponStatesTest, EveryKitHoldsItsWeaponsUnderTheRightHandPlaceholder) {
    for (const char* kit : {content::kFistsKit, content::kGangKit, content::kPoliceKit, content::kMilitaryKit,
                            content::kThugBatKit, content::kThugBladesKit}) {
        engine::GameObject* g = engine::Instantiate(kit);
        auto* k = g ? g->GetComponent<Game::Enemy::WeaponForSmartHumanoidNPC>() : nullptr;
        ASSERT_NE(k, nullptr) << kit;
        // The right-hand placeholder is dereferenced in the loop below, so its absence has to end
        // the test here; the left one is only required to exist.
        ASSERT_TRUE(k->RightHandWeaponPlaceholder && k->LeftHandWeaponPlaceholder) << kit;
        const auto weapons = g->GetComponentsInChildren<Game::Weapons::Weapon>(true);
        // Needed because the loop below would accept a kit without weapons.
        EXPECT_FALSE(weapons.empty()) << kit;
        for (const Game::Weapons::Weapon* w : weapons)
            EXPECT_TRUE(w->transform().IsChildOf(*k->RightHandWeaponPlaceholder)) << kit << " " << w->Name;
    }
}

}  // namespace
