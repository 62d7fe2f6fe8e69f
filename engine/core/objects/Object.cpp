/*
 * Gives each object an identity when it is constructed and takes it back when it is destroyed,
 * through a table of reusable slots. A slot's generation rises on release, which makes old handles
 * read empty. Tree copies build on this in a fixed order: identities are reserved, BeginCopy
 * installs the map, SetNextIdentity precedes each clone, and EndCopy clears the thread's copy
 * state.
 */
#include "engine/core/objects/Object.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace detail {

constinit SlotView g_slotView;

namespace {

// The identity table is main-thread only, like every object.
struct SlotTable {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is null
    std::vector<uint32_t> free;
    int nextInstanceId = 1;

    SlotTable() { Publish(); }
    // Leaves a view of size 0, so a handle resolved after the table is gone at program exit reads
    // null.
    ~SlotTable() { g_slotView = {}; }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
    void Publish() { g_slotView = {slots.data(), static_cast<uint32_t>(slots.size())}; }

    Identity Take() {
        uint32_t s;
        if (!free.empty()) {
            s = free.back();
            free.pop_back();
        } else {
            s = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
            // Growth can move the vector's storage, and handles read it through a raw pointer, so
            // the view must be renewed here.
            Publish();
        }
        return {s, slots[s].gen};
    }
    void Release(Identity id) {
        if (id.slot == 0 || id.slot >= slots.size()) return;
        Slot& slot = slots[id.slot];
        // A second release of the same identity stops here, which keeps a slot from entering the
        // free list twice.
        if (slot.gen != id.gen) return;
        slot.object = nullptr;
        slot.reserved = false;
        // Slot 5 at generation 1 becomes 2 here; a handle {5, 1} stays empty even after Take hands
        // out {5, 2}.
        ++slot.gen;
        free.push_back(id.slot);
    }
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

thread_local bool tl_copying = false;
thread_local const std::unordered_map<uint64_t, Identity>* tl_remap = nullptr;
thread_local Identity tl_nextIdentity;

Identity RemapForCopy(Identity id) {
    if (!tl_remap) return id;
    auto it = tl_remap->find(id.key());
    // A target outside the copied tree is not in the map, so the copy goes on pointing at the same
    // object as its source.
    return it == tl_remap->end() ? id : it->second;
}

Identity ReserveIdentity() {
    Identity id = Table().Take();
    Table().slots[id.slot].reserved = true;
    return id;
}

void ReleaseReserved(Identity id) {
    Slot& s = Table().slots[id.slot];
    // Does nothing once an object has registered under the identity, since Register clears
    // `reserved`.
    if (s.reserved && s.object == nullptr && s.gen == id.gen) Table().Release(id);
}

void BeginCopy(const std::unordered_map<uint64_t, Identity>* remap) {
    tl_remap = remap;
    tl_copying = true;
}

void EndCopy() {
    tl_remap = nullptr;
    tl_copying = false;
    tl_nextIdentity = {};
}

void SetNextIdentity(Identity id) { tl_nextIdentity = id; }

}  // namespace detail

namespace {
void Register(Object* self, detail::Identity& identity, int& instanceId) {
    detail::SlotTable& t = detail::Table();
    if (detail::tl_nextIdentity.slot != 0) {
        identity = detail::tl_nextIdentity;
        // Cleared at once, so only the first object built takes the reserved identity; others made
        // inside its constructor get fresh ones.
        detail::tl_nextIdentity = {};
    } else {
        identity = t.Take();
    }
    t.slots[identity.slot].object = self;
    t.slots[identity.slot].reserved = false;
    instanceId = t.nextInstanceId++;
}
}  // namespace

Object::Object() { Register(this, identity_, instanceId_); }

Object::Object(const Object& other) : name(other.name) { Register(this, identity_, instanceId_); }

Object& Object::operator=(const Object& other) {
    name = other.name;
    return *this;
}

Object::~Object() { detail::Table().Release(identity_); }

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    if (Engine* e = Engine::TryCurrent()) {
        e->ScheduleDestroy(obj, delay);
    } else {
        Log::Warning("Destroy of '{}' with no engine running", obj->name);
    }
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (Engine* e = Engine::TryCurrent()) {
        e->DestroyNow(obj);
    } else {
        Log::Warning("DestroyImmediate of '{}' with no engine running", obj->name);
    }
}

}  // namespace engine
