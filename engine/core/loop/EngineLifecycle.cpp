// The object lifecycle: attaching, activation and enabling, build batches
// that wake together, and destruction (deferred, timed and immediate).
#include <algorithm>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/loop/Engine.h"
#include "engine/core/loop/EngineDetail.h"
#include "engine/core/objects/StateStamp.h"
#include "engine/core/Log.h"

namespace engine {

using detail::AsBehaviour;
using detail::kTimeEpsilon;

namespace {

// A function-local static is built on first use, so SetExecutionOrder also works when called from
// another file's static initialiser, whatever order those run in.
std::unordered_map<std::type_index, int>& ExecutionOrders() {
    static std::unordered_map<std::type_index, int> m;
    return m;
}

// The components of `go` as handles, for walks whose callbacks may destroy
// one of them at once (DestroyImmediate) and so shift the list.
std::vector<Ref<Component>> ComponentRefs(const GameObject& go) {
    std::vector<Ref<Component>> out;
    out.reserve(go.components().size());
    for (auto& c : go.components()) out.emplace_back(c.get());
    return out;
}

}  // namespace

// The order is copied into a behaviour when it attaches (see OnAttached), so a change made here
// leaves behaviours that are already attached where they are.
void SetExecutionOrder(std::type_index type, int order) { ExecutionOrders()[type] = order; }

int GetExecutionOrder(std::type_index type) {
    auto it = ExecutionOrders().find(type);
    return it == ExecutionOrders().end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------
// Activation and enabling

void Engine::EnableComponent(Component& c) {
    // The flag and the phase lists are updated before the callback. An OnEnable that switches its
    // own behaviour off then reaches OnEnabledChanged with enabledCalled_ set, gets its OnDisable
    // and leaves the phases; adding it to the phases afterwards would undo that.
    c.enabledCalled_ = true;
    if (Behaviour* b = AsBehaviour(c)) AddToPhases(*b);
    SafeCall(&c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
    c.enabledCalled_ = false;
    if (Behaviour* b = AsBehaviour(c)) RemoveFromPhases(*b);
    SafeCall(&c, "OnDisable", [&] { c.OnDisable(); });
}

// The flag goes up before the callback, so a wake triggered from inside Awake cannot run it twice.
// Awake may destroy the component at once; WakeBatch therefore looks its handle up again
// afterwards.
void Engine::AwakeOnce(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    SafeCall(&c, "Awake", [&] { c.Awake(); });
}

void Engine::OnAttached(GameObject& go, Component& c) {
    // typeid on the reference gives the dynamic type, so the order registered for the concrete
    // class is found.
    if (Behaviour* b = AsBehaviour(c)) b->executionOrder_ = GetExecutionOrder(typeid(c));
    if (go.pendingDestroy_) {
        // added to an object on its way out: it goes with it, with no callbacks
        c.pendingDestroy_ = true;
        NoteStateChange();
        return;
    }
    // Nothing is called on an inactive object; its components wake through WakeBatch when it first
    // becomes active.
    if (!go.activeInHierarchy_) return;
    if (buildDepth_ > 0) {
        // wakes with the batch (an object outside the build, too)
        wakeRoots_.emplace_back(&go);
        return;
    }
    AwakeOnce(c);
    // Each condition is tested after Awake because Awake can change it: it may deactivate the
    // object or switch the component off. If it switched the component off and on again,
    // OnEnabledChanged has already enabled it, and enabledCalled_ prevents a second OnEnable.
    if (go.activeInHierarchy_ && !c.IsPendingDestroy() && c.enabledSelf() && !c.enabledCalled_) EnableComponent(c);
}

void Engine::OnEnabledChanged(Behaviour& b) {
    // Not yet awake: the wake (of the batch being built, or the first
    // activation) enables it. Awake ones switch at once, even during a build.
    if (!b.gameObject_ || !b.gameObject_->activeInHierarchy_ || !b.awoken_) return;
    // enabled_ is the wanted state and enabledCalled_ the one last announced; callbacks run when
    // the two differ, so setting the same value twice does nothing.
    if (b.enabled_ && !b.enabledCalled_ && !b.IsPendingDestroy()) {
        EnableComponent(b);
    } else if (!b.enabled_ && b.enabledCalled_) {
        DisableComponent(b);
    }
}

// Updates the flags of a whole subtree and runs no callbacks, listing just the objects whose state
// changed, parents before children. If a parent turns active while its child has activeSelf_
// false, the child's state stays false and it is not listed.
void Engine::RefreshHierarchy(GameObject& go, bool parentActive, std::vector<GameObject*>& activated,
                              std::vector<GameObject*>& deactivated) {
    bool now = parentActive && go.activeSelf_ && go.scene_ && !go.scene_->dormant_;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(&go);
    }
    for (auto& child : go.children_) RefreshHierarchy(*child, now, activated, deactivated);
}

void Engine::OnActiveChanged(GameObject& go) {
    bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
    std::vector<GameObject*> activated, deactivated;
    // All flags in the tree settle before the first callback, so an OnDisable or Awake sees the
    // final state of its relatives.
    RefreshHierarchy(go, parentActive, activated, deactivated);
    if (!deactivated.empty()) {
        std::vector<Ref<GameObject>> refs(deactivated.begin(), deactivated.end());
        for (auto& r : refs) {
            GameObject* g = r.get();
            if (!g) continue;
            // by handle: an OnDisable may destroy a component of the list at once
            for (Ref<Component>& cr : ComponentRefs(*g)) {
                Component* c = cr.get();
                if (!c) continue;
                // Routines stop even on a behaviour that is disabled, because they depend on the
                // object being active and not on enabledCalled_.
                if (Behaviour* b = AsBehaviour(*c)) StopRoutines(*b);
                // The object is checked again because an earlier OnDisable in this loop may have
                // reactivated it; its remaining components then stay enabled.
                if (c->enabledCalled_ && !g->activeInHierarchy_) DisableComponent(*c);
            }
        }
    }
    if (!activated.empty()) {
        if (buildDepth_ > 0) {
            wakeRoots_.push_back(Ref<GameObject>(&go));
            return;
        }
        // The changed object is enough as a root, since WakeBatch walks down from it. Components
        // wake in tree order here, not by execution order.
        std::vector<GameObject*> roots{&go};
        WakeBatch(roots, false);
    }
}

// wasActive is the state before the move. Comparing it with the state under the new parent skips
// the subtree walk when nothing changed; a move from an active to an inactive parent (true, then
// false) goes on to OnActiveChanged.
void Engine::OnReparented(GameObject& go, bool wasActive) {
    bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
    bool now = parentActive && go.activeSelf_ && go.scene_ && !go.scene_->dormant_;
    if (now != wasActive || now != go.activeInHierarchy_) OnActiveChanged(go);
}

// Takes a snapshot of the components as handles, optionally sorts it, then wakes each in turn.
// Components attached by an Awake are not in the snapshot; OnAttached wakes them or queues them
// for the open build.
void Engine::WakeBatch(std::vector<GameObject*>& roots, bool sorted) {
    struct Item {
        Ref<Component> c;
        int order;
        size_t tree;
    };
    std::vector<Item> items;
    std::unordered_set<const GameObject*> seen;
    for (GameObject* root : roots) {
        if (!root) continue;
        root->ForEachInTree(
            [&](GameObject& g) {
                // Roots may repeat or overlap; an object reached a second time is skipped.
                if (!seen.insert(&g).second) return;
                for (auto& c : g.components_) {
                    int order = 0;
                    if (Behaviour* b = AsBehaviour(*c)) order = b->executionOrder_;
                    // items.size() is read before the push, so it is the component's position in
                    // the walk: 0 for the first, 1 for the next.
                    items.push_back({Ref<Component>(c.get()), order, items.size()});
                }
            },
            false);
    }
    if (sorted) {
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            // Lower order first, then tree position: order -10 at position 7 wakes before order 0
            // at position 2. Components that are not behaviours count as order 0.
            return std::pair(a.order, a.tree) < std::pair(b.order, b.tree);
        });
    }
    for (Item& it : items) {
        Component* c = it.c.get();
        if (!c || c->IsPendingDestroy() || !c->gameObject_->activeInHierarchy_) continue;
        // Awake and OnEnable run back to back for one component before the next one wakes, so an
        // OnEnable cannot count on later components being awake.
        AwakeOnce(*c);
        c = it.c.get();
        if (c && !c->IsPendingDestroy() && c->gameObject_->activeInHierarchy_ && c->enabledSelf() &&
            !c->enabledCalled_) {
            EnableComponent(*c);
        }
    }
}

