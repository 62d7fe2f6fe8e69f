/*
 * Runs one arena enemy as a set of timed routines that write isMoving, moveDirection and a few
 * flags, while Update reads them each frame and does the walking. Strafe repeats while isWaiting
 * holds; SetAttack lowers that flag and advances, MoveEnemy triggers the punch once the hero is
 * near, and SetRetreat backs off and returns to strafing. Hits, counters and locks arrive through
 * the subscriptions made in Bind. A real hit, a lock, a retreat and death first call
 * StopEnemyCoroutines and only then set the new state.
 */
#include "game/combat/enemy/arena/EnemyScript.h"

#include <string>

#include "engine/anim/tweens/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/melee/EnemyDetection.h"
#include "game/missions/LevelObjective.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Enemy {

using engine::Vec3;
using Game::Combat::CombatScript;

namespace {

constexpr float kHitPushBack = 0.5f;   // m
constexpr float kHitPushDelay = 0.1f;  // s
constexpr float kHitPushTime = 0.3f;   // s
constexpr float kLungeTime = 0.5f;     // s
constexpr int32_t kPopupFull = 100;    // the popup of a killing hit

// Drops the height, so that directions and distances are measured on the ground plane.
engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.f, v.z}; }

}  // namespace

// These handlers are reached by their string: Die, for one, passes "HideAfterDeath" to Invoke. A
// renamed method can keep its string, but a changed string must be changed wherever it is used.
void EnemyScript::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("HitEvent", &EnemyScript::HitEvent);
    t.Add("EnemyStatic", &EnemyScript::EnemyStatic);
    t.Add("DisableRootMotion", &EnemyScript::DisableRootMotion);
    t.Add("HideAfterDeath", &EnemyScript::HideAfterDeath);
    t.Add("StopMoving", &EnemyScript::StopMoving);
    t.Add("Attack", &EnemyScript::Attack);
}

// ---- life ----

void EnemyScript::OnEnable() {
    // The lookups fill only references that are still empty, so those assigned beforehand are
    // kept.
    if (!enemyManager.get()) enemyManager = engine::Ref<EnemyManager>(GetComponentInParent<EnemyManager>());
    if (!animator.get()) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!characterController.get())
        characterController = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
    // The PlayerManager's current combat script comes first; the search is the fallback when there
    // is no manager or it holds none.
    if (!playerCombat.get()) {
        Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
        CombatScript* current = pm ? pm->combatScript.get() : nullptr;
        playerCombat = engine::Ref<CombatScript>(current ? current : engine::FindObjectOfType<CombatScript>());
    }
    if (CombatScript* combat = playerCombat.get()) {
        if (!enemyDetection.get())
            enemyDetection = engine::Ref<Game::Combat::EnemyDetection>(
                combat->GetComponentInChildren<Game::Combat::EnemyDetection>());
        Bind(*combat);
    }
    // OnDisable stops the strafe loop, so every enabling has to start a new one.
    MovementCoroutine = StartRoutine(Strafe());
    if (EnemyManager* group = enemyManager.get()) group->SETAI();
    if (engine::Slider* bar = HealthBar.get()) bar->SetValueWithoutNotify(health ? currentHealth / health : 0.f);
    // Taken anew at each enabling; Update holds the enemy at this height from then on.
    startPos = transform().position();
    screenMarker = engine::Ref<engine::ScreenMarker>(GetComponentInChildren<engine::ScreenMarker>(true));
}

void EnemyScript::Start() { currentHealth = static_cast<float>(health); }

void EnemyScript::OnDisable() {
    Unbind();
    StopEnemyCoroutines();
    EnemyManager* group = enemyManager.get();
    // When the group itself is inactive there is nobody left to schedule, so SETAI is called only
    // while it is active.
    if (group && group->gameObject().activeInHierarchy()) group->SETAI();
}

// Each enemy hears the events of the whole fight, and the handlers compare the argument with this.
// The subscriptions are kept as members so that Unbind can drop them one by one.
void EnemyScript::Bind(CombatScript& combat) {
    hitSub_ = combat.OnHit.Subscribe(this, [this](EnemyScript* t) { OnPlayerHit(t); });
    counterSub_ = combat.OnCounterAttack.Subscribe(this, [this](EnemyScript* t) { OnPlayerCounter(t); });
    trajectorySub_ = combat.OnTrajectory.Subscribe(this, [this](EnemyScript* t) { OnPlayerTrajectory(t); });
    if (EnemyManager* group = enemyManager.get()) combat.enemyManager = engine::Ref<EnemyManager>(group);
}

