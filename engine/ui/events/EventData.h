// Pointer events as widgets receive them: the event data, one handler
// interface per event kind, and Execute, which delivers an event to the
// handlers of one object (used by the event system and by pass-through
// overlays that forward a press to what lies beneath them).
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
class Canvas;

enum class EventKind {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
};

// One widget under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Vec2 screenPosition;
    Vec3 worldPosition;
    int depth = 0;  // draw index within its canvas; higher is on top
    GameObject* object() const { return gameObject.get(); }
    bool isValid() const { return gameObject.get() != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    Vec2 position;       // pixels from the bottom-left
    Vec2 delta;          // since the previous frame
    Vec2 pressPosition;  // where the pointer went down
    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the press receiver (gets up, and click)
    Ref<GameObject> rawPointerPress;  // the object hit at the press
    Ref<GameObject> pointerDrag;      // the drag receiver
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // objects that got enter and not yet exit
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;  // a slider clears it to follow the finger at once
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.f; }
};

class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

class ExecuteEvents {
public:
    // Runs `kind` on every active, enabled handler component of `target`, in
    // component order; each call is wrapped (an exception is logged). True
    // when at least one handler ran.
    static bool Execute(GameObject& target, PointerEventData& data, EventKind kind);
    // True when `target` is active and has an enabled handler for `kind`.
    static bool CanHandle(const GameObject& target, EventKind kind);
    // `start` or its nearest ancestor that can handle `kind`, or null.
    static GameObject* GetEventHandler(GameObject* start, EventKind kind);
    // Executes on that handler; returns it (null when there is none).
    static GameObject* ExecuteHierarchy(GameObject& start, PointerEventData& data, EventKind kind);
    static const char* Name(EventKind kind);
};

}  // namespace engine
