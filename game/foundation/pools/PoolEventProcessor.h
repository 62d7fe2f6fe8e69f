// One-shot callbacks that run just before a particular pooled object is
// taken back: a user that wants to hear of the next return registers again
// after each hand-out.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/objects/GameObject.h"

namespace Game::GlobalComponent {

class PoolEventProcessor {
public:
    // A callback taking the pooled object. One bound to (target, method) is
    // equal to another bound to the same pair, so registering it twice keeps
    // one; a plain function is equal to no other callback. A bound callback
    // whose target has been destroyed is skipped.
    class PoolEvent {
    public:
        template <class F>
            requires(!std::is_same_v<std::decay_t<F>, PoolEvent> && std::is_invocable_v<F&, engine::GameObject*>)
        PoolEvent(F fn) : fn_(std::move(fn)) {}
        template <class C>
            requires std::is_base_of_v<engine::Object, C>
        PoolEvent(C* target, void (C::*method)(engine::GameObject*))
            : target_(target), bound_(true), method_(std::make_shared<Method<C>>(method)) {
            fn_ = [t = engine::Ref<C>(target), method](engine::GameObject* obj) {
                if (C* c = t.get()) (c->*method)(obj);
            };
        }

        void operator()(engine::GameObject* obj) const {
            if (fn_) fn_(obj);
        }
        bool operator==(const PoolEvent& o) const {
            return bound_ && o.bound_ && target_ == o.target_ && method_->Equals(*o.method_);
        }

    private:
        struct MethodBase {
            virtual ~MethodBase() = default;
            virtual bool Equals(const MethodBase& o) const = 0;
        };
        template <class C>
        struct Method final : MethodBase {
            explicit Method(void (C::*m)(engine::GameObject*)) : m(m) {}
            void (C::*m)(engine::GameObject*);
            bool Equals(const MethodBase& o) const override {
                auto* other = dynamic_cast<const Method*>(&o);
                return other && other->m == m;
            }
        };

        std::function<void(engine::GameObject*)> fn_;
        engine::Ref<engine::Object> target_;
        bool bound_ = false;
        std::shared_ptr<const MethodBase> method_;
    };

    // Adds `callback` to the object's list unless an equal one is there.
    void Add(engine::GameObject& obj, PoolEvent callback);
    // Calls the object's callbacks from the last registered to the first
    // (the count is read again after each call), each guarded so that a
    // raising one does not stop the rest; then empties the list.
    void InvokeBeforeReturnToPoolEvents(engine::GameObject& obj);
    // Drops the list of an object that is gone.
    void Forget(const engine::Ref<engine::GameObject>& obj) { beforeReturnToPoolEvent.erase(obj); }
    size_t CountFor(engine::GameObject& obj) const;

private:
    std::unordered_map<engine::Ref<engine::GameObject>, std::vector<PoolEvent>> beforeReturnToPoolEvent;
};

using PoolEvent = PoolEventProcessor::PoolEvent;

}  // namespace Game::GlobalComponent
