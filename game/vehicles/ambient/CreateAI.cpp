/*
 * Fills two pools with inactive copies at the start, then runs a walker timer and a car timer that
 * wake pooled copies each time they run out. Templates, live counts and limits are read from
 * AIContoller::manager, and nothing is spawned while that is null. A pooled object counts as free
 * while its own active flag is off, so deactivating a car or walker is all it takes to return it.
 * Placement raises the live count here, and DestroySceneObject lowers it when the object is
 * disabled.
 */
#include "game/vehicles/ambient/CreateAI.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/vehicles/ambient/AIContoller.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "game/vehicles/ambient/NodeTraffic.h"
#include "game/vehicles/ambient/VehicleControlTraffic.h"

namespace {

// A level rotation facing from `from` towards `to` (identity when they meet).
engine::Quat LevelFacing(engine::Vec3 from, const engine::Transform* to) {
    if (!to) return engine::Quat::identity();
    engine::Vec3 d = to->position() - from;
    d.y = 0.f;
    // The limit is a squared length: level distances under 1 mm count as meeting, since so short a
    // vector gives no usable direction.
    if (d.sqrMagnitude() < 1e-6f) return engine::Quat::identity();
    return engine::Quat::LookRotation(d.normalized());
}

// Fills `pool` with one inactive copy of each of the first `amount` templates.
void FillPool(std::vector<engine::Ref<engine::GameObject>>& pool, const std::vector<std::string>& templates,
              int amount, engine::Transform* parent) {
    // An amount of 5 with 3 templates gives 3 copies, so several cars of one kind need that
    // template listed several times.
    const int count = std::min(amount, static_cast<int>(templates.size()));
    for (int i = 0; i < count; ++i) {
        engine::Placement place;
        place.parent = parent;
        engine::GameObject* copy = engine::Instantiate(templates[static_cast<size_t>(i)], place);
        if (!copy) continue;
        copy->SetActive(false);
        pool.emplace_back(copy);
    }
}

}  // namespace

void CreateAI::Start() {
    if (createVehicles) CreatePoolVehicles();
    if (createHumans) CreatePoolHumans();
}

void CreateAI::CreatePoolVehicles() {
    AIContoller* m = AIContoller::manager.get();
    if (!m) return;
    FillPool(VehiclePool, m->vehiclesPrefabs, poolAmountVehicle, SpawnPosition.get());
    // A direct call made while the flag is off also switches on the car half of SpawnPass.
    createVehicles = true;
}

void CreateAI::CreatePoolHumans() {
    AIContoller* m = AIContoller::manager.get();
    if (!m) return;
    FillPool(HumansPool, m->humansPrefabs, poolAmountHuman, SpawnPosition.get());
}

void CreateAI::Update() { SpawnPass(engine::Time::deltaTime()); }

void CreateAI::SpawnPass(float dt) {
    AIContoller* m = AIContoller::manager.get();
    if (!m) return;
    if (createHumans && !m->humansPrefabs.empty()) {
        // The exact comparison holds because MoveTowards stops on its target: 0.01 s left and a
        // 0.016 s frame give 0, not a negative value. The timer restarts even when no walker was
        // placed, so a refused point costs a full InstantiateTime.
        if (humanTimer == 0.f) {
            CeateAIHuman();
            humanTimer = InstantiateTime;
        } else {
            humanTimer = engine::Mathf::MoveTowards(humanTimer, 0.f, dt);
        }
    }
    if (!createVehicles) return;
    if (vehicleTimer != 0.f) {
        vehicleTimer = engine::Mathf::MoveTowards(vehicleTimer, 0.f, dt);
        return;
    }
    const engine::Vec3 here = transform().position();
    for (engine::Collider* c : engine::Physics::OverlapSphere(here, kNodeSearchRadius, nodeMask)) {
        if (engine::Vec3::Distance(c->transform().position(), here) <= kNodeMinDistance) continue;
        auto* node = c->gameObject().GetComponent<NodeTraffic>();
        // nodeMask starts as all layers, so colliders without a NodeTraffic are expected here and
        // must not restart the timer.
        if (!node || m->vehiclesPrefabs.empty()) continue;
        InstantiateVehicle(*node);
        vehicleTimer = InstantiateTime;
    }
}

