/*
 * Keeps the UI between frames and redoes only what changed. UpdateLayouts compares each root
 * canvas with a flat record of its objects and lays out the changed subtrees or the whole canvas.
 * Units lists the graphics of the sorted canvases again when the structure counter generation_ has
 * moved. BuildDrawList rebuilds the batches whose inputs moved and, if the caller's list still has
 * the same arrangement, copies just those into it. Changes to the tree reach the draw list only
 * through UpdateLayouts, so that has to run first.
 */
#include "engine/ui/drawing/RetainedUi.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <unordered_map>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/StateStamp.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectValueStamp.h"
#include "engine/ui/drawing/UiSignature.h"

namespace engine {

namespace {

// Compares bits, not values: a NaN equals itself and so does not count as a change on every frame,
// while 0 and -0 count as different.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool Same(Vec2 a, Vec2 b) { return Same(a.x, b.x) && Same(a.y, b.y); }
bool Same(const Color& a, const Color& b) { return Same(a.r, b.r) && Same(a.g, b.g) && Same(a.b, b.b) && Same(a.a, b.a); }
bool Same(const Rect& a, const Rect& b) { return Same(a.position(), b.position()) && Same(a.size(), b.size()); }
bool Same(const Quat& a, const Quat& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w); }
bool Same(Vec3 a, Vec3 b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }

// Without an engine the frame stays at -1, so UpdateLayouts sees one endless frame and runs no
// settling pass after a change.
int64_t FrameNow() {
    Engine* e = Engine::TryCurrent();
    return e ? e->time().frameCount : -1;
}

// The identity of the newest component: the list only grows at its end, so
// with the count it tells whether the list changed.
uint64_t LastComponent(const GameObject& go) {
    const auto& comps = go.components();
    return comps.empty() ? 0 : comps.back()->identity().key();
}

// An entry's stamp that matches no root's: its rectangle and clip are read
// again at the next check.
constexpr uint64_t kStaleGeneration = ~uint64_t(0);

// A layout pass's stamp for its root (an entry re-reads its rectangle and
// clip when its root's stamp moved): unique across every retained UI.
uint64_t NextLayoutStamp() {
    static uint64_t next = 0;
    return ++next;
}

// Whether two records of an element agree on what the canvases' graphic
// lists are made from: the element, its children and components, its
// activity, its graphic and its pieces (a canvas's sorting is among its
// settings). Layout values and texts may differ.
template <class N>
bool SameStructure(const N& a, const N& b) {
    // Settings count here only for a canvas. A difference in another element's settings asks for
    // layout, not for new graphic lists.
    return a.ref == b.ref && a.children == b.children && a.components == b.components &&
           a.lastComponent == b.lastComponent && a.active == b.active && a.pending == b.pending &&
           a.graphicOn == b.graphicOn && a.graphic == b.graphic && a.pieces.canvas == b.pieces.canvas &&
           a.pieces.group == b.pieces.group && (!a.pieces.canvas || a.settings == b.settings);
}

template <class It>
bool SameStructure(It a, It aEnd, It b, It bEnd) {
    if (aEnd - a != bEnd - b) return false;
    for (; a != aEnd; ++a, ++b) {
        if (!SameStructure(*a, *b)) return false;
    }
    return true;
}

// A missing part mixes nothing. Parts that come or go are noticed by the component count and
// newest component in the record instead.
template <class T>
void MixPart(UiSignature& s, const T* part) {
    if (!part) return;
    s.Mix(part->enabled());
    part->MixSettings(s);
}

}  // namespace

// The layout-relevant settings of one element's pieces.
uint64_t RetainedUi::Settings(const Node& node) {
    // Reads the pieces stored in the record, not looked up again, so they must still be alive.
    // NodeUnchanged compares the object and its components before it calls this.
    UiSignature s;
    const Node::Pieces& p = node.pieces;
    if (const Canvas* c = p.canvas) {
        s.Mix(c->enabled());
        s.Mix(c->overrideSorting);
        s.Mix(c->sortingOrder);
        s.Mix(static_cast<int>(c->renderMode()));
        // Mixed by address: another camera changes the signature, a move of the same camera does
        // not.
        s.Mix(static_cast<const void*>(c->worldCamera.get()));
    }
    if (const CanvasGroup* g = p.group) {
        s.Mix(g->enabled());
        s.Mix(g->ignoreParentGroups);
    }
    if (const RectMask2D* m = p.mask) {
        s.Mix(m->enabled());
        if (const auto* mask = dynamic_cast<const Mask*>(m)) s.Mix(mask->showMaskGraphic);
    }
    MixPart(s, p.layoutGroup);
    MixPart(s, p.element);
    MixPart(s, p.sizeFitter);
    MixPart(s, p.aspectFitter);
    if (node.graphicMatters && node.graphic) node.graphic->MixLayoutInputs(s);
    return s.value;
}