void Engine::BeginBuild() { ++buildDepth_; }

// Builds nest: just the outermost EndBuild wakes what was collected, and a call with no open build
// is ignored.
void Engine::EndBuild(bool sorted) {
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    std::vector<Ref<GameObject>> refs;
    // The list is emptied before anything wakes, so a build opened by an Awake collects into a
    // fresh one.
    refs.swap(wakeRoots_);
    // Skip objects whose ancestor is also waking: one walk up each parent
    // chain against the set of waking objects (a scene build can hold
    // thousands of them).
    std::unordered_set<const GameObject*> waking;
    waking.reserve(refs.size());
    for (auto& r : refs)
        if (GameObject* g = r.get()) waking.insert(g);
    std::vector<GameObject*> roots;
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        bool covered = false;
        // If A and its child B are both waiting, B is dropped because the walk from A reaches it.
        // An object queued twice is not its own ancestor and passes twice; WakeBatch's seen set
        // handles that.
        for (Transform* p = g->transform().parent(); p && !covered; p = p->parent())
            covered = waking.count(&p->gameObject()) > 0;
        if (!covered && g->activeInHierarchy_) roots.push_back(g);
    }
    WakeBatch(roots, sorted);
}


// ---------------------------------------------------------------------------
// Destruction

namespace {

// A transform goes only with its object: refused with a warning.
bool RefusedTransform(Object& obj) {
    auto* t = dynamic_cast<Transform*>(&obj);
    if (!t) return false;
    Log::Warning("Cannot destroy the Transform of '{}'; destroy the object instead", t->gameObject().name);
    return true;
}

}  // namespace

