// Shared plumbing of the ad wrappers. SDK callbacks come on the stand-in's worker thread (or wherever the network
// delivers them). Every callback of the ad wrappers except the earned reward
// (an atomic flag) goes through here: it is posted to the engine's main-thread
// queue and runs there only while its owner lives.
#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

#include "engine/core/loop/Engine.h"
#include "engine/core/loop/MainThreadQueue.h"
#include "engine/core/objects/Object.h"

namespace services {

// Main thread (where the request is made): a callable for any thread that
// runs `fn(owner)` on the main thread later.
template <class T, class... A>
std::function<void(A...)> OnMainThread(T* owner, std::function<void(T&, A...)> fn) {
    engine::MainThreadQueue* queue = &engine::Engine::Current().mainThreadQueue();  // outlives the SDK module
    engine::Ref<T> ref(owner);
    return [queue, ref, fn = std::move(fn)](A... args) {
        queue->Post([ref, fn, args...] {
            if (T* t = ref.get()) fn(*t, args...);
        });
    };
}

// The component a wrapper is linked to, else the live one.
template <class T>
T* LinkedOr(const engine::Ref<T>& linked, T* live) {
    if (T* t = linked.get()) return t;
    return live;
}

}  // namespace services
