/*
 * Runs an NPC from its hand-out by the pool until its return: which controller drives it, when it
 * turns on a disturber and when it leaves the scene. Init and OnAlarm both go through
 * ChangeController, which sets currentNpcController and currentControllerType together;
 * ReleaseController empties both. Awake makes the countdown that FixedUpdate drives, and the
 * countdown calls SlowUpdate for the sector check, while the hero check runs on the physics step
 * itself.
 */
#include "game/combat/enemy/BaseNPC.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Physics.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"

namespace Game::Enemy {

namespace {
const char* ControllerTypeName(NPCControllerType type) {
    switch (type) {
        case NPCControllerType::None: return "None";
        case NPCControllerType::Simple: return "Simple";
        case NPCControllerType::Smart: return "Smart";
        case NPCControllerType::Pedestrian: return "Pedestrian";
    }
    return "?";
}
}  // namespace

void BaseNPC::ReleaseController() {
    BaseControllerNPC* c = currentNpcController.get();
    // Both fields are emptied before DeInit, so code called from there sees an NPC without a
    // controller.
    currentNpcController.reset();
    currentControllerType = NPCControllerType::None;
    if (!c) return;
    c->DeInit();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    // With no pool manager, or when the pool does not take the object back, it is destroyed so
    // that it does not linger under the NPC.
    if (!pools || !pools->ReturnToPool(&c->gameObject())) engine::Object::Destroy(&c->gameObject());
}

BaseControllerNPC* BaseNPC::CurrentController() const { return currentNpcController.get(); }

BaseControllerNPC* BaseNPC::ChangeController(NPCControllerType type) {
    BaseControllerNPC* controller = nullptr;
    ChangeController(type, controller);
    return controller;
}

void BaseNPC::ChangeController(NPCControllerType type, BaseControllerNPC*& controller) {
    // The caller gets the current controller even when no switch is needed; this lets OnAlarm add
    // a target to a Smart controller that is already running.
    controller = currentNpcController.get();
    if (type == currentControllerType) return;
    // The link first: without one the controller in charge stays.
    engine::GameObject* prefab = nullptr;
    // The first link of the kind decides. A later duplicate is not tried, even if the first one
    // has no template.
    for (const NPCControllerLink& link : Controllers)
        if (link.ControllerType == type) {
            prefab = link.Controller.get();
            break;
        }
    if (!prefab || !prefab->GetComponent<BaseControllerNPC>())
        throw engine::GameError(std::string("Controller type '") + ControllerTypeName(type) + "' for NPC '" +
                                gameObject().name + "' not assigned!");
    ReleaseController();
    auto& pools = GlobalComponent::PoolManager::Instance();
    engine::GameObject* obj = pools.GetFromPool(prefab, transform().position(), transform().rotation());
    auto* next = obj ? obj->GetComponent<BaseControllerNPC>() : nullptr;
    // The old controller is already released here, so a failure leaves the NPC with no controller
    // and the kind None.
    if (!next) {
        if (obj) pools.ReturnToPool(obj);
        throw engine::GameError(std::string("Controller type '") + ControllerTypeName(type) + "' for NPC '" +
                                gameObject().name + "' not assigned!");
    }
    obj->transform().SetParent(&transform());
    // Both fields are set before next->Init, so a controller that asks the NPC during its setup
    // finds itself in charge.
    currentNpcController = engine::Ref<BaseControllerNPC>(next);
    currentControllerType = type;
    next->Init(this);
    controller = next;
}

void BaseNPC::OnAlarm(Character::HitEntity* disturber) {
    const BaseStatusNPC* status = StatusNpc.get();
    // Friendship is tested only when disturber, status and factions manager all exist; if one is
    // missing, the NPC goes on to Smart.
    if (disturber && status)
        if (auto* factions = engine::Instance<::FactionsManager>::Find();
            factions && factions->GetRelations(status->Faction, disturber->Faction) == Relations::Friendly)
            return;
    BaseControllerNPC* c = nullptr;
    try {
        ChangeController(NPCControllerType::Smart, c);
    } catch (const engine::GameError& e) {
        engine::Log::Error("{}", e.what());
        return;
    }
    // A Smart link may carry another controller class; that one stays in charge but gets no
    // target.
    if (auto* smart = dynamic_cast<SmartHumanoidController*>(c)) {
        smart->AddPersonalTarget(disturber);
        smart->InitBackToDummyLogic();
    }
}

void BaseNPC::TryTalk(Combat::TalkingObject::PhraseType type) {
    if (Combat::TalkingObject* phrases = NPCPhrases.get()) phrases->TalkPhraseOfType(type);
}

void BaseNPC::Init() {
    // A reused NPC still holds the values of its last use, so they are reset at each hand-out. The
    // switch comes last because it can throw.
    toCheckSectorTimer = ToCheckSectorTime;
    heroFound = false;
    ChangeController(QuietControllerType);
}

void BaseNPC::DeInit() { ReleaseController(); }

void BaseNPC::Awake() {
    // Links that are already set are kept; the search only fills the empty ones.
    if (!StatusNpc) StatusNpc = engine::Ref<BaseStatusNPC>(GetComponent<BaseStatusNPC>());
    if (!WaterSensor) WaterSensor = engine::Ref<Character::WaterSensor>(GetComponentInChildren<Character::WaterSensor>(true));
    if (!NPCPhrases) NPCPhrases = engine::Ref<Combat::TalkingObject>(GetComponentInChildren<Combat::TalkingObject>(true));
    slowUpdateProc_ = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

void BaseNPC::FixedUpdate() {
    if (slowUpdateProc_) slowUpdateProc_->ProceedOnFixedUpdate();
    FindHero();
}

void BaseNPC::FindHero() {
    if (findHeroRadius <= 0.f) return;
    // Brought to full size so that the query has room to write, then cut to the n hits at the end,
    // so the list keeps no leftovers.
    colliders.resize(kHeroBufferSize);
    const int n = engine::Physics::OverlapSphereNonAlloc(transform().position(), findHeroRadius, colliders);
    heroFound = false;
    for (int i = 0; i < n; ++i) {
        const engine::Transform& root = colliders[size_t(i)]->transform().root();
        if (root.gameObject().tag != "Player") continue;
        heroFound = true;
        engine::Vec3 at = root.position();
        // Taking the NPC's own height makes it turn without tilting. Closer than 1 mm (1e-6
        // squared) there is no usable direction, so it keeps its heading.
        at.y = transform().position().y;
        if ((at - transform().position()).sqrMagnitude() > 1e-6f) transform().LookAt(at);
    }
    colliders.resize(size_t(n));
    if (engine::Animator* anim = NPCAnimator.get()) anim->SetBool("Cheer", heroFound);
}

void BaseNPC::SlowUpdate() {
    if (toCheckSectorTimer > 0.f) {
        toCheckSectorTimer -= slowUpdateProc_->DeltaTime();
        return;
    }
    const auto* sectors = engine::Instance<GlobalComponent::SectorManager>::Find();
    if (!sectors || sectors->IsInActiveSector(transform().position())) return;
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find(); pools && pools->IsInUse(&gameObject()))
        pools->ReturnToPool(&gameObject());
}

}  // namespace Game::Enemy