namespace {

bool MaskHidesGraphic(const Graphic& g) {
    RectTransform* rt = g.rectTransform();
    const auto* mask = dynamic_cast<const Mask*>(rt ? rt->maskPart() : nullptr);
    return mask && mask->enabled() && !mask->showMaskGraphic;
}

// The clip of the enabled rect masks above `g`, screen pixels.
bool ClipOf(const Graphic& g, Rect& clip) {
    // The walk starts at the parent, so a mask does not clip its own graphic. Masks intersect: x
    // from 0 to 100 under 50 to 200 leaves 50 to 100. `clip` is written only when the result is
    // true.
    bool clipped = false;
    for (GameObject* p = g.gameObject().parent(); p; p = p->parent()) {
        RectTransform* rt = RectTransform::Of(*p);
        RectMask2D* mask = rt ? rt->maskPart() : nullptr;
        if (!mask || !mask->enabled()) continue;
        Rect r = rt->GetScreenRect();
        clip = clipped ? clip.Intersect(r) : r;
        clipped = true;
    }
    return clipped;
}

// What the canvas groups above a graphic give it, as CanvasGroup's walk finds.
struct GroupEffect {
    float alpha = 1.f;
    bool interactable = true;
};

// `groups` runs from the graphic outwards. Alphas multiply, so 0.5 inside 0.5 gives 0.25, and one
// group that is not interactable is enough to switch the graphic off. A group that ignores its
// parents still applies itself before the walk ends; a disabled one is skipped first and so does
// not end it.
GroupEffect GroupsOver(const std::vector<Ref<CanvasGroup>>& groups) {
    GroupEffect out;
    for (const Ref<CanvasGroup>& r : groups) {
        const CanvasGroup* g = r.get();
        if (!g || !g->enabled()) continue;
        out.alpha *= std::clamp(g->alpha, 0.f, 1.f);
        out.interactable = out.interactable && g->interactable;
        if (g->ignoreParentGroups) break;
    }
    return out;
}

}  // namespace

