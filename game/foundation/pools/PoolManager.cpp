/*
 * Moves each pooled object between two states: vacant in its pool's list, or handed out in
 * itemsInUse. The get methods end in GetFromPoolNotInitable, which takes the last vacant object,
 * records it under a new serial and wakes it; ReturnToPool undoes this in reverse. Lists and
 * configs are shared pointers, held jointly by the name maps, the hand-out records and the refill
 * requests. FixedUpdate drives the queued refills and the debug list. Callbacks, Init and DeInit
 * can call back into the manager, so the records are updated in a fixed order around them.
 */
#include "game/foundation/pools/PoolManager.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

using engine::GameObject;
using engine::Ref;

namespace {

constexpr const char* kCopyRefused = "Prefab based objects are only allowed";
constexpr const char* kCopyMarker = "(Clone)";

[[noreturn]] void NoSuchPool(const std::string& name) { throw engine::GameError("No such pool named " + name); }

// An object marked for destruction may still be reachable through its reference, so it counts as
// gone already.
bool IsGone(const Ref<GameObject>& ref) {
    GameObject* g = ref.get();
    return !g || g->IsPendingDestroy();
}

// A registered template's own prototype (copies of it are made by name, so
// they record their template).
bool IsTemplatePrototype(GameObject& obj) {
    if (obj.parent() || !obj.scene() || !obj.scene()->isDormant()) return false;
    // The address is compared as well as the name, so a scene object that merely shares a
    // template's name is not taken for the prototype.
    return engine::Templates::Exists(obj.name) && engine::Templates::Prototype(obj.name) == &obj;
}

}  // namespace

PoolManager::PoolManager()
    : slowUpdateProc([this] { DebugUpdate(); }, kDebugPeriod),
      autoFillUpdateProc([this] { AutoFill(); }, kRefillPeriod) {}

// The two timers are built anew because their lambdas hold `this`; copied ones would go on calling
// the other manager.
PoolManager::PoolManager(const PoolManager& other)
    : engine::Behaviour(other),
      IsDebug(other.IsDebug),
      slowUpdateProc([this] { DebugUpdate(); }, kDebugPeriod),
      autoFillUpdateProc([this] { AutoFill(); }, kRefillPeriod) {}

PoolManager& PoolManager::Instance() { return engine::Instance<PoolManager>::FindOrThrow(); }

// ---------------------------------------------------------------------------
// Pools

void PoolManager::InitPoolingPrefab(engine::Component* prefab, int32_t initialCount) {
    InitPoolingPrefab(prefab ? &prefab->gameObject() : nullptr, initialCount);
}

void PoolManager::InitPoolingPrefab(GameObject* prefab, int32_t initialCount) {
    if (!prefab) throw engine::GameError("PoolManager needs a template to pool, got none");
    const std::string& name = prefab->name;
    // The first prefab under a name defines the pool; later calls with that name change nothing,
    // and their initialCount is ignored.
    if (poolConfigsByName.count(name)) return;
    if (name.find(kCopyMarker) != std::string::npos) throw engine::GameError(kCopyRefused);

    auto config = std::make_shared<PoolConfig>();
    config->Prefab = Ref<GameObject>(prefab);
    config->InitialCount = initialCount;
    config->MaximumCount = kMaximumCount;
    config->name = name;
    config->fromTemplate = IsTemplatePrototype(*prefab);
    for (const auto& c : prefab->components()) {
        if (!c->IsPendingDestroy() && dynamic_cast<IInitable*>(c.get())) {
            // typeid on a reference to a polymorphic object gives its actual class, which
            // CallInitables later compares exactly.
            const engine::Component& component = *c;
            config->InitableComponents.emplace_back(typeid(component));
        }
    }
    EnsureWrapper(*config);

    auto vacant = std::make_shared<VacantList>();
    // registered before the copies are made, so a copy that asks for its own
    // pool while waking finds it
    storage[name] = vacant;
    poolConfigsByName[name] = config;
    for (int32_t i = 0; i < initialCount; ++i) CreateObject(*config, *vacant);
}

// Returns a live holder, making one on first use or after the old one was destroyed. Callers ask
// each time instead of keeping the reference, since other code may destroy the holder in between.
GameObject& PoolManager::EnsureWrapper(PoolConfig& config) {
    if (GameObject* w = config.Wrapper.get(); w && !w->IsPendingDestroy()) return *w;
    if (!config.Wrapper.isNull()) engine::Log::Warning("The holder of pool '{}' was destroyed; making a new one", config.name);
    GameObject* wrapper = GameObject::Create(config.name + "_Pool", &transform());
    wrapper->transform().SetPosition(engine::Vec3::zero());
    config.Wrapper = Ref<GameObject>(wrapper);
    return *wrapper;
}

