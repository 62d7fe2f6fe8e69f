// What the event system keeps of the canvases from frame to frame, so that a
// frame in which nothing changed costs a check and nothing more.
//
// Layout on demand: each root canvas remembers, after its last layout pass,
// every object of its tree (active flag, children, components, layout values,
// pose stamp) and the settings of its layout pieces (groups, elements, fitters,
// nested canvases, canvas groups, masks, and the preferred-size inputs of the
// graphics a group or fitter reads), with the screen size and the scaler. A
// check compares them; only a canvas that differs is laid out, once, and of
// it only the subtrees that differ when no layout group above one reads it
// (a moved stick thumb, a filling bar, a new number: their pass cannot move
// anything outside them); a change a group reads starts at the outermost
// such group, a change at the canvas itself or of the screen lays the whole
// canvas out. The frame after, one more pass of the whole canvas checks
// that the layout settled (a group over
// wrapped text can need a second pass, as it got one every frame before the
// layout was retained) and passes go on while they move things, at most
// kMaxSettlingPasses frames. Writes through setters and direct writes of
// public fields are both seen, because the values themselves are compared.
// What only setters write (objects, components, activity, enabled flags,
// destruction marks, element values, poses) carries engine-wide change
// stamps: while none moved since the record last matched, the check reads
// only the layout settings kept in public fields.
//
// Draw lists per canvas: every graphic of a sorting canvas keeps its batch
// (screen-space triangles) with what it was built from: the signature of its
// mesh inputs (Graphic::MixMeshInputs), its colour multiplier, its pose stamp,
// its rectangle and clip, and the camera view of a world canvas (its pose,
// viewport and how it projects two points of the canvas). Only a graphic
// whose inputs differ is built again. The frame's list is assembled from the
// batches; a list assembled before is brought up to date by copying only the
// batches built since, and left alone when none was.
//
// The pointer pass reuses the same layout and the same graphic lists, and
// skips graphics whose screen bounds (kept with their pose) miss the point.
//
// Not seen, by rule: a sprite changed in place (images hold sprites as const;
// a new picture is a new sprite), and a canvas group added to an object above
// a root canvas's own object (groups inside the canvas are seen; their alpha
// is read every frame wherever they are).
//
// Counters say how often each step really ran (tests and benchmarks).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/ui/drawing/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class AspectRatioFitter;
class Component;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class GameObject;
class Graphic;
class LayoutElement;
class LayoutGroup;
class RectMask2D;
class RectTransform;

struct UiCounters {
    uint64_t layoutPasses = 0;   // canvas layout passes run
    uint64_t batchRebuilds = 0;  // graphics whose batch was built again
    uint64_t listCopies = 0;     // batches copied into a frame's draw list
    uint64_t canvasSorts = 0;    // times the canvases and their graphics were collected again
};

class RetainedUi {
public:
    static constexpr int kMaxSettlingPasses = 3;

    struct Entry {
        Ref<Graphic> ref;
        Graphic* graphic = nullptr;
        std::vector<Ref<CanvasGroup>> groups;  // every canvas group above, nearest first
        // What the batch was built from.
        bool built = false;
        uint64_t mesh = 0;
        Color multiplier;
        uint64_t pose = 0;
        uint64_t generation = 0;
        Rect rect;
        bool hidden = false;
        uint64_t builtAt = 0;
        bool visible = false;  // the batch goes into the list
        UiDrawBatch batch;
        // Screen bounds for the pointer pass (screen-space canvases).
        bool boundsKnown = false;
        uint64_t boundsPose = 0;
        uint64_t boundsStamp = 0;
        uint64_t boundsGeneration = 0;
        Rect bounds;
    };

    struct Unit {
        Ref<Canvas> ref;
        Canvas* canvas = nullptr;
        Canvas* root = nullptr;
        size_t rootIndex = 0;
        std::vector<Entry> entries;
        // The camera view a world canvas was last drawn through.
        bool viewKnown = false;
        Vec3 viewPosition;
        Quat viewRotation;
        Rect viewRect;
        Vec2 viewScreen;
        Vec3 viewProbe[2];
    };

    // Lays out, where something changed, every root canvas among `canvases`.
    // `force` lays every one out.
    void UpdateLayouts(const std::vector<Ref<Canvas>>& canvases, Vec2 screen, bool force);
    // The sorting canvases in draw order, each with its graphics in draw order.
    // Valid after UpdateLayouts, until the next.
    std::vector<Unit>& Units();
    // Brings every batch up to date and the list with them.
    void BuildDrawList(UiDrawList& out, Vec2 screen);
    // The screen bounds of an entry of a screen-space unit, for culling hits.
    const Rect* HitBounds(Entry& entry, uint64_t generation);
    uint64_t Generation(const Unit& unit) const { return roots_[unit.rootIndex].generation; }

