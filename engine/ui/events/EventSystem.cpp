/*
 * Turns a frame's pointers into enter, exit, press, click and drag events on widgets, and keeps
 * the canvases laid out and drawn. Pointers arrive through the handler hooked into the input
 * system or, failing that, through OnInput. Both paths end in ProcessPointers, which keeps one
 * PointerEventData per pointer id from press to release. Hit testing and drawing read the same
 * retained units, so a layout pass has to come before either. Event handlers run in the middle of
 * this and may switch off or destroy objects, so receivers are held as Ref and checked again
 * between events.
 */
#include "engine/ui/events/EventSystem.h"
#include "engine/core/loop/Engine.h"

#include <algorithm>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectUtil.h"
#include "engine/ui/detail/UiWindowDrawing.h"

namespace engine {

namespace {

// The place of an object in the loaded scenes: scene, then sibling indices.
std::vector<int> TreePath(GameObject& go) {
    // Collected from the object up to its root, then the scene index, then reversed so the widest
    // scope compares first. The object with sibling index 2 under the root with index 1 in the
    // first scene gives {0, 1, 2}. Without an engine, or when the scene is not in the loaded list,
    // the scene part stays 0.
    std::vector<int> path;
    for (GameObject* g = &go; g; g = g->parent()) path.push_back(g->transform().GetSiblingIndex());
    int sceneIndex = 0;
    if (Engine* e = Engine::TryCurrent()) {
        std::vector<Scene*> scenes = e->loadedScenes();
        for (size_t i = 0; i < scenes.size(); ++i) {
            if (scenes[i] == go.scene()) sceneIndex = static_cast<int>(i);
        }
    }
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

bool ReceivesPress(GameObject* g) {
    // The press receiver may have been picked for its down handler or for its click handler, so
    // one remaining handler of these three kinds is enough to keep it.
    return g && (ExecuteEvents::CanHandle(*g, EventKind::PointerUp) ||
                 ExecuteEvents::CanHandle(*g, EventKind::PointerClick) ||
                 ExecuteEvents::CanHandle(*g, EventKind::PointerDown));
}

bool ReceivesDrag(GameObject* g) {
    return g && (ExecuteEvents::CanHandle(*g, EventKind::Drag) || ExecuteEvents::CanHandle(*g, EventKind::EndDrag));
}

bool InsideMasks(GameObject& go, Vec2 screen, const UiView* view) {
    // Starts at the parent, so a mask does not clip a graphic on its own object. Each enabled mask
    // further up must contain the point; one miss rejects it.
    for (GameObject* g = go.parent(); g; g = g->parent()) {
        RectTransform* rt = RectTransform::Of(*g);
        if (!rt) continue;
        RectMask2D* mask = rt->maskPart();
        if (!mask || !mask->enabled()) continue;
        Vec3 world;
        // The point is projected anew onto each mask's plane, because a mask may be tilted or
        // offset against the graphic it clips.
        if (!RectUtil::ScreenPointToPlane(rt->transform(), screen, view, world)) return false;
        if (!rt->rect().ContainsInclusive(rt->transform().InverseTransformPoint(world).xy())) return false;
    }
    return true;
}

}  // namespace

EventSystem::~EventSystem() {
    // The handler captures this module, so it must not stay installed after the module is gone.
    if (hookedInput_ && InputSystem::Current() == hookedInput_) hookedInput_->SetPointerHandler({});
}

// Tried again at each frame begin, because the current input system may come up later than this
// module or be replaced by another.
void EventSystem::OnFrameBegin() { HookInput(); }

void EventSystem::HookInput() {
    InputSystem* input = InputSystem::Current();
    if (!input || input == hookedInput_) return;
    hookedInput_ = input;
    input->SetPointerHandler([this](InputSystem& in) { HandInputPointers(in); });
}

void EventSystem::HandInputPointers(InputSystem& input) {
    InputFrame frame;
    for (const Pointer& p : input.pointers()) {
        // The phase is carried over by its number, so both sides must give the phases the same
        // values.
        frame.pointers.push_back({p.id, p.position, p.delta, static_cast<PointerPhase>(static_cast<int>(p.phase)), false});
    }
    frame.backKeyDown = input.GetKeyDown(KeyCode::Escape);
    // The feeder gets a frame that already holds the input system's pointers, and the script is
    // filled in after it, so both work on top of real input.
    if (feeder) feeder(frame);
    script_.Fill(frame.pointers, frame.backKeyDown);
    ProcessPointers(frame.pointers, true);
    for (const UiPointer& p : frame.pointers) {
        if (p.claimed && !input.IsPointerClaimed(p.id)) input.ClaimPointer(p.id);
    }
    // Marks the frame as handled, so OnInput does not run a second pointer pass in it.
    if (Engine* e = Engine::TryCurrent()) inputFrame_ = e->time().frameCount;
    if (frame.backKeyDown) PressBackKey();
}

EventSystem* EventSystem::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<EventSystem>() : nullptr;
}

EventSystem& EventSystem::Require() { return Engine::Current().RequireModule<EventSystem>(); }

// ---------------------------------------------------------------------------
// Environment

Vec2 EventSystem::ScreenSize() const {
    if (screenSizeSource) {
        Vec2 s = screenSizeSource();
        // A source that reports a zero or negative side is passed over, and the renderer or the
        // screenSize field answers instead.
        if (s.x > 0.f && s.y > 0.f) return s;
    }
    if (RenderModule* r = RenderModule::TryCurrent()) {
        const ScreenState& s = r->screen();
        if (s.width > 0 && s.height > 0) return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    return screenSize;
}

Vec2 EventSystem::CurrentScreenSize() {
    if (EventSystem* es = Current()) return es->ScreenSize();
    return kDefaultScreenSize;
}

std::optional<UiView> EventSystem::ResolveView(Camera* camera) const {
    // The resolver gets the camera as passed, null included; falling back to the main camera is
    // left to it.
    if (viewResolver) return viewResolver(camera);
    Camera* cam = camera ? camera : Camera::main();
    if (!cam) return std::nullopt;
    return ViewOf(*cam);
}

UiView EventSystem::ViewOf(Camera& camera) {
    UiView v;
    Rect r = camera.pixelRect();
    // The rectangle, position and rotation are copied now, while the two functions below ask the
    // camera at the time they are called. Use a view while it is fresh, or the two can disagree.
    v.pixelRect = {r.x, r.y, r.width, r.height};
    v.position = camera.transform().position();
    v.rotation = camera.transform().rotation();
    Ref<Camera> ref(&camera);
    v.worldToScreen = [ref](Vec3 world) {
        Camera* c = ref.get();
        return c ? c->WorldToScreenPoint(world) : Vec3{0.f, 0.f, -1.f};
    };
    v.screenPointToRay = [ref](Vec2 screen) {
        Camera* c = ref.get();
        if (!c) return UiRay{{}, Vec3::forward()};
        Ray ray = c->ScreenPointToRay(Vec3{screen, 0.f});
        return UiRay{ray.origin, ray.direction};
    };
    return v;
}

// ---------------------------------------------------------------------------
// Canvases

void EventSystem::Register(Canvas& canvas) {
    Ref<Canvas> r(&canvas);
    // A canvas registered twice is kept once, so it is not laid out or drawn double.
    if (std::find(canvases_.begin(), canvases_.end(), r) == canvases_.end()) canvases_.push_back(r);
}

void EventSystem::Unregister(Canvas& canvas) {
    Ref<Canvas> r(&canvas);
    // Also sweeps out refs whose canvas is already gone.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return c == r || !c.get(); });
}

std::vector<Canvas*> EventSystem::SortedCanvases() {
    struct Unit {
        Canvas* canvas;
        int rank;
        int order;
        std::vector<int> path;
    };
    std::vector<Unit> units;
    for (const Ref<Canvas>& r : canvases_) {
        Canvas* c = r.get();
        if (!c || c->IsPendingDestroy() || !c->isActiveAndEnabled()) continue;
        // A nested canvas without its own sort order is not a unit; CollectGraphics reaches its
        // graphics through the canvas above it.
        if (!c->isRootCanvas() && !c->overrideSorting) continue;
        units.push_back({c, c->rootCanvas()->modeRank(), c->sortingOrder, TreePath(c->gameObject())});
    }
    // Rank decides first, then sorting order, then place in the tree. With equal rank, order 0
    // comes before order 5, so 5 draws on top. With equal order, path {0, 1} comes before {0, 1,
    // 2}, so a parent draws beneath its child.
    std::sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.order != b.order) return a.order < b.order;
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(units.size());
    for (const Unit& u : units) out.push_back(u.canvas);
    return out;
}

void EventSystem::CollectGraphics(Canvas& canvas, std::vector<Graphic*>& out) {
    GameObject& top = canvas.gameObject();
    // One graphic an object, as the drawing expects.
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        // Leaving here drops the whole subtree. A disabled graphic, by contrast, skips just itself
        // further down, and its children are still visited.
        if (!g.activeInHierarchy() || g.IsPendingDestroy()) return;
        if (RectTransform* rt = RectTransform::Of(g)) {
            // The starting canvas is exempt, as it may itself be a nested canvas with its own sort
            // order and would otherwise collect nothing.
            if (&g != &top) {
                // a nested canvas with its own sort order draws on its own
                if (Canvas* c = rt->canvasPart(); c && c->isActiveAndEnabled() && c->overrideSorting) return;
            }
            if (Graphic* gr = rt->graphicPart(); gr && gr->enabled()) out.push_back(gr);
        }
        for (size_t i = 0; i < g.children().size(); ++i) walk(*g.children()[i]);
    };
    walk(top);
}

