// Power-skill areas among the arena's enemies on real physics: who a grab
// catches, the lift and the slam with its hit, the area blows, the release
// of caught enemies when a skill ends early, and contact hits on the dead.
#include "tests/game/combat/enemy/arena/ArenaFixture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/LineRenderer.h"
#include "game/camera/PlayerCamera.h"
#include "game/combat/skills/CombatSkill.h"
#include "game/combat/skills/ParabolicLineRenderer.h"
#include "game/foundation/scene/TimedBehaviours.h"
#include "game/combat/skills/Powers.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/UIGame.h"
#include "tests/support/GroundedBody.h"

using arenatest::BreakableObject;
using arenatest::CombatScript;
using arenatest::EnemyManager;
using arenatest::EnemyScript;
using arenatest::GameObject;
using arenatest::Vec3;
using Game::Combat::AttackType;
using Game::Combat::CombatSkill;
using Game::Combat::Powers;

namespace {

// Places enemies at known distances and drives skills at two levels: CombatSkill areas directly,
// and the hero's own skill calls that start, use and end them. An area gathers its enemies,
// disables them while held and gives them back on a slam, a release or the skill's end. The tests
// follow this through the integers recorded on the enemies' animators, where ChokeState goes 1 for
// caught, 2 for lifted and 0 for free. LastInt reads the latest such call and gives -1 if there
// was none. Stored charges and the time scale are shared with the engine, so the tests check how a
// skill leaves them.
int LastInt(const engine::Animator& a, const std::string& name) {
    int value = -1;
    for (const auto& r : a.records())
        if (r.call == "SetInteger" && r.name == name) value = int(r.value);
    return value;
}

// The arena enemy's parameters and the grab's "ChokeState".
std::shared_ptr<const engine::AnimatorController> ChokeFlags() {
    // Parsed on first use and then shared by the enemies, since the controller is constant.
    static auto c = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"Hit","type":"trigger"},{"name":"KnockDown","type":"trigger"},)"
        R"({"name":"Death","type":"trigger"},{"name":"DeathHigh","type":"trigger"},{"name":"AirPunch","type":"trigger"},)"
        R"({"name":"InputMagnitude","type":"float"},{"name":"StrafeDirection","type":"float"},)"
        R"({"name":"Strafe","type":"bool"},{"name":"ChokeState","type":"int"}],)"
        R"("layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
        "skill test");
    return c;
}

// Adds to the arena what skills need: a grounded body for the hero, enemies with grab effects, and
// ready-made areas.
class PowerSkillTest : public arenatest::ArenaTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, because the body is attached to the hero and its
        // animator.
        ArenaTest::SetUp();
        body = &test::AddGroundedBody(hero->gameObject(), HeroAnim());
    }
    // Not owned here. Tests use it to take the hero off the ground, where OnSkill is refused.
    Game::Character::CharacterController::AnimationController* body = nullptr;
    // The shadow starts visible and the choke effect hidden, the reverse of their state in a grab,
    // so both have to change when the enemy is caught and the choke effect has to change back when
    // it is freed.
    EnemyScript* Shadowed(Vec3 at, int32_t health = 3) {
        EnemyScript* e = Enemy(at, health);
        e->animator->SetController(ChokeFlags());
        e->shadowEffect = engine::Ref<GameObject>(GameObject::Create("Shadow", &e->transform()));
        e->chockParticle = engine::Ref<GameObject>(GameObject::Create("Choke", &e->transform()));
        e->chockParticle->SetActive(false);
        return e;
    }
    CombatSkill* Area(AttackType kind, bool activate = true) {
        GameObject* g = GameObject::Create("Area");
        // Activation is what makes a Grab area gather, so the kind and flags must be set before
        // it. For that kind the enemy list is already filled when this function returns.
        g->SetActive(false);
        auto* skill = g->AddComponent<CombatSkill>();
        skill->attackType = kind;
        skill->Activate = activate;
        skill->CanCameraShake = false;
        skill->Vibrate = false;
        g->SetActive(true);
        return skill;
    }
    // Exactly one entry is required, so an enemy gathered twice fails as well. A double entry
    // could mean a double hit.
    bool Caught(const CombatSkill& s, const EnemyScript* e) const {
        return std::count_if(s.enemies.begin(), s.enemies.end(), [e](const auto& r) { return r.get() == e; }) == 1;
    }
    // Around an area at the origin, near1 and near2 stand in reach at 2 m and 3 m, and far is out
    // of reach at 8 m. The dead enemy and the crate are as close as near1, so what keeps them out
    // must be their state or type, not their distance.
    void Arena() {
        near1 = Shadowed({2.f, 0.f, 0.f});
        near2 = Shadowed({0.f, 0.f, 3.f});
        dead = Shadowed({-2.f, 0.f, 0.f});
        crate = Crate({0.f, 0.5f, -2.f});
        far = Shadowed({8.f, 0.f, 0.f});
        Step(2);
        // The health is set directly instead of by a hit, so no death trigger is recorded and
        // later tests can expect an empty trigger list.
        dead->currentHealth = 0.f;
    }
    EnemyScript *near1 = nullptr, *near2 = nullptr, *dead = nullptr, *far = nullptr;
    BreakableObject* crate = nullptr;
};