uint64_t RetainedUi::NextId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Tells whether a layout pass moved anything: the pose version and the five rectangle values carry
// its results. The values are compared by bits, as in NodeUnchanged, so both agree on what a
// change is.
bool RetainedUi::Node::operator==(const Node& o) const {
    if (!(ref == o.ref) || lastComponent != o.lastComponent || children != o.children ||
        components != o.components || active != o.active ||
        pending != o.pending || graphicOn != o.graphicOn || pose != o.pose || settings != o.settings) {
        return false;
    }
    for (int i = 0; i < 5; ++i) {
        if (!Same(values[i], o.values[i])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Layout on demand

bool RetainedUi::RootsMatch(const std::vector<Ref<Canvas>>& canvases) const {
    // Walks the active root canvases in order, so a new order counts as a mismatch too. The
    // reference is compared besides the pointer because a new canvas can sit at the address of an
    // old one. The final count catches roots that have gone from the end.
    size_t n = 0;
    for (const Ref<Canvas>& r : canvases) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (n >= roots_.size() || roots_[n].canvas != c || !(roots_[n].ref == r)) return false;
        ++n;
    }
    return n == roots_.size();
}

// A canvas that was there before keeps its record, so switching another one on does not lay it out
// again. The new generation makes Units collect again, which is needed because a unit's rootIndex
// points into this vector.
void RetainedUi::TakeRoots(const std::vector<Ref<Canvas>>& canvases) {
    std::vector<Root> roots;
    for (const Ref<Canvas>& r : canvases) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        auto old = std::find_if(roots_.begin(), roots_.end(), [&](const Root& x) { return x.ref == r; });
        if (old != roots_.end() && old->canvas == c) {
            roots.push_back(std::move(*old));
        } else {
            Root fresh;
            fresh.ref = r;
            fresh.canvas = c;
            roots.push_back(std::move(fresh));
        }
    }
    roots_ = std::move(roots);
    ++generation_;
}

// What a canvas's layout depends on besides its elements. When this value differs, FindChanges
// does not look for subtrees and the whole canvas is laid out.
uint64_t RetainedUi::Environment(Canvas& canvas, Vec2 screen) const {
    UiSignature s;
    s.Mix(screen);
    s.Mix(static_cast<int>(canvas.renderMode()));
    s.Mix(canvas.sortingOrder);
    if (const auto* scaler = canvas.GetComponent<CanvasScaler>()) {
        s.Mix(scaler->enabled());
        s.Mix(static_cast<int>(scaler->uiScaleMode));
        s.Mix(scaler->referenceResolution);
        s.Mix(scaler->matchWidthOrHeight);
        s.Mix(scaler->scaleFactor);
    }
    // The rectangle is mixed in only for this mode, so a resize of the camera's view is noticed
    // even when `screen` stays the same.
    if (canvas.renderMode() == RenderMode::ScreenSpaceCamera) s.Mix(canvas.pixelRect());
    return s.value;
}

// Takes down all that NodeUnchanged later compares. The order inside matters: the pieces and
// graphicMatters have to be set before Settings, which reads both. An element without a
// RectTransform gets no rectangle values and no settings.
void RetainedUi::Fill(Node& node, GameObject& go, bool parentHasGroup) {
    node.ref = Ref<GameObject>(&go);
    node.object = &go;
    node.active = go.activeSelf();
    node.pending = go.IsPendingDestroy();
    node.children = go.children().size();
    node.components = go.components().size();
    node.lastComponent = LastComponent(go);
    node.pose = go.transform().version();
    node.rect = RectTransform::Of(go);
    node.graphic = nullptr;
    node.graphicOn = false;
    node.signs = false;
    node.graphicMatters = false;
    node.settings = 0;
    if (RectTransform* rt = node.rect) {
        node.values[0] = rt->anchorMin();
        node.values[1] = rt->anchorMax();
        node.values[2] = rt->pivot();
        node.values[3] = rt->anchoredPosition();
        node.values[4] = rt->sizeDelta();
        node.graphic = rt->graphicPart();
        node.graphicOn = node.graphic && node.graphic->enabled();
        Node::Pieces& p = node.pieces;
        p = {rt->canvasPart(),       rt->canvasGroupPart(),   rt->maskPart(),         rt->layoutGroupPart(),
             rt->layoutElementPart(), rt->sizeFitterPart(), rt->aspectFitterPart()};
        // A graphic's own inputs matter to layout only when something reads its size: a layout
        // group on the parent or a size fitter on the element itself. Elsewhere a change to them
        // rebuilds the batch but runs no layout.
        node.graphicMatters = node.graphic && (parentHasGroup || p.sizeFitter);
        // Marks the elements whose settings must be compared even when no stamp has moved; the
        // quick check in Unchanged visits no others.
        node.signs = node.graphicMatters || p.canvas || p.group || p.mask || p.layoutGroup || p.element ||
                     p.sizeFitter || p.aspectFitter;
        if (node.signs) node.settings = Settings(node);
    }
}

// Writes the tree depth first, parent before children, so that each subtree is one unbroken run of
// nodes. FindChanges and LayoutSpans cut and replace such runs.
void RetainedUi::RecordTree(std::vector<Node>& nodes, GameObject& go, bool parentHasGroup) {
    nodes.emplace_back();
    Fill(nodes.back(), go, parentHasGroup);
    if (!go.activeSelf() || go.IsPendingDestroy()) return;
    // Read before the recursion, because the deeper calls grow the vector and can move the node
    // elsewhere in memory.
    RectTransform* rt = nodes.back().rect;
    bool group = rt && rt->layoutGroupPart();
    for (size_t i = 0; i < go.children().size(); ++i) RecordTree(nodes, *go.children()[i], group);
}

void RetainedUi::Record(Root& root) {
    root.nodes.clear();
    RecordTree(root.nodes, root.canvas->gameObject(), false);
    // The stamps are taken after the layout pass, so the pass's own changes are part of them and
    // do not look like new ones at the next check.
    root.stamp = Transform::changeStamp();
    root.state = StateStamp();
    root.values = RectValueStamp();
    root.signsKnown = false;
}

// With `poseMoved` false no transform has changed since the record, so the pose version is not
// compared.
bool RetainedUi::NodeUnchanged(const Node& node, bool poseMoved) {
    GameObject* go = node.ref.get();
    // A gone object gives a null reference, which differs from the recorded pointer, so the line
    // returns before using it. The node's other pointers are used only after this and the
    // component check.
    if (go != node.object || go->activeSelf() != node.active || go->IsPendingDestroy() != node.pending) return false;
    // An inactive or dying element only has to stay so: it was recorded without its children, and
    // its values are not compared.
    if (!node.active || node.pending) return true;
    if (go->children().size() != node.children || go->components().size() != node.components ||
        node.lastComponent != LastComponent(*go)) {
        return false;
    }
    if (poseMoved && go->transform().version() != node.pose) return false;
    if (RectTransform* rt = node.rect) {
        if (!Same(rt->anchorMin(), node.values[0]) || !Same(rt->anchorMax(), node.values[1]) ||
            !Same(rt->pivot(), node.values[2]) || !Same(rt->anchoredPosition(), node.values[3]) ||
            !Same(rt->sizeDelta(), node.values[4])) {
            return false;
        }
        if (node.graphic) {
            if (node.graphic->IsPendingDestroy() || node.graphic->enabled() != node.graphicOn) return false;
        }
        if (node.signs && Settings(node) != node.settings) return false;
    }
    return true;
}

// Works at two speeds. If none of the three global stamps moved, only the settings held in public
// fields are compared. Otherwise each node is compared until one differs.
bool RetainedUi::Unchanged(Root& root, Vec2 screen) const {
    if (!root.known || Environment(*root.canvas, screen) != root.environment) return false;
    bool moved = Transform::changeStamp() != root.stamp;
    const uint64_t state = StateStamp();
    const uint64_t values = RectValueStamp();
    if (!moved && state == root.state && values == root.values) {
        // No object, component, activity, pose or element value changed:
        // what is left are the settings public fields hold.
        if (!root.signsKnown) {
            // These are positions in root.nodes, good only until the record changes; Record and
            // LayoutSpans therefore clear signsKnown.
            root.signs.clear();
            for (size_t i = 0; i < root.nodes.size(); ++i) {
                const Node& node = root.nodes[i];
                if (node.active && !node.pending && node.rect && node.signs) root.signs.push_back(i);
            }
            root.signsKnown = true;
        }
        for (size_t i : root.signs) {
            if (Settings(root.nodes[i]) != root.nodes[i].settings) return false;
        }
        return true;
    }
    for (const Node& node : root.nodes) {
        if (!NodeUnchanged(node, moved)) return false;
    }
    // The stamps moved for something outside this canvas. Taking over the new ones lets the next
    // check use the quick way again.
    if (moved) root.stamp = Transform::changeStamp();
    root.state = state;
    root.values = values;
    return true;
}

// True with no spans means nothing changed, and true with spans means that laying out those
// subtrees is enough. False means the whole canvas has to be laid out, whatever `spans` holds by
// then.
bool RetainedUi::FindChanges(Root& root, Vec2 screen, std::vector<Span>& spans) const {
    spans.clear();
    if (Unchanged(root, screen)) return true;
    if (!root.known || Environment(*root.canvas, screen) != root.environment) return false;
    const std::vector<Node>& nodes = root.nodes;
    const size_t n = nodes.size();
    // Each element's parent and the end of its subtree in the record (an
    // inactive or dying element was recorded without its children).
    constexpr size_t kNone = ~size_t(0);
    std::vector<size_t> parent(n, kNone), end(n, 0);
    bool sound = true;
    // Rebuilds the tree from the child counts alone. A root with two children, the first of which
    // has one child, is recorded as nodes 0 to 3 and gets the ends 4, 3, 3, 4. An end is one past
    // the subtree's last node.
    auto walk = [&](auto& self, size_t i, size_t up) -> size_t {
        if (i >= n) {
            sound = false;
            return n;
        }
        parent[i] = up;
        size_t next = i + 1;
        if (nodes[i].active && !nodes[i].pending) {
            for (size_t c = 0; c < nodes[i].children && sound; ++c) next = self(self, next, i);
        }
        end[i] = next;
        return next;
    };
    // Child counts that do not add up to exactly n nodes give no usable spans, so the whole canvas
    // is laid out.
    if (walk(walk, 0, kNone) != n || !sound) return false;
    const bool moved = Transform::changeStamp() != root.stamp;
    for (size_t i = 0; i < n; ++i) {
        if (NodeUnchanged(nodes[i], moved)) continue;
        // A gone element: its parent's subtree (its child count changed too).
        size_t k = i;
        while (k != 0 && nodes[k].ref.get() != nodes[k].object) k = parent[k];
        // An element a group places, or whose size a group reads, moves its
        // siblings and maybe the group's own size: the pass starts above it.
        while (k != 0 && nodes[parent[k]].rect && nodes[parent[k]].pieces.layoutGroup) k = parent[k];
        // Take a label in a column that has a layout group, on a plain panel. A change to the
        // label moves k up to the column and stops there, as the panel has no group. If k gets as
        // far as the canvas itself, there is no smaller part to lay out.
        if (k == 0) return false;
        // Still where the record has it (a move between parents is seen by
        // their child counts; this makes sure).
        GameObject* go = nodes[k].object;
        if (go->parent() != nodes[parent[k]].object) return false;
        spans.push_back({k, end[k]});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
        // On the same begin the longer span comes first, so the loop below meets an outer subtree
        // before those inside it.
        return a.begin != b.begin ? a.begin < b.begin : a.end > b.end;
    });
    // Keep the outermost of nested subtrees.
    size_t kept = 0;
    // Two subtrees either nest or lie apart, so comparing with the last one kept is enough. The
    // spans 1 to 5, 2 to 3 and 5 to 7 leave 1 to 5 and 5 to 7, since the end is not part of a
    // span.
    for (const Span& sp : spans) {
        if (kept > 0 && sp.begin < spans[kept - 1].end) continue;
        spans[kept++] = sp;
    }
    spans.resize(kept);
    return true;
}