void EventSystem::UpdateCanvases() { retained_.UpdateLayouts(canvases_, ScreenSize(), false); }

void EventSystem::ForceUpdateCanvases() { retained_.UpdateLayouts(canvases_, ScreenSize(), true); }

// ---------------------------------------------------------------------------
// Hit testing

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
    UpdateCanvases();
    std::vector<RaycastResult> out;
    HitTest(screen, &out);
    return out;
}

bool EventSystem::HitTest(Vec2 screen, std::vector<RaycastResult>* out) {
    bool any = false;
    std::vector<RetainedUi::Unit>& units = retained_.Units();
    // Units and their entries are stored in draw order, so both loops run backwards to meet the
    // top-most graphic first. ProcessPointer relies on this when it takes the front hit.
    for (auto it = units.rbegin(); it != units.rend(); ++it) {
        RetainedUi::Unit& unit = *it;
        Canvas* root = unit.root;
        const bool world = root->renderMode() == RenderMode::WorldSpace;
        std::optional<UiView> view;
        if (world) {
            view = root->view();
            if (!view || !view->screenPointToRay) continue;  // no camera to see it through
        } else if (!root->pixelRect().ContainsInclusive(screen)) {
            continue;
        }
        const UiView* v = view ? &*view : nullptr;
        const uint64_t generation = retained_.Generation(unit);
        for (int i = static_cast<int>(unit.entries.size()) - 1; i >= 0; --i) {
            RetainedUi::Entry& entry = unit.entries[static_cast<size_t>(i)];
            Graphic* g = entry.ref.get();
            // The list can be older than the last handler call, so an entry counts only while its
            // ref still resolves to the graphic it recorded.
            if (!g || g != entry.graphic || !g->raycastTarget || g->IsPendingDestroy() || !g->isActiveAndEnabled()) {
                continue;
            }
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            if (!world) {
                // screen-space: the graphic's screen bounds hold every point it can take
                const Rect* bounds = retained_.HitBounds(entry, generation);
                // The bounds are a quick rejection. When there are none, the exact test below
                // decides alone.
                if (bounds && !bounds->ContainsInclusive(screen)) continue;
            }
            Vec3 worldPoint;
            if (!RectUtil::ScreenPointToPlane(rt->transform(), screen, v, worldPoint)) continue;
            Vec2 local = rt->transform().InverseTransformPoint(worldPoint).xy();
            if (!rt->rect().ContainsInclusive(local) || !g->IsRaycastLocationValid(local)) continue;
            GameObject& go = g->gameObject();
            // Comes last because InsideMasks climbs the parents, which is worth doing only for a
            // graphic that took the point.
            if (!CanvasGroup::AllowsRaycasts(go) || !InsideMasks(go, screen, v)) continue;
            any = true;
            // A caller without a list just wants a yes or no, so the first hit ends the search.
            if (!out) return true;
            RaycastResult r;
            r.gameObject = Ref<GameObject>(&go);
            r.graphic = Ref<Graphic>(g);
            r.canvas = unit.ref;
            r.screenPosition = screen;
            r.worldPosition = worldPoint;
            r.depth = i;
            out->push_back(std::move(r));
        }
    }
    return any;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Answers from the hit test of the pointer's last event and makes no new one. It is false for
    // an id that is not held down, since release erases the entry.
    return it != pointers_.end() && it->second.pointerCurrentRaycast.isValid();
}