void EnemyScript::Unbind() {
    hitSub_.Reset();
    counterSub_.Reset();
    trajectorySub_.Reset();
}

void EnemyScript::Update() {
    engine::Transform& t = transform();
    Vec3 pos = t.position();
    // Pins the height, so that neither a tween nor the controller can lift or sink the enemy for
    // longer than a frame.
    if (pos.y != startPos.y) t.SetPosition({pos.x, startPos.y, pos.z});

    engine::Slider* bar = HealthBar.get();
    engine::Transform* holder = bar ? bar->transform().parent() : nullptr;
    PlayerCamera* pc = PlayerCamera::Instance();
    engine::Camera* cam = pc ? pc->camera.get() : nullptr;
    if (!cam) cam = engine::Camera::main();
    // The bar looks along the camera's forward direction, not at the camera itself, so it stays
    // parallel to the view wherever the enemy stands on screen.
    if (holder && cam) holder->LookAt(holder->position() + cam->transform().forward());

    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    CombatScript* current = pm ? pm->combatScript.get() : nullptr;
    // The hero's combat script can change during play. The old subscriptions and routines go
    // first, or this enemy would go on reacting to the previous hero.
    if (current && current != playerCombat.get()) {
        if (playerCombat.get()) {
            Unbind();
            StopEnemyCoroutines();
        }
        playerCombat = engine::Ref<CombatScript>(current);
        if (!enemyDetection.get())
            enemyDetection = engine::Ref<Game::Combat::EnemyDetection>(
                current->GetComponentInChildren<Game::Combat::EnemyDetection>());
        Bind(*current);
        MovementCoroutine = StartRoutine(Strafe());
    }

    if (CombatScript* combat = playerCombat.get()) {
        const Vec3 hero = combat->transform().position();
        const Vec3 look{hero.x, t.position().y, hero.z};
        // Standing exactly on the hero leaves no direction to look in, so the facing is kept for
        // that frame.
        if (Flat(look - t.position()).sqrMagnitude() > 0.f) t.LookAt(look);
    }
    MoveEnemy(moveDirection);
}

// ---- movement ----

void EnemyScript::MoveEnemy(Vec3 direction) {
    // The comparison is exact: moveDirection has to hold one of these unit constants. Any other
    // value gets the strafe speed and enters none of the motion branches below.
    const bool forward = direction == Vec3::forward();
    const bool back = direction == Vec3::back();
    const bool side = direction == Vec3::right() || direction == Vec3::left();
    moveSpeed = forward ? kForwardSpeed : back ? kBackSpeed : kStrafeSpeed;
    const float dt = engine::Time::deltaTime();
    engine::CharacterController* controller = characterController.get();
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) {
        const bool moving = controller && controller->velocity().sqrMagnitude() > 0.f;
        // Forward gives 1 / (5 / 5) = 1, back gives -1 / (5 / 2) = -0.4, and strafing gives 0
        // because its z is 0. A controller that did not really move also gives 0, so the legs do
        // not run on the spot.
        a->SetFloat("InputMagnitude", direction.z * (moving ? 1.f : 0.f) / (kForwardSpeed / moveSpeed),
                    kAnimatorDamp, dt);
        a->SetBool("Strafe", side);
        a->SetFloat("StrafeDirection", direction.normalized().x, kAnimatorDamp, dt);
    }
    // The animator is fed before this return, so its damped values can still settle after the
    // enemy has stopped.
    if (isEnemyStatic || !isMoving) return;

    CombatScript* combat = playerCombat.get();
    engine::Transform& t = transform();
    Vec3 toHero;
    if (combat) toHero = Flat(combat->transform().position() - t.position()).normalized();
    Vec3 motion;
    if (side) {
        // The turn about world up that takes forward to right.
        const Vec3 across{toHero.z, 0.f, -toHero.x};
        // With the hero straight ahead at (0, 0, 1), across is (1, 0, 0); left flips it through x
        // = -1. The speed is 1 / 1.5, about 0.67 m/s, and since across is recomputed each frame
        // the path circles the hero.
        motion = across * direction.normalized().x * (moveSpeed / kStrafeSlowdown);
    } else if (forward) {
        motion = toHero * moveSpeed;
    } else if (back) {
        // Update has just turned the enemy to the hero, so backwards along its own facing leads
        // away from him.
        motion = -t.forward() * moveSpeed;
    }
    if (controller && controller->enabled()) controller->Move(motion * dt);
    else t.SetPosition(t.position() + motion * dt);

    // From here on it concerns only an enemy that was sent; a strafing one may pass close to the
    // hero without punching.
    if (!isPreparingAttack || !combat) return;
    const float distance = Vec3::Distance(t.position(), combat->transform().position());
    if (distance > kGiveUpDistance) {
        StopMoving();
        if (EnemyManager* group = enemyManager.get()) group->SETAI();
    } else if (distance < kPunchDistance) {
        // Clearing isMoving makes the next frames return before this point, so one approach
        // triggers one punch. isPreparingAttack stays up meanwhile, because HitEvent needs it.
        StopMoving();
        engine::Animator* heroAnim = combat->animator.get();
        const bool inSkill = heroAnim && heroAnim->isInitialized() && heroAnim->GetBool("PowerSkill");
        // A hero who is countering, attacking or using a skill is not punched; the warning is
        // withdrawn instead.
        if (combat->isCountering || combat->isAttackingEnemy || inSkill) PrepareAttack(false);
        else Attack();
    }
}