bool RetainedUi::LayoutSpans(Root& root, const std::vector<Span>& spans) {
    // All subtrees are laid out before any is recorded, so the record holds the state after the
    // last of these runs.
    for (const Span& sp : spans) UiLayout::Run(*root.nodes[sp.begin].object);
    bool moved = false;
    std::vector<Node> fresh;
    // From the last, so the earlier spans keep their place in the record.
    for (auto it = spans.rbegin(); it != spans.rend(); ++it) {
        GameObject& go = *root.nodes[it->begin].object;
        GameObject* up = go.parent();
        RectTransform* upRect = up ? RectTransform::Of(*up) : nullptr;
        fresh.clear();
        RecordTree(fresh, go, upRect && upRect->layoutGroupPart());
        const auto from = root.nodes.begin() + static_cast<std::ptrdiff_t>(it->begin);
        const auto to = root.nodes.begin() + static_cast<std::ptrdiff_t>(it->end);
        // The sizes are compared first because this form of std::equal reads as many nodes from
        // `fresh` as the old run has.
        if (!moved) moved = static_cast<size_t>(to - from) != fresh.size() || !std::equal(from, to, fresh.begin());
        // Has to come before the erase, while the old nodes are still there. A new structure makes
        // Units collect the graphics again.
        if (!SameStructure(from, to, fresh.begin(), fresh.end())) ++generation_;
        // Erasing ends the use of `from` and `to`; the returned iterator marks the place for the
        // new nodes.
        const auto at = root.nodes.erase(from, to);
        root.nodes.insert(at, fresh.begin(), fresh.end());
    }
    root.stamp = Transform::changeStamp();
    root.signsKnown = false;  // the stamps stay: the next check compares everything
    return moved;
}

