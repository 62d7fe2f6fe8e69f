// Single scene objects reached through a static Instance, in the game's three
// kinds:
//   Instance<T>          set in Awake (last created wins); Get() raises the
//                        game's message when missing.
//   Instance<T>::Find    found in the scene on first use.
//   Lazy<T>              a plain object created on first use.
// A component instance is held as a Ref, so it reads empty once destroyed or
// unloaded; statics never dangle.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/objects/Object.h"

namespace engine {

// An error the game names: its message is the game's exact text.
class GameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
std::string ShortTypeName(const std::type_info& t);
Object* FindFirstOfType(bool (*match)(Object*));
}  // namespace detail

template <class T>
class Instance {
public:
    static void Set(T* t) { ref() = Ref<T>(t); }
    // Clears only when `t` is the current instance (an old copy going away
    // does not clear its successor).
    static void Clear(T* t) {
        if (ref().get() == t) ref().reset();
    }
    static T* TryGet() { return ref().get(); }
    static bool exists() { return TryGet() != nullptr; }
    static T& Get() {
        if (T* t = TryGet()) return *t;
        throw GameError(MissingMessage());
    }
    // Finds the first active T in the loaded scenes when none is set.
    static T* Find() {
        if (T* t = TryGet()) return t;
        Object* o = detail::FindFirstOfType([](Object* x) { return dynamic_cast<T*>(x) != nullptr; });
        if (o) Set(dynamic_cast<T*>(o));
        return TryGet();
    }
    static T& FindOrThrow() {
        if (T* t = Find()) return *t;
        throw GameError(MissingMessage());
    }
    static std::string MissingMessage() {
        if constexpr (requires { T::kInstanceMissing; }) {
            return T::kInstanceMissing;
        } else {
            return detail::ShortTypeName(typeid(T)) + " is not initialized";
        }
    }

private:
    static Ref<T>& ref() {
        static Ref<T> r;
        return r;
    }
};

// A plain object made on first use and kept for the run (Reset for tests).
template <class T>
class Lazy {
public:
    static T& Get() {
        auto& p = ptr();
        if (!p) p = std::make_unique<T>();
        return *p;
    }
    static bool exists() { return ptr() != nullptr; }
    static void Reset() { ptr().reset(); }

private:
    static std::unique_ptr<T>& ptr() {
        static std::unique_ptr<T> p;
        return p;
    }
};

}  // namespace engine

namespace engine {

// Objects that survive scene loads: the first copy wins.
class Survivors {
public:
    // False when another live T already claimed the place (the later copy
    // should destroy itself); true makes `self` the surviving instance.
    template <class T>
    static bool ClaimFirst(T* self) {
        Ref<T>& first = Holder<T>();
        if (T* f = first.get(); f && f != self && !f->IsPendingDestroy()) return false;
        first = Ref<T>(self);
        return true;
    }

private:
    template <class T>
    static Ref<T>& Holder() {
        static Ref<T> r;
        return r;
    }
};

}  // namespace engine
