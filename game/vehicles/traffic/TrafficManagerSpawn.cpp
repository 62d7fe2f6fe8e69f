// The traffic manager's spawning: the 0.5 s tick, the choice of car and
// driver, the police by wanted stars, transformer waves, pedestrians and
// their mixes, and the counters the pool's before-return callbacks undo.
//
// Decisions:
// - An empty police or transformer car list spawns nothing that tick (the
//   civil list is not drawn instead) and logs once.
// - The robot's health is read from the robot template's status into a
//   copy; the template itself is never written.
// - CalmDownCops never returns the police car the player drives.
#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/CarTransformer.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/VehicleDriversWeight.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "game/vehicles/traffic/TrafficDriver.h"

namespace Game::Traffic {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using GlobalComponent::PoolManager;
using Vehicle::DrivableVehicle;

namespace {

float Now() { return engine::Time::time(); }

// Looks up without inserting, unlike operator[], so asking about a sector never creates an empty
// entry. Gives null when the key is absent.
template <class M, class K>
auto* FindIn(M& map, const K& key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

GlobalComponent::SectorManager* Sectors() { return engine::Instance<GlobalComponent::SectorManager>::Find(); }

}  // namespace

void TrafficManager::FixedUpdate() {
    if (awaked_ && slowUpdateProc_) slowUpdateProc_->ProceedOnFixedUpdate();
}

// Both limits take the same value with its fraction cut off, so 12.9 becomes 12. Lowering them
// removes nobody; SlowUpdate just stops adding until the counts fall below.
void TrafficManager::ChangeTrafficDensity(float value) {
    MaxCountVehicles = static_cast<int32_t>(value);
    MaxCountPedestrians = static_cast<int32_t>(value);
}

// SlowUpdate calls this after spawning, so a tick works with the cooldown chosen by the one
// before.
void TrafficManager::UpdateTransformerSpawnRate() {
    TransformerSpawnCooldown = FastSpawnArea::PlayerInArea() ? 1.f : deffTransformerSpawnTime;
}

void TrafficManager::ResetTransformersSpawnTime() { lastTransformerSpawnTime = Now(); }

// Only returns the car. The callbacks attached in SpawnVehicleAtPoint take it off the list, lower
// the count and send back its driver, so nothing may be counted here as well.
void TrafficManager::TrafficVehicleOutOfRange(DrivableVehicle* vehicle, TrafficDriver* /*trafficDriver*/) {
    if (!vehicle) return;
    if (auto* pools = engine::Instance<PoolManager>::Find()) pools->ReturnToPool(&vehicle->gameObject());
}

// Police NPCs on foot stay in the world and only change controller, which works without a pool.
// Police cars are then returned to the pool.
void TrafficManager::CalmDownCops() {
    // Walks a copy, so a controller change that alters the list cannot disturb the loop.
    for (const Ref<Enemy::BaseNPC>& ref : std::vector<Ref<Enemy::BaseNPC>>(spawnedNpcs)) {
        Enemy::BaseNPC* npc = ref.get();
        if (!npc || !npc->StatusNpc || npc->StatusNpc->Faction != ::Faction::Police) continue;
        npc->ChangeController(npc->QuietControllerType);
    }
    auto* pools = engine::Instance<PoolManager>::Find();
    if (!pools) return;
    // Copied first: the cars' callbacks take them off the list during the loop.
    for (const Ref<DrivableVehicle>& ref : std::vector<Ref<DrivableVehicle>>(spawnedVehicle)) {
        DrivableVehicle* car = ref.get();
        // The test is an Autopilot under the car, not its faction, so transformer cars carrying
        // one are returned too, while cars without one stay.
        if (!car || !car->gameObject().GetComponentInChildren<Vehicle::Autopilot>()) continue;
        if (car->controller) continue;  // the player is at the wheel
        pools->ReturnToPool(&car->gameObject());
    }
}

// Adds at most one car and one pedestrian per tick. The counts rise here by what SpawnTraffic
// reports, and the pool callbacks lower them, so the spawn methods must not raise them themselves.
void TrafficManager::SlowUpdate() {
    // A count below zero would look like extra room and let more pedestrians in than the limit.
    currentPedestrianCount = std::max(currentPedestrianCount, 0);
    if (MaxCountVehicles - currentVehicleCount > 0)
        currentVehicleCount += SpawnTraffic(1, sectorToRoadPoints, &TrafficManager::SpawnVehicleAtPoint);
    if (MaxCountPedestrians - currentPedestrianCount > 0)
        currentPedestrianCount += SpawnTraffic(1, sectorToSidewalkPoints, &TrafficManager::SpawnPedestrtianAtPoint);
    UpdateTransformerSpawnRate();
}

// Tries active sectors, and the points in each, from random starts until enough calls to
// `spawnAtPoint` succeed. May return less than asked, down to 0.
int32_t TrafficManager::SpawnTraffic(int32_t countToSpawn, const SectorToRoadPoints& sectorToPoints,
                                     bool (TrafficManager::*spawnAtPoint)(const std::shared_ptr<RoadPoint>&)) {
    if (countToSpawn <= 0) return 0;
    auto* sectors = Sectors();
    if (!sectors) return 0;
    sectors->GetAllActiveSectorsNonAlloc(sectorsScratch_);
    if (sectorsScratch_.empty()) return 0;
    const Vec3 centre = sectors->DynamicWorldCenter();
    const int n = static_cast<int>(sectorsScratch_.size());
    const int first = engine::Random::Range(0, n);
    int32_t spawned = 0;
    // Wraps round so each listed sector gets one turn: with 4 sectors and a start at 3, the order
    // is 3, 0, 1, 2.
    for (int k = 0; k < n; ++k) {
        const int32_t sector = sectorsScratch_[static_cast<size_t>((first + k) % n)];
        const RoadPointArray* bucket = FindIn(sectorToPoints, sector);
        if (!bucket || bucket->empty()) continue;
        const int m = static_cast<int>(bucket->size());
        const int start = engine::Random::Range(0, m);
        for (int j = 0; j < m; ++j) {
            const std::shared_ptr<RoadPoint>& point = (*bucket)[static_cast<size_t>((start + j) % m)];
            // Points at or beyond SpawnDistance from the world centre are passed over, even when
            // their sector is active.
            if (!point || (point->Point - centre).magnitude() >= SpawnDistance) continue;
            if ((this->*spawnAtPoint)(point)) ++spawned;
            if (spawned >= countToSpawn) return spawned;
        }
    }
    return spawned;
}

// Besides answering, this refreshes maxCopsVehicle and currStarsCount, even when the answer is no.
// SpawnVehicleAtPoint relies on that: it picks the police list by currStarsCount afterwards.
bool TrafficManager::CheckCopsSpawn() {
    float v = 0.f;
    if (auto* factions = engine::Instance<::FactionsManager>::Find())
        v = factions->GetPlayerRelationsValue(::Faction::Police);
    // Two points of relation make a star and the rest is cut off: -5 gives 2.5, so 2 stars.
    const int32_t stars = static_cast<int32_t>(std::abs(v) * 0.5f);
    maxCopsVehicle = CopsPerStar * stars;
    currStarsCount = stars;
    // The sign was dropped above, so good relations also give a star number; this line keeps them,
    // and anything short of one full star, from bringing police.
    if (v > -2.f) return false;
    return Now() - lastCopsSpawnTime >= CopsSpawnCooldown && currentCopsVehicleCount < maxCopsVehicle &&
           currentTransformersCount < TransformersLimit;
}

// Chooses everything that can fail cheaply first: destination, kind, templates and a free lane.
// Only then does it take objects from the pool and attach the callbacks that undo the counters.
// True means one car for SlowUpdate to count.
bool TrafficManager::SpawnVehicleAtPoint(const std::shared_ptr<RoadPoint>& point) {
    if (!point || point->RoadLinks.empty()) return false;
    std::shared_ptr<RoadPoint> to = BestDestinationPoint(*point);
    if (!to) return false;
    auto* pools = engine::Instance<PoolManager>::Find();
    if (!pools) return false;

    // The car and its driver template.
    enum class Kind { Civil, Police, Transformer } kind = Kind::Civil;
    // The player in a fast area opens the transformer window at once. Otherwise the cooldown must
    // have run out, and a default time below 1 shuts the timed window altogether.
    const bool window = FastSpawnArea::PlayerInArea() ||
                        (deffTransformerSpawnTime >= 1.f && Now() - lastTransformerSpawnTime > TransformerSpawnCooldown);
    // Remembered past the choice of kind, because a transformer spawned while police are due is
    // given the Police faction further down.
    bool copsDue = false;
    if (window) {
        copsDue = CheckCopsSpawn();
        if (currentTransformersCount < TransformersLimit) kind = Kind::Transformer;
        else if (copsDue) kind = Kind::Police;
    } else if (CheckCopsSpawn()) {
        kind = Kind::Police;
    }
    DrivableVehicle* carTemplate = nullptr;
    GameObject* driverTemplate = nullptr;
    if (kind == Kind::Transformer) {
        if (TransformerVehiclesPrefab.empty()) {
            engine::Log::Once("traffic-no-transformers", "TrafficManager: no transformer cars to spawn");
            return false;
        }
        carTemplate = TransformerVehiclesPrefab[static_cast<size_t>(
                                                    engine::Random::Range(0, int(TransformerVehiclesPrefab.size())))]
                          .get();
        driverTemplate = TransformerAutopilotPrefab.get();
    } else if (kind == Kind::Police) {
        const SpawnVehicleList* list = m_CopsSpawnList.GetListByStar(currStarsCount);
        if (!list || !list->m_VehicleList || list->m_VehicleList->Count() == 0) {
            engine::Log::Once("traffic-no-police", "TrafficManager: no police cars to spawn for {} stars", currStarsCount);
            return false;
        }
        carTemplate = list->m_VehicleList->GetRandomVehicle();
        driverTemplate = list->m_AutoPilotPrefab.get();
    } else {
        if (!m_CitizenSpawnVehicles.m_VehicleList) return false;
        carTemplate = m_CitizenSpawnVehicles.m_VehicleList->GetRandomVehicle();
        driverTemplate = m_CitizenSpawnVehicles.m_AutoPilotPrefab.get();
    }
    if (!carTemplate || !driverTemplate) return false;
    // A driver template with a TransformerAutopilot counts as a transformer driver whichever list
    // it came from. This decides the counter, the faction and whether a dummy is seated.
    const bool transformerDriver =
        kind == Kind::Transformer || driverTemplate->GetComponent<Vehicle::TransformerAutopilot>() != nullptr;

    // A free lane.
    const Vehicle::VehicleSpecific* specific = carTemplate->VehicleSpecificPrefab.get();
    // The vehicle's whole MaxLength serves as the radius, not half of it, so the clear space
    // reaches a full length each way.
    const float radius = specific ? specific->MaxLength : 3.f;
    const int32_t lines = point->LineCount;
    if (lines <= 0) return false;
    // Drawn from 0 because the loop adds one before use, giving lanes 1 to `lines`. With 3 lanes
    // and a draw of 2 it tries 3, then wraps to 1, then 2.
    int32_t line = engine::Random::Range(0, lines);
    Vec3 start, end;
    bool free = false;
    for (int32_t tries = 0; tries < lines && !free; ++tries) {
        ++line;
        CalcTargetPoint(*point, *to, line, start, end);
        free = !engine::Physics::CheckSphere(start, radius, CollisionDetectionLayes);
        // A free lane keeps its number, which is handed to the traffic driver at the end.
        if (!free) line %= lines;
    }
    if (!free) return false;

    GameObject* carObject = pools->GetFromPool(&carTemplate->gameObject(), start, engine::Quat::identity());
    if (!carObject) return false;
    auto* car = carObject->GetComponent<DrivableVehicle>();
    // Nothing is attached or listed yet, so handing the object back is the whole clean-up.
    if (!car) {
        pools->ReturnToPool(carObject);
        return false;
    }
    carObject->transform().SetParent(&transform());
    carObject->transform().SetRotation(engine::Quat::identity());
    // The callbacks hold Refs and test them on use, since the car, its driver or the manager may
    // be gone by the time the pool runs them.
    const Ref<DrivableVehicle> carRef(car);
    spawnedVehicle.push_back(carRef);
    engine::Transform* seat = car->VehiclePoints.TrafficDriverPosition.get();
    const Vec3 seatPos = seat ? seat->position() : carObject->transform().position();
    const engine::Quat seatRot = seat ? seat->rotation() : carObject->transform().rotation();
    const Ref<TrafficManager> self(this);

    GameObject* driverObject = pools->GetFromPool(driverTemplate, seatPos, seatRot);
    // The callback that takes the car off the list is not attached yet, so it is erased by hand.
    // The count needs no change, as it rises only after a true result.
    if (!driverObject) {
        pools->ReturnToPool(carObject);
        std::erase(spawnedVehicle, carRef);
        return false;
    }
    auto* autopilot = driverObject->GetComponent<Vehicle::Autopilot>();
    auto* trafficDriver = driverObject->GetComponent<TrafficDriver>();
    if (transformerDriver && autopilot) {
        // The car takes on the robot's full health: with a robot maximum of 500, both its maximum
        // and current health become 500. If any link in this chain is missing, the car keeps its
        // own.
        if (auto* transformer = carObject->GetComponentInChildren<Vehicle::CarTransformer>())
            if (GameObject* robot = transformer->NPCRobotPrefab.get())
                if (auto* robotStatus = robot->GetComponentInChildren<Enemy::HumanoidStatusNPC>(true))
                    if (Vehicle::VehicleStatus* status = car->GetVehicleStatus()) {
                        const float health = robotStatus->Health.Max;  // a copy: the template stays as it is
                        status->Health.Max = health;
                        status->Health.Current = health;
                    }
        // The slot is tied to the driver object, not the car, and is freed when the driver returns
        // to the pool.
        ++currentTransformersCount;
        pools->AddBeforeReturnEvent(driverObject, [self, ap = Ref<Vehicle::Autopilot>(autopilot)](GameObject*) {
            if (TrafficManager* m = self.get()) m->FreeTransformerVehicleSlot();
            if (Vehicle::Autopilot* a = ap.get()) a->DeInit();
        });
    } else if (autopilot) {
        // Any other driver with an Autopilot takes a police slot, which is what CheckCopsSpawn
        // holds against maxCopsVehicle.
        ++currentCopsVehicleCount;
        pools->AddBeforeReturnEvent(driverObject, [self, ap = Ref<Vehicle::Autopilot>(autopilot)](GameObject*) {
            Vehicle::Autopilot* a = ap.get();
            // Three outcomes: a killed driver changes no counter here, one who got out is noted in
            // droppedCopKillEvents, and any other frees the slot. The flags are read before DeInit
            // runs.
            if (TrafficManager* m = self.get(); m && a && !a->DriverWasKilled) {
                if (a->DriverExit) ++m->droppedCopKillEvents;
                else m->FreeCopVehicleSlot();
            }
            if (a) a->DeInit();
        });
    } else if (trafficDriver) {
        pools->AddBeforeReturnEvent(driverObject, [d = Ref<TrafficDriver>(trafficDriver)](GameObject*) {
            if (TrafficDriver* t = d.get()) t->DeInit();
        });
    }
    // A: the car is counted out.
    pools->AddBeforeReturnEvent(carObject, [self, carRef](GameObject*) {
        // Balances the one SlowUpdate adds after a true result. Once this callback is attached the
        // method must not return false, or the count would drop without having risen.
        if (TrafficManager* m = self.get()) {
            std::erase(m->spawnedVehicle, carRef);
            --m->currentVehicleCount;
        }
    });
    driverObject->transform().SetParent(&carObject->transform());

    // The dummy is optional: without a weight table, a matching template or a pooled object, the
    // car still drives with its driver object alone.
    if (!transformerDriver) {
        const Vehicle::DummyDriver* dummyTemplate =
            VehicleDriversWeight ? VehicleDriversWeight->GetVehicleDriver(carTemplate) : nullptr;
        GameObject* dummyObject =
            dummyTemplate ? pools->GetFromPool(&dummyTemplate->gameObject(), carObject->transform().position(),
                                               carObject->transform().rotation())
                          : nullptr;
        if (auto* dummy = dummyObject ? dummyObject->GetComponent<Vehicle::DummyDriver>() : nullptr) {
            const Ref<Vehicle::DummyDriver> dummyRef(dummy);
            pools->AddBeforeReturnEvent(dummyObject, [dummyRef](GameObject*) {
                if (Vehicle::DummyDriver* d = dummyRef.get()) d->DeInitDriver();
            });
            // B: the seated dummy goes back with the car.
            pools->AddBeforeReturnEvent(carObject, [dummyRef, carRef](GameObject*) {
                Vehicle::DummyDriver* d = dummyRef.get();
                DrivableVehicle* c = carRef.get();
                // A dummy that no longer hangs under this car is left where it is; only one still
                // seated is returned.
                if (!d || !c || d->transform().parent() != &c->transform()) return;
                if (auto* p = engine::Instance<PoolManager>::Find()) p->ReturnToPool(&d->gameObject());
            });
            dummyObject->transform().SetParent(&carObject->transform());
            dummy->InitDriver(car);
            // The car takes its faction from whoever sits in it, and the reset when it goes back
            // to the pool clears that again.
            if (Vehicle::VehicleStatus* status = car->GetVehicleStatus())
                if (Combat::DriverStatus* seatStatus = dummy->DriverStatus.get()) status->Faction = seatStatus->Faction;
        } else if (dummyObject) {
            pools->ReturnToPool(dummyObject);
        }
    }
    // C: the driver goes back with the car.
    pools->AddBeforeReturnEvent(carObject, [carRef, driverRef = Ref<GameObject>(driverObject)](GameObject*) {
        DrivableVehicle* c = carRef.get();
        if (!c) return;
        // Pooled cars are reused, so a car without a current driver drops its faction here and
        // does not carry it into its next use.
        if (!c->CurrentDriver)
            if (Vehicle::VehicleStatus* status = c->GetVehicleStatus()) status->Faction = ::Faction::NoneFaction;
        GameObject* d = driverRef.get();
        // Returning the driver runs the driver's own callbacks, so this step is also what frees
        // the police or transformer slot when a car goes back. A driver moved out from under the
        // car is left alone.
        if (d && d->transform().parent() == &c->transform())
            if (auto* p = engine::Instance<PoolManager>::Find()) p->ReturnToPool(d);
    });

    // The car is turned last, so the driver and dummy already parented to it turn along. Without a
    // direction between start and end it keeps the identity rotation.
    const Vec3 facing = (end - start).normalized();
    if (facing.sqrMagnitude() > 0.f) carObject->transform().SetRotation(engine::Quat::LookRotation(facing));

    if (transformerDriver && autopilot) {
        if (Vehicle::VehicleStatus* status = car->GetVehicleStatus())
            status->Faction = copsDue || kind == Kind::Police ? ::Faction::Police : ::Faction::Transformer;
        autopilot->InitChase(car->MainRigidbody());
        // The first two transformers do not restart the cooldown, so an open window can add more
        // on following ticks; from the third on, each spawn restarts it.
        if (kind == Kind::Transformer && currentTransformersCount > 2) lastTransformerSpawnTime = Now();
    } else if (autopilot) {
        autopilot->InitChase(car->MainRigidbody());
        // The wait starts when the limit is reached, not after each car: with a limit of 4, cars
        // one to three leave the time alone and the fourth sets it.
        if (currentCopsVehicleCount >= maxCopsVehicle) lastCopsSpawnTime = Now();
    } else if (trafficDriver) {
        // Gets the same points and lane the start position was worked out from, so the route
        // matches where the car stands.
        trafficDriver->Init(car->MainRigidbody(), seat, point, to, line);
    }
    return true;
}

// The walking counterpart of SpawnVehicleAtPoint: a free sidewalk lane, then a prefab drawn from
// the sector's mix. True means one pedestrian for SlowUpdate to count.
bool TrafficManager::SpawnPedestrtianAtPoint(const std::shared_ptr<RoadPoint>& point) {
    if (!point || point->RoadLinks.empty()) return false;
    std::shared_ptr<RoadPoint> to = BestDestinationPoint(*point);
    if (!to) return false;
    const int32_t lines = point->LineCount;
    if (lines <= 0) return false;
    auto* sectors = Sectors();
    auto* pools = engine::Instance<PoolManager>::Find();
    if (!sectors || !pools) return false;
    int32_t line = engine::Random::Range(0, lines);
    Vec3 start, end;
    const PrefabDistribution* mix = nullptr;
    // Lanes are numbered and wrapped as for cars. `mix` doubles as the success flag: it is set
    // only when the lane is free and the sector has a mix, so a sector without one spawns nobody.
    for (int32_t tries = 0; tries < lines && !mix; ++tries) {
        ++line;
        CalcTargetSidewalkPoint(*point, *to, line, start, end);
        const PrefabDistribution* m = FindIn(sectorToPedestrianDestribution, sectors->GetSector(point->Point));
        if (!engine::Physics::CheckSphere(start, PedestrianFreeRadius, CollisionDetectionLayes) && m) mix = m;
        else line %= lines;
    }
    if (!mix) return false;
    GameObject* prefab = mix->GetRandomPrefab();
    if (!prefab) return false;
    GameObject* npcObject = pools->GetFromPool(prefab, start, engine::Quat::identity());
    auto* npc = npcObject ? npcObject->GetComponent<Enemy::BaseNPC>() : nullptr;
    if (!npc) {
        if (npcObject) pools->ReturnToPool(npcObject);
        return false;
    }
    const Ref<Enemy::BaseNPC> npcRef(npc);
    spawnedNpcs.push_back(npcRef);
    // Undoes both the list entry and the count that SlowUpdate adds, so a true result must follow.
    pools->AddBeforeReturnEvent(npcObject, [self = Ref<TrafficManager>(this), npcRef](GameObject*) {
        if (TrafficManager* m = self.get()) {
            std::erase(m->spawnedNpcs, npcRef);
            m->FreePedestrianSlot();
        }
    });
    // A pooled NPC may still hold the water state of its last use.
    if (Character::WaterSensor* water = npc->WaterSensor.get()) water->Reset();
    npcObject->transform().SetParent(&transform());
    npcObject->transform().SetRotation(engine::Quat::identity());

    ::Faction faction = npc->StatusNpc ? npc->StatusNpc->Faction : ::Faction::Civilian;
    auto* factions = engine::Instance<::FactionsManager>::Find();
    auto* players = Character::PlayerManager::TryInstance();
    Character::Player* player = players ? players->Player.get() : nullptr;
    // Members of a faction hostile to the player start out hunting: they get the Smart controller
    // with the player as target. All others walk the sidewalk, also when there is no player or
    // factions manager.
    if (factions && player && factions->GetPlayerRelations(faction) == Relations::Hostile) {
        if (auto* smart = dynamic_cast<Enemy::SmartHumanoidController*>(npc->ChangeController(Enemy::NPCControllerType::Smart))) {
            smart->AddTarget(player, false);
            smart->InitBackToDummyLogic();
        }
    } else {
        auto* walker = dynamic_cast<Enemy::PedestrianHumanoidController*>(
            npc->ChangeController(Enemy::NPCControllerType::Pedestrian));
        // This is the controller CalmDownCops puts a police NPC back on.
        npc->QuietControllerType = Enemy::NPCControllerType::Pedestrian;
        if (walker) walker->InitPedestrianPath(point, to, line);
    }
    return true;
}

// Gives sidewalk sectors their pedestrian mix in two steps: first from the weight markers around
// them, then by distance for sectors no marker reached. The sidewalk map must be loaded
// beforehand, since its sectors drive both steps.
void TrafficManager::InitDistribution() {
    auto* sectors = Sectors();
    if (!sectors) return;
    auto* pools = engine::Instance<PoolManager>::Find();
    for (const Ref<CivilianWeightObject>& ref : civilianWeightObjects) {
        CivilianWeightObject* w = ref.get();
        if (!w) continue;
        const int32_t s = sectors->GetSector(w->transform().position());
        for (const Chance& c : w->Distribution.Chances) {
            GameObject* prefab = c.Prefab.get();
            if (prefab && prefab->GetComponent<Enemy::BaseNPC>()) {
                if (pools) pools->InitPoolingPrefab(prefab, 2);
            } else {
                engine::Log::Error("TrafficManager: the weight marker '{}' names '{}', which is no NPC; skipped",
                                   w->gameObject().name, prefab ? prefab->name : std::string("none"));
            }
        }
        for (int32_t t : sectors->GetAroundSectors(s)) {
            // No pedestrian can start in a sector without sidewalk points, so it needs no mix.
            if (!FindIn(sectorToSidewalkPoints, t)) continue;
            // Where markers overlap, each later one is averaged into the mix already there.
            if (PrefabDistribution* mix = FindIn(sectorToPedestrianDestribution, t))
                *mix = PrefabDistribution::AverageDistribution({*mix, w->Distribution});
            else sectorToPedestrianDestribution.insert_or_assign(t, w->Distribution);
        }
    }
    for (const auto& [t, points] : sectorToSidewalkPoints) {
        // Sectors filled by the first step keep their mix.
        if (FindIn(sectorToPedestrianDestribution, t) || civilianWeightObjects.empty()) continue;
        std::vector<std::pair<const PrefabDistribution*, float>> byDistance;
        for (const Ref<CivilianWeightObject>& ref : civilianWeightObjects)
            if (CivilianWeightObject* w = ref.get())
                byDistance.emplace_back(&w->Distribution,
                                        sectors->DistanceInSectors(t, sectors->GetSector(w->transform().position())));
        // With one or two markers the limit stays infinite and all of them count.
        float maxDistance = std::numeric_limits<float>::infinity();
        if (byDistance.size() > 2) {
            std::vector<float> d;
            for (auto& e : byDistance) d.push_back(e.second);
            // Puts the third smallest distance at index 2 without a full sort. For 1, 4, 2, 7 the
            // limit is 4, which keeps 1, 4 and 2. Markers tied at the limit are all kept, so there
            // can be more than three.
            std::nth_element(d.begin(), d.begin() + 2, d.end());
            maxDistance = d[2];
        }
        engine::OrderedMap<const PrefabDistribution*, float> nearest;
        for (auto& [mixPtr, distance] : byDistance)
            if (distance <= maxDistance) nearest.insert_or_assign(mixPtr, distance);
        PrefabDistribution mix = PrefabDistribution::AverageDistanceDistribution(nearest);
        // Logged before the insert, which moves the mix away.
        if (DebugShowLines) engine::Log::Info("Sector #{}\n{}", t, mix.GetStatusForLog());
        sectorToPedestrianDestribution.insert_or_assign(t, std::move(mix));
    }
}

// Zero stands for no contact yet. Otherwise a contact counts for `dt` seconds, and one exactly
// `dt` old no longer does.
bool FastSpawnArea::PlayerInArea() {
    return lastContactTime != 0.f && engine::Time::time() - lastContactTime < dt;
}

// Renewed for as long as the player stays inside, so leaving needs no handler: the contact simply
// runs out. The time is shared by all areas, as PlayerInArea is asked without naming one.
void FastSpawnArea::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject().CompareTag("Player")) lastContactTime = engine::Time::time();
}

}  // namespace Game::Traffic