TEST_F(PowerSkillTest, AGrabCatchesTheLivingInsideLiftsAndSlamsThem) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    // Set after the area has gathered, which works because the multiplier is read when the slam
    // hits: 3 - 2 leaves 1.
    grab->attackMultiplier = 2;
    // Two entries leave no room for the dead enemy, the crate or the far one. The check is fatal
    // because the rest of the test needs exactly these two.
    ASSERT_EQ(grab->enemies.size(), 2u);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_TRUE(Caught(*grab, e));
        EXPECT_FALSE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 1);
        EXPECT_FALSE(e->shadowEffect->activeSelf());
        EXPECT_TRUE(e->chockParticle->activeSelf());
    }
    EXPECT_TRUE(far->shadowEffect->activeSelf());
    const float y0 = near1->transform().position().y;

    grab->PullEnemiesUp(2.f);
    StepSeconds(0.6);
    // An exact comparison, as the lift must end on its goal and not merely near it. 0.6 s is
    // enough for it to finish.
    EXPECT_FLOAT_EQ(near1->transform().position().y, y0 + 2.f);
    EXPECT_EQ(LastInt(*near1->animator.get(), "ChokeState"), 2);

    // The argument is the landing height above where the enemy first stood, not the distance to
    // fall: from y0 + 2 it comes down to y0 + 0.5.
    grab->SmashEnemies(0.5f);
    // The list empties when the slam is done, so it serves as the end signal. Reading health or
    // ChokeState earlier would catch the enemies in the air.
    ASSERT_TRUE(StepWhile([&] { return !grab->enemies.empty(); }, 1.0));
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_NEAR(e->transform().position().y, y0 + 0.5f, 0.01f);
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 0);
        EXPECT_FALSE(e->chockParticle->activeSelf());
        EXPECT_FLOAT_EQ(e->currentHealth, 1.f);  // hit once, by 2
    }
    EXPECT_FLOAT_EQ(far->currentHealth, 3.f);
}

TEST_F(PowerSkillTest, ASlamWhileRisingStopsTheLiftAndLandsOnTheStartHeight) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    const float y0 = near1->transform().position().y;
    grab->PullEnemiesUp(2.f);
    StepSeconds(0.2);
    // Makes sure the enemy is already above the landing height, so that the slam really has to
    // bring it down.
    EXPECT_GT(near1->transform().position().y, y0 + 0.5f);
    grab->SmashEnemies(0.5f);
    ASSERT_TRUE(StepWhile([&] { return !grab->enemies.empty(); }, 1.0));
    // Measured from the height before the lift. A slam that took the height at the interruption as
    // its start would land too high.
    EXPECT_NEAR(near1->transform().position().y, y0 + 0.5f, 0.01f);
    EXPECT_EQ(LastInt(*near1->animator.get(), "ChokeState"), 0);
    EXPECT_FLOAT_EQ(near1->currentHealth, 2.f);
}