// Makes one inactive object, parks it under the holder and adds it to the vacant list. It does not
// check the maximum; Refill does that before calling. Returns null, with nothing counted, when the
// template is gone.
GameObject* PoolManager::CreateObject(PoolConfig& config, VacantList& vacant) {
    GameObject& wrapper = EnsureWrapper(config);
    engine::Placement place;
    place.parent = &wrapper.transform();
    place.position = engine::Vec3::zero();
    GameObject* obj = nullptr;
    if (config.fromTemplate) {
        if (engine::Templates::Exists(config.name)) obj = engine::Instantiate(config.name, place);
    } else if (GameObject* prefab = config.Prefab.get()) {
        obj = engine::Instantiate(*prefab, place);
    }
    if (!obj) {
        engine::Log::Error("Pool '{}' cannot make an object: its template is gone", config.name);
        return nullptr;
    }
    obj->SetActive(false);
    vacant.push_back(Ref<GameObject>(obj));
    // Counts objects ever made; destroying one does not lower it.
    ++TotalItemsCount;
    return obj;
}

void PoolManager::DropDestroyedVacant(VacantList& vacant, const PoolConfig& config) {
    const size_t before = vacant.size();
    std::erase_if(vacant, IsGone);
    if (size_t dropped = before - vacant.size()) {
        engine::Log::Warning("Pool '{}': {} vacant object(s) were destroyed by other code; making new ones",
                             config.name, dropped);
    }
}

// Removes the records of handed-out objects that were destroyed without being returned, and lowers
// both counts by one for each. Returns how many places this freed in the pool.
int32_t PoolManager::WriteOffDestroyedInUse(PoolConfig& config) {
    int32_t written = 0;
    for (auto it = itemsInUse.begin(); it != itemsInUse.end();) {
        // An object in the middle of ReturnToPool is left alone, because that method lowers the
        // counts itself and would otherwise subtract it twice.
        if (it->second.config.get() == &config && IsGone(it->first) && !returning.count(it->first)) {
            activeItems.erase(it->second.serial);
            debugItemsInUse.erase(it->first);
            eventProcessor.Forget(it->first);
            it = itemsInUse.erase(it);
            --config.ItemsInUse;
            --ItemInUseCount;
            ++written;
        } else {
            ++it;
        }
    }
    if (written) {
        engine::Log::Warning("Pool '{}': {} handed-out object(s) were destroyed by their users; written off",
                             config.name, written);
    }
    return written;
}

int32_t PoolManager::Refill(VacantList& vacant, PoolConfig& config) {
    DropDestroyedVacant(vacant, config);
    auto full = [&] { return config.ItemsInUse + static_cast<int32_t>(vacant.size()) >= config.MaximumCount; };
    // The costlier scan of all handed-out objects runs only at the limit. With 97 out and 3 vacant
    // the pool is full at 100; if 2 of the 97 turn out destroyed, 95 + 3 = 98 leaves room and one
    // object is made.
    if (full() && (WriteOffDestroyedInUse(config) == 0 || full())) return 0;
    return CreateObject(config, vacant) ? 1 : 0;
}

// Serves only the oldest request, one object per tick. A request for 3 goes 3, 2, 1, 0 over three
// ticks and is then removed, so requests of other pools wait behind it.
void PoolManager::AutoFill() {
    if (fillRequests.empty()) return;
    // The reference stays valid even if a copy waking inside Refill queues another request, since
    // adding at the end of a deque does not move its elements.
    PoolFillRequest& request = fillRequests.front();
    int32_t made = Refill(*request.VacantObjects, *request.Config);
    request.ToFillCount -= made;
    // a request for a pool at its maximum (or whose template is gone) is dropped
    if (request.ToFillCount <= 0 || made == 0) fillRequests.pop_front();
}

void PoolManager::DebugUpdate() {
    if (!IsDebug) return;
    DebugArray.clear();
    // activeItems is ordered by serial, so the list runs from the earliest hand-out to the latest.
    // Objects handed out while IsDebug was off have no debug entry and are left out.
    for (const auto& [serial, ref] : activeItems) {
        if (debugItemsInUse.count(ref)) DebugArray.push_back(ref);
    }
}

void PoolManager::FixedUpdate() {
    slowUpdateProc.ProceedOnFixedUpdate();
    autoFillUpdateProc.ProceedOnFixedUpdate();
}

// ---------------------------------------------------------------------------
// Hand-out

