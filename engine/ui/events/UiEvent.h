// A widget's event (a button's click, a slider's value change): the calls
// bound in the scene run first, in order, then the listeners added by code.
// A bound call without a constant receives the event's value (a slider bound
// to SetSoundVolume(float) gets the new value).
//
// Copies (a copied widget, Instantiate) take only the bound calls, re-pointed
// inside the copy: code listeners belong to whoever added them, and may hold
// pointers into the original. TakeOver copies both (a view taking over
// another button's click event, on purpose).
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Fn = std::function<void(Args...)>;

    BoundCallList calls;

    UiEvent() = default;
    UiEvent(const UiEvent& o) : calls(o.calls) {}
    UiEvent& operator=(const UiEvent& o) {
        if (this != &o) {
            calls = o.calls;
            listeners_.clear();
        }
        return *this;
    }
    UiEvent(UiEvent&&) noexcept = default;
    UiEvent& operator=(UiEvent&&) noexcept = default;

    // Becomes a full copy of `other`: its bound calls and its listeners.
    void TakeOver(const UiEvent& other) {
        if (this == &other) return;
        calls = other.calls;
        listeners_ = other.listeners_;
        nextId_ = std::max(nextId_, other.nextId_);
    }

    // Adds a listener; the returned id removes it. A listener with an owner is
    // skipped (and dropped) once the owner is destroyed.
    int AddListener(Fn fn) { return Add(nullptr, std::move(fn)); }
    int AddListener(Object* owner, Fn fn) { return Add(owner, std::move(fn)); }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    void Invoke(Args... args) {
        if constexpr (sizeof...(Args) == 1) {
            calls.Run(ToArg(args...));
        } else {
            calls.Run();
        }
        // A listener may add or remove listeners: walk a snapshot.
        std::vector<Listener> snapshot = listeners_;
        bool prune = false;
        for (const Listener& l : snapshot) {
            if (l.hasOwner && !l.owner.get()) {
                prune = true;
                continue;
            }
            try {
                l.fn(args...);
            } catch (const std::exception& e) {
                Log::Error("Exception in a UI listener: {}", e.what());
            } catch (...) {
                Log::Error("Exception in a UI listener: unknown exception");
            }
        }
        if (prune) {
            std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && !l.owner.get(); });
        }
    }

private:
    struct Listener {
        int id = 0;
        Fn fn;
        bool hasOwner = false;
        Ref<Object> owner;
    };
    template <class A>
    static ReceiverArg ToArg(const A& a) {
        using T = std::decay_t<A>;
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>) {
            return ReceiverArg(std::in_place_type<T>, a);
        } else {
            return ReceiverArg{};  // values a receiver cannot take are not passed
        }
    }
    int Add(Object* owner, Fn fn) {
        Listener l;
        int id = ++nextId_;
        l.id = id;
        l.fn = std::move(fn);
        if (owner) {
            l.hasOwner = true;
            l.owner = Ref<Object>(owner);
        }
        listeners_.push_back(std::move(l));
        return id;
    }

    std::vector<Listener> listeners_;
    int nextId_ = 0;
};

}  // namespace engine