TEST_F(PowerSkillTest, AClapKnocksDownEveryLivingEnemyInReach) {
    Arena();
    // With health 5 a hit of 3 leaves 2, so the enemies survive and play KnockDown. With the usual
    // 3 the same hit would kill them.
    near1->currentHealth = near2->currentHealth = 5.f;
    CombatSkill* clap = Area(AttackType::VenomSmasher);  // gathers only when it claps
    EXPECT_TRUE(clap->enemies.empty());
    clap->HulkClapSmash(3);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_EQ(arenatest::ArenaTest::LastTrigger(*e->animator.get()), "KnockDown");
        EXPECT_FLOAT_EQ(e->currentHealth, 2.f);
        // Unlike a grab, a clap does not leave its enemies disabled.
        EXPECT_TRUE(e->enabled());
    }
    EXPECT_FLOAT_EQ(far->currentHealth, 3.f);
    EXPECT_FLOAT_EQ(dead->currentHealth, 0.f);
}

TEST_F(PowerSkillTest, ReleasingAnInterruptedGrabFreesEveryCaughtEnemy) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    grab->PullEnemiesUp(2.f);
    StepSeconds(0.2);
    grab->Release();
    // Time runs on after the release so that a lift still in progress would show itself by setting
    // ChokeState again.
    StepSeconds(0.5);
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 0);
        EXPECT_FALSE(e->chockParticle->activeSelf());
    }
}

TEST_F(PowerSkillTest, ContactHitsSkipTheDead) {
    Arena();
    // With Activate off the area does not gather and reacts to contacts instead. The callbacks are
    // called by hand, so no real collision is needed.
    CombatSkill* touch = Area(AttackType::Smash, false);
    touch->OnParticleCollision(dead->gameObject());
    touch->OnTriggerEnter(*dead->GetComponent<engine::CharacterController>());
    EXPECT_FLOAT_EQ(dead->currentHealth, 0.f);
    EXPECT_TRUE(arenatest::ArenaTest::Triggers(*dead->animator.get()).empty());
    touch->OnParticleCollision(near1->gameObject());
    // The living enemy loses 1 through the same callback, which shows that the dead one was
    // skipped and that the contact itself works.
    EXPECT_FLOAT_EQ(near1->currentHealth, 2.f);
    // An area that gathers ignores touches.
    CombatSkill* area = Area(AttackType::Smash);
    area->OnTriggerEnter(*near2->GetComponent<engine::CharacterController>());
    EXPECT_FLOAT_EQ(near2->currentHealth, 3.f);
}

TEST_F(PowerSkillTest, EachPressSpendsAStoredChargeOrAsksForAnAd) {
    engine::StoredSettings& store = engine::StoredSettings::Current();
    struct Press {
        Powers power;
        int stored;  // charges stored after the press
        bool played;
    };
    // A skill never used before counts as having one charge. GrabNeck plays once, going from 1 to
    // 0, and is then refused with the count left at 0. ClapWaves and JumpStompX go on playing
    // without charges, so their count falls below zero: 0, -1, -2.
    const std::vector<Press> presses = {
        {Powers::GrabNeck, 0, true},    {Powers::GrabNeck, 0, false},   {Powers::ClapWaves, 0, true},
        {Powers::ClapWaves, -1, true},  {Powers::ClapWaves, -2, true},  {Powers::JumpStompX, 0, true},
        {Powers::JumpStompX, -1, true},
    };
    for (const Press& p : presses) {
        ::Data_Darnwick::currentAdId = 0;
        const int used = hero->skillsUsed;
        hero->powers = int32_t(p.power);
        hero->OnSkill();
        // Keys count from zero while powers count from one, so ClapWaves, which is 10, is stored
        // under skill_9.
        const std::string key = "skill_" + std::to_string(int(p.power) - 1);
        EXPECT_EQ(store.GetInt(key, 1), p.stored) << key;
        EXPECT_EQ(hero->skillsUsed - used, p.played ? 1 : 0) << key;
        // A refused press leaves 31 as the ad id. A played one must leave the 0 written at the top
        // of the loop.
        EXPECT_EQ(::Data_Darnwick::currentAdId, p.played ? 0 : 31) << key;
        if (p.played) {
            EXPECT_TRUE(HeroAnim().GetBool("PowerSkill"));
        }
        // Also called after a refused press, where it must do no harm. After a played one it is
        // needed, since a press during a running skill is ignored and the next row would fail.
        hero->SkillEnd();
        EXPECT_FALSE(HeroAnim().GetBool("PowerSkill"));
    }
    // A press while a skill plays does nothing; nor does one off the ground.
    hero->powers = int32_t(Powers::ClapWaves);
    hero->OnSkill();
    // Taken after the first press, so the two that follow must not add to it.
    const int used = hero->skillsUsed;
    hero->OnSkill();
    // The skill is ended before the hero leaves the ground, so that being airborne is the one
    // reason left for the next refusal.
    hero->SkillEnd();
    body->AnimOnGround = false;
    hero->OnSkill();
    body->AnimOnGround = true;
    EXPECT_EQ(hero->skillsUsed, used);
    // The table left -2 and one more press was accepted, which makes -3. A lower number would mean
    // that a refused press had still spent a charge.
    EXPECT_EQ(store.GetInt("skill_9", 1), -3);
    // The values just outside the valid powers at either end. One error is expected for each.
    for (int32_t outside : {0, 16}) {
        hero->powers = outside;
        hero->OnSkill();
    }
    EXPECT_EQ(engine::Log::CountContaining("is not a skill", engine::LogLevel::Error), 2);
}