void EnemyScript::StopMoving() {
    isMoving = false;
    moveDirection = Vec3::zero();
    engine::CharacterController* controller = characterController.get();
    if (controller && controller->enabled()) controller->Move(Vec3::zero());
}

// The two cases are not mirror images: true leaves the movement alone, while false also stops it.
// Code that wants to move after PrepareAttack(false) must set isMoving and moveDirection
// afterwards.
void EnemyScript::PrepareAttack(bool active) {
    isPreparingAttack = active;
    engine::ParticleSystem* warning = counterParticle.get();
    if (active) {
        if (warning) warning->Play();
        return;
    }
    StopMoving();
    if (warning) {
        warning->Clear();
        warning->Stop();
    }
}

// ---- routines ----

// The strafe starts itself anew after each turn; clang takes that call for
// recursion, but it only makes a new routine.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winfinite-recursion"
#endif
engine::Routine EnemyScript::Strafe() {
    // The loop parks here while isWaiting is down, so an enemy sent to attack is not pulled back
    // into strafing by the loop still running beside Advance.
    co_await engine::Until([this] { return isWaiting; });
    // The first draw decides between walking and standing, the second picks the side.
    if (engine::Random::Range(0, 2) == 0) {
        isMoving = true;
        moveDirection = engine::Random::Range(0, 2) == 0 ? Vec3::left() : Vec3::right();
    } else {
        StopMoving();
    }
    co_await engine::Seconds(kStrafeTurn);
    // The handle is replaced on every turn, so StopEnemyCoroutines finds the routine that is
    // currently waiting.
    MovementCoroutine = StartRoutine(Strafe());
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

void EnemyScript::SetAttack() { PrepareAttackCoroutine = StartRoutine(Advance()); }

engine::Routine EnemyScript::Advance() {
    isWaiting = false;
    PrepareAttack(true);
    // A strafe under way goes on during this lead; the direction turns to the hero only
    // afterwards.
    co_await engine::Seconds(kWarningLead);
    isMoving = true;
    moveDirection = Vec3::forward();
}

void EnemyScript::SetRetreat() {
    // Ends the strafe loop as well, which is why Retreat starts a new one when it is done.
    StopEnemyCoroutines();
    RetreatCoroutine = StartRoutine(Retreat());
}

engine::Routine EnemyScript::Retreat() {
    co_await engine::Seconds(kRetreatDelay);
    OnRetreat.Invoke(this);
    isRetreating = true;
    isMoving = true;
    moveDirection = Vec3::back();
    // Without a hero there is no distance to wait for, so the retreat ends in the same step.
    if (playerCombat.get()) {
        const float until = engine::Time::time() + kRetreatLimit;
        co_await engine::Until([this, until] {
            return HorizontalDistanceToHero() > kRetreatDistance || engine::Time::time() >= until;
        });
    }
    isRetreating = false;
    StopMoving();
    // Raised before the new Strafe starts, which would otherwise wait at its first line.
    isWaiting = true;
    MovementCoroutine = StartRoutine(Strafe());
}

engine::Routine EnemyScript::Stun() {
    isStunned = true;
    co_await engine::Seconds(kStunTime);
    isStunned = false;
}

// Also withdraws the warning and stops the movement, through PrepareAttack(false).
void EnemyScript::StopEnemyCoroutines() {
    PrepareAttack(false);
    // The flag rises only after kRetreatDelay, so a retreat still in its delay is not stopped
    // here.
    if (isRetreating) StopRoutine(RetreatCoroutine);
    StopRoutine(PrepareAttackCoroutine);
    StopRoutine(DamageCoroutine);
    StopRoutine(MovementCoroutine);
}

float EnemyScript::HorizontalDistanceToHero() const {
    CombatScript* combat = playerCombat.get();
    // If the hero disappears during a retreat, 0 never exceeds kRetreatDistance and the time limit
    // ends the wait.
    if (!combat) return 0.f;
    return Flat(combat->transform().position() - transform().position()).magnitude();
}

// ---- being hit ----

void EnemyScript::OnPlayerHit(EnemyScript* target) { Hit(target, HitKind::Plain, "Hit"); }
// Not subscribed in Bind, and neither are the high and the fake hit: they run only when called
// directly.
void EnemyScript::CustomPlayerHit(EnemyScript* target, const std::string& animation) {
    Hit(target, HitKind::Custom, animation);
}
void EnemyScript::OnPlayerHighHit(EnemyScript* target) { Hit(target, HitKind::High, "Hit"); }

void EnemyScript::Hit(EnemyScript* target, HitKind kind, const std::string& reaction) {
    if (target != this) return;
    if (kind == HitKind::Custom) isMoving = false;
    StopEnemyCoroutines();
    // Must follow StopEnemyCoroutines, which stops DamageCoroutine and would cut this stun short
    // before it lowers isStunned.
    DamageCoroutine = StartRoutine(Stun());
    if (Game::Combat::EnemyDetection* probe = enemyDetection.get()) probe->SetCurrentTarget(nullptr);
    isLockedTarget = false;
    // Listeners run before the health is reduced, so they still read the value from before this
    // hit.
    OnDamage.Invoke(this);

    // A multiplier of 0 or less kills outright. Otherwise it is the health lost: with health 3 and
    // multiplier 1, currentHealth goes from 3 to 2 and the bar to 2/3.
    currentHealth = damageMultiplier <= 0 ? 0.f : currentHealth - static_cast<float>(damageMultiplier);
    if (engine::Slider* bar = HealthBar.get()) bar->SetValueWithoutNotify(health ? currentHealth / health : 0.f);
    // The division is between integers: with health 3 a single hit shows 100 / 3 = 33 and a double
    // one 66. The test for 0 avoids dividing by zero.
    ShowDamagePopup(damageMultiplier <= 0 ? kPopupFull : (health ? (kPopupFull / health) * damageMultiplier : 0));
    // The multiplier counts for one hit only; whoever wants a stronger one sets it again
    // beforehand.
    damageMultiplier = 1;

    if (currentHealth <= 0.f) {
        if (engine::Slider* bar = HealthBar.get())
            if (engine::Transform* holder = bar->transform().parent()) holder->gameObject().SetActive(false);
        if (engine::ScreenMarker* marker = screenMarker.get()) marker->SetEnabled(false);
        if (engine::GameObject* shadow = shadowEffect.get()) shadow->SetActive(false);
        Die(kind == HitKind::High);
        return;
    }
    // Cleared only now, because StopEnemyCoroutines reads it to decide whether the retreat has to
    // be stopped.
    isRetreating = false;
    if (EnemyManager* group = enemyManager.get()) group->SETAI();
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetTrigger(reaction);
    engine::Transform& t = transform();
    // The end point is fixed now, half a metre behind the present facing, although the slide
    // begins 0.1 s later.
    engine::Tween::Move(t, t.position() - t.forward() * kHitPushBack, kHitPushTime).Delay(kHitPushDelay);
    StopMoving();
}

// Shows the reaction and the number of a hit without taking health, stunning or stopping the
// routines.
void EnemyScript::FakePlayerHit(EnemyScript* target) {
    if (target != this) return;
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetTrigger("Hit");
    if (Game::Combat::EnemyDetection* probe = enemyDetection.get()) probe->SetCurrentTarget(nullptr);
    ShowDamagePopup(health ? (kPopupFull / health) * damageMultiplier : 0);
    damageMultiplier = 1;
    isRetreating = false;
    if (EnemyManager* group = enemyManager.get()) group->SETAI();
}

void EnemyScript::ShowDamagePopup(int32_t value) {
    Game::Character::PlayerManager* pm = Game::Character::PlayerManager::TryInstance();
    if (!pm) return;
    // The first popup, or one whose object is gone, starts from the first of the pair.
    if (!pm->damageObject.get()) {
        pm->damageObject = pm->damageObject1;
        pm->damageText = pm->damageText1;
    }
    engine::GameObject* popup = pm->damageObject.get();
    if (popup) {
        // Switched off and on again around the changes, so the popup is activated anew even if it
        // was still showing.
        popup->SetActive(false);
        PlayerCamera* pc = PlayerCamera::Instance();
        engine::Camera* cam = pc ? pc->camera.get() : nullptr;
        if (!cam) cam = engine::Camera::main();
        if (cam) {
            engine::Animator* a = animator.get();
            engine::Transform* head = a ? a->GetBoneTransform(engine::HumanBone::Head) : nullptr;
            // Without a head bone, a point 1.8 m above the enemy's origin stands in for it.
            const Vec3 point = head ? head->position() : transform().position() + Vec3::up() * 1.8f;
            const Vec3 screen = cam->WorldToScreenPoint(point);
            popup->transform().SetPosition({screen.x, screen.y, 0.f});
        }
        if (engine::Text* text = pm->damageText.get()) text->text = std::to_string(value);
        popup->SetActive(true);
    }
    // The two popups take turns, so the number of a quick second hit does not replace the one
    // still on screen.
    const bool onFirst = pm->damageObject.get() == pm->damageObject1.get();
    pm->damageObject = onFirst ? pm->damageObject2 : pm->damageObject1;
    pm->damageText = onFirst ? pm->damageText2 : pm->damageText1;
}

// ---- death ----

void EnemyScript::Death() { Die(false); }
void EnemyScript::DeathHigh() { Die(true); }

// Shared by all deaths. Disabling the script leads to OnDisable, which drops the subscriptions, so
// the hero's events no longer reach a dying enemy while its animation plays.
void EnemyScript::Die(bool high) {
    StopEnemyCoroutines();
    if (auto* level = GetComponentInParent<ModesAndLevelsManager>()) level->RemoveAssignObjective(&gameObject());
    SetEnabled(false);
    if (engine::CharacterController* controller = characterController.get()) controller->SetEnabled(false);
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetTrigger(high ? "DeathHigh" : "Death");
    // Takes the enemy off the list of those the scheduler may send.
    if (EnemyManager* group = enemyManager.get()) group->SetEnemyAvailiability(this, false);
    if (deathSound)
        if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(deathSound);
    Invoke("HideAfterDeath", kHideDelay);
}

void EnemyScript::HideAfterDeath() { gameObject().SetActive(false); }

// ---- the punch and the other handlers ----

void EnemyScript::Attack() {
    engine::Transform& t = transform();
    // Lunges 1 m along the facing, which Update keeps on the hero.
    engine::Tween::Move(t, t.position() + t.forward(), kLungeTime);
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) a->SetTrigger("AirPunch");
}