void RetainedUi::UpdateLayouts(const std::vector<Ref<Canvas>>& canvases, Vec2 screen, bool force) {
    if (!RootsMatch(canvases)) TakeRoots(canvases);
    for (Root& root : roots_) {
        // A change inside a subtree that no group above reads is laid out
        // there alone; anything else lays the whole canvas out.
        bool whole = force || !FindChanges(root, screen, spans_);
        const bool changed = whole || !spans_.empty();
        const int64_t frame = FrameNow();
        // An unchanged canvas is skipped unless a settling pass is due, and that waits for a later
        // frame than the last pass. Several calls in one frame therefore do not use up the
        // settling passes.
        if (!changed && (root.settling == 0 || frame == root.passFrame)) continue;
        if (!changed) whole = true;  // the settling check looks at the whole canvas
        root.passFrame = frame;
        ++counters_.layoutPasses;
        bool moved = false;
        const uint64_t structure = generation_;
        if (whole) {
            root.canvas->UpdateLayout();
            // The swap keeps the old nodes for the comparison and hands their former storage back
            // and forth, so a steady tree needs no new allocation here.
            scratch_.swap(root.nodes);  // the tree as the last pass left it
            Record(root);
            moved = !(scratch_ == root.nodes);
            if (!SameStructure(scratch_.begin(), scratch_.end(), root.nodes.begin(), root.nodes.end())) ++generation_;
        } else {
            moved = LayoutSpans(root, spans_);
        }
        // The root's own generation stays as it is here, so graphics outside the subtrees skip
        // their rectangle and clip check. If the structure changed, this branch is passed over and
        // the whole root gets a new generation.
        if (!whole && generation_ == structure) {
            // Only the graphics inside the subtrees can have a new rectangle
            // or clip: they alone are checked again.
            std::vector<const Graphic*> inside;
            for (const Span& sp : spans_) {
                for (size_t i = sp.begin; i < sp.end && i < root.nodes.size(); ++i) {
                    if (root.nodes[i].graphic) inside.push_back(root.nodes[i].graphic);
                }
            }
            // Sorted so that each entry below can be looked up with a binary search.
            std::sort(inside.begin(), inside.end());
            const size_t index = static_cast<size_t>(&root - roots_.data());
            for (Unit& unit : units_) {
                if (unit.rootIndex != index) continue;
                for (Entry& e : unit.entries) {
                    if (!std::binary_search(inside.begin(), inside.end(), e.graphic)) continue;
                    // No root has this generation, so UpdateEntry reads rectangle and clip again
                    // and HitBounds computes its box anew.
                    e.generation = kStaleGeneration;
                    e.boundsGeneration = kStaleGeneration;
                }
            }
            root.settling = kMaxSettlingPasses;
            root.environment = Environment(*root.canvas, screen);
            continue;
        }
        // A pass after a change is checked by one more the next frame: a
        // layout over wrapped text can need it. It goes on while passes move
        // things, at most kMaxSettlingPasses times.
        if (changed) {
            root.settling = kMaxSettlingPasses;
        } else {
            // With 2 passes left, one that moved something leaves 1, and one that moved nothing
            // ends the settling at once.
            root.settling = moved ? root.settling - 1 : 0;
        }
        root.environment = Environment(*root.canvas, screen);
        root.known = true;
        // A settling pass that moved nothing keeps the old stamp, which spares the canvas's
        // entries another check.
        if (changed || moved) root.generation = NextLayoutStamp();
    }
}

