/*
 * Walks a pedestrian along sidewalk lines and manages the prop it may ride. Init picks a route
 * unless one was already given, and a periodic SlowUpdate then decides between the next route, the
 * second leg of a step-across, and turning back. Route changes go through RecalcMovePoint, which
 * turns fromPoint, toPoint and line into startLine, target and MovePoint. DeInit drops the route,
 * so the next Init chooses afresh, and leaves a lying prop from a list shared by all pedestrians.
 */
#include "game/combat/enemy/PedestrianHumanoidController.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Enemy {

namespace {
Traffic::TrafficManager* Traffic() { return engine::Instance<Traffic::TrafficManager>::Find(); }
}  // namespace

// One list for all controllers, so the limit on lying props holds for the world and not per
// pedestrian.
std::deque<engine::Ref<engine::GameObject>>& PedestrianHumanoidController::LyingProps() {
    static std::deque<engine::Ref<engine::GameObject>> props;
    return props;
}

void PedestrianHumanoidController::Awake() {
    slowUpdateProc_ = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { SlowUpdate(); }, SlowUpdatePeriod);
}

void PedestrianHumanoidController::FixedUpdate() {
    if (slowUpdateProc_ && IsInited()) slowUpdateProc_->ProceedOnFixedUpdate();
}

void PedestrianHumanoidController::Init(BaseNPC* controlledNPC) {
    SimpleHumanoidController::Init(controlledNPC);
    stayingTime = 0.f;
    // A route set earlier by InitPedestrianPath is kept; only without one is the closest point
    // looked up.
    if (!fromPoint && controlledNPC)
        if (Traffic::TrafficManager* manager = Traffic())
            if (auto from = manager->FindClosestPedestrianPoint(controlledNPC->transform().position())) {
                fromPoint = from;
                // The max keeps the range from being empty when a point has LineCount 0, and the +
                // 1 shifts the draw to 1-based lanes.
                line = engine::Random::Range(0, std::max<int32_t>(1, from->LineCount)) + 1;
                toPoint = Traffic::TrafficManager::BestDestinationPoint(*from);
                RecalcMovePoint();
            }
    PrepareBehaviour();
}

void PedestrianHumanoidController::PrepareBehaviour() {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc) return;
    engine::CapsuleCollider* capsule = npc->GetComponent<engine::CapsuleCollider>();
    // The capsule may sit on the model instead of the NPC's own object.
    if (!capsule && npc->RootModel) capsule = npc->RootModel->GetComponent<engine::CapsuleCollider>();
    const auto show = [this] {
        if (engine::GameObject* prop = behvObject.get()) prop->SetActive(true);
    };
    switch (behaiviour) {
        case HumanoidBehaiviour::SkateBoard:
            if (capsule) capsule->SetCenter({0.f, 0.67f, 0.f});
            if (engine::GameObject* model = npc->RootModel.get())
                model->transform().SetLocalRotation(engine::Quat::Euler(0.f, 90.f, 0.f));
            show();
            isIK = false;
            break;
        case HumanoidBehaiviour::HoverBoard:
        case HumanoidBehaiviour::Gyro:
        case HumanoidBehaiviour::SmallBicycle:
            if (capsule) capsule->SetCenter({0.f, 0.7f, 0.f});
            show();
            isIK = behaiviour != HumanoidBehaiviour::HoverBoard;
            if (behaiviour == HumanoidBehaiviour::SmallBicycle)
                if (engine::Animator* anim = npc->NPCAnimator.get()) anim->SetBool("BiCycle", true);
            break;
        case HumanoidBehaiviour::Walk:
        case HumanoidBehaiviour::Idel: break;
    }
}

void PedestrianHumanoidController::InitPedestrianPath(std::shared_ptr<Traffic::RoadPoint> from,
                                                      std::shared_ptr<Traffic::RoadPoint> to, int32_t lane) {
    ++initPedestrianPathCalls;
    fromPoint = std::move(from);
    toPoint = std::move(to);
    line = lane;
    RecalcMovePoint();
}

void PedestrianHumanoidController::RecalcMovePoint() {
    stayingTime = 0.f;
    // Cleared with every new route, so StepOntoLine has to be called after this method; the other
    // way round its detour would be lost.
    toLineStart = false;
    if (!fromPoint || !toPoint) return;
    if (Traffic::TrafficManager* manager = Traffic()) {
        manager->CalcTargetSidewalkPoint(*fromPoint, *toPoint, line, startLine, target);
        MovePoint = target;
    }
}

void PedestrianHumanoidController::StepOntoLine() {
    const BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc || !fromPoint || !toPoint) return;
    engine::Vec3 off = startLine - npc->transform().position();
    // Height is left out, so a slope or kerb does not count as distance from the line.
    off.y = 0.f;
    if (off.magnitude() <= StoppingDistance) return;
    MovePoint = startLine;
    toLineStart = true;
}

void PedestrianHumanoidController::SlowUpdate() {
    if (!fromPoint || !toPoint) return;
    if (!isMoving && SensorAllowsMoving()) {
        // Arriving at the line's start is only half the way: the first stop switches MovePoint to
        // the line's end, and the next one asks for a new route.
        if (toLineStart) {
            toLineStart = false;
            MovePoint = target;
        } else {
            Traffic::TrafficManager::GetNextRoute(fromPoint, toPoint, line);
            RecalcMovePoint();
            StepOntoLine();
        }
    }
    // Builds up only while the sensor blocks, since a free but standing NPC gets a new route
    // above, which resets it. In steps of 0.5 s, eight ticks give 4.0, which is not yet over the
    // limit; the ninth gives 4.5 and the tenth turns back.
    if (stayingTime > StayTimeout) {
        std::swap(fromPoint, toPoint);
        RecalcMovePoint();
        StepOntoLine();
    }
    stayingTime = isMoving ? 0.f : stayingTime + slowUpdateProc_->DeltaTime();
}

void PedestrianHumanoidController::DeInit() {
    fromPoint.reset();
    toPoint.reset();
    // The flag set for the small bicycle is cleared before the base DeInit, while the NPC
    // reference is still at hand; otherwise a reused NPC could keep the riding pose.
    if (BaseNPC* npc = CurrentControlledNpc.get())
        if (engine::Animator* anim = npc->NPCAnimator.get()) anim->SetBool("BiCycle", false);
    SimpleHumanoidController::DeInit();
    LeaveProp();
}

void PedestrianHumanoidController::LeaveProp() {
    engine::GameObject* prefab = dummyPropObject.get();
    const engine::GameObject* prop = behvObject.get();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!prefab || !prop || !pools) return;
    auto& lying = LyingProps();
    // Props that are gone or already back in the pool are dropped first, so they neither count
    // towards the limit nor get returned a second time.
    std::erase_if(lying, [pools](const engine::Ref<engine::GameObject>& r) { return !r || !pools->IsInUse(r.get()); });
    // Room is made before the new prop is taken: with ten lying, the oldest goes back, nine
    // remain, and the new one makes ten again.
    while (lying.size() >= kMaxLyingProps) {
        pools->ReturnToPool(lying.front().get());
        lying.pop_front();
    }
    if (engine::GameObject* left = pools->GetFromPool(prefab, prop->transform().position(), prop->transform().rotation()))
        lying.emplace_back(left);
}

}  // namespace Game::Enemy