// Marks the tree and takes its behaviours out of the phases without running callbacks.
// enabledCalled_ stays as it was, which is how CallDestroyCallbacks later knows who is still owed
// an OnDisable.
void Engine::MarkTreeForDestruction(GameObject& root) {
    root.ForEachInTree([this](GameObject& g) {
        g.pendingDestroy_ = true;
        NoteStateChange();
        for (auto& c : g.components_) {
            c->pendingDestroy_ = true;
            NoteStateChange();
            if (Behaviour* b = AsBehaviour(*c)) RemoveFromPhases(*b);
        }
    });
}

void Engine::DetachBehaviour(Behaviour& b) {
    StopRoutines(b);
    RemoveFromPhases(b);
}

// OnDestroy pairs with Awake: a component that never woke gets none, and the flag set beforehand
// keeps it to one call if destruction is requested again from inside it.
void Engine::CallOnDestroy(Component& c) {
    if (!c.awoken_ || c.destroyCalled_) return;
    c.destroyCalled_ = true;
    SafeCall(&c, "OnDestroy", [&] { c.OnDestroy(); });
}

void Engine::ScheduleDestroy(Object* obj, float delay) {
    if (!obj || obj->pendingDestroy_ || RefusedTransform(*obj)) return;
    if (delay > 0.f) {
        // The target is not marked yet, so it keeps running until it is due: a delay of 2.5 at
        // time 10 gives 12.5.
        timedDestroys_.push_back({Ref<Object>(obj), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        MarkTreeForDestruction(*go);
        // The root first; its descendants follow, so one moved out of the tree
        // before the destruction phase still goes (the root's own destruction
        // frees the others, and their handles are skipped then).
        go->ForEachInTree([&](GameObject& g) { destroyQueue_.emplace_back(&g); });
        return;
    }
    obj->pendingDestroy_ = true;
    NoteStateChange();
    if (auto* b = dynamic_cast<Behaviour*>(obj)) RemoveFromPhases(*b);  // it runs no more phases
    destroyQueue_.emplace_back(obj);
}

void Engine::CallDestroyCallbacks(GameObject& go) {
    // OnDisable in pre-order for what is still enabled, routines end
    std::vector<Ref<Component>> all;
    go.ForEachInTree([&](GameObject& g) {
        for (auto& c : g.components_) all.emplace_back(c.get());
    });
    for (auto& r : all) {
        Component* c = r.get();
        if (!c) continue;
        if (Behaviour* b = AsBehaviour(*c)) StopRoutines(*b);
        if (c->enabledCalled_) DisableComponent(*c);
    }
    // OnDestroy children first
    std::vector<GameObject*> order;
    go.ForEachInTree([&](GameObject& g) { order.push_back(&g); });
    // Reversing the pre-order puts descendants ahead of their ancestors: root, A, A1, B becomes B,
    // A1, A, root.
    std::vector<Ref<GameObject>> refs(order.rbegin(), order.rend());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (Ref<Component>& cr : ComponentRefs(*g)) {
            if (Component* c = cr.get()) CallOnDestroy(*c);
        }
    }
}

void Engine::FreeObject(GameObject& go) {
    // Marked again because the callbacks may have put new objects into the tree since DestroyNow
    // marked it.
    MarkTreeForDestruction(go);
    go.ForEachInTree([&](GameObject& g) {
        for (auto& c : g.components_) {
            if (Behaviour* b = AsBehaviour(*c)) DetachBehaviour(*b);
        }
    });
    auto& siblings = go.parent_ ? go.parent_->children_ : go.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &go; });
    if (it != siblings.end()) {
        // The object leaves its owner's list before its destructor runs, so code reached from
        // there never meets a half-erased entry.
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
    }
}