TEST_F(PowerSkillTest, TheSkillButtonSetsThePowerAndTheHudShowsTheCharges) {
    auto* hud = GameObject::Create("Hud")->AddComponent<Game::UI::UIGame>();
    // One counter and one ad marker per skill, at index power - 1. The markers start hidden so
    // that a shown one must have been switched on.
    for (int i = 0; i < 15; ++i) {
        hud->skillCounterText.emplace_back(HudText(("Counter" + std::to_string(i)).c_str()));
        hud->skillAd.emplace_back(GameObject::Create("Ad" + std::to_string(i)));
        hud->skillAd.back()->SetActive(false);
    }
    // One call both stores the power on the hero and plays the skill.
    pm->OnSkill(int(Powers::GrabNeck));
    EXPECT_EQ(hero->powers, int32_t(Powers::GrabNeck));
    EXPECT_EQ(hero->skillsUsed, 1);
    // GrabNeck uses slot 7. Its single charge is spent by the press, so the counter reads 0 and
    // the ad marker appears, while slot 9 belongs to another skill and stays as it was.
    EXPECT_EQ(hud->skillCounterText[7]->text, "0");
    EXPECT_TRUE(hud->skillAd[7]->activeSelf());
    EXPECT_FALSE(hud->skillAd[9]->activeSelf());
}