GameObject* PoolManager::GetFromPool(GameObject* prefab) {
    return GetFromPool(prefab, engine::Vec3::zero(), engine::Quat::identity());
}

GameObject* PoolManager::GetFromPool(GameObject* prefab, engine::Vec3 position, engine::Quat rotation) {
    // Raises on a null prefab, so reading its name on the next line is fine; an existing pool
    // passes through unchanged.
    InitPoolingPrefab(prefab, kInitialCount);
    return GetFromPoolNotInitable(prefab->name, position, rotation);
}

GameObject* PoolManager::GetFromPool(const std::string& templateName) {
    return GetFromPool(templateName, engine::Vec3::zero(), engine::Quat::identity());
}

GameObject* PoolManager::GetFromPool(const std::string& templateName, engine::Vec3 position, engine::Quat rotation) {
    // Looked up before the templates, so a pool made from a plain scene object can be reached by
    // name too.
    if (poolConfigsByName.count(templateName)) return GetFromPoolNotInitable(templateName, position, rotation);
    GameObject* prefab = engine::Templates::Exists(templateName) ? engine::Templates::Prototype(templateName) : nullptr;
    if (!prefab) NoSuchPool(templateName);
    return GetFromPool(prefab, position, rotation);
}

GameObject* PoolManager::GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position,
                                                engine::Quat rotation) {
    auto sit = storage.find(poolName);
    if (sit == storage.end()) NoSuchPool(poolName);
    // Own shared pointers, because activation and Init below may create other pools and so rehash
    // the maps.
    std::shared_ptr<VacantList> vacant = sit->second;
    std::shared_ptr<PoolConfig> config = poolConfigsByName.at(poolName);

    // Only the last entry is tested, as that is the one handed out; finding it gone clears the
    // whole list. With a live and b, c destroyed, the test on c drops both and a is handed out.
    if (!vacant->empty() && IsGone(vacant->back())) DropDestroyedVacant(*vacant, *config);
    if (vacant->empty()) Refill(*vacant, *config);
    // Still empty means the pool is at its maximum with nothing to write off, or its template is
    // gone.
    if (vacant->empty()) NoSuchPool(poolName);

    Ref<GameObject> ref = vacant->back();
    GameObject* obj = ref.get();
    obj->transform().SetParent(nullptr);
    obj->transform().SetPositionAndRotation(position, rotation);
    // A fresh number for each hand-out, not for each object; it tells a delayed return whether the
    // same hand-out is still running.
    const uint64_t serial = ++nextSerial;
    itemsInUse[ref] = InUse{config, vacant, serial};
    activeItems.emplace(serial, ref);
    if (IsDebug) debugItemsInUse[ref] = engine::Time::timeSinceLevelLoad();
    // Off the list before the object wakes, so code that asks for the same pool while waking or in
    // Init gets a different one.
    vacant->pop_back();

    // Queued each time a hand-out empties the list, so a new pool of 2 asks for its refill at the
    // second get.
    if (vacant->empty()) fillRequests.push_back(PoolFillRequest{vacant, config, kRefillCount});

    // Raised before activation, so a nested get measures the maximum with this object included.
    ++config->ItemsInUse;
    obj->SetActive(true);
    // Init runs on an object that is already placed and active.
    CallInitables(*obj, *config, true);
    ++ItemInUseCount;
    return obj;
}

