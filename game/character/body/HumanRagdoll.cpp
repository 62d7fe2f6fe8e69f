// The hand-over of a human body to its ragdoll and back: the pose copied
// bone by bone, the wake-up component, the floating of a drowned ragdoll.
#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Log.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/body/Human.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Character {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

constexpr float kRagdollLift = 1.f;  // m above the body's origin

// The result can be null, so callers test it before use.
GlobalComponent::PoolManager* Pools() { return engine::Instance<GlobalComponent::PoolManager>::Find(); }

}  // namespace

// A Ragdoll component switches all its parts itself, and its flag is the opposite of kinematic.
// Only a model without one has its rigid bodies set one by one.
void Human::SetBodiesKinematic(GameObject& ragdoll, bool kinematic) {
    if (auto* parts = ragdoll.GetComponent<engine::Ragdoll>()) {
        parts->SetPhysical(!kinematic);
        return;
    }
    for (engine::Rigidbody* body : ragdoll.GetComponentsInChildren<engine::Rigidbody>(true)) body->SetIsKinematic(kinematic);
}

// Copies world poses from the top down. The parent must be placed first, since moving it carries
// its children along; each matched child then gets its own exact pose. The two roots are paired
// without comparing names.
void Human::CopyTransformRecurse(Transform& source, Transform& target) {
    target.SetPosition(source.position());
    target.SetRotation(source.rotation());
    target.gameObject().layer = LayerNumber;
    if (auto* body = target.gameObject().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
    for (int i = 0; i < target.childCount(); ++i) {
        Transform* child = target.GetChild(i);
        // The target's children lead: source bones without a counterpart are ignored, and target
        // bones without one keep their place relative to the parent and their old layer. Among
        // equal names the first match wins.
        for (int j = 0; j < source.childCount(); ++j) {
            Transform* match = source.GetChild(j);
            if (match->gameObject().name == child->gameObject().name) {
                CopyTransformRecurse(*match, *child);
                break;
            }
        }
    }
}

void Human::ReplaceOnRagdoll(bool canWakeUp, bool isDrowning) {
    // A transformer in its car form never falls: the form controller is not
    // part of the game yet, so a transformer is always in its robot form.
    if (IsTransformer && canWakeUp) return;
    GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
}

// Falls like the other overloads, then pushes the hips. VelocityChange ignores mass, so the vector
// is the speed added in m/s.
void Human::ReplaceOnRagdoll(bool canWakeUp, Vec3 forceVector, bool isDrowning) {
    if (IsTransformer && canWakeUp) return;
    GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, isDrowning);
    // A null ragdoll means none could be found, so there is nothing to push.
    if (!ragdoll) return;
    // The hips are sought under their humanoid bone name first, then by the rig path, so either
    // skeleton layout can take the push.
    Transform* hipsBone = ragdoll->transform().Find(engine::HumanBoneName(engine::HumanBone::Hips));
    if (!hipsBone) hipsBone = ragdoll->transform().Find(engine::kRigHipsPath);
    if (auto* body = hipsBone ? hipsBone->gameObject().GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::VelocityChange);
}

