// A small melee arena on a flat floor for the melee tests: a hero with its
// CombatScript (a recording animator, a probe, an impulse source, limbs), the
// player manager with the HUD's hit counter and two damage popups, and a
// group whose enemies stand on real character controllers. Random draws are
// seeded; the frame step is fixed.
#pragma once

#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/CameraImpulse.h"
#include "engine/time/Time.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/arena/BreakableObject.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/AttackTrailController.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"
#include "tests/support/Headless.h"

namespace arenatest {

using engine::GameObject;
using engine::Vec3;
using Game::Combat::CombatScript;
using Game::Enemy::BreakableObject;
using Game::Enemy::EnemyManager;
using Game::Enemy::EnemyScript;

// Builds the controller's JSON from three lists of parameter names, writing triggers first, then
// floats, then bools. The names are pasted in without escaping, so they must hold no quotes or
// backslashes. The single Idle state has no transitions: the tests look at which parameters were
// set, not at animation states.
inline std::shared_ptr<const engine::AnimatorController> Controller(const std::vector<std::string>& triggers,
                                                                     const std::vector<std::string>& floats,
                                                                     const std::vector<std::string>& bools) {
    std::string params;
    auto add = [&](const std::string& name, const char* type) {
        // The comma goes in front of each entry but the first, so empty lists leave neither a
        // stray comma nor a gap.
        if (!params.empty()) params += ",";
        params += R"({"name":")" + name + R"(","type":")" + type + R"("})";
    };
    for (const auto& t : triggers) add(t, "trigger");
    for (const auto& f : floats) add(f, "float");
    for (const auto& b : bools) add(b, "bool");
    return engine::AnimatorController::Parse(
        R"({"parameters":[)" + params + R"(],"layers":[{"name":"Base Layer","states":[{"name":"Idle"}]}]})",
        "arena test");
}

// Built on first use and then shared by every hero in the test program. Sharing works because the
// controller is const; what a hero records is kept on its own Animator.
inline std::shared_ptr<const engine::AnimatorController> HeroFlags() {
    static auto c = Controller({"AirPunch", "AirKick3", "DualPunch", "ZombieSlap", "GroundPunch", "Dodge", "Hit"}, {},
                               {"PowerSkill"});
    return c;
}

// Shared in the same way as the hero's controller. Enemies also have two floats and a bool for
// their movement.
inline std::shared_ptr<const engine::AnimatorController> EnemyFlags() {
    static auto c = Controller({"Hit", "KnockDown", "Death", "DeathHigh", "AirPunch"}, {"InputMagnitude", "StrafeDirection"},
                               {"Strafe"});
    return c;
}

// SetUp leaves a hero at work and an empty group. A test adds enemies and crates, steps once
// before it touches them, and often disables the group so that its scheduler cannot send enemies
// in the middle of a check.
class ArenaTest : public test::HeadlessTest {
public:
    void SetUp() override {
        // One Step is 1/60 s, so 180 steps are 3 s. A test may choose another step later, as the
        // scheduler test does.
        frameDelta = 1.0 / 60.0;
        HeadlessTest::SetUp();
        // Seeded again for each test, so its draws do not depend on which tests ran before it.
        engine::Random::InitState(11);
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 m thick and centred half a metre down, which puts its top at y = 0. At 400
        // m wide it reaches 200 m each way, well past the enemies placed 45 m out.
        floor->transform().SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({400.f, 1.f, 400.f});

        GameObject* pmObject = GameObject::Create("PlayerManager");
        pm = pmObject->AddComponent<Game::Character::PlayerManager>();
        pm->damageCounterText = engine::Ref<engine::Text>(HudText("HitCounter"));
        pm->damageText1 = engine::Ref<engine::Text>(HudText("Popup1"));
        pm->damageText2 = engine::Ref<engine::Text>(HudText("Popup2"));
        // The popup objects are taken from the text components, so the texts must be set first; an
        // object and its text then always belong together.
        pm->damageObject1 = engine::Ref<GameObject>(&pm->damageText1.get()->gameObject());
        pm->damageObject2 = engine::Ref<GameObject>(&pm->damageText2.get()->gameObject());

        hero = MakeHero("Hero");
        // The player manager has to name the current hero. The hero swap test puts another one in
        // this reference.
        pm->combatScript = engine::Ref<CombatScript>(hero);
        // Enemies and crates become children of this object unless a test gives an enemy another
        // parent.
        group = GameObject::Create("Ring")->AddComponent<EnemyManager>();
    }

    // Starts hidden, as a popup is before the first hit.
    engine::Text* HudText(const char* name) {
        GameObject* g = GameObject::Create(name);
        auto* t = g->AddComponent<engine::Text>();
        g->SetActive(false);
        return t;
    }