TEST_F(PowerSkillTest, EndingASkillFreesTheCaughtAndHidesTheArea) {
    Arena();
    CombatSkill* grab = Area(AttackType::Grab);
    // This reference is how the hero's PullEnemies and SkillEnd reach the area. Area does not set
    // it.
    hero->currentcombatSkill = engine::Ref<CombatSkill>(grab);
    GameObject* prop = GameObject::Create("Prop");
    // The second slot is left empty on purpose: ending a skill has to pass over unset props.
    hero->SkillProps = {engine::Ref<GameObject>(prop), {}};
    hero->powers = int32_t(Powers::GrabNeck);
    hero->OnSkill();
    hero->PullEnemies(2.f);
    StepSeconds(0.2);
    hero->SetEnabled(false);  // the delayed end still comes
    hero->SkillEndAfterTime(0.5f);
    // The delay is 0.5 s, so at 0.3 s the end must not have come yet and at 0.6 s it must have
    // come exactly once.
    StepSeconds(0.3);
    EXPECT_EQ(hero->skillEndCalls, 0);
    StepSeconds(0.3);
    EXPECT_EQ(hero->skillEndCalls, 1);
    EXPECT_FALSE(grab->gameObject().activeSelf());
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_FALSE(HeroAnim().GetBool("PowerSkill"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    // The lift was still under way when the skill ended, so the end has to stop it as well as free
    // the enemies.
    for (EnemyScript* e : {near1, near2}) {
        EXPECT_TRUE(e->enabled());
        EXPECT_EQ(LastInt(*e->animator.get(), "ChokeState"), 0);
        EXPECT_FALSE(e->chockParticle->activeSelf());
    }
}

}  // namespace

namespace {

TEST_F(PowerSkillTest, EndingASkillPutsTheCameraRopeTongueAndAttachmentBack) {
    GameObject* rig = GameObject::Create("CameraRig");
    // Kept inactive until the states and the camera are in place, so the camera script wakes with
    // a complete set.
    rig->SetActive(false);
    auto* cam = rig->AddComponent<PlayerCamera>();
    cam->cameraStates.resize(size_t(kCameraTransitionCount));
    // The states are indexed by transition, so each entry is labelled with its own index.
    for (int i = 0; i < kCameraTransitionCount; ++i) cam->cameraStates[size_t(i)].transition = CameraTransition(i);
    GameObject* view = GameObject::Create("View", &rig->transform());
    cam->camera = engine::Ref<engine::Camera>(view->AddComponent<engine::Camera>());
    rig->SetActive(true);
    Step();
    // The view is turned away from identity so that the reset after the skill can be seen.
    view->transform().SetLocalRotation(engine::Quat::Euler(10.f, 20.f, 0.f));
    hero->SwitchToRotatingCamera();
    EXPECT_EQ(cam->cameraTransition, CameraTransition::Rotating);
    hero->OriginalFov(40);
    // Despite its name, SetFov changes the distance: the 9 arrives there while the field of view
    // keeps the 40 set just before.
    hero->SetFov(9);
    EXPECT_FLOAT_EQ(cam->cameraStates[6].fov, 40.f);
    EXPECT_FLOAT_EQ(cam->cameraStates[6].distance, 9.f);

    auto* hip = GameObject::Create("Hip", &hero->transform())->AddComponent<engine::Animator>();
    hip->SetController(arenatest::Controller({}, {}, {"Sit", "Open"}));
    body->HipAttachmentAnimator = engine::Ref<engine::Animator>(hip);
    // Index 1 turns on Sit and leaves Open off. The skill's end must swap the two.
    hero->SetHipAttachmentAnimation(1);
    EXPECT_TRUE(hip->GetBool("Sit"));
    EXPECT_FALSE(hip->GetBool("Open"));

    GameObject* tongue = GameObject::Create("Tongue");
    auto* line = tongue->AddComponent<engine::LineRenderer>();
    // Points away from zero, so that clearing them makes a difference.
    line->SetPositions({{1.f, 2.f, 3.f}, {4.f, 5.f, 6.f}});
    hero->toungue = engine::Ref<engine::LineRenderer>(line);
    hero->toungueTarget = engine::Ref<engine::Transform>(&tongue->transform());
    hero->skilllLineTarget = engine::Ref<engine::Transform>(&tongue->transform());
    auto* sound = hero->gameObject().AddComponent<engine::AudioSource>();
    hero->SkillAudioSource = engine::Ref<engine::AudioSource>(sound);

    hero->powers = int32_t(Powers::ClapWaves);
    // Starts a real skill, so that SkillEnd has a PowerSkill flag to clear.
    hero->OnSkill();
    engine::TimeScaleRequest pause = engine::TimeScale::Pause();  // a panel opened meanwhile
    hero->SkillEnd();
    // No frame runs between SkillEnd and these checks, so the resets have to happen inside the
    // call itself and not over the following frames.
    EXPECT_EQ(cam->cameraTransition, CameraTransition::Ground);
    EXPECT_EQ(view->transform().localRotation(), engine::Quat::identity());
    EXPECT_FLOAT_EQ(cam->smoothY, 0.25f);
    EXPECT_FLOAT_EQ(cam->currentState()->fov, 60.f);
    EXPECT_FLOAT_EQ(cam->currentState()->distance, 5.f);
    EXPECT_FALSE(HeroAnim().GetBool("PowerSkill"));
    EXPECT_EQ(HeroAnim().GetInteger("IndexSkill"), 0);
    EXPECT_EQ(hero->skilllLineTarget.get(), nullptr);
    EXPECT_EQ(hero->toungueTarget.get(), nullptr);
    for (const engine::Vec3& p : line->positions()) EXPECT_EQ(p, engine::Vec3::zero());
    EXPECT_FALSE(hip->GetBool("Sit"));
    EXPECT_TRUE(hip->GetBool("Open"));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f) << "the pause outranks the skill's end";
    pause.Release();
    // Once the pause is gone the scale is 1, so the skill left no slowdown of its own beneath it.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(PowerSkillTest, TheRopeGrabPullsTheNearestEnemyInAndTheEndFreesIt) {
    Arena();
    // LookEnemy searches this group, so it has to be set before the call.
    hero->enemyManager = engine::Ref<EnemyManager>(group);
    GameObject* anchor = GameObject::Create("Anchor", &hero->transform());
    anchor->transform().SetLocalPosition({0.f, 1.f, 0.5f});
    // The rope's anchor is expected in slot 3. The three before it stay empty.
    hero->SkillProps = {{}, {}, {}, engine::Ref<GameObject>(anchor)};
    near1->chainParticle = engine::Ref<GameObject>(GameObject::Create("Chain", &near1->transform()));
    near1->chainParticle->SetActive(false);
    hero->LookEnemy();
    // near1 at 2 m is the nearest living enemy. The dead one is just as close and must be passed
    // over.
    ASSERT_EQ(hero->lockedTarget.get(), near1);
    hero->GrabEnemy();
    EXPECT_FALSE(near1->enabled());
    // Grabbed is read from the recorded calls, with 1 for held and 0 once freed.
    EXPECT_EQ(LastInt(*near1->animator.get(), "Grabbed"), 1);
    EXPECT_NE(hero->skilllLineTarget.get(), nullptr);
    StepSeconds(0.25);  // the turn to the target
    hero->PullEnemyCloser();
    EXPECT_TRUE(near1->chainParticle->activeSelf());
    StepSeconds(0.2);
    // Measured to the anchor, which sits 1 m up and half a metre ahead of the hero, not to the
    // hero's own position.
    EXPECT_NEAR(Vec3::Distance(near1->transform().position(), anchor->transform().position()), 0.95f, 0.05f);
    EXPECT_EQ(hero->skilllLineTarget.get(), nullptr) << "the pull's end lets the rope go";
    hero->SkillEnd();
    EXPECT_TRUE(near1->enabled());
    EXPECT_EQ(LastInt(*near1->animator.get(), "Grabbed"), 0);
    EXPECT_FALSE(near1->chainParticle->activeSelf());

    // Beyond 30 m nobody is locked.
    for (EnemyScript* e : {near1, near2}) e->transform().SetPosition({40.f, 0.f, 0.f});
    // far now stands 1 m beyond the limit and the other two at 40. The dead enemy is still close
    // by, so this also shows that it does not count.
    far->transform().SetPosition({0.f, 0.f, 31.f});
    hero->LookEnemy();
    // The lock on near1 from before must be cleared. A search that finds nobody may not leave the
    // old target in place.
    EXPECT_EQ(hero->lockedTarget.get(), nullptr);
}

TEST_F(PowerSkillTest, TheTongueCatchesTheLockedEnemyAndPullsItIn) {
    Arena();
    hero->enemyManager = engine::Ref<EnemyManager>(group);
    GameObject* mouth = GameObject::Create("TongueAnchor", &hero->transform());
    mouth->transform().SetLocalPosition({0.f, 1.6f, 0.2f});
    GameObject* tongue = GameObject::Create("Tongue");
    tongue->SetActive(false);
    auto* line = tongue->AddComponent<engine::LineRenderer>();
    auto* arc = tongue->AddComponent<Game::Combat::ParabolicLineRenderer>();
    arc->lineRenderer = engine::Ref<engine::LineRenderer>(line);
    arc->startPoint = engine::Ref<engine::Transform>(&mouth->transform());
    hero->toungue = engine::Ref<engine::LineRenderer>(line);
    // The tongue's anchor belongs in slot 11, so the list needs twelve entries.
    hero->SkillProps.assign(12, {});
    hero->SkillProps[11] = engine::Ref<GameObject>(mouth);

    hero->TongueGrab();  // nobody locked yet: the tongue stays empty
    EXPECT_FALSE(tongue->activeSelf());
    EXPECT_EQ(hero->toungueTarget.get(), nullptr);
    hero->LookEnemy();
    ASSERT_EQ(hero->lockedTarget.get(), near1);
    hero->TongueGrab();
    EXPECT_TRUE(tongue->activeSelf());
    EXPECT_FALSE(near1->enabled());
    EXPECT_EQ(LastInt(*near1->animator.get(), "Grabbed"), 1);
    ASSERT_NE(hero->toungueTarget.get(), nullptr);
    // The drawn arc must end on the same transform the hero tracks, or the tongue would point away
    // from the enemy being pulled.
    EXPECT_EQ(arc->endPoint.get(), hero->toungueTarget.get());
    EXPECT_EQ(arc->enemyScript.get(), near1);
    StepSeconds(0.25);
    hero->TongueGrabEnd();
    // Grabbed moves from 1 to 2 as the pull begins, before the enemy has moved.
    EXPECT_EQ(LastInt(*near1->animator.get(), "Grabbed"), 2);
    StepSeconds(0.4);
    EXPECT_NEAR(Vec3::Distance(near1->transform().position(), mouth->transform().position()), 0.95f, 0.05f);
    hero->SkillEnd();
    EXPECT_TRUE(near1->enabled());
    EXPECT_EQ(LastInt(*near1->animator.get(), "Grabbed"), 0);
    EXPECT_EQ(hero->toungueTarget.get(), nullptr);
}

TEST_F(PowerSkillTest, TheThrownRockFliesLeftAndItsMarkFollowsTheHero) {
    // The first round keeps the thrower alive and takes the rock back. The second destroys the
    // thrower in flight to see what becomes of the detached rock.
    for (bool heroStays : {true, false}) {
        CombatScript* thrower = heroStays ? hero : MakeHero("Thrower");
        GameObject* holder = GameObject::Create("Holder", &thrower->transform());
        GameObject* rock = GameObject::Create("Rock", &holder->transform());
        rock->SetActive(false);
        auto* rockBody = rock->AddComponent<engine::Rigidbody>();
        // At rest the rock is kinematic and hangs on its holder. Gravity is off too, so the
        // velocity measured after the throw comes from the throw alone.
        rockBody->SetIsKinematic(true);
        rockBody->SetUseGravity(false);
        rock->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
        auto* skill = rock->AddComponent<CombatSkill>();
        skill->attackType = AttackType::HulkThrow;
        rock->SetActive(true);
        // Slot 9 is the holder the rock returns to, slot 10 the rock itself.
        thrower->SkillProps.assign(11, {});
        thrower->SkillProps[9] = engine::Ref<GameObject>(holder);
        thrower->SkillProps[10] = engine::Ref<GameObject>(rock);
        // Becomes null when the rock is destroyed. The plain pointer would dangle then, so after
        // the wait it is used just in the round where the rock survives.
        const engine::Ref<GameObject> rockRef(rock);
        thrower->HulkThrow();
        // With Activate off the flying rock hits by contact instead of gathering. It is also
        // unparented, so that it no longer moves with the hero.
        EXPECT_FALSE(skill->Activate);
        EXPECT_EQ(rock->transform().parent(), nullptr);
        Step(2);
        const Vec3 v = rockBody->velocity();
        // The throw is an impulse of 35 to the rock's left, so the speed is 35 divided by its
        // mass.
        EXPECT_NEAR(Vec3::Dot(v, -rock->transform().right()), 35.f / rockBody->mass(), 1.f);
        if (!heroStays) engine::Object::Destroy(&thrower->gameObject());
        StepSeconds(3.1);
        // After 3.1 s the rock is still there if its thrower is, and gone if the thrower was
        // destroyed. Without that clean-up a detached rock would stay behind, as it is no longer
        // the thrower's child.
        EXPECT_EQ(rockRef.get() != nullptr, heroStays);
        if (heroStays) {
            // The component that watches for a lost thrower must have removed itself by now, or it
            // would stay on a rock that is thrown again.
            EXPECT_EQ(rock->GetComponent<Game::GlobalComponent::DestroyAfterRemoveParent>(), nullptr);
            // Undoes the throw so that the rock can be used again: back on its holder, kinematic,
            // and with Activate on.
            thrower->RockRepoistion();
            EXPECT_TRUE(skill->Activate);
            EXPECT_TRUE(rockBody->isKinematic());
            EXPECT_EQ(rock->transform().parent(), &holder->transform());
        }
    }
}

}  // namespace
