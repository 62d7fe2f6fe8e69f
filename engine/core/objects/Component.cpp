/*
 * Passes a behaviour's enabled changes, routines and delayed calls to the current engine, which
 * keeps the pending work. Without an engine, a request is dropped and a query returns false, so
 * these calls are usable while none exists. The rest turns type names into short log names and
 * detects whether a class overrides OnAnimatorMove, through a flag that the default body sets.
 */
#include <cxxabi.h>

#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/StateStamp.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace detail {

std::string ShortTypeName(const std::type_info& t) {
    static std::unordered_map<std::type_index, std::string> cache;
    static std::mutex mutex;
    // Held through lookup and insert, since both touch the shared cache; the result is returned as
    // a copy.
    std::lock_guard lock(mutex);
    auto it = cache.find(t);
    if (it != cache.end()) return it->second;
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : t.name();
    std::free(d);
    // drop namespaces and template arguments' namespaces stay as they are
    size_t lt = full.find('<');
    // Cutting at '<' first keeps the search for "::" out of the template arguments:
    // "Game::Pool<Game::Item>" gives head "Game::Pool" and ends as "Pool<Game::Item>".
    std::string head = full.substr(0, lt);
    size_t colon = head.rfind("::");
    std::string shortName = (colon == std::string::npos ? head : head.substr(colon + 2)) +
                            (lt == std::string::npos ? std::string() : full.substr(lt));
    cache.emplace(t, shortName);
    return shortName;
}

}  // namespace detail

namespace {
thread_local bool tl_defaultAnimatorMoveRan = false;
}

void Behaviour::OnAnimatorMove() { tl_defaultAnimatorMoveRan = true; }

// An override that calls the base version also sets the flag and so counts as not defined.
bool AnimationCallbacks::AnimatorMove(Behaviour& b) {
    tl_defaultAnimatorMoveRan = false;
    b.OnAnimatorMove();
    bool defined = !tl_defaultAnimatorMoveRan;
    tl_defaultAnimatorMoveRan = false;
    return defined;
}

// Needs an attached component: the owner is null during construction, until the object takes the
// component in.
Transform& Component::transform() const { return gameObject_->transform(); }

std::string Component::className() const { return detail::ShortTypeName(typeid(*this)); }

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->tag == tag; }

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // The flag and the stamp change before the engine is told, so callbacks it runs already see
    // the new state.
    enabled_ = value;
    NoteStateChange();
    if (Engine* e = Engine::TryCurrent()) e->OnEnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Engine* e = Engine::TryCurrent();
    if (!e) {
        Log::Warning("Routine not started on '{}': no engine", gameObject_ ? gameObject_->name : "");
        // The unstarted routine is destroyed on return; it was created suspended, so none of its
        // body has run. The empty handle tests false.
        return {};
    }
    return e->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (Engine* e = Engine::TryCurrent()) e->StopRoutine(handle);
}

void Behaviour::StopAllRoutines() {
    if (Engine* e = Engine::TryCurrent()) e->StopRoutines(*this);
}

void Behaviour::Invoke(const std::string& method, float delay, InvokeOptions options) {
    // The period of -1 marks a single call; InvokeRepeating lets only positive periods through.
    if (Engine* e = Engine::TryCurrent()) e->AddInvoke(*this, method, delay, -1.0, options.unscaled);
}

void Behaviour::InvokeRepeating(const std::string& method, float firstDelay, float period, InvokeOptions options) {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    // Written as a negation so that NaN is rejected along with zero and negative periods.
    if (!(period > 0.f)) {
        Log::Warning("InvokeRepeating '{}' on '{}' needs a positive period", method, gameObject_ ? gameObject_->name : "");
        return;
    }
    e->AddInvoke(*this, method, firstDelay, period, options.unscaled);
}

void Behaviour::CancelInvoke(const std::string& method) {
    if (Engine* e = Engine::TryCurrent()) e->CancelInvokes(*this, &method);
}

void Behaviour::CancelInvoke() {
    if (Engine* e = Engine::TryCurrent()) e->CancelInvokes(*this, nullptr);
}

bool Behaviour::IsInvoking(const std::string& method) const {
    Engine* e = Engine::TryCurrent();
    return e && e->HasInvokes(*this, &method);
}

bool Behaviour::IsInvoking() const {
    Engine* e = Engine::TryCurrent();
    return e && e->HasInvokes(*this, nullptr);
}

}  // namespace engine