bool CreateAI::InstantiateVehicle(NodeTraffic& node) {
    AIContoller* m = AIContoller::manager.get();
    if (!m || m->vehiclesPrefabs.empty()) return false;
    const engine::Vec3 at = node.transform().position();
    // One vehicle within the radius refuses the node. The tag is also looked up on the attached
    // body, because a car's child colliders may not carry it themselves.
    for (engine::Collider* c : engine::Physics::OverlapSphere(at, vehicleInstantiateRaduis)) {
        const engine::Rigidbody* body = c->attachedRigidbody();
        if (c->gameObject().CompareTag(kVehicleTag) || (body && body->gameObject().CompareTag(kVehicleTag)))
            return false;
    }
    if (m->currentVehicles >= m->maxVehicles) return false;
    engine::RaycastHit ground;
    if (!engine::Physics::Raycast(at, engine::Vec3::down(), ground, engine::Physics::kInfinity, groundMask,
                                  engine::QueryTriggers::Ignore))
        return false;
    // Asking for a car does not reserve it; it stops being free only at SetActive(true) below, so
    // no second request may come in between.
    engine::GameObject* car = GetpooledVehicle();
    if (!car) return false;
    ++m->currentVehicles;  // only for a car actually placed
    car->transform().SetPosition(ground.point + engine::Vec3::up() * kSpawnLift);
    car->transform().SetRotation(engine::Quat::identity());
    // A reused car may still hold the motion of its last use, which would carry it off its new
    // place.
    if (auto* body = car->GetComponent<engine::Rigidbody>()) {
        body->SetVelocity(engine::Vec3::zero());
        body->SetAngularVelocity(engine::Vec3::zero());
    }
    car->SetActive(true);
    car->name = kPlacedCarName;

    auto* driver = car->GetComponent<AIVehicle>();
    // A car without both components still counts as placed, but stays at the ground point with
    // identity rotation and is given no node.
    if (!driver || !car->GetComponent<VehicleControlTraffic>()) return true;
    engine::Transform& t = car->transform();
    const engine::Vec3 pos = t.position();
    const float w = node.widthDistance;
    if (driver->vehicleStatus == VehicleStatusTraffic::ChasePlayer) {
        // The rotation must be set before the offset, because t.right() follows the new facing.
        // The chaser's target is this spawner's own transform, not a path node.
        t.SetRotation(LevelFacing(pos, node.nextNode.get()));
        driver->currentNode = engine::Ref<engine::Transform>(&node.transform());
        driver->nextNode = engine::Ref<engine::Transform>(&transform());
        t.SetPosition(pos + t.right() * AmbientRandom().Range(-w / 2.f, w / 2.f));
    } else if (node.mode == AmbientWords::kTwoWay) {
        if (AmbientRandom().Range(1, 3) == 1) {
            driver->wayMove = WayMove::Left;
            driver->myStatue = std::string(AmbientWords::kNextPoint);
            t.SetRotation(LevelFacing(pos, node.previousNode.get()));
        } else {
            driver->wayMove = WayMove::Right;
            driver->myStatue = std::string(AmbientWords::kPreviousPoint);
            t.SetRotation(LevelFacing(pos, node.nextNode.get()));
        }
        // Each direction moves the full w to its own right. On a straight road with w = 5, the car
        // facing the previous node and the one facing the next stand 5 m from the node on opposite
        // sides.
        t.SetPosition(pos + t.right() * w);
    } else {
        driver->wayMove = WayMove::Right;
        driver->myStatue = std::string(AmbientWords::kPreviousPoint);
        t.SetRotation(LevelFacing(pos, node.nextNode.get()));
        driver->nextNode = node.nextNode;
        // A one-way road is used across its whole width: w = 5 puts the car up to 2.5 m to either
        // side of the node.
        t.SetPosition(pos + t.right() * AmbientRandom().Range(-w / 2.f, w / 2.f));
    }
    driver->currentNode = engine::Ref<engine::Transform>(&node.transform());
    return true;
}

bool CreateAI::CeateAIHuman() {
    AIContoller* m = AIContoller::manager.get();
    if (!m) return false;
    const engine::Vec3 probe = transform().position() + AmbientRandom().insideUnitSphere() * humanInstantiateRaduis;
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(probe, kNavSearch, kWalkableArea, hit)) return false;
    // The limit is tested after the random point is drawn, so a full layer still advances
    // AmbientRandom; testing it earlier would shift later draws.
    if (m->currentHumans >= m->maxHumans || hit.position.y >= kMaxHumanHeight) return false;
    engine::GameObject* walker = GetpooledHuman();
    if (!walker) return false;
    ++m->currentHumans;  // only for a walker actually placed
    walker->transform().SetPosition(hit.position);
    walker->transform().SetRotation(engine::Quat::identity());
    walker->SetActive(true);
    return true;
}

engine::GameObject* CreateAI::GetpooledVehicle() {
    // The search starts at the front each time, so cars of the first templates are reused most
    // readily. Slots whose car no longer exists are passed over and not refilled.
    for (const auto& ref : VehiclePool)
        if (engine::GameObject* car = ref.get(); car && !car->activeSelf()) return car;
    return nullptr;
}

engine::GameObject* CreateAI::GetpooledHuman() {
    AIContoller* m = AIContoller::manager.get();
    for (size_t i = 0; i < HumansPool.size(); ++i) {
        engine::GameObject* walker = HumansPool[i].get();
        // Unlike the car pool, an emptied slot is rebuilt from the template of the same index. The
        // new walker is returned inactive, as a pooled one would be, and CeateAIHuman places and
        // activates it.
        if (!walker) {
            if (!m || i >= m->humansPrefabs.size()) continue;
            engine::Placement place;
            place.parent = SpawnPosition.get();
            engine::GameObject* fresh = engine::Instantiate(m->humansPrefabs[i], place);
            if (!fresh) continue;
            fresh->SetActive(false);
            HumansPool[i] = engine::Ref<engine::GameObject>(fresh);
            return fresh;
        }
        if (!walker->activeSelf()) return walker;
    }
    return nullptr;
}
