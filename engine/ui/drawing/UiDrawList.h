// What the canvases draw in one frame, in order: one batch of screen-space
// triangles per graphic (pixels from the bottom-left), with its clip
// rectangle. The window hands it to Dear ImGui; tests measure it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/ui/drawing/UiMesh.h"

namespace engine {

class Graphic;
class Canvas;

struct UiDrawBatch {
    UiMesh mesh;
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
    Ref<Graphic> source;
    Ref<Canvas> canvas;
};

struct UiDrawList {
    Vec2 screenSize;
    std::vector<UiDrawBatch> batches;
    // Who assembled the batches and when: the event system brings a list it
    // assembled before up to date by copying only what it built since, so a
    // list it fills is its own (change it and Clear() it before handing it back).
    uint64_t assembledBy = 0;  // 0: nobody
    uint64_t assembledAt = 0;
    uint64_t arrangement = 0;

    void Clear() {
        batches.clear();
        assembledBy = 0;
    }
    // The batch `g` drew, or null.
    const UiDrawBatch* Find(const Graphic* g) const;
};

}  // namespace engine
