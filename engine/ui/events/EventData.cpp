/*
 * Delivers pointer events to the components of an object that implement the matching handler
 * interface. Support is discovered at run time by dynamic_cast, so inheriting the interface is all
 * the registration a component needs. Execute calls the live handlers of one object,
 * GetEventHandler climbs from an object to the nearest one that CanHandle the event, and
 * ExecuteHierarchy joins the two. Handlers may change the scene, so liveness is tested again right
 * before each call.
 */
#include "engine/ui/events/EventData.h"

#include "engine/core/loop/Engine.h"

namespace engine {

namespace {

// The object's activity and the component's own enabled flag are separate switches, and either one
// being off silences the handler.
bool IsLive(const Component& c) {
    if (c.IsPendingDestroy()) return false;
    if (!c.gameObject().activeInHierarchy()) return false;
    return c.enabledSelf();
}

// Calls the handler of `kind` on `c`, which implements it (Implements).
void Dispatch(Component& c, PointerEventData& d, EventKind kind) {
    // These casts are to references and throw std::bad_cast when the interface is absent, so
    // Implements must have returned true for the same kind. A new kind needs a case here, in
    // Implements and in Name.
    switch (kind) {
        case EventKind::PointerEnter: dynamic_cast<IPointerEnterHandler&>(c).OnPointerEnter(d); break;
        case EventKind::PointerExit: dynamic_cast<IPointerExitHandler&>(c).OnPointerExit(d); break;
        case EventKind::PointerDown: dynamic_cast<IPointerDownHandler&>(c).OnPointerDown(d); break;
        case EventKind::PointerUp: dynamic_cast<IPointerUpHandler&>(c).OnPointerUp(d); break;
        case EventKind::PointerClick: dynamic_cast<IPointerClickHandler&>(c).OnPointerClick(d); break;
        case EventKind::InitializePotentialDrag:
            dynamic_cast<IInitializePotentialDragHandler&>(c).OnInitializePotentialDrag(d);
            break;
        case EventKind::BeginDrag: dynamic_cast<IBeginDragHandler&>(c).OnBeginDrag(d); break;
        case EventKind::Drag: dynamic_cast<IDragHandler&>(c).OnDrag(d); break;
        case EventKind::EndDrag: dynamic_cast<IEndDragHandler&>(c).OnEndDrag(d); break;
    }
}

bool Implements(const Component& c, EventKind kind) {
    // The const is dropped only to suit the target types of the casts below; nothing is written
    // through m.
    Component& m = const_cast<Component&>(c);
    switch (kind) {
        case EventKind::PointerEnter: return dynamic_cast<IPointerEnterHandler*>(&m) != nullptr;
        case EventKind::PointerExit: return dynamic_cast<IPointerExitHandler*>(&m) != nullptr;
        case EventKind::PointerDown: return dynamic_cast<IPointerDownHandler*>(&m) != nullptr;
        case EventKind::PointerUp: return dynamic_cast<IPointerUpHandler*>(&m) != nullptr;
        case EventKind::PointerClick: return dynamic_cast<IPointerClickHandler*>(&m) != nullptr;
        case EventKind::InitializePotentialDrag: return dynamic_cast<IInitializePotentialDragHandler*>(&m) != nullptr;
        case EventKind::BeginDrag: return dynamic_cast<IBeginDragHandler*>(&m) != nullptr;
        case EventKind::Drag: return dynamic_cast<IDragHandler*>(&m) != nullptr;
        case EventKind::EndDrag: return dynamic_cast<IEndDragHandler*>(&m) != nullptr;
    }
    return false;
}

}  // namespace

const char* ExecuteEvents::Name(EventKind kind) {
    switch (kind) {
        case EventKind::PointerEnter: return "OnPointerEnter";
        case EventKind::PointerExit: return "OnPointerExit";
        case EventKind::PointerDown: return "OnPointerDown";
        case EventKind::PointerUp: return "OnPointerUp";
        case EventKind::PointerClick: return "OnPointerClick";
        case EventKind::InitializePotentialDrag: return "OnInitializePotentialDrag";
        case EventKind::BeginDrag: return "OnBeginDrag";
        case EventKind::Drag: return "OnDrag";
        case EventKind::EndDrag: return "OnEndDrag";
    }
    return "?";
}

bool ExecuteEvents::Execute(GameObject& target, PointerEventData& data, EventKind kind) {
    if (!target.activeInHierarchy() || target.IsPendingDestroy()) return false;
    // A handler may add or remove components: walk a snapshot of handles.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target.components()) {
        // Implements is asked only once, since a component's type cannot change, whereas IsLive
        // can turn false while the handlers run. Components added by a handler are not in the
        // snapshot and miss this event.
        if (IsLive(*c) && Implements(*c, kind)) handlers.emplace_back(c.get());
    }
    bool ran = false;
    for (const Ref<Component>& r : handlers) {
        Component* c = r.get();
        if (!c || !IsLive(*c)) continue;  // switched off by an earlier handler
        // Set before the call: the result says that a handler was reached, not that it finished
        // its work.
        ran = true;
        if (Engine* e = Engine::TryCurrent()) {
            e->SafeCall(c, Name(kind), [&] { Dispatch(*c, data, kind); });
        } else {
            // With no current engine there is no SafeCall around the handler, so an exception
            // leaves Execute and the remaining handlers are skipped.
            Dispatch(*c, data, kind);
        }
    }
    return ran;
}

// Applies the same tests as Execute does when it gathers handlers, but runs nothing.
bool ExecuteEvents::CanHandle(const GameObject& target, EventKind kind) {
    if (!target.activeInHierarchy() || target.IsPendingDestroy()) return false;
    for (const auto& c : target.components()) {
        if (IsLive(*c) && Implements(*c, kind)) return true;
    }
    return false;
}

GameObject* ExecuteEvents::GetEventHandler(GameObject* start, EventKind kind) {
    // The start itself is tested first, and a null start gives null. A press on a label without a
    // click handler thus finds the button that is its parent.
    for (GameObject* g = start; g; g = g->parent()) {
        if (CanHandle(*g, kind)) return g;
    }
    return nullptr;
}

GameObject* ExecuteEvents::ExecuteHierarchy(GameObject& start, PointerEventData& data, EventKind kind) {
    GameObject* handler = GetEventHandler(&start, kind);
    // Only the nearest handling object gets the event; it does not travel on to that object's
    // ancestors. The object is returned whatever Execute reports, and null means that nothing up
    // the chain takes this kind.
    if (handler) Execute(*handler, data, kind);
    return handler;
}

}  // namespace engine