// Picks a ragdoll, poses it like the model, then switches the body off and sets up floating,
// camera and wake-up. The caller's pointer becomes non-null only once the ragdoll is posed and
// active.
void Human::ReplaceOnRagdoll(bool canWakeUp, GameObject*& initRagdoll, bool isDrowning) {
    initRagdoll = nullptr;
    // A fall without waking up is a death, so the ragdoll is chosen by the last damage type. This
    // must precede the selection below, which reads the specific ragdoll.
    if (!canWakeUp && !IsTransformer)
        if (PlayerDieManager* dieManager = PlayerDieManager::Instance())
            SetSpecificRagdoll(dieManager->GetSpecificRagdoll(LastDamageType));

    // Selection order: the ragdoll already held, then a pooled copy of the specific one, then the
    // player manager's. Reusing the held one lets a body die where it lies without a second
    // ragdoll appearing.
    GameObject* ragdoll = currentRagdoll.get();
    if (!ragdoll && specificRagdoll())
        if (GlobalComponent::PoolManager* pools = Pools()) ragdoll = pools->GetFromPool(specificRagdoll());
    if (!ragdoll)
        if (PlayerManager* players = PlayerManager::TryInstance()) ragdoll = players->PlayerRagdoll();
    if (!ragdoll) {
        engine::Log::Once("Human.NoRagdoll." + gameObject().name, "{}: no ragdoll to fall as", gameObject().name);
        return;
    }
    // Stored before the steps below because GetRagdollHips reads it for the camera and the wake-up
    // object.
    currentRagdoll = engine::Ref<GameObject>(ragdoll);

    Transform& body = transform();
    // This placement, lift included, lasts only for a body without a root model; otherwise the
    // pose copy overwrites the root's position and rotation.
    ragdoll->transform().SetPosition(body.position() + Vec3::up() * kRagdollLift);
    ragdoll->transform().SetRotation(body.rotation());
    // Kept inactive while the bones are placed, so the simulation cannot move half a pose; physics
    // is switched on after activation.
    ragdoll->SetActive(false);
    if (GameObject* model = rootModel.get()) CopyTransformRecurse(model->transform(), ragdoll->transform());
    ragdoll->SetActive(true);
    if (auto* parts = ragdoll->GetComponent<engine::Ragdoll>()) parts->SetPhysical(true);
    // The ragdoll becomes a sibling of the body, not its child, so switching the body off below
    // does not hide it.
    ragdoll->transform().SetParent(body.parent());

    initRagdoll = ragdoll;
    // Remembered before the reference is dropped: only a body whose rigid body was already in use
    // is looked up again and stopped, so it does not return with its old speed.
    const bool hadBody = static_cast<bool>(mainRigidbody);
    gameObject().SetActive(false);
    if (hadBody) {
        mainRigidbody.reset();
        if (engine::Rigidbody* rb = MainRigidbody()) rb->SetVelocity(Vec3::zero());
    }
    if (CharacterController::AnimationController* controller = animController.get()) controller->Reset();

    if (isDrowning) {
        auto* floating = ragdoll->AddComponent<Combat::RagdollDrowning>();
        ragdollDrowning = engine::Ref<Combat::RagdollDrowning>(floating);
        const CharacterController::AnimationController* controller = animController.get();
        const SurfaceSensor* sensor = controller ? controller->SurfaceSensor.get() : nullptr;
        // Without a surface sensor the ragdoll floats at the default water height.
        floating->Init(ragdoll->transform().Find(engine::kRigHipsPath),
                       sensor ? sensor->CurrWaterSurfaceHeight() : WaterSensor::defaultSurfaceHeight);
    }
    // The player's own object is now inactive, so the camera has to follow the ragdoll's hips.
    if (IsPlayerBody())
        if (PlayerCamera* camera = PlayerCamera::Instance()) camera->target = engine::Ref<Transform>(GetRagdollHips());

    if (canWakeUp && RagdollWakeUper) {
        // A wake-up object already inside the ragdoll is used again, so a reused ragdoll does not
        // collect several. Otherwise one comes from the pool and is centred on the hips.
        auto* wakeUper = ragdoll->GetComponentInChildren<Combat::RagdollWakeUper>(true);
        if (!wakeUper)
            if (GlobalComponent::PoolManager* pools = Pools())
                wakeUper = pools->GetFromPool<Combat::RagdollWakeUper>(RagdollWakeUper.get());
        if (wakeUper) {
            if (Transform* ragdollHips = GetRagdollHips()) {
                wakeUper->transform().SetParent(ragdollHips);
                wakeUper->transform().SetLocalPosition(Vec3::zero());
            }
            // The current health travels with the maximum, so the wake-up object knows how hurt
            // the body was when it fell.
            wakeUper->Init(&gameObject(), Health.Max, Health.Current, Defence, Faction);
        }
    } else if (!canWakeUp && DestroyTime > 0.f) {
        DestroyRagdollTime = engine::Time::time() + DestroyTime;
    }
}

void Human::ClearCurrentRagdoll() {
    GameObject* ragdoll = currentRagdoll.get();
    if (!ragdoll) return;
    // A specific ragdoll goes back to the pool and is forgotten, so the next fall chooses anew.
    // The player manager's is only hidden, because it is not this body's to give away.
    if (specificRagdoll()) {
        if (GlobalComponent::PoolManager* pools = Pools()) pools->ReturnToPool(ragdoll);
        SetSpecificRagdoll(nullptr);
    } else {
        ragdoll->SetActive(false);
    }
    // The ragdoll object outlives this fall, so the floating component must be removed or it would
    // still be there at the next use.
    if (Combat::RagdollDrowning* floating = ragdollDrowning.get()) engine::Object::Destroy(floating);
    ragdollDrowning.reset();
    SetBodiesKinematic(*ragdoll, true);
    currentRagdoll.reset();
}

}  // namespace Game::Character
