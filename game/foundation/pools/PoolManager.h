// Keeps reusable copies of templates (bullets, effects, pedestrians, NPCs,
// vehicles, markers) so they are made once, then handed out and taken back
// instead of being created and destroyed. One manager lives in the game
// scene; a pool is keyed by the template's name and made on first use.
//
// A vacant object is inactive, parked under its pool's holder
// (template name + "_Pool", a child of the manager); a handed-out one is
// active and detached. IInitable components hear Init at hand-out and DeInit
// at return. A pool starts with 2 objects; after its last vacant object is
// taken, a refill of 3 is queued and served one object per 0.6 s tick; a get
// from an empty pool makes one at once; neither grows a pool beyond 100
// objects (vacant plus handed out).
//
// Beyond the plain hand-out and return:
// - a delayed return remembers which hand-out it was made for and skips an
//   object that came back and went out again meanwhile;
// - a return asked for while the same object is already being returned (from
//   one of its before-return callbacks) answers true and does nothing;
// - vacant objects destroyed by other code are dropped (logged) and replaced;
//   handed-out ones destroyed by their users are written off when the pool is
//   at its limit, so it can make new ones;
// - a returned object loses the delayed calls its last owner left pending
//   (deactivation already ended its routines), so the next owner gets a
//   clean object.
// IInitable kinds are matched by exact component type (a copy has the
// template's exact component types).
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/core/loop/Routine.h"
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/pools/PoolEventProcessor.h"
#include "game/foundation/SlowUpdateProc.h"

namespace Game::GlobalComponent {

class PoolManager final : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "PoolManager is not initialized";
    static constexpr int32_t kInitialCount = 2;    // objects made with a new pool
    static constexpr int32_t kMaximumCount = 100;  // vacant plus handed out, per pool
    static constexpr int32_t kRefillCount = 3;     // wanted after a pool ran empty
    static constexpr float kRefillPeriod = 0.6f;   // s, one object per tick
    static constexpr float kDebugPeriod = 10.f;    // s

    using VacantList = std::vector<engine::Ref<engine::GameObject>>;

    class PoolConfig {
    public:
        engine::Ref<engine::GameObject> Prefab;
        int32_t InitialCount = kInitialCount;
        int32_t MaximumCount = kMaximumCount;
        // One entry per template component that implements IInitable, in
        // component order (two components of one type list it twice).
        std::vector<std::type_index> InitableComponents;
        engine::Ref<engine::GameObject> Wrapper;  // holder of the vacant objects
        int32_t ItemsInUse = 0;
        std::string name;           // the pool's (and template's) name
        bool fromTemplate = false;  // copies are made by template name
    };

    class PoolFillRequest {
    public:
        std::shared_ptr<VacantList> VacantObjects;  // the pool's own list
        std::shared_ptr<PoolConfig> Config;
        int32_t ToFillCount = 0;
    };

    bool IsDebug = false;                              // set by the scene
    std::vector<engine::Ref<engine::GameObject>> DebugArray;  // handed out, when IsDebug
    int32_t TotalItemsCount = 0;                       // objects made
    int32_t ItemInUseCount = 0;                        // objects handed out

    PoolManager();
    // A copy carries the tuning only and starts with no pools.
    PoolManager(const PoolManager& other);
    PoolManager& operator=(const PoolManager&) = delete;

    // The stored manager, else the first one in the loaded scenes; raises
    // "PoolManager is not initialized" when there is none.
    static PoolManager& Instance();

    // Makes the pool of `prefab` (a template prototype or a scene object that
    // is not a copy) with `initialCount` objects unless it exists. Raises
    // "Prefab based objects are only allowed" for a copy ("(Clone)" in the name).
    void InitPoolingPrefab(engine::GameObject* prefab, int32_t initialCount);
    void InitPoolingPrefab(engine::Component* prefab, int32_t initialCount);

    // Hands out a copy of `prefab` (its pool made with 2 objects when
    // missing), at the world origin with no rotation or at the given pose.
    engine::GameObject* GetFromPool(engine::GameObject* prefab);
    engine::GameObject* GetFromPool(engine::GameObject* prefab, engine::Vec3 position, engine::Quat rotation);
    // The same by registered template name.
    engine::GameObject* GetFromPool(const std::string& templateName);
    engine::GameObject* GetFromPool(const std::string& templateName, engine::Vec3 position, engine::Quat rotation);
    // A template component stands for its object; returns the copy's T.
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    T* GetFromPool(T* templateComponent, engine::Vec3 position = engine::Vec3::zero(),
                   engine::Quat rotation = engine::Quat::identity());
    template <class T>
        requires std::is_base_of_v<engine::Component, T>
    T* GetFromPool(engine::GameObject* prefab, engine::Vec3 position = engine::Vec3::zero(),
                   engine::Quat rotation = engine::Quat::identity());

