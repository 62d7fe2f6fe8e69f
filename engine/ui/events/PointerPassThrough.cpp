/*
 * Hands the pointer events an overlay receives on to the objects under the same screen point.
 * Down, up and click look beneath afresh, while a drag stays with the objects found when it began.
 * Press and drag targets are remembered with their event data, so that leaving or disabling the
 * overlay can still end what was started.
 */
#include "engine/ui/events/PointerPassThrough.h"

#include "engine/ui/events/EventSystem.h"

namespace engine {

std::vector<Ref<GameObject>> PointerPassThrough::Beneath(const PointerEventData& e) {
    std::vector<Ref<GameObject>> out;
    EventSystem* es = EventSystem::Current();
    if (!es) return out;
    for (const RaycastResult& r : es->RaycastAll(e.position)) {
        GameObject* g = r.object();
        // Hits within the overlay's own subtree are left out, or events would be forwarded back to
        // it.
        if (!g || g->transform().IsChildOf(transform())) continue;
        Ref<GameObject> ref(g);
        if (std::find(out.begin(), out.end(), ref) == out.end()) out.push_back(ref);
    }
    return out;
}

void PointerPassThrough::Forward(PointerEventData& e, EventKind kind, std::vector<Ref<GameObject>>* remember) {
    for (const Ref<GameObject>& r : Beneath(e)) {
        GameObject* g = r.get();
        // The list was taken before the first handler ran, so an earlier handler may have
        // destroyed or disabled this target.
        if (!g || !ExecuteEvents::CanHandle(*g, kind)) continue;
        ExecuteEvents::Execute(*g, e, kind);
        if (remember) remember->push_back(r);
    }
}

void PointerPassThrough::OnPointerDown(PointerEventData& e) {
    downTargets_.clear();
    downEvent_ = e;
    Forward(e, EventKind::PointerDown, &downTargets_);
}

void PointerPassThrough::OnPointerUp(PointerEventData& e) {
    Forward(e, EventKind::PointerUp, nullptr);
    // Cleared so that a later exit does not send a second up.
    downTargets_.clear();
}

void PointerPassThrough::OnPointerClick(PointerEventData& e) { Forward(e, EventKind::PointerClick, nullptr); }

void PointerPassThrough::OnPointerExit(PointerEventData&) { ReleasePress(); }

void PointerPassThrough::OnBeginDrag(PointerEventData& e) {
    dragTargets_.clear();
    dragEvent_ = e;
    for (const Ref<GameObject>& r : Beneath(e)) {
        GameObject* g = r.get();
        if (!g) continue;
        if (ExecuteEvents::CanHandle(*g, EventKind::BeginDrag)) ExecuteEvents::Execute(*g, e, EventKind::BeginDrag);
        // Checked after BeginDrag, whose handler may have switched the object off.
        if (g->activeInHierarchy() &&
            (ExecuteEvents::CanHandle(*g, EventKind::Drag) || ExecuteEvents::CanHandle(*g, EventKind::EndDrag))) {
            dragTargets_.push_back(r);
        }
    }
}

void PointerPassThrough::OnDrag(PointerEventData& e) {
    dragEvent_ = e;
    for (const Ref<GameObject>& r : dragTargets_) {
        if (GameObject* g = r.get()) ExecuteEvents::Execute(*g, e, EventKind::Drag);
    }
}

void PointerPassThrough::OnEndDrag(PointerEventData& e) {
    dragEvent_ = e;
    ReleaseDrag();
}

void PointerPassThrough::ReleasePress() {
    std::vector<Ref<GameObject>> targets;
    // Emptied before the handlers run, so if one of them disables this overlay, the nested call
    // finds no targets and sends nothing twice.
    targets.swap(downTargets_);
    for (const Ref<GameObject>& r : targets) {
        if (GameObject* g = r.get()) ExecuteEvents::Execute(*g, downEvent_, EventKind::PointerUp);
    }
}

void PointerPassThrough::ReleaseDrag() {
    std::vector<Ref<GameObject>> targets;
    targets.swap(dragTargets_);
    for (const Ref<GameObject>& r : targets) {
        if (GameObject* g = r.get()) ExecuteEvents::Execute(*g, dragEvent_, EventKind::EndDrag);
    }
}

void PointerPassThrough::OnDisable() {
    ReleasePress();
    ReleaseDrag();
}

}  // namespace engine
