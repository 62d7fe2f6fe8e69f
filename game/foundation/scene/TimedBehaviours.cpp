/*
 * Counts down to switching an object off or destroying it, and also reparents an object and runs a
 * delayed callback. The components that switch off arm their wait in OnEnable, so reactivating the
 * object starts the time over; the plain timed destroys are requested once from Start. Waits made
 * with Invoke find their method by the text name registered in DeclareReceivers, so both strings
 * must change together. The level-end lookup is shared by every DestroyMe in the process.
 */
#include "game/foundation/scene/TimedBehaviours.h"

#include <utility>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

namespace {
// A function-local static is built on first use, so the lookup can be set even during static
// initialisation elsewhere.
DestroyMe::LevelEndLookup& LevelEndHook() {
    static DestroyMe::LevelEndLookup hook;
    return hook;
}
}  // namespace

// --- BackToParent ---------------------------------------------------------

void BackToParent::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SetParent", &BackToParent::SetParent);
}

void BackToParent::SetParent() {
    transform().SetParent(parentTran.get());
    // Zeroed after the reparenting because a local position is measured from the current parent.
    transform().SetLocalPosition(engine::Vec3::zero());
}

// --- DeactivateByTime -----------------------------------------------------

void DeactivateByTime::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("DeactivateThis", &DeactivateByTime::DeactivateThis);
}

void DeactivateByTime::OnEnable() { Invoke("DeactivateThis", DeactivateTime); }
void DeactivateByTime::OnDisable() { CancelInvoke("DeactivateThis"); }
void DeactivateByTime::DeactivateThis() { gameObject().SetActive(false); }

// --- DelayedDisableObject -------------------------------------------------

void DelayedDisableObject::OnEnable() { delayTimer = Delay; }

// With Delay 0.05 and frames of 0.02 s the timer goes 0.03, 0.01, -0.01, so the third update
// switches the object off.
void DelayedDisableObject::Update() {
    delayTimer -= engine::Time::deltaTime();
    if (delayTimer <= 0.f) gameObject().SetActive(false);
}

// --- DestroyAfterRemoveParent ---------------------------------------------

void DestroyAfterRemoveParent::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("DestroyMe", &DestroyAfterRemoveParent::DestroyMe);
}

void DestroyAfterRemoveParent::SetParentAndTimer(engine::Transform* parent, float time) {
    myParent = parent;
    Invoke("DestroyMe", time);
}

void DestroyAfterRemoveParent::DestroyMe() {
    const engine::Transform* parent = myParent.get();
    // A parent already marked for destruction counts as gone, even while the reference still
    // resolves to it.
    if (!parent || parent->gameObject().IsPendingDestroy()) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    myParent.reset();
    engine::Object::Destroy(this);
}

// --- DestroyMe ------------------------------------------------------------

void DestroyMe::SetLevelEndLookup(LevelEndLookup lookup) { LevelEndHook() = std::move(lookup); }

bool DestroyMe::LevelEnded() {
    const LevelEndLookup& hook = LevelEndHook();
    return hook && hook();
}

void DestroyMe::Start() { engine::Object::Destroy(&gameObject(), float(DestroyTime)); }

void DestroyMe::Update() {
    // Asked again on every update while the level stays ended, on top of the request from Start,
    // so this relies on repeated destroy requests being harmless.
    if (destroyImediate && LevelEnded()) engine::Object::Destroy(&gameObject(), kLevelEndDelay);
}

// --- DestroyObject, SelfDestruct, waitAndDestroy --------------------------

void DestroyObject::Start() { engine::Object::Destroy(&gameObject(), time); }

void SelfDestruct::Start() {
    // Only exactly zero means never; a negative value is still passed on to Destroy.
    if (selfdestruct_in != 0.f) engine::Object::Destroy(&gameObject(), selfdestruct_in);
}

void waitAndDestroy::Start() { engine::Object::Destroy(&gameObject(), waitTime); }

// --- DisableWithTime ------------------------------------------------------

void DisableWithTime::OnEnable() { StartRoutine(Wait()); }

engine::Routine DisableWithTime::Wait() {
    co_await engine::Seconds(time);
    // Must come before SetActive(false), which ends this routine along with the object.
    if (auto* back = gameObject().GetComponent<BackToParent>()) back->SetParent();
    gameObject().SetActive(false);
}

// --- ObjectGetFalseWithTime -----------------------------------------------

void ObjectGetFalseWithTime::OnEnable() {
    if (disabledTime > 0.f) wait_ = StartRoutine(Wait());
}

void ObjectGetFalseWithTime::OnDisable() {
    StopRoutine(wait_);
    wait_ = {};
}

engine::Routine ObjectGetFalseWithTime::Wait() {
    co_await engine::RealSeconds(disabledTime);
    // Cleared first because SetActive(false) runs OnDisable, which would otherwise stop the
    // routine that is executing right now.
    wait_ = {};
    gameObject().SetActive(false);
}

// --- TurnOffIn10sec -------------------------------------------------------

void TurnOffIn10sec::OnEnable() {
    timer = timeDelay;
    isTimerOn = true;
}

void TurnOffIn10sec::Update() {
    if (!isTimerOn) return;
    timer -= engine::Time::deltaTime();
    if (timer > 0.f) return;
    isTimerOn = false;
    timer = timeDelay;
    gameObject().SetActive(false);
}

// --- WaitingPanelController -----------------------------------------------

WaitingPanelController* WaitingPanelController::Instance() {
    return engine::Instance<WaitingPanelController>::Find();
}

void WaitingPanelController::Awake() { engine::Instance<WaitingPanelController>::Set(this); }
void WaitingPanelController::OnDestroy() { engine::Instance<WaitingPanelController>::Clear(this); }

void WaitingPanelController::StartWaiting(std::function<void()> callback) {
    // The callback is dropped here, not postponed, so a caller must not count on it running.
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(Wait(std::move(callback)));
}

// The callback is taken by value so that it lives in the routine's own frame across both waits.
engine::Routine WaitingPanelController::Wait(std::function<void()> callback) {
    co_await engine::EndOfFrame();
    co_await engine::EndOfFrame();
    if (callback) callback();
}

}  // namespace Game::GlobalComponent
