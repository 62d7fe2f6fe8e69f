/*
 * Builds game objects into the ownership tree, attaches their components and searches the loaded
 * scenes. A new object is owned by its parent or by a scene's root list, and the raw pointers
 * handed out do not own it. The finders share one pre-order walk, which a callback ends by
 * returning true. Two counters record structure and state changes, so that caches elsewhere can
 * compare a stored stamp with the current one.
 */
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/StateStamp.h"

#include <algorithm>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/loop/Engine.h"

namespace engine {

namespace {
// Starting at 1 leaves 0 free for a cache that has never been filled.
uint64_t g_structureStamp = 1;  // main thread only
uint64_t g_stateStamp = 1;      // main thread only
}  // namespace

uint64_t StateStamp() { return g_stateStamp; }
void NoteStateChange() { ++g_stateStamp; }

uint64_t GameObject::structureStamp() { return g_structureStamp; }
void GameObject::StructureChanged() {
    ++g_structureStamp;
    // A structural change also counts as a state change, so a cache keyed on the state stamp
    // notices both; NoteStateChange leaves the structure stamp alone.
    ++g_stateStamp;
}

// The Transform is wired by hand instead of through Attach, so the engine is not notified and
// awoken_ is set here directly. It goes in first, which keeps it at components_[0].
GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->cloner_ = &detail::CloneComponent<Transform>;
    t->awoken_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

// Popping one element at a time fixes the order: children are destroyed while this object's
// components still exist, and the Transform goes last.
GameObject::~GameObject() {
    // children first, then components in reverse order
    while (!children_.empty()) children_.pop_back();
    while (!components_.empty()) components_.pop_back();
    StructureChanged();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Engine& e = Engine::Current();
    std::unique_ptr<GameObject> owned(new GameObject());
    GameObject* go = owned.get();
    go->name = std::move(name);
    if (parent) {
        GameObject& p = parent->gameObject();
        go->parent_ = &p;
        go->scene_ = p.scene_;
        p.children_.push_back(std::move(owned));
        // A child of an inactive parent, or one in a dormant scene, starts inactive in the
        // hierarchy although its own activeSelf_ is true.
        go->activeInHierarchy_ = p.activeInHierarchy_ && go->scene_ && !go->scene_->isDormant();
    } else {
        Scene* s = e.BuildTarget();
        go->scene_ = s;
        s->roots_.push_back(std::move(owned));
        go->activeInHierarchy_ = !s->isDormant();
    }
    return go;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Set before the engine is told, because its callbacks may read it. A repeated value has
    // already returned, so it triggers no callbacks.
    activeSelf_ = value;
    NoteStateChange();
    if (Engine* e = Engine::TryCurrent()) {
        e->OnActiveChanged(*this);
    } else {
        activeInHierarchy_ = value && (!parent_ || parent_->activeInHierarchy_);
    }
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const std::type_info& type, DeclareFn declare) {
    if (declare) Receivers::Declare(type, declare);
    c->gameObject_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    StructureChanged();
    // Comes last because the engine may run Awake and OnEnable here: by then the component has its
    // owner, is in the list and can be found by GetComponent.
    if (Engine* e = Engine::TryCurrent()) e->OnAttached(*this, *raw);
    return raw;
}

namespace detail {

void ForEachLoadedObject(const std::function<bool(GameObject&)>& fn, bool includeInactive) {
    Engine* e = Engine::TryCurrent();
    if (!e) return;
    for (Scene* s : e->loadedScenes()) {
        // Indexes are used and sizes read again on each step because fn may add objects, and a
        // growing vector would invalidate iterators.
        for (size_t i = 0; i < s->roots().size(); ++i) {
            bool stop = false;
            std::function<void(GameObject&)> walk = [&](GameObject& g) {
                // Returning here skips the whole subtree, not just this object; the
                // pending-destroy test below does the same.
                if (stop || (!includeInactive && !g.activeInHierarchy())) return;
                if (g.IsPendingDestroy()) return;
                if (fn(g)) {
                    stop = true;
                    return;
                }
                for (size_t k = 0; k < g.children().size() && !stop; ++k) walk(*g.children()[k]);
            };
            walk(*s->roots()[i]);
            if (stop) return;
        }
    }
}

Object* FindFirstOfType(bool (*match)(Object*)) {
    Object* found = nullptr;
    ForEachLoadedObject(
        [&](GameObject& g) {
            for (auto& c : g.components()) {
                // The component list still holds components marked for destruction, so they are
                // filtered out here.
                if (!c->IsPendingDestroy() && match(c.get())) {
                    found = c.get();
                    return true;
                }
            }
            return false;
        },
        false);
    return found;
}

}  // namespace detail

namespace detail {

// The first name is matched during the walk and the remainder is looked up below that object.
// "/Root/Arm/Hand" sets rooted, then splits into first "Root" and rest "Arm/Hand"; without the
// leading slash, a "Root" at any depth may match.
GameObject* FindByPath(std::string_view path, bool includeInactive) {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    std::string_view first = path;
    std::string_view rest;
    if (size_t slash = path.find('/'); slash != std::string_view::npos) {
        first = path.substr(0, slash);
        rest = path.substr(slash + 1);
    }
    GameObject* found = nullptr;
    ForEachLoadedObject(
        [&](GameObject& g) {
            if ((rooted && g.parent()) || g.name != first) return false;
            if (rest.empty()) {
                found = &g;
                return true;
            }
            Transform* t = g.transform().Find(rest);
            // The walk has checked only g, so the activity of the descendant found below it needs
            // its own test.
            if (t && (includeInactive || t->gameObject().activeInHierarchy())) {
                found = &t->gameObject();
                return true;
            }
            // A failed lookup moves on to the next object of that name, so with two objects called
            // "Root" the second can still supply the path.
            return false;
        },
        includeInactive);
    return found;
}

}  // namespace detail

GameObject* GameObject::Find(std::string_view path) { return detail::FindByPath(path, false); }

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            if (g.tag == tag) found = &g;
            return found != nullptr;
        },
        false);
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            if (g.tag == tag) out.push_back(&g);
            // Returning false keeps the walk going, so matches are collected in walk order.
            return false;
        },
        false);
    return out;
}

std::vector<GameObject*> GameObject::FindObjectsWithName(std::string_view name) {
    std::vector<GameObject*> out;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            if (g.name == name) out.push_back(&g);
            return false;
        },
        true);
    return out;
}

}  // namespace engine