void PoolManager::CallInitables(GameObject& obj, const PoolConfig& config, bool init) {
    engine::Engine& engine = engine::Engine::Current();
    for (const std::type_index& type : config.InitableComponents) {
        // by index: a component added meanwhile does not move the ones seen
        for (size_t k = 0; k < obj.components().size(); ++k) {
            engine::Component* c = obj.components()[k].get();
            // The exact type is compared, so a component of a derived class does not match its
            // base's entry.
            if (c->IsPendingDestroy() || std::type_index(typeid(*c)) != type) continue;
            auto* initable = dynamic_cast<IInitable*>(c);
            if (!initable) continue;
            if (init) {
                engine.SafeCall(c, "Init", [&] { initable->Init(); });
            } else {
                engine.SafeCall(c, "DeInit", [&] { initable->DeInit(); });
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Return

bool PoolManager::ReturnToPool(engine::Component* c) { return ReturnToPool(c ? &c->gameObject() : nullptr); }

// Runs the before-return callbacks while the object is still active and recorded, then deactivates
// it, calls DeInit, and only at the end puts it on the vacant list. Until then no get can hand it
// out again.
bool PoolManager::ReturnToPool(GameObject* obj) {
    if (!obj) return false;
    const Ref<GameObject> ref(obj);
    auto it = itemsInUse.find(ref);
    // Nothing is changed for an object that is not handed out, so a second return of a parked one
    // simply answers true.
    if (it == itemsInUse.end()) return obj->transform().IsChildOf(transform());
    // asked again from one of its own before-return callbacks: once is enough
    if (returning.count(ref)) return true;
    returning.insert(ref);

    eventProcessor.InvokeBeforeReturnToPoolEvents(*obj);
    obj->SetActive(false);

    // Looked up again because callbacks may hand out or return other objects, and an insertion can
    // rehash the map and invalidate the old iterator.
    it = itemsInUse.find(ref);
    if (it == itemsInUse.end()) {  // written off by a callback's doing
        returning.erase(ref);
        return true;
    }
    // A copy, since DeInit may alter the map and the record is erased below; its shared pointers
    // keep the pool's config and list alive to the end.
    InUse entry = it->second;
    PoolConfig& config = *entry.config;
    --config.ItemsInUse;
    CallInitables(*obj, config, false);
    // the last owner's pending delayed calls go; its routines ended with the
    // deactivation
    obj->ForEachInTree([](GameObject& g) {
        for (const auto& comp : g.components()) {
            if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get())) b->CancelInvoke();
        }
    });

    itemsInUse.erase(ref);
    activeItems.erase(entry.serial);
    debugItemsInUse.erase(ref);
    entry.vacant->push_back(ref);
    // The holder may have been destroyed while the object was out, so it is fetched, or remade,
    // here.
    obj->transform().SetParent(&EnsureWrapper(config).transform());
    obj->transform().SetPosition(engine::Vec3::zero());
    --ItemInUseCount;
    // Cleared last, so a repeated request from DeInit or from deactivation is also answered by the
    // early exit above.
    returning.erase(ref);
    return true;
}

bool PoolManager::ReturnToPoolWithDelay(engine::Component* c, float seconds) {
    return ReturnToPoolWithDelay(c ? &c->gameObject() : nullptr, seconds);
}

bool PoolManager::ReturnToPoolWithDelay(GameObject* obj, float seconds) {
    if (!obj) return false;
    const Ref<GameObject> ref(obj);
    auto it = itemsInUse.find(ref);
    if (it == itemsInUse.end()) return false;
    // The serial is read now, at the request, so the wait belongs to this hand-out alone.
    StartRoutine(ReturnLater(ref, it->second.serial, seconds));
    return true;
}

// Parameters are taken by value because the routine outlives the call, and the object may be
// destroyed during the wait. If it went out as serial 7, came back and went out again as 9, then 9
// != 7 ends the routine without touching it.
engine::Routine PoolManager::ReturnLater(Ref<GameObject> obj, uint64_t serial, float seconds) {
    co_await engine::Seconds(seconds);
    auto it = itemsInUse.find(obj);
    // returned meanwhile, and maybe handed out again to a new owner: not ours to take
    if (it == itemsInUse.end() || it->second.serial != serial) co_return;
    if (GameObject* o = obj.get()) ReturnToPool(o);
}

bool PoolManager::AddBeforeReturnEvent(engine::Component* c, PoolEvent callback) {
    return AddBeforeReturnEvent(c ? &c->gameObject() : nullptr, std::move(callback));
}

bool PoolManager::AddBeforeReturnEvent(GameObject* obj, PoolEvent callback) {
    // An object stays recorded while its callbacks run, so one of them can still register here.
    if (!obj || !itemsInUse.count(Ref<GameObject>(obj))) return false;
    eventProcessor.Add(*obj, std::move(callback));
    return true;
}

// ---------------------------------------------------------------------------
// Queries

GameObject* PoolManager::PrefabOf(GameObject* obj) const {
    if (!obj) return nullptr;
    auto it = itemsInUse.find(Ref<GameObject>(obj));
    // Also null when the object is handed out but its template has since been destroyed.
    return it == itemsInUse.end() ? nullptr : it->second.config->Prefab.get();
}

const PoolManager::PoolConfig* PoolManager::ConfigOf(const std::string& name) const {
    auto it = poolConfigsByName.find(name);
    return it == poolConfigsByName.end() ? nullptr : it->second.get();
}

int32_t PoolManager::VacantCount(const std::string& name) const {
    auto it = storage.find(name);
    return it == storage.end() ? 0 : static_cast<int32_t>(it->second->size());
}

bool PoolManager::IsInUse(GameObject* obj) const { return obj && itemsInUse.count(Ref<GameObject>(obj)) != 0; }

}  // namespace Game::GlobalComponent