bool EventSystem::IsPointerOverUI(Vec2 screen) {
    UpdateCanvases();  // a check when nothing changed; the layout is reused
    return HitTest(screen, nullptr);
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // The address points into the map, so it holds until that pointer is released or cancelled;
    // don't keep it across frames.
    return it == pointers_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------
// Events

bool EventSystem::Alive(const Ref<GameObject>& r) {
    GameObject* g = r.get();
    return g && !g->IsPendingDestroy() && g->activeInHierarchy();
}

void EventSystem::OnInput() {
    Engine* e = Engine::TryCurrent();
    if (e && inputFrame_ == e->time().frameCount) return;  // done in the input system's frame start
    InputFrame frame;
    if (feeder) feeder(frame);
    script_.Fill(frame.pointers, frame.backKeyDown);
    // An empty list still goes through while pointers are held, so that they are cancelled as
    // missing.
    if (!frame.pointers.empty() || !pointers_.empty()) ProcessPointers(frame.pointers, true);
    if (frame.backKeyDown) PressBackKey();
}

void EventSystem::OnRender() {
    RenderModule* render = RenderModule::TryCurrent();
    if (render && render->window()) {
        DrawInWindow();
    } else if (buildDrawList) {
        BuildDrawList(drawList_);
    }
}

void EventSystem::ProcessPointers(std::vector<UiPointer>& pointers, bool completeList) {
    if (pointers.empty() && (!completeList || pointers_.empty())) return;  // nothing to hit-test
    std::set<int> seen;
    for (UiPointer& p : pointers) {
        seen.insert(p.id);
        UpdateCanvases();  // the handlers of the pointer before may have changed the UI
        ProcessPointer(p);
    }
    if (!completeList) return;
    // The ids are gathered first because ProcessPointer erases from pointers_, which would break
    // the loop over it.
    std::vector<int> lost;
    for (const auto& [id, data] : pointers_) {
        if (!seen.count(id)) lost.push_back(id);
    }
    for (int id : lost) {
        UiPointer p;
        p.id = id;
        p.position = pointers_[id].position;
        p.phase = PointerPhase::Canceled;
        UpdateCanvases();
        ProcessPointer(p);
    }
}

void EventSystem::ProcessPointer(UiPointer& p) {
    const bool began = p.phase == PointerPhase::Began;
    auto it = pointers_.find(p.id);
    if (began) {
        if (it != pointers_.end()) {
            // pressed again without a release: end the old press first
            UiPointer end = p;
            end.phase = PointerPhase::Canceled;
            end.position = it->second.position;
            // The cancel erases the old entry, which leaves `it` unusable, so the emplace below
            // makes a new entry and a new iterator. The new press thus starts with clickCount 0.
            ProcessPointer(end);
        }
        it = pointers_.emplace(p.id, PointerEventData{}).first;
    } else if (it == pointers_.end()) {
        return;  // its press was never seen (the UI came up while it was held)
    }
    PointerEventData& d = it->second;
    d.pointerId = p.id;
    d.position = p.position;
    // A new press reports no movement, so down handlers don't see the jump from the pointer's
    // earlier place.
    d.delta = began ? Vec2{} : p.delta;
    hits_.clear();
    HitTest(p.position, &hits_);
    d.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
    GameObject* over = d.pointerCurrentRaycast.object();

    // receivers switched off since the last event get nothing more
    if (!d.pointerPress.isNull() && !(Alive(d.pointerPress) && ReceivesPress(d.pointerPress.get()))) {
        d.pointerPress.reset();
        d.eligibleForClick = false;
    }
    if (!d.pointerDrag.isNull() && !(Alive(d.pointerDrag) && ReceivesDrag(d.pointerDrag.get()))) {
        d.pointerDrag.reset();
    }

    if (began) {
        d.pressPosition = p.position;
        d.pointerPressRaycast = d.pointerCurrentRaycast;
        d.eligibleForClick = true;
        d.dragging = false;
        // Set before the down and InitializePotentialDrag events, so that a handler can clear it
        // for this press.
        d.useDragThreshold = true;
        d.used = false;
        HandleEnterExit(d, over);
        GameObject* press = nullptr;
        if (over) {
            press = ExecuteEvents::ExecuteHierarchy(*over, d, EventKind::PointerDown);
            // The press receiver need not be the object hit: a label inside a button with just a
            // click handler makes the button the receiver.
            if (!press) press = ExecuteEvents::GetEventHandler(over, EventKind::PointerClick);
        }
        d.pointerPress = Ref<GameObject>(press);
        d.rawPointerPress = Ref<GameObject>(over);
        GameObject* drag = over ? ExecuteEvents::GetEventHandler(over, EventKind::Drag) : nullptr;
        d.pointerDrag = Ref<GameObject>(drag);
        if (drag) ExecuteEvents::Execute(*drag, d, EventKind::InitializePotentialDrag);
        // Any hit claims the pointer, even when no handler took the press.
        if (over) claimed_.insert(p.id);
        p.claimed = claimed_.count(p.id) != 0;
        return;
    }
    // Read before the release below erases the claim, so the frame in which the finger lifts is
    // still marked as the UI's.
    p.claimed = claimed_.count(p.id) != 0;

    if (p.phase == PointerPhase::Ended || p.phase == PointerPhase::Canceled) {
        // Release works on a reference into the map, so the entry may be erased only after it
        // returns.
        Release(d, over, p.phase == PointerPhase::Ended);
        pointers_.erase(p.id);
        claimed_.erase(p.id);
        return;
    }

    HandleEnterExit(d, over);
    GameObject* drag = d.pointerDrag.get();
    if (drag && d.IsPointerMoving()) {
        // The distance is measured from the press point, so slow movement adds up over frames.
        // Pressed at (100, 100), a pointer at (106, 107) has gone about 9.2 pixels and waits; at
        // (106, 108) it has gone exactly 10 and the drag begins, which also rules out a click.
        if (!d.dragging &&
            (!d.useDragThreshold || Vec2::Distance(p.position, d.pressPosition) >= kDragThreshold)) {
            ExecuteEvents::Execute(*drag, d, EventKind::BeginDrag);
            d.dragging = true;
            d.eligibleForClick = false;
        }
        // The first Drag follows BeginDrag in the same frame, unless the BeginDrag handler
        // switched the receiver off.
        if (d.dragging && Alive(d.pointerDrag)) ExecuteEvents::Execute(*drag, d, EventKind::Drag);
    }
}

void EventSystem::Release(PointerEventData& d, GameObject* over, bool allowClick) {
    if (GameObject* press = d.pointerPress.get()) {
        ExecuteEvents::Execute(*press, d, EventKind::PointerUp);
        // The up handler has just run and may have deactivated or destroyed the receiver, so it is
        // checked again before the click.
        if (allowClick && d.eligibleForClick && Alive(d.pointerPress)) {
            GameObject* clickHandler = over ? ExecuteEvents::GetEventHandler(over, EventKind::PointerClick) : nullptr;
            // Compares handlers, not hit objects: released over another child of the same button,
            // the press still clicks. If a child with its own down handler took the press, the
            // button above it is a different object and gets no click.
            if (clickHandler == press) {
                ++d.clickCount;
                ExecuteEvents::Execute(*press, d, EventKind::PointerClick);
            }
        }
    }
    if (d.dragging && Alive(d.pointerDrag)) ExecuteEvents::Execute(*d.pointerDrag.get(), d, EventKind::EndDrag);
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    d.dragging = false;
    d.eligibleForClick = false;
    HandleEnterExit(d, nullptr);  // the finger has left the screen
}

void EventSystem::HandleEnterExit(PointerEventData& d, GameObject* target) {
    GameObject* current = d.pointerEnter.get();
    // With both sides null there may still be work: when the entered object was destroyed, its
    // ancestors remain in hovered and are owed their exit.
    if (target == current && (target || d.hovered.empty())) return;
    if (!current || !target) {
        std::vector<Ref<GameObject>> hovered;
        // Swapped out first, so hovered is already empty while the exit handlers run.
        hovered.swap(d.hovered);
        for (const Ref<GameObject>& h : hovered) {
            if (GameObject* g = h.get()) ExecuteEvents::Execute(*g, d, EventKind::PointerExit);
        }
        d.pointerEnter.reset();
        if (!target) return;
        current = nullptr;
    }
    // the nearest object both chains share stays entered
    GameObject* common = nullptr;
    // Moving from C to D, both under B under A, finds B: C gets exit, D gets enter, and A and B
    // hear nothing. Moving from C to B itself also finds B, so B is not entered twice.
    for (GameObject* t = target; t && !common; t = t->parent()) {
        for (GameObject* c = current; c; c = c->parent()) {
            if (c == t) {
                common = t;
                break;
            }
        }
    }
    for (GameObject* c = current; c && c != common; c = c->parent()) {
        Ref<GameObject> r(c);
        ExecuteEvents::Execute(*c, d, EventKind::PointerExit);
        std::erase(d.hovered, r);
    }
    d.pointerEnter = Ref<GameObject>(target);
    for (GameObject* t = target; t && t != common; t = t->parent()) {
        ExecuteEvents::Execute(*t, d, EventKind::PointerEnter);
        // Recorded whether or not a handler ran, so the list holds the entered chain and not just
        // the objects that listen.
        d.hovered.emplace_back(t);
    }
}

// ---------------------------------------------------------------------------
// Back key

bool EventSystem::backKeyDown() const {
    Engine* e = Engine::TryCurrent();
    // True just within the frame of the press; the starting value of -1 matches no frame.
    return e && backKeyFrame_ == e->time().frameCount;
}

void EventSystem::PressBackKey() {
    // Stamped before the event is raised, so a listener that asks backKeyDown gets true.
    if (Engine* e = Engine::TryCurrent()) backKeyFrame_ = e->time().frameCount;
    backKeyPressed.Invoke();
}

// ---------------------------------------------------------------------------
// Drawing

bool EventSystem::windowFontsReady() const { return window_ && window_->fontsReady(); }

void EventSystem::DrawInWindow() {
    if (!window_) window_ = std::make_unique<UiWindowDrawing>();
    window_->PrepareFonts();  // before the layout, so texts measure with the atlas
    BuildDrawList(drawList_);
    // Without an ImGui context the list is still built and readable through drawList, but nothing
    // is submitted.
    if (!ImGui::GetCurrentContext()) return;
    window_->Submit(drawList_, *ImGui::GetBackgroundDrawList());
}

const UiDrawBatch* UiDrawList::Find(const Graphic* g) const {
    for (const UiDrawBatch& b : batches) {
        if (b.source.get() == g) return &b;
    }
    return nullptr;
}

void EventSystem::BuildDrawList(UiDrawList& out) {
    UpdateCanvases();
    retained_.BuildDrawList(out, ScreenSize());
}

void EventSystem::BuildDrawListFromScratch(UiDrawList& out) {
    // A throwaway instance has no earlier layouts or batches to reuse, and leaves retained_ and
    // its counters untouched.
    RetainedUi fresh;
    fresh.UpdateLayouts(canvases_, ScreenSize(), true);
    out.Clear();
    fresh.BuildDrawList(out, ScreenSize());
    out.assembledBy = 0;  // nothing keeps it current
}

}  // namespace engine