// ---------------------------------------------------------------------------
// Canvases and their graphics

std::vector<RetainedUi::Unit>& RetainedUi::Units() {
    // Collects on demand, so several changes of structure between two calls cost one collection.
    // The reference leads to units_, whose entries are replaced by the next collection.
    if (unitsGeneration_ != generation_) CollectUnits();
    return units_;
}

void RetainedUi::CollectUnits() {
    unitsGeneration_ = generation_;
    ++counters_.canvasSorts;
    // Places in the draw list may shift, so the next BuildDrawList copies all visible batches.
    ++arrangement_;
    // Built batches survive a new order: they are found again by graphic.
    std::unordered_map<Graphic*, Entry> old;
    for (Unit& u : units_) {
        for (Entry& e : u.entries) {
            Graphic* g = e.graphic;
            old.emplace(g, std::move(e));
        }
    }
    EventSystem* es = EventSystem::Current();
    std::vector<Canvas*> sorted = es ? es->SortedCanvases() : std::vector<Canvas*>{};
    std::vector<Unit> units;
    std::vector<Graphic*> graphics;
    for (Canvas* c : sorted) {
        Unit unit;
        unit.ref = Ref<Canvas>(c);
        unit.canvas = c;
        unit.root = c->rootCanvas();
        auto root = std::find_if(roots_.begin(), roots_.end(), [&](const Root& r) { return r.canvas == unit.root; });
        // A canvas whose root is not among the laid-out roots gets no unit and so draws nothing.
        if (root == roots_.end()) continue;
        unit.rootIndex = static_cast<size_t>(root - roots_.begin());
        for (Unit& was : units_) {
            if (was.canvas == c && was.ref == unit.ref) {
                // The last camera view moves to the new unit; without it viewMoved would be true
                // and all batches of a world-space canvas would be built again.
                unit.viewKnown = was.viewKnown;
                unit.viewPosition = was.viewPosition;
                unit.viewRotation = was.viewRotation;
                unit.viewRect = was.viewRect;
                unit.viewScreen = was.viewScreen;
                unit.viewProbe[0] = was.viewProbe[0];
                unit.viewProbe[1] = was.viewProbe[1];
            }
        }
        graphics.clear();
        EventSystem::CollectGraphics(*c, graphics);
        unit.entries.reserve(graphics.size());
        for (Graphic* g : graphics) {
            Entry e;
            // The reference is compared as well, since a new graphic can have the address of a
            // destroyed one and must not inherit its batch.
            if (auto it = old.find(g); it != old.end() && it->second.ref == Ref<Graphic>(g)) {
                e = std::move(it->second);
                old.erase(it);
            } else {
                e.ref = Ref<Graphic>(g);
                e.graphic = g;
            }
            // Collected from the graphic's own object outwards, the order GroupsOver expects.
            // Disabled groups are taken too: enabled and alpha are read at each update, so
            // changing them needs no new collection.
            e.groups.clear();
            for (const GameObject* p = &g->gameObject(); p; p = p->parent()) {
                RectTransform* rt = RectTransform::Of(*p);
                CanvasGroup* group = rt ? rt->canvasGroupPart() : p->GetComponent<CanvasGroup>();
                if (group) e.groups.emplace_back(group);
            }
            unit.entries.push_back(std::move(e));
        }
        units.push_back(std::move(unit));
    }
    units_ = std::move(units);
}

