/*
 * Keeps the process-wide table of type descriptions and finishes those that TypeOf<T>() has begun.
 * Types added under a BuildScope wait in a pending list; when the outermost scope ends, the batch
 * is named, given its inherited members, indexed and released to the caches. One recursive lock
 * covers the building and the lookups. Conversions between enumeration values and text, walks
 * along base classes and the queue behind DeferredDelete complete the support that descriptions
 * rely on.
 */
#include <charconv>
#include <mutex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "game/foundation/profile/SystemSettingsList.h"
#include "game/foundation/serialization/TypeOf.h"

namespace Game::GlobalComponent::Serialization {

// Defaults for members that have an address, which are read and written in place; a property
// overrides both.
std::shared_ptr<void> MemberAccess::Get(const void*) const { return nullptr; }
void MemberAccess::Set(void*, void*) const {}

// Comparing addresses is enough because the registry keeps one TypeInfo per C++ type. A type is
// assignable to itself.
bool TypeInfo::IsAssignableTo(const TypeInfo& target) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &target) return true;
    }
    return false;
}

void* TypeInfo::UpcastTo(void* object, const TypeInfo& target) const {
    const TypeInfo* t = this;
    while (t && object) {
        if (t == &target) return object;
        if (!t->base || !t->toBase) return nullptr;
        // `object` and `t` must move up together: each toBase expects a pointer to exactly the
        // type it was made for.
        object = t->toBase(object);
        t = t->base;
    }
    return nullptr;
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Names are compared exactly, including case, and come before numbers. Use `value` only when the
// result is true: for "12x" the 12 is already stored when the leftover text makes it fail.
bool ParseOneEnum(const TypeInfo& type, std::string_view text, int64_t& value) {
    for (const EnumMember& m : type.enumMembers) {
        if (m.name == text) {
            value = m.value;
            return true;
        }
    }
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // Reading as uint64_t admits values above the signed range, which keep their bits:
    // "18446744073709551615" becomes -1. Text with a minus sign takes the signed path below.
    if (type.enumUnsigned && text.front() != '-') {
        uint64_t u = 0;
        auto r = std::from_chars(first, last, u);
        if (r.ec != std::errc() || r.ptr != last) return false;
        value = static_cast<int64_t>(u);
        return true;
    }
    auto r = std::from_chars(first, last, value);
    return r.ec == std::errc() && r.ptr == last;
}

}  // namespace

