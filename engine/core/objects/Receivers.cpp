/*
 * Looks up and runs component methods by name, using one table per concrete class. A call goes
 * from SendMessage or a BoundCall to Receivers::Call, which finds the entry, fits the argument to
 * the kind it wants and runs it, under the engine's SafeCall when an engine is current. Declare
 * must have run for a class before its names can be found. Failed lookups and misfits are logged
 * and skipped; only a receiver that raises counts as a failure to the bound-call lists.
 */
#include "engine/core/objects/Receivers.h"

#include <typeindex>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace {

std::unordered_map<std::type_index, ReceiverTable>& Tables() {
    static std::unordered_map<std::type_index, ReceiverTable> t;
    return t;
}

const char* KindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "nothing";
        case ArgKind::Bool: return "bool";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

// Fits a carried value to the receiver's kind: none ignores the argument;
// numbers convert between int and float (animation events carry both).
bool Fit(ArgKind want, const ReceiverArg& have, ReceiverArg& out) {
    ArgKind k = Receivers::KindOf(have);
    if (want == ArgKind::None) {
        out = std::monostate{};
        return true;
    }
    if (want == k) {
        out = have;
        return true;
    }
    if (want == ArgKind::Float && k == ArgKind::Int) {
        out = static_cast<float>(std::get<int>(have));
        return true;
    }
    if (want == ArgKind::Int && k == ArgKind::Float) {
        // The conversion drops the fraction: 2.9 arrives as 2 and -2.9 as -2.
        out = static_cast<int>(std::get<float>(have));
        return true;
    }
    // A call without an argument still reaches an object receiver, which then gets a null pointer.
    if (want == ArgKind::Object && k == ArgKind::None) {
        out = Ref<Object>();
        return true;
    }
    return false;
}

}  // namespace

void Receivers::Declare(const std::type_info& type, void (*declare)(ReceiverTable&)) {
    auto& tables = Tables();
    // The entry exists before `declare` runs, so declaring the same class again, even from within,
    // returns here and leaves the table as it is.
    if (tables.count(type)) return;
    ReceiverTable& t = tables[type];
    declare(t);
}

ArgKind Receivers::KindOf(const ReceiverArg& a) {
    // The numbers are positions in the ReceiverArg variant; reordering its alternatives means
    // changing these cases too.
    switch (a.index()) {
        case 1: return ArgKind::Bool;
        case 2: return ArgKind::Int;
        case 3: return ArgKind::Float;
        case 4: return ArgKind::String;
        case 5: return ArgKind::Object;
        default: return ArgKind::None;
    }
}

const ReceiverTable* Receivers::TableOf(const Component& c) {
    // typeid gives the object's dynamic class and there is no fallback to a base, so a derived
    // class must list inherited names in its own table.
    auto it = Tables().find(typeid(c));
    return it == Tables().end() ? nullptr : &it->second;
}

bool Receivers::Has(const Component& c, const std::string& name) {
    const ReceiverTable* t = TableOf(c);
    return t && t->Find(name);
}

bool Receivers::Call(Component& c, const std::string& name, const ReceiverArg& arg, bool* threw) {
    // Stays false for an unknown name or a misfit, so callers can tell "nothing ran" from "the
    // receiver raised", though both return false.
    if (threw) *threw = false;
    const ReceiverTable* t = TableOf(c);
    const ReceiverTable::Entry* e = t ? t->Find(name) : nullptr;
    if (!e) {
        Log::Once("receiver." + c.className() + "." + name, "{} has no receiver named '{}'", c.className(), ForLog(name));
        return false;
    }
    ReceiverArg fitted;
    if (!Fit(e->kind, arg, fitted)) {
        Log::Once("receiver.kind." + c.className() + "." + name, "{}.{} takes {}, not {}", c.className(), ForLog(name),
                  KindName(e->kind), KindName(KindOf(arg)));
        return false;
    }
    auto call = e->call;  // the table may grow while it runs
    if (Engine* eng = Engine::TryCurrent()) {
        bool ok = eng->SafeCall(&c, name.c_str(), [&] { call(c, fitted); });
        if (threw) *threw = !ok;
        return ok;
    }
    // With no engine current, an exception from the receiver passes straight to the caller.
    call(c, fitted);
    return true;
}

void Receivers::SendMessage(GameObject& obj, const std::string& name, const ReceiverArg& arg) {
    if (!obj.activeInHierarchy()) return;
    // Targets are gathered as weak handles first, so a receiver may add or free components without
    // upsetting the loop: freed ones are skipped and new ones do not get this message.
    std::vector<Ref<Component>> targets;
    for (auto& c : obj.components()) {
        if (!c->IsPendingDestroy() && Has(*c, name)) targets.emplace_back(c.get());
    }
    if (targets.empty()) {
        Log::Once("message." + obj.name + "." + name, "SendMessage '{}' on '{}' has no receiver", ForLog(name), ForLog(obj.name));
        return;
    }
    for (auto& r : targets) {
        if (Component* c = r.get()) Call(*c, name, arg);
    }
}

bool BoundCall::Run() const { return Run(std::monostate{}); }

void BoundCallList::Add(Component* target, std::string method, ReceiverArg constant) {
    calls.push_back({Ref<Object>(target), std::move(method), std::move(constant)});
}

void BoundCallList::Add(GameObject* target, std::string method, ReceiverArg constant) {
    calls.push_back({Ref<Object>(target), std::move(method), std::move(constant)});
}

bool BoundCall::Run(const ReceiverArg& dynamicArg) const {
    Object* o = target.get();
    // A target that is gone counts as success, so RunUntilError carries on with the next call.
    if (!o || o->IsPendingDestroy()) return true;
    // A constant wins over the live value: with constant 5, a slider at 0.7 still sends 5.
    const ReceiverArg& arg = constant.index() != 0 ? constant : dynamicArg;
    if (auto* c = dynamic_cast<Component*>(o)) {
        bool threw = false;
        Receivers::Call(*c, method, arg, &threw);
        return !threw;
    }
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        // Fit is not used for game objects, so the argument must be a real bool; an int 1 is
        // logged and ignored.
        if (method == "SetActive" && Receivers::KindOf(arg) == ArgKind::Bool) {
            g->SetActive(std::get<bool>(arg));
            return true;
        }
        Log::Once("receiver.GameObject." + method, "GameObject has no receiver '{}' taking {}", ForLog(method),
                  KindName(Receivers::KindOf(arg)));
    }
    return true;
}

namespace detail {
void LogHandlerException(const char* what) { Log::Error("Exception in an event handler: {}", what); }
}  // namespace detail

}  // namespace engine
