#include "game/combat/enemy/BaseNPC.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"

namespace Game::Enemy {

void BaseNPC::OnAlarm(Character::HitEntity* disturber) { alarms.emplace_back(disturber); }

// --- seam for the seated drivers (vehicles) ---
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
    currentNpcController.reset();
    currentControllerType = NPCControllerType::None;
    if (!c) return;
    c->DeInit();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!pools || !pools->ReturnToPool(&c->gameObject())) engine::Object::Destroy(&c->gameObject());
}

BaseControllerNPC* BaseNPC::ChangeController(NPCControllerType type) {
    if (type == currentControllerType) return currentNpcController.get();
    ReleaseController();
    engine::GameObject* prefab = nullptr;
    for (const NPCControllerLink& link : Controllers)
        if (link.ControllerType == type) {
            prefab = link.Controller.get();
            break;
        }
    if (!prefab)
        throw engine::GameError(std::string("Controller type '") + ControllerTypeName(type) + "' for NPC '" +
                                gameObject().name + "' not assigned!");
    auto& pools = GlobalComponent::PoolManager::Instance();
    engine::GameObject* obj = pools.GetFromPool(prefab, transform().position(), transform().rotation());
    auto* controller = obj->GetComponent<BaseControllerNPC>();
    if (!controller) {
        pools.ReturnToPool(obj);
        throw engine::GameError(std::string("Controller type '") + ControllerTypeName(type) + "' for NPC '" +
                                gameObject().name + "' not assigned!");
    }
    obj->transform().SetParent(&transform());
    currentNpcController = engine::Ref<BaseControllerNPC>(controller);
    controller->Init(this);
    currentControllerType = type;
    return controller;
}
// --- end of the seam ---

void BaseNPC::Init() {
    toCheckSectorTimer = ToCheckSectorTime;
    ChangeController(QuietControllerType);
}

void BaseNPC::DeInit() { ReleaseController(); }

void BaseNPC::Awake() {
    slowUpdateProc_ = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

void BaseNPC::FixedUpdate() {
    if (slowUpdateProc_) slowUpdateProc_->ProceedOnFixedUpdate();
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

void BaseStatusNPC::Awake() {
    HitEntity::Awake();
    if (!BaseNPC.get()) BaseNPC = engine::Ref<Enemy::BaseNPC>(GetComponent<Enemy::BaseNPC>());
}

ActionType BaseStatusNPC::SmartActionType() const {
    const Enemy::BaseNPC* npc = BaseNPC.get();
    return npc ? npc->SpecificNpcLinks.SmartActionType : ActionType::Neutral;
}

void BaseStatusNPC::OnStatusAlarm(Character::HitEntity* disturber) {
    if (Enemy::BaseNPC* npc = BaseNPC.get()) npc->OnAlarm(disturber);
}

}  // namespace Game::Enemy