void Engine::FreeComponent(Component& c) {
    if (Behaviour* b = AsBehaviour(c)) DetachBehaviour(*b);
    GameObject* go = c.gameObject_;
    auto it = std::find_if(go->components_.begin(), go->components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go->components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        go->components_.erase(it);
        GameObject::StructureChanged();
        owned.reset();
    }
}

// Does not return early on pendingDestroy_, since objects from the destroy queue arrive already
// marked. The handle is checked after the callbacks because one of them may have destroyed the
// same object, which must not be freed twice.
void Engine::DestroyNow(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        MarkTreeForDestruction(*go);
        Ref<GameObject> ref(go);
        CallDestroyCallbacks(*go);
        if (GameObject* g = ref.get()) FreeObject(*g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (RefusedTransform(*c)) return;
        c->pendingDestroy_ = true;
        NoteStateChange();
        Ref<Component> ref(c);
        if (Behaviour* b = AsBehaviour(*c)) StopRoutines(*b);
        if (c->enabledCalled_) DisableComponent(*c);
        CallOnDestroy(*c);
        if (Component* alive = ref.get()) FreeComponent(*alive);
    }
}

void Engine::RunDestruction() {
    // due timed destroys
    if (!timedDestroys_.empty()) {
        std::vector<Ref<Object>> now;
        // Targets that are already gone are dropped. Due ones are scheduled after the sweep and
        // join the queue processed just below, so they go in this same pass.
        std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
            if (!t.target) return true;
            if (t.due <= time_.time + kTimeEpsilon) {
                now.push_back(t.target);
                return true;
            }
            return false;
        });
        for (auto& r : now) ScheduleDestroy(r.get(), 0.f);
    }
    // deferred destroys in call order (ones queued by OnDestroy run too)
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // The handle is copied and the size read on each round because a callback may append to
        // the queue and move its storage.
        Ref<Object> r = destroyQueue_[i];
        if (Object* o = r.get()) DestroyNow(o);
    }
    destroyQueue_.clear();

    // scene switches
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the switch, so a load requested while it runs is kept for the next pass.
        pendingLoad_ = -1;
        DoSceneSwitch(index);
    } else if (pendingAsync_ && time_.frameCount > asyncStartFrame_) {
        pendingAsync_->progress = 0.9f;
        if (pendingAsync_->allowSceneActivation) {
            // Moved out first, so an asynchronous load started during the switch is not
            // overwritten; the operation completes once the new scene is in place.
            auto op = std::move(pendingAsync_);
            pendingAsync_.reset();
            DoSceneSwitch(pendingAsyncIndex_);
            op->Complete();
        }
    }
}

}  // namespace engine