// ---------------------------------------------------------------------------
// Batches

void RetainedUi::Rebuild(Unit& unit, Entry& e, const std::optional<UiView>& view) {
    Graphic* g = e.graphic;
    ++counters_.batchRebuilds;
    // Each rebuild takes the next number. A list assembled at 40 then needs only the entries built
    // at 41 or later.
    e.builtAt = ++builds_;
    e.built = true;
    bool wasVisible = e.visible;
    e.visible = false;
    UiDrawBatch& b = e.batch;
    b.mesh.Clear();
    b.mesh.texture = UiTextureKind::Solid;
    b.mesh.picture.reset();
    b.clipped = false;
    b.source = Ref<Graphic>(g);
    b.canvas = unit.ref;
    // A hidden or fully transparent graphic keeps an empty batch yet counts as built, so it is not
    // tried again until one of its inputs changes.
    if (!e.hidden && e.multiplier.a > 0.f) {
        g->PopulateMesh(b.mesh);
        if (!b.mesh.empty()) {
            Mat4 m = g->transform().localToWorldMatrix();
            bool behind = false;
            Color mul = e.multiplier;
            for (UiVertex& v : b.mesh.vertices) {
                Vec3 world = TransformPoint(m, Vec3{v.position, 0.f});
                if (view) {
                    Vec3 s = view->worldToScreen(world);
                    // One vertex at or behind the camera is enough to hide the whole graphic.
                    behind = behind || s.z <= 0.f;
                    v.position = s.xy();
                } else {
                    v.position = world.xy();
                }
                v.color = v.color * mul;
            }
            b.clipped = ClipOf(*g, b.clip);
            e.visible = !behind;  // a world label behind the camera draws nothing
        }
    }
    // A batch that appears or disappears shifts the places of those after it. A rebuild that
    // leaves visibility alone needs no new arrangement, as it can be copied over its old place.
    if (e.visible != wasVisible) ++arrangement_;
}

void RetainedUi::UpdateEntry(Unit& unit, Entry& e, const std::optional<UiView>& view, bool viewMoved) {
    Graphic* g = e.ref.get();
    // The graphic is gone but the units have not been collected again. Its entry stays, invisible,
    // until then.
    if (g != e.graphic || !g) {
        if (e.visible) ++arrangement_;
        e.visible = false;
        return;
    }
    UiSignature s;
    g->MixMeshInputs(s);
    const GroupEffect groups = GroupsOver(e.groups);
    Color mul = g->DrawMultiplier(groups.alpha, groups.interactable);
    // The signature and the multiplier are computed at each update, so a new text or a fading
    // group shows without any layout pass.
    bool stale = !e.built || viewMoved || s.value != e.mesh || !Same(mul, e.multiplier);
    if (!stale && posesMoved_) stale = g->transform().version() != e.pose;
    const uint64_t generation = roots_[unit.rootIndex].generation;
    Rect rect = e.rect;
    bool hidden = e.hidden;
    // Rectangle, mask and clip need walks up the tree, so they are read only when the batch is
    // stale anyway or the root's layout stamp differs from the entry's.
    if (stale || generation != e.generation) {
        RectTransform* rt = g->rectTransform();
        rect = rt ? rt->rect() : Rect{};
        hidden = MaskHidesGraphic(*g);
        if (!stale && (!Same(rect, e.rect) || hidden != e.hidden)) stale = true;
        if (!stale && (e.batch.clipped || e.visible)) {
            Rect clip;
            bool clipped = ClipOf(*g, clip);
            stale = clipped != e.batch.clipped || (clipped && !Same(clip, e.batch.clip));
        }
    }
    // Taken over even when nothing turned out stale, or the same check would run again at each
    // update.
    e.generation = generation;
    if (!stale) return;
    e.mesh = s.value;
    e.multiplier = mul;
    e.pose = g->transform().version();
    // These values have to be stored before Rebuild, which reads e.hidden and e.multiplier.
    e.rect = rect;
    e.hidden = hidden;
    Rebuild(unit, e, view);
}