    const UiCounters& counters() const { return counters_; }

private:
    struct Node {
        Ref<GameObject> ref;
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr;
        size_t children = 0;
        size_t components = 0;
        uint64_t lastComponent = 0;  // identity key of the newest component
        bool active = false;
        bool pending = false;
        bool graphicOn = false;
        bool signs = false;          // has layout pieces (or a graphic a layout reads)
        bool graphicMatters = false;  // its graphic's preferred size is read
        Vec2 values[5];
        uint64_t pose = 0;
        uint64_t settings = 0;
        // The element's pieces, as found when recorded (the same while its
        // component list is: that is checked first).
        struct Pieces {
            const Canvas* canvas = nullptr;
            const CanvasGroup* group = nullptr;
            const RectMask2D* mask = nullptr;
            const LayoutGroup* layoutGroup = nullptr;
            const LayoutElement* element = nullptr;
            const ContentSizeFitter* sizeFitter = nullptr;
            const AspectRatioFitter* aspectFitter = nullptr;
        } pieces;
        bool operator==(const Node& o) const;
    };
    struct Root {
        Ref<Canvas> ref;
        Canvas* canvas = nullptr;
        bool known = false;
        uint64_t environment = 0;
        uint64_t stamp = 0;  // Transform::changeStamp() when last found unchanged
        uint64_t generation = 0;
        int settling = 0;  // passes left to check that the last one settled
        int64_t passFrame = -1;  // the frame of the last pass (settling waits for the next)
        // StateStamp() and RectValueStamp() when the
        // record was last found to match the tree: while neither moved, and
        // no pose either, only the settings read from public fields can differ.
        uint64_t state = 0;
        uint64_t values = 0;
        std::vector<Node> nodes;
        // The records whose settings a quiet check reads (active elements
        // with layout pieces), built on demand after the record changed.
        bool signsKnown = false;
        std::vector<size_t> signs;
    };

    // A run of the record (an element and its subtree, in pre-order).
    struct Span {
        size_t begin = 0, end = 0;
    };
    // Compares the record with the tree. False: the whole canvas wants a
    // pass. True: `spans` holds the subtrees that want one (none when nothing
    // changed), each one whose pass cannot move anything outside it.
    bool FindChanges(Root& root, Vec2 screen, std::vector<Span>& spans) const;
    // Lays out and records again just those subtrees; true when the pass
    // moved something.
    bool LayoutSpans(Root& root, const std::vector<Span>& spans);

    bool RootsMatch(const std::vector<Ref<Canvas>>& canvases) const;
    void TakeRoots(const std::vector<Ref<Canvas>>& canvases);
    uint64_t Environment(Canvas& canvas, Vec2 screen) const;
    bool Unchanged(Root& root, Vec2 screen) const;
    void Record(Root& root);
    void RecordTree(std::vector<Node>& nodes, GameObject& go, bool parentHasGroup);
    static void Fill(Node& node, GameObject& go, bool parentHasGroup);
    static bool NodeUnchanged(const Node& node, bool poseMoved);
    static uint64_t Settings(const Node& node);
    void CollectUnits();
    void UpdateEntry(Unit& unit, Entry& entry, const std::optional<UiView>& view, bool viewMoved);
    void Rebuild(Unit& unit, Entry& entry, const std::optional<UiView>& view);

    std::vector<Root> roots_;
    std::vector<Node> scratch_;    // the previous record, kept for its storage
    std::vector<Span> spans_;      // the subtrees the last check found changed
    uint64_t generation_ = 0;      // rises when the canvases' graphic lists may differ (roots, structure)
    uint64_t unitsGeneration_ = ~uint64_t(0);
    std::vector<Unit> units_;
    uint64_t builds_ = 0;          // batches built, as a clock for the list copies
    uint64_t arrangement_ = 1;     // rises when the list's batch order changes
    uint64_t drawStamp_ = 0;       // Transform::changeStamp() at the last batch check
    bool posesMoved_ = true;
    UiCounters counters_;
    // Names this instance in the lists it assembles (never reused, unlike an address).
    uint64_t id_ = NextId();
    static uint64_t NextId();
};

}  // namespace engine