bool TypeInfo::ParseEnum(std::string_view text, int64_t& value) const {
    text = Trim(text);
    if (ParseOneEnum(*this, text, value)) return true;
    if (text.find(',') == std::string_view::npos) return false;
    // Flag combinations are written as names joined by ", ".
    int64_t combined = 0;
    // Combines the pieces with OR: with A = 1 and B = 4, "A, B" gives 5, and numbers may stand in
    // for names. An empty piece, as in "A,,B", fails the whole text, and `value` is set only after
    // the loop.
    while (!text.empty()) {
        size_t comma = text.find(',');
        int64_t one = 0;
        if (!ParseOneEnum(*this, Trim(text.substr(0, comma)), one)) return false;
        combined |= one;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    value = combined;
    return true;
}

// The first listed member wins when several share a value. Flags are not split up: 5 made of
// members 1 and 4 is written as "5", which ParseEnum reads back as a number.
std::string TypeInfo::EnumName(int64_t value) const {
    for (const EnumMember& m : enumMembers) {
        if (m.value == value) return m.name;
    }
    return enumUnsigned ? std::to_string(static_cast<uint64_t>(value)) : std::to_string(value);
}

namespace detail {

// These names appear in stored texts, so changing one would stop older texts from finding their
// type. The empty default is for kinds named elsewhere.
const char* PlainTypeName(TypeKind kind) {
    switch (kind) {
        case TypeKind::Boolean: return "System.Boolean";
        case TypeKind::SByte: return "System.SByte";
        case TypeKind::Byte: return "System.Byte";
        case TypeKind::Int16: return "System.Int16";
        case TypeKind::UInt16: return "System.UInt16";
        case TypeKind::Int32: return "System.Int32";
        case TypeKind::UInt32: return "System.UInt32";
        case TypeKind::Int64: return "System.Int64";
        case TypeKind::UInt64: return "System.UInt64";
        case TypeKind::Single: return "System.Single";
        case TypeKind::Double: return "System.Double";
        case TypeKind::String: return "System.String";
        default: return "";
    }
}

}  // namespace detail

namespace {

// A base member reached from a derived object: converts the pointer first.
class UpcastAccess final : public MemberAccess {
public:
    // Wrappers nest for deeper hierarchies: a member of the base's base is wrapped twice, and each
    // layer converts the pointer by one level.
    UpcastAccess(void* (*toBase)(void*), std::shared_ptr<const MemberAccess> inner)
        : toBase_(toBase), inner_(std::move(inner)) {}
    void* Address(void* owner) const override { return inner_->Address(toBase_(owner)); }
    std::shared_ptr<void> Get(const void* owner) const override {
        // The const is dropped only because toBase takes void*; the pointer is merely converted
        // and is const again for Get.
        return inner_->Get(toBase_(const_cast<void*>(owner)));
    }
    void Set(void* owner, void* value) const override { inner_->Set(toBase_(owner), value); }

private:
    void* (*toBase_)(void*);
    std::shared_ptr<const MemberAccess> inner_;
};

// `is_transparent`, together with std::equal_to<>, lets byName be searched with a string_view
// without building a std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// `info` stays at one heap address, since caches and other descriptions point to it.
struct Entry {
    std::unique_ptr<TypeInfo> info;
    std::atomic<const TypeInfo*>* cache = nullptr;
    bool flattened = false;
    bool published = false;
};

class Registry {
public:
    // Recursive because describing a type enters TypeOf again for its members on the same thread.
    std::recursive_mutex mutex;
    int depth = 0;
    std::unordered_map<std::type_index, Entry> byCpp;
    std::unordered_map<std::string, const TypeInfo*, NameHash, std::equal_to<>> byName;
    std::vector<std::type_index> pending;

    // Works in full passes over the batch because its types point at each other. Once a cache is
    // set, other threads read without the lock, so all names and member lists must be complete
    // before the first store.
    void Publish() {
        std::vector<std::type_index> batch;
        batch.swap(pending);
        for (const std::type_index& t : batch) Name(*byCpp.at(t).info);
        for (const std::type_index& t : batch) Flatten(byCpp.at(t));
        for (const std::type_index& t : batch) {
            Entry& e = byCpp.at(t);
            const TypeInfo& info = *e.info;
            // Pointers share the name of their element, so indexing them could make
            // "Game.Vehicle.Car" find std::shared_ptr<Car> instead of the record.
            const bool named = info.kind != TypeKind::Shared && info.kind != TypeKind::Weak &&
                               info.kind != TypeKind::Optional && !info.name.empty();
            if (named) {
                auto [it, added] = byName.try_emplace(info.name, &info);
                // Containers can share a name for good reason: vectors of Car and of
                // std::shared_ptr<Car> are both "Game.Vehicle.Car[]". The first one registered
                // keeps the name, and only records and enumerations warn.
                if (!added && it->second != &info && (info.kind == TypeKind::Record || info.kind == TypeKind::Enum)) {
                    engine::Log::Warning("Two serialized types are named {}; texts naming it build the first",
                                         info.name);
                }
            }
            e.published = true;
            e.cache->store(&info, std::memory_order_release);
        }
    }

private:
    // Names the element on demand, since it may come later in the batch. A vector of int32_t
    // vectors becomes "System.Int32[][]".
    void Name(TypeInfo& t) {
        if (!t.name.empty()) return;
        auto nameOf = [this](const TypeInfo* e) -> const std::string& {
            Name(const_cast<TypeInfo&>(*e));
            return e->name;
        };
        switch (t.kind) {
            case TypeKind::Array: t.name = nameOf(t.element) + "[]"; break;
            case TypeKind::Map:
                t.name = "System.Collections.Generic.Dictionary`2[[" + nameOf(t.key) + "],[" + nameOf(t.element) + "]]";
                break;
            case TypeKind::Optional: t.name = "System.Nullable`1[[" + nameOf(t.element) + "]]"; break;
            case TypeKind::Shared:
            case TypeKind::Weak: t.name = nameOf(t.element); break;
            default: break;
        }
    }

    void Flatten(Entry& e) {
        if (e.flattened) return;
        e.flattened = true;
        TypeInfo& info = *e.info;
        if (info.kind != TypeKind::Record) return;
        info.members = info.ownMembers;
        if (!info.base) return;
        // The base must be flattened first so that its list already holds its own inherited
        // members; a base from an earlier batch returns at once. With 2 own members and a base
        // listing 4, the result has 6, own ones first.
        Flatten(byCpp.at(info.base->cppType));
        for (const MemberInfo& m : info.base->members) {
            info.members.push_back({m.name, m.type, std::make_shared<UpcastAccess>(info.toBase, m.access)});
        }
    }
};

Registry& TheRegistry() {
    static Registry* registry = new Registry();  // never destroyed: statics may serialize at exit
    return *registry;
}

// Makes common types available to a "$type" name even if no code has used TypeOf on them yet.
void RegisterBuiltIns() {
    TypeRegistry::Register<bool>();
    TypeRegistry::Register<int8_t>();
    TypeRegistry::Register<uint8_t>();
    TypeRegistry::Register<int16_t>();
    TypeRegistry::Register<uint16_t>();
    TypeRegistry::Register<int32_t>();
    TypeRegistry::Register<uint32_t>();
    TypeRegistry::Register<int64_t>();
    TypeRegistry::Register<uint64_t>();
    TypeRegistry::Register<float>();
    TypeRegistry::Register<double>();
    TypeRegistry::Register<std::string>();
    TypeRegistry::Register<Boxed>();
    TypeRegistry::Register<std::vector<Boxed>>();
    TypeRegistry::Register<engine::OrderedMap<std::string, Boxed>>();
    TypeRegistry::Register<std::vector<bool>>();
    TypeRegistry::Register<std::vector<int32_t>>();
    TypeRegistry::Register<std::vector<int64_t>>();
    TypeRegistry::Register<std::vector<float>>();
    TypeRegistry::Register<std::vector<double>>();
    TypeRegistry::Register<std::vector<std::string>>();
    TypeRegistry::Register<engine::OrderedMap<std::string, bool>>();
    TypeRegistry::Register<engine::OrderedMap<std::string, int32_t>>();
    TypeRegistry::Register<engine::OrderedMap<std::string, float>>();
    TypeRegistry::Register<engine::OrderedMap<std::string, std::string>>();
    TypeRegistry::Register<engine::Vec2>();
    TypeRegistry::Register<engine::Vec3>();
    TypeRegistry::Register<engine::Vec4>();
    TypeRegistry::Register<engine::Quat>();
    TypeRegistry::Register<engine::Color>();
    TypeRegistry::Register<SystemSettingsList>();
}

void EnsureBuiltIns() {
    static std::once_flag once;
    std::call_once(once, RegisterBuiltIns);
}

}  // namespace

TypeRegistry::BuildScope::BuildScope() {
    Registry& r = TheRegistry();
    r.mutex.lock();
    ++r.depth;
}

TypeRegistry::BuildScope::~BuildScope() {
    Registry& r = TheRegistry();
    // Only the outermost scope publishes, and it does so before unlocking, so no other thread can
    // look up a half-built type.
    if (--r.depth == 0) r.Publish();
    r.mutex.unlock();
}

// Unlike FindByCppType, this also returns types still being described, which Build needs for types
// that refer to themselves.
TypeInfo* TypeRegistry::Known(std::type_index type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byCpp.find(type);
    return it == r.byCpp.end() ? nullptr : it->second.info.get();
}

// Call this only after Known returned null: a second Add would replace the TypeInfo while others
// still point at the old one.
TypeInfo& TypeRegistry::Add(std::type_index type, std::atomic<const TypeInfo*>* cache) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    Entry& e = r.byCpp[type];
    e.info = std::make_unique<TypeInfo>();
    e.cache = cache;
    r.pending.push_back(type);
    return *e.info;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view name) {
    // Must come before the lock. Registration takes the same mutex, so a thread holding it while
    // waiting for the once flag could deadlock with the thread that is registering.
    EnsureBuiltIns();
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::FindByCppType(std::type_index type) {
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    auto it = r.byCpp.find(type);
    return it == r.byCpp.end() || !it->second.published ? nullptr : it->second.info.get();
}

namespace detail {

const TypeInfo* DynamicType(std::type_index dynamic, const TypeInfo& declared) {
    if (const TypeInfo* found = TypeRegistry::FindByCppType(dynamic)) return found;
    engine::Log::Once("VelsaSerializier.unregistered." + declared.name,
                      "An instance declared as {} is of a subtype the serializer does not know; it is written as {}",
                      declared.name, declared.name);
    return &declared;
}

}  // namespace detail

// Turns nested releases into a loop. For a chain A, B, C, destroying A releases B, which is queued
// because `draining` is set; the loop then destroys B, which queues C. The stack stays shallow
// however long the chain is. Both variables are per thread, so no lock is needed.
void DeferredDelete(void* object, void (*destroy)(void*)) noexcept {
    thread_local bool draining = false;
    thread_local std::vector<std::pair<void*, void (*)(void*)>> queue;
    if (draining) {
        try {
            queue.emplace_back(object, destroy);
            return;
        } catch (...) {
            // No room to queue: free it here, recursing one level.
        }
        destroy(object);
        return;
    }
    draining = true;
    destroy(object);
    while (!queue.empty()) {
        // The pair is copied and popped before the call, because `fn` may append to the queue and
        // move its storage.
        auto [next, fn] = queue.back();
        queue.pop_back();
        fn(next);
    }
    draining = false;
}

}  // namespace Game::GlobalComponent::Serialization
