// Multicast events with subscription tokens.
//
// Invoke walks a snapshot in subscription order: handlers removed before they
// are reached are skipped, handlers added during a raise first run next time,
// a throwing handler is logged and the rest still run. A handler subscribed
// with an owner is dropped once the owner is destroyed. Copying an event
// gives an empty one (a copied component starts with no listeners).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/Object.h"

namespace engine {

namespace detail {
struct HandlerBase {
    bool removed = false;
    bool hasOwner = false;
    Ref<Object> owner;
    bool alive() const { return !removed && (!hasOwner || owner.get() != nullptr); }
};
void LogHandlerException(const char* what);
}  // namespace detail

// Ends one subscription on Reset() or destruction. Move-only.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::HandlerBase> h) : handler_(std::move(h)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& o) noexcept {
        if (this != &o) {
            Reset();
            handler_ = std::move(o.handler_);
        }
        return *this;
    }
    // A copy holds nothing: a copied component has not subscribed to anything.
    Subscription(const Subscription&) {}
    Subscription& operator=(const Subscription& o) {
        if (this != &o) Reset();
        return *this;
    }
    ~Subscription() { Reset(); }
    void Reset() {
        if (auto h = handler_.lock()) h->removed = true;
        handler_.reset();
    }
    // Keeps the handler subscribed after this token goes away.
    void Release() { handler_.reset(); }
    bool active() const {
        auto h = handler_.lock();
        return h && h->alive();
    }

private:
    std::weak_ptr<detail::HandlerBase> handler_;
};

template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) {}
    Event& operator=(const Event&) {
        Clear();
        return *this;
    }
    Event(Event&& o) noexcept : handlers_(std::move(o.handlers_)) {}
    Event& operator=(Event&& o) noexcept {
        if (this != &o) handlers_ = std::move(o.handlers_);
        return *this;
    }

    // The returned token ends the subscription when reset or destroyed;
    // call Release() on it to keep the handler for the event's lifetime.
    [[nodiscard]] Subscription Subscribe(Fn fn) { return Add(nullptr, std::move(fn)); }
    [[nodiscard]] Subscription Subscribe(Object* owner, Fn fn) { return Add(owner, std::move(fn)); }
    // Subscribes for good (until Clear or the owner's destruction).
    void Listen(Object* owner, Fn fn) { Add(owner, std::move(fn)).Release(); }
    void Listen(Fn fn) { Add(nullptr, std::move(fn)).Release(); }
    // Ends one subscription (the same as resetting its token).
    void Remove(Subscription& subscription) { subscription.Reset(); }
    // Removes every handler and subscribes only this one.
    void Replace(Fn fn) {
        Clear();
        Listen(std::move(fn));
    }
    void Clear() {
        for (auto& h : handlers_) h->removed = true;
        if (raising_ == 0) handlers_.clear();
    }
    bool empty() const {
        for (auto& h : handlers_) {
            if (h->alive()) return false;
        }
        return true;
    }
    size_t count() const {
        size_t n = 0;
        for (auto& h : handlers_) n += h->alive() ? 1 : 0;
        return n;
    }

    void Invoke(Args... args) {
        if (handlers_.empty()) return;
        // Walks the handlers present when the raise began, by index: handlers
        // added meanwhile sit past `n`, and nothing is erased while raising.
        const size_t n = handlers_.size();
        ++raising_;
        for (size_t i = 0; i < n && i < handlers_.size(); ++i) {
            std::shared_ptr<Handler> h = handlers_[i];  // stays alive through its own call
            if (!h->alive()) continue;
            try {
                h->fn(args...);
            } catch (const std::exception& e) {
                detail::LogHandlerException(e.what());
            } catch (...) {
                detail::LogHandlerException("unknown exception");
            }
        }
        if (--raising_ == 0) Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Handler : detail::HandlerBase {
        Fn fn;
    };
    Subscription Add(Object* owner, Fn fn) {
        Prune();
        auto h = std::make_shared<Handler>();
        h->fn = std::move(fn);
        if (owner) {
            h->hasOwner = true;
            h->owner = Ref<Object>(owner);
        }
        handlers_.push_back(h);
        return Subscription(std::weak_ptr<detail::HandlerBase>(std::static_pointer_cast<detail::HandlerBase>(h)));
    }
    void Prune() {
        if (raising_ > 0) return;
        std::erase_if(handlers_, [](const std::shared_ptr<Handler>& h) { return !h->alive(); });
    }
    std::vector<std::shared_ptr<Handler>> handlers_;
    int raising_ = 0;  // nested raises in progress
};

// An event that any thread may subscribe to and raise; handlers run on the
// raising thread.
template <class... Args>
class ThreadSafeEvent {
public:
    using Fn = std::function<void(Args...)>;
    ThreadSafeEvent() = default;
    // A copy starts with no listeners, as a copied component has none.
    ThreadSafeEvent(const ThreadSafeEvent&) {}
    ThreadSafeEvent& operator=(const ThreadSafeEvent&) {
        Clear();
        return *this;
    }
    void Listen(Fn fn) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<std::vector<Fn>>(list_ ? *list_ : std::vector<Fn>{});
        next->push_back(std::move(fn));
        list_ = std::move(next);
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        list_.reset();
    }
    void Invoke(Args... args) {
        std::shared_ptr<const std::vector<Fn>> list;
        {
            std::lock_guard lock(mutex_);
            list = list_;
        }
        if (!list) return;
        for (const Fn& fn : *list) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                detail::LogHandlerException(e.what());
            }
        }
    }

private:
    std::mutex mutex_;
    std::shared_ptr<const std::vector<Fn>> list_;
};

}  // namespace engine