void EnemyScript::HitEvent() {
    // Only the flag is tested, not the distance, so a hero who steps away during the punch is
    // still hit.
    if (!isPreparingAttack) return;  // countered or hit: the punch playing lands nothing
    CombatScript* combat = playerCombat.get();
    if (combat && !combat->isCountering && !combat->isAttackingEnemy) combat->DamageEvent();
    if (Game::UI::UIGame* hud = Game::UI::UIGame::Instance())
        if (engine::GameObject* blood = hud->bloodScreen.get()) {
            // Off and on again, so the effect is activated anew when an earlier punch left it
            // showing.
            blood->SetActive(false);
            blood->SetActive(true);
        }
    if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
    if (combat)
        if (auto* hero = combat->GetComponent<Game::Character::HitEntity>()) {
            const Vec3 at = combat->transform().position();
            hero->OnHit(Game::Character::DamageType::Bullet, hero, kPunchDamage * attackMultiplier, at,
                        at.normalized(), 0.f);
        }
    // Lowers the flag, so a second HitEvent from the same punch returns at the top.
    PrepareAttack(false);
}

void EnemyScript::OnPlayerCounter(EnemyScript* target) {
    if (target == this) PrepareAttack(false);
}

void EnemyScript::OnPlayerTrajectory(EnemyScript* target) {
    if (target != this) return;
    StopEnemyCoroutines();
    // Stays set until a real hit clears it in Hit.
    isLockedTarget = true;
    PrepareAttack(false);
    StopMoving();
}

void EnemyScript::DisableRootMotion() {
    if (engine::Animator* a = animator.get()) a->applyRootMotion = false;
}

void EnemyScript::ResetEnemyOnSwap() {
    if (engine::Animator* a = animator.get(); a && a->isInitialized()) {
        a->Rebind();
        // A step of zero time applies the rebound pose at once, without advancing the animation.
        a->Update(0.f);
    }
    for (const engine::Ref<engine::GameObject>* fx : {&chockParticle, &chainParticle, &acidParticle, &boneParticle})
        if (engine::GameObject* g = fx->get()) g->SetActive(false);
    const Vec3 pos = transform().position();
    // The height is restored before enabling, because OnEnable stores the position as the new
    // startPos.
    transform().SetPosition({pos.x, startPos.y, pos.z});
    SetEnabled(true);
}

}  // namespace Game::Enemy
