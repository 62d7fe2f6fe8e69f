// Object identity and weak handles. Every object and component has a run-wide
// instance id and a (slot, generation) identity; `Ref<T>` holds that identity
// and reads empty once the target has been freed, even if the slot is reused.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {

struct Identity {
    uint32_t slot = 0;  // 0 is the null identity
    uint32_t gen = 0;
    auto operator<=>(const Identity&) const = default;
    uint64_t key() const { return (uint64_t(slot) << 32) | gen; }
};

// The identity table's slots, as handles read them (main thread only, like
// every object; the table keeps the view current as it grows).
struct Slot {
    Object* object = nullptr;
    uint32_t gen = 1;
    bool reserved = false;
};
struct SlotView {
    const Slot* data = nullptr;
    uint32_t size = 0;
};
extern constinit SlotView g_slotView;

// Handles resolve on every use (thousands a frame): inline, no guard.
inline Object* Resolve(Identity id) {
    if (id.slot == 0 || id.slot >= g_slotView.size) return nullptr;
    const Slot& s = g_slotView.data[id.slot];
    return s.gen == id.gen ? s.object : nullptr;
}
// While an object tree is being copied, handles copied out of the source tree
// are re-pointed at the matching objects of the copy.
Identity RemapForCopy(Identity id);
extern thread_local bool tl_copying;

}  // namespace detail

// Base of game objects and components.
class Object {
public:
    virtual ~Object();

    std::string name;

    int instanceId() const { return instanceId_; }
    detail::Identity identity() const { return identity_; }
    // Marked for destruction (freed at the end of the frame); from then on it
    // gets no callbacks and component queries skip it.
    bool IsPendingDestroy() const { return pendingDestroy_; }

    // Marks `obj` at once (or after `delay` scaled seconds) and frees it in the
    // frame's destruction phase. Repeating is harmless; null is ignored.
    static void Destroy(Object* obj, float delay = 0.f);
    // Frees at once: tools and tests only.
    static void DestroyImmediate(Object* obj);

protected:
    Object();
    Object(const Object& other);             // a copy is a new object with the same name
    Object& operator=(const Object& other);  // keeps this object's identity

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    detail::Identity identity_;
    int instanceId_ = 0;
    bool pendingDestroy_ = false;
};

// Weak handle to an object or component (or an interface it implements).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (const Object* o = target ? AsObject(target) : nullptr) id_ = o->identity();
    }
    Ref(const Ref& o) : id_(detail::tl_copying ? detail::RemapForCopy(o.id_) : o.id_) {}
    Ref& operator=(const Ref& o) {
        id_ = detail::tl_copying ? detail::RemapForCopy(o.id_) : o.id_;
        return *this;
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(o.get()) {
        if (!o.get()) id_ = o.identity();  // keep the identity of a dead target as a key
    }

    T* get() const {
        Object* o = detail::Resolve(id_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the handle was never set (a dead handle is not null but reads empty).
    bool isNull() const { return id_.slot == 0; }
    void reset() { id_ = {}; }

    detail::Identity identity() const { return id_; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    auto operator<=>(const Ref& o) const { return id_ <=> o.id_; }
    bool operator==(const T* p) const { return get() == p; }

private:
    static const Object* AsObject(const T* p) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(p);
        } else {
            return dynamic_cast<const Object*>(p);
        }
    }
    detail::Identity id_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<uint64_t>()(r.identity().key()); }
};
