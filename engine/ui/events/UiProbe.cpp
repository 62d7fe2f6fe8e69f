/*
 * Plays clicks and drags by feeding one synthetic pointer phase after another to the event system,
 * and reads texts back from the live canvases. The calls that take a widget to click or drag
 * update the canvases first, work out its centre, and raycast there to learn whether the widget
 * would be hit. The phases are sent whatever that raycast finds, so a covering object receives
 * them, and the raycast result is what the caller gets back.
 */
#include "engine/ui/events/UiProbe.h"

#include "engine/core/Log.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/RichText.h"
#include "engine/ui/widgets/Text.h"

namespace engine {

namespace {

// A hit on a descendant counts, so a button is reached through its label. Without an event system,
// or with nothing under the point, the answer is false.
bool HitInside(GameObject& widget, Vec2 screen) {
    EventSystem* es = EventSystem::Current();
    if (!es) return false;
    std::vector<RaycastResult> hits = es->RaycastAll(screen);
    if (hits.empty()) return false;
    GameObject* top = hits.front().object();
    return top && top->transform().IsChildOf(widget.transform());
}

void Send(EventSystem& es, int id, Vec2 pos, Vec2 delta, PointerPhase phase) {
    std::vector<UiPointer> list{UiPointer{id, pos, delta, phase, false}};
    es.ProcessPointers(list, false);
}

}  // namespace

GameObject* UiProbe::Find(std::string_view path) { return detail::FindByPath(path, true); }

GameObject* UiProbe::FindByText(std::string_view text) {
    GameObject* found = nullptr;
    detail::ForEachLoadedObject(
        [&](GameObject& g) {
            for (const auto& c : g.components()) {
                auto* t = dynamic_cast<Text*>(c.get());
                if (!t || t->IsPendingDestroy()) continue;
                // The whole string must match, in one of three forms: raw with its tags, stripped
                // of tags, or as displayed.
                if (t->text == text || StripRichText(t->text) == text || t->displayedText() == text) {
                    found = &g;
                    return true;
                }
            }
            return false;
        },
        true);
    return found;
}

Vec2 UiProbe::ScreenCenter(GameObject& widget) {
    if (auto* rt = widget.GetComponent<RectTransform>()) return rt->GetScreenRect().center();
    return {};
}

// Returns true whatever lies under the point; use Click to learn whether a widget was reached.
bool UiProbe::ClickAt(Vec2 screen, int pointerId) {
    EventSystem& es = EventSystem::Require();
    Send(es, pointerId, screen, {}, PointerPhase::Began);
    Send(es, pointerId, screen, {}, PointerPhase::Ended);
    return true;
}

bool UiProbe::Click(GameObject& widget, int pointerId) {
    EventSystem& es = EventSystem::Require();
    es.UpdateCanvases();
    if (!widget.activeInHierarchy()) {
        Log::Warning("UiProbe: '{}' is not active; nothing clicked", widget.name);
        return false;
    }
    Vec2 p = ScreenCenter(widget);
    // Tested before the press, because the handlers the press runs may move, hide or destroy the
    // widget.
    bool reached = HitInside(widget, p);
    Send(es, pointerId, p, {}, PointerPhase::Began);
    Send(es, pointerId, p, {}, PointerPhase::Ended);
    return reached;
}

bool UiProbe::DragAt(Vec2 from, Vec2 to, int steps, int pointerId) {
    EventSystem& es = EventSystem::Require();
    // Zero or negative steps become one, which keeps the division below valid.
    steps = std::max(1, steps);
    Send(es, pointerId, from, {}, PointerPhase::Began);
    Vec2 last = from;
    for (int i = 1; i <= steps; ++i) {
        // From x 0 to 100 in 5 steps the moves land on 20, 40, 60, 80 and 100, each with a delta
        // of 20. The last one is at the end point, so the release needs no delta.
        Vec2 p = Vec2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps));
        Send(es, pointerId, p, p - last, PointerPhase::Moved);
        last = p;
    }
    Send(es, pointerId, to, {}, PointerPhase::Ended);
    return true;
}

bool UiProbe::Drag(GameObject& widget, Vec2 delta, int steps, int pointerId) {
    EventSystem& es = EventSystem::Require();
    es.UpdateCanvases();
    if (!widget.activeInHierarchy()) return false;
    Vec2 p = ScreenCenter(widget);
    // Judges the starting point alone; what the pointer passes over or ends on does not change the
    // result.
    bool reached = HitInside(widget, p);
    DragAt(p, p + delta, steps, pointerId);
    return reached;
}

std::vector<std::string> UiProbe::Texts() {
    std::vector<std::string> out;
    EventSystem* es = EventSystem::Current();
    if (!es) return out;
    es->UpdateCanvases();
    std::vector<Graphic*> graphics;
    for (Canvas* c : es->SortedCanvases()) {
        graphics.clear();
        EventSystem::CollectGraphics(*c, graphics);
        for (Graphic* g : graphics) {
            if (auto* t = dynamic_cast<Text*>(g)) out.push_back(t->text);
        }
    }
    return out;
}

std::vector<std::string> UiProbe::Texts(GameObject& root) {
    std::vector<std::string> out;
    for (Text* t : root.GetComponentsInChildren<Text>(false)) {
        // The false argument skips inactive objects, but a disabled Text on an active object still
        // has to be filtered out here.
        if (t->enabled()) out.push_back(t->text);
    }
    return out;
}

}  // namespace engine