    // The CombatScript goes on last, when the animator, the probe, the impulse source and the
    // limbs are already on the hero or below it. It is also what the function returns.
    CombatScript* MakeHero(const char* name) {
        GameObject* h = GameObject::Create(name);
        auto* anim = h->AddComponent<engine::Animator>();
        anim->SetController(HeroFlags());
        // Without recording, Triggers and LastTrigger would have nothing to read.
        anim->SetRecording(true);
        auto* entity = h->AddComponent<Game::Character::HitEntity>();
        // Enough health for many punches: one at multiplier 2 costs 100 of the 1000.
        entity->Health.Setup(1000.f, 1000.f);
        GameObject* probe = GameObject::Create("Probe", &h->transform());
        probe->AddComponent<Game::Combat::EnemyDetection>();
        GameObject* impulse = GameObject::Create("Impulse", &h->transform());
        impulse->AddComponent<engine::CameraImpulseSource>();
        auto* limbs = h->AddComponent<Game::Combat::AttackTrailController>();
        limbs->rightHand = engine::Ref<engine::Transform>(&GameObject::Create("RightHand", &h->transform())->transform());
        return h->AddComponent<CombatScript>();
    }

    // An enemy standing at `at` in the group (or under `parent`).
    EnemyScript* Enemy(Vec3 at, int32_t health = 3, engine::Transform* parent = nullptr) {
        // The counter is raised before it is used, so the first name is Enemy1.
        GameObject* e = GameObject::Create("Enemy" + std::to_string(++made_), parent ? parent : &group->transform());
        // Kept inactive while the components and the health are filled in, and switched on only
        // when the enemy is complete.
        e->SetActive(false);
        e->transform().SetPosition(at);
        auto* cc = e->AddComponent<engine::CharacterController>();
        cc->SetRadius(0.3f);
        cc->SetHeight(1.8f);
        // A capsule 1.8 m high centred at 0.9 m has its lower end at the object's origin, so `at`
        // is where the feet stand.
        cc->SetCenter({0.f, 0.9f, 0.f});
        auto* anim = e->AddComponent<engine::Animator>();
        anim->SetController(EnemyFlags());
        anim->SetRecording(true);
        auto* script = e->AddComponent<EnemyScript>();
        script->health = health;
        // Health is the full amount and currentHealth what is left. Both are set, so a hit of 1
        // from 3 shows as 33 percent.
        script->currentHealth = static_cast<float>(health);
        e->SetActive(true);
        return script;
    }

    // A crate of `health` with its own (disabled) target handle and two pieces.
    BreakableObject* Crate(Vec3 at, int32_t health = 100) {
        GameObject* c = GameObject::Create("Crate", &group->transform());
        c->SetActive(false);
        c->transform().SetPosition(at);
        c->AddComponent<engine::BoxCollider>();
        auto* handle = c->AddComponent<EnemyScript>();
        // The EnemyScript is there only so that the hero can lock on to the crate and the group
        // can list it. Disabled, it does not act as an enemy.
        handle->SetEnabled(false);
        auto* crate = c->AddComponent<BreakableObject>();
        crate->health = health;
        for (int i = 0; i < 2; ++i) {
            GameObject* piece = GameObject::Create("Piece" + std::to_string(i), &c->transform());
            // The pieces stay hidden until the crate bursts, so an active piece is proof of the
            // burst.
            piece->SetActive(false);
            crate->brokenPieces.emplace_back(piece);
        }
        c->SetActive(true);
        return crate;
    }

    // Keeps only the SetTrigger calls, in the order they were made; floats and bools are left out.
    static std::vector<std::string> Triggers(const engine::Animator& a) {
        std::vector<std::string> out;
        for (const auto& r : a.records())
            if (r.call == "SetTrigger") out.push_back(r.name);
        return out;
    }
    // An empty string when no trigger was set, so a comparison with a trigger name simply fails
    // and needs no separate check.
    static std::string LastTrigger(const engine::Animator& a) {
        auto t = Triggers(a);
        return t.empty() ? std::string() : t.back();
    }
    engine::Animator& HeroAnim() const { return *hero->animator.get(); }

    // Steps while `busy` holds, for at most `seconds` of game time; true when it stopped holding.
    bool StepWhile(const std::function<bool()>& busy, double seconds) {
        // The limit is in game time, so it does not depend on how fast the machine runs. `busy` is
        // asked before each step: if it is already false, no frame passes at all.
        const double end = engine::Time::timeAsDouble() + seconds;
        while (busy() && engine::Time::timeAsDouble() < end) Step();
        return !busy();
    }

    Game::Character::PlayerManager* pm = nullptr;
    CombatScript* hero = nullptr;
    EnemyManager* group = nullptr;

private:
    // Counts the enemies of one test; the fixture is made anew for each test, so the names start
    // at 1 again.
    int made_ = 0;
};

}  // namespace arenatest