    // Hands out from an existing pool; never makes a pool. Raises
    // "No such pool named " + poolName when there is none or it is empty at
    // its maximum.
    engine::GameObject* GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position,
                                               engine::Quat rotation);
    template <class T>
    T* GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position, engine::Quat rotation);

    // Takes a handed-out object back. False for an object that is not handed
    // out, unless it already sits vacant under the manager (then true).
    bool ReturnToPool(engine::GameObject* obj);
    bool ReturnToPool(engine::Component* c);
    // Takes it back after `seconds` of scaled time; false when not handed out.
    bool ReturnToPoolWithDelay(engine::GameObject* obj, float seconds);
    bool ReturnToPoolWithDelay(engine::Component* c, float seconds);
    // A one-shot callback for the object's next return; false when the object
    // is not handed out.
    bool AddBeforeReturnEvent(engine::GameObject* obj, PoolEvent callback);
    bool AddBeforeReturnEvent(engine::Component* c, PoolEvent callback);

    // The template of a handed-out object, else null.
    engine::GameObject* PrefabOf(engine::GameObject* obj) const;
    // Fills `items` with the T components of handed-out objects, earliest
    // hand-out first; returns how many were stored.
    template <class T>
    int32_t GetItemInUse(std::span<T*> items) const;

    // Read-only views, for tools and tests.
    bool HasPool(const std::string& name) const { return poolConfigsByName.count(name) != 0; }
    const PoolConfig* ConfigOf(const std::string& name) const;
    int32_t VacantCount(const std::string& name) const;
    const std::deque<PoolFillRequest>& FillRequests() const { return fillRequests; }
    bool IsInUse(engine::GameObject* obj) const;

protected:
    void FixedUpdate() override;

private:
    struct InUse {
        std::shared_ptr<PoolConfig> config;
        std::shared_ptr<VacantList> vacant;
        uint64_t serial = 0;  // which hand-out this is
    };

    engine::GameObject* CreateObject(PoolConfig& config, VacantList& vacant);
    engine::GameObject& EnsureWrapper(PoolConfig& config);
    // The refill step: one object unless the pool is at its maximum.
    int32_t Refill(VacantList& vacant, PoolConfig& config);
    void AutoFill();
    void DebugUpdate();
    void DropDestroyedVacant(VacantList& vacant, const PoolConfig& config);
    int32_t WriteOffDestroyedInUse(PoolConfig& config);
    void CallInitables(engine::GameObject& obj, const PoolConfig& config, bool init);
    engine::Routine ReturnLater(engine::Ref<engine::GameObject> obj, uint64_t serial, float seconds);

    std::unordered_map<std::string, std::shared_ptr<VacantList>> storage;
    std::unordered_map<engine::Ref<engine::GameObject>, InUse> itemsInUse;
    std::map<uint64_t, engine::Ref<engine::GameObject>> activeItems;  // by hand-out serial
    std::unordered_map<engine::Ref<engine::GameObject>, float> debugItemsInUse;
    std::unordered_map<std::string, std::shared_ptr<PoolConfig>> poolConfigsByName;
    std::deque<PoolFillRequest> fillRequests;
    std::unordered_set<engine::Ref<engine::GameObject>> returning;
    PoolEventProcessor eventProcessor;
    SlowUpdateProc slowUpdateProc;
    SlowUpdateProc autoFillUpdateProc;
    uint64_t nextSerial = 0;
};

template <class T>
    requires std::is_base_of_v<engine::Component, T>
T* PoolManager::GetFromPool(T* templateComponent, engine::Vec3 position, engine::Quat rotation) {
    engine::GameObject* prefab = templateComponent ? &templateComponent->gameObject() : nullptr;
    engine::GameObject* obj = GetFromPool(prefab, position, rotation);
    return obj->GetComponent<T>();
}

template <class T>
    requires std::is_base_of_v<engine::Component, T>
T* PoolManager::GetFromPool(engine::GameObject* prefab, engine::Vec3 position, engine::Quat rotation) {
    engine::GameObject* obj = GetFromPool(prefab, position, rotation);
    return obj->GetComponent<T>();
}

template <class T>
T* PoolManager::GetFromPoolNotInitable(const std::string& poolName, engine::Vec3 position, engine::Quat rotation) {
    return GetFromPoolNotInitable(poolName, position, rotation)->GetComponent<T>();
}

template <class T>
int32_t PoolManager::GetItemInUse(std::span<T*> items) const {
    int32_t stored = 0;
    for (const auto& [serial, ref] : activeItems) {
        if (static_cast<size_t>(stored) >= items.size()) break;
        engine::GameObject* obj = ref.get();
        if (!obj) continue;
        if (T* t = obj->GetComponent<T>()) items[stored++] = t;
    }
    return stored;
}

}  // namespace Game::GlobalComponent