void RetainedUi::BuildDrawList(UiDrawList& out, Vec2 screen) {
    std::vector<Unit>& units = Units();
    posesMoved_ = Transform::changeStamp() != drawStamp_;
    for (Unit& unit : units) {
        std::optional<UiView> view;
        bool viewMoved = false;
        if (unit.root->renderMode() == RenderMode::WorldSpace) {
            view = unit.root->view();
            // Without a usable view the batches cannot be placed on the screen. Clearing `built`
            // makes them all stale, so they are built again as soon as the view is back.
            if (!view || !view->canProject()) {
                for (Entry& e : unit.entries) {
                    if (e.visible) ++arrangement_;
                    e.visible = false;
                    e.built = false;
                }
                unit.viewKnown = false;
                continue;
            }
            // Two points of the canvas as the camera sees them also catch a
            // change of the projection (field of view, clip planes).
            const Vec3 at = unit.canvas->transform().position();
            const Vec3 probe[2] = {view->worldToScreen(at), view->worldToScreen(at + Vec3{1.f, 1.f, 1.f})};
            // The vertices of a world-space batch are stored in screen coordinates, so any
            // movement of the view makes all batches of the canvas stale, even if no element
            // moved.
            viewMoved = !unit.viewKnown || !Same(view->position, unit.viewPosition) ||
                        !Same(view->rotation, unit.viewRotation) || !Same(view->pixelRect, unit.viewRect) ||
                        !Same(screen, unit.viewScreen) || !Same(probe[0], unit.viewProbe[0]) ||
                        !Same(probe[1], unit.viewProbe[1]);
            unit.viewProbe[0] = probe[0];
            unit.viewProbe[1] = probe[1];
            unit.viewKnown = true;
            unit.viewPosition = view->position;
            unit.viewRotation = view->rotation;
            unit.viewRect = view->pixelRect;
            unit.viewScreen = screen;
        }
        for (Entry& e : unit.entries) UpdateEntry(unit, e, view, viewMoved);
    }
    drawStamp_ = Transform::changeStamp();

    out.screenSize = screen;
    const bool sameArrangement = out.assembledBy == id_ && out.arrangement == arrangement_;
    // No batch was built and none appeared, vanished or changed place since this list was filled,
    // so it is already up to date.
    if (sameArrangement && out.assembledAt == builds_) return;
    size_t n = 0;
    for (const Unit& unit : units) {
        for (const Entry& e : unit.entries) n += e.visible ? 1 : 0;
    }
    // With the same arrangement, visible entry number i still owns place i, and only the batches
    // built since the last assembly are copied. This relies on the caller leaving the list's
    // batches alone between calls.
    const bool partial = sameArrangement && out.batches.size() == n;
    out.batches.resize(n);
    size_t i = 0;
    for (const Unit& unit : units) {
        for (const Entry& e : unit.entries) {
            if (!e.visible) continue;
            if (!partial || e.builtAt > out.assembledAt) {
                out.batches[i] = e.batch;
                ++counters_.listCopies;
            }
            // Counts the batches that were not copied as well, so the places stay in step with the
            // visible entries.
            ++i;
        }
    }
    out.assembledBy = id_;
    out.assembledAt = builds_;
    out.arrangement = arrangement_;
}

// Returns the upright box around the graphic's corners in world coordinates, or null without a
// graphic or rectangle. For a turned graphic the box is larger than the graphic, so a point inside
// it is not yet a hit. The pointer leads into the entry.
const Rect* RetainedUi::HitBounds(Entry& e, uint64_t generation) {
    Graphic* g = e.graphic;
    RectTransform* rt = g ? g->rectTransform() : nullptr;
    if (!rt) return nullptr;
    const uint64_t stamp = Transform::changeStamp();
    bool fresh = e.boundsKnown && e.boundsGeneration == generation;
    // Some transform moved, perhaps an unrelated one; the graphic's own version decides whether
    // the box still holds. `generation` covers new sizes from layout.
    if (fresh && e.boundsStamp != stamp) fresh = e.boundsPose == g->transform().version();
    e.boundsStamp = stamp;
    if (!fresh) {
        const uint64_t pose = g->transform().version();
        Mat4 m = g->transform().localToWorldMatrix();
        // The limits start inside out, so the first corner replaces all four.
        Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
        for (Vec3 c : rt->GetLocalCorners()) {
            Vec3 w = TransformPoint(m, c);
            lo = {std::min(lo.x, w.x), std::min(lo.y, w.y)};
            hi = {std::max(hi.x, w.x), std::max(hi.y, w.y)};
        }
        // a hair wider, so rounding never culls a point on the edge
        const Vec2 pad{0.01f, 0.01f};
        e.bounds = Rect::MinMaxRect(lo - pad, hi + pad);
        e.boundsKnown = true;
        e.boundsPose = pose;
        e.boundsGeneration = generation;
    }
    return &e.bounds;
}

}  // namespace engine
