// Methods callable by name: delayed calls, messages, animation events, UI and
// timeline bindings. Each class declares its receivers once:
//
//   static void DeclareReceivers(engine::ReceiverTable& t) {
//       Base::DeclareReceivers(t);          // inherited names
//       t.Add("Hide", &Enemy::Hide);        // void Hide()
//       t.Add("SetSpeed", &Enemy::SetSpeed) // void SetSpeed(float)
//   }
//
// A receiver takes nothing or one bool, int, float, string or object. An
// unknown name or the wrong kind of argument logs one warning per (class,
// name) and calls nothing.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/objects/Object.h"

namespace engine {

class Component;
class GameObject;

using ReceiverArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>>;

enum class ArgKind { None, Bool, Int, Float, String, Object };

class ReceiverTable {
public:
    struct Entry {
        ArgKind kind = ArgKind::None;
        std::function<void(Component&, const ReceiverArg&)> call;
    };

    template <class C>
    void Add(const std::string& name, void (C::*m)()) {
        Put(name, ArgKind::None, [m](Component& c, const ReceiverArg&) { (Cast<C>(c).*m)(); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*m)(bool)) {
        Put(name, ArgKind::Bool, [m](Component& c, const ReceiverArg& a) { (Cast<C>(c).*m)(std::get<bool>(a)); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*m)(int)) {
        Put(name, ArgKind::Int, [m](Component& c, const ReceiverArg& a) { (Cast<C>(c).*m)(std::get<int>(a)); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*m)(float)) {
        Put(name, ArgKind::Float, [m](Component& c, const ReceiverArg& a) { (Cast<C>(c).*m)(std::get<float>(a)); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*m)(const std::string&)) {
        Put(name, ArgKind::String,
            [m](Component& c, const ReceiverArg& a) { (Cast<C>(c).*m)(std::get<std::string>(a)); });
    }
    template <class C>
    void Add(const std::string& name, void (C::*m)(std::string)) {
        Put(name, ArgKind::String,
            [m](Component& c, const ReceiverArg& a) { (Cast<C>(c).*m)(std::get<std::string>(a)); });
    }
    template <class C, class O>
        requires std::is_base_of_v<Object, O>
    void Add(const std::string& name, void (C::*m)(O*)) {
        Put(name, ArgKind::Object, [m](Component& c, const ReceiverArg& a) {
            Object* o = std::get<Ref<Object>>(a).get();
            (Cast<C>(c).*m)(dynamic_cast<O*>(o));
        });
    }
    // Any other shape, called with the raw argument.
    void AddRaw(const std::string& name, ArgKind kind, std::function<void(Component&, const ReceiverArg&)> call) {
        Put(name, kind, std::move(call));
    }

    const Entry* Find(const std::string& name) const {
        auto it = entries_.find(name);
        return it == entries_.end() ? nullptr : &it->second;
    }

private:
    template <class C>
    static C& Cast(Component& c) {
        return dynamic_cast<C&>(c);
    }
    void Put(const std::string& name, ArgKind kind, std::function<void(Component&, const ReceiverArg&)> call) {
        entries_[name] = Entry{kind, std::move(call)};
    }
    std::unordered_map<std::string, Entry> entries_;
};

class Receivers {
public:
    // The table of a component's class (empty when it declared none).
    static const ReceiverTable* TableOf(const Component& c);
    static bool Has(const Component& c, const std::string& name);
    // Calls `name` on `c` with `arg`; logs once per (class, name) when the name
    // is unknown or the argument kind does not fit. Exceptions are caught and
    // logged (and `threw`, when given, is set). Returns whether a receiver ran
    // to its end.
    static bool Call(Component& c, const std::string& name, const ReceiverArg& arg = {}, bool* threw = nullptr);
    // Calls every component of `obj` having `name`, in component order; the
    // object must be active, `enabled` is not checked.
    static void SendMessage(GameObject& obj, const std::string& name, const ReceiverArg& arg = {});
    // The kind a value carries (None for monostate).
    static ArgKind KindOf(const ReceiverArg& arg);

    static void Declare(const std::type_info& type, void (*declare)(ReceiverTable&));
};

// One bound call: a target component (or game object), a method name and an
// optional constant. Runs whatever the target's enabled or active state; a
// destroyed target is skipped. A slider or toggle passes its value when there
// is no constant. A game object as target answers "SetActive" (bool), as panels
// shown and hidden by buttons need.
struct BoundCall {
    Ref<Object> target;
    std::string method;
    ReceiverArg constant;

    // False when the receiver raised (the error is logged).
    bool Run() const;
    bool Run(const ReceiverArg& dynamicArg) const;
};

// An ordered list of bound calls (a button's click list, an event response).
struct BoundCallList {
    std::vector<BoundCall> calls;
    void Add(Component* target, std::string method, ReceiverArg constant = {});
    void Add(GameObject* target, std::string method, ReceiverArg constant = {});
    // Runs every call in order; false when any of them raised.
    bool Run() const { return Run(std::monostate{}); }
    bool Run(const ReceiverArg& dynamicArg) const {
        bool ok = true;
        for (const BoundCall& c : calls) ok = c.Run(dynamicArg) && ok;
        return ok;
    }
    // Runs calls in order and stops at the first that raises.
    bool RunUntilError() const {
        for (const BoundCall& c : calls) {
            if (!c.Run()) return false;
        }
        return true;
    }
    bool empty() const { return calls.empty(); }
};

}  // namespace engine
