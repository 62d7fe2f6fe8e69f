// What the canvases draw in one frame, in order: one batch of screen-space
// triangles per graphic (pixels from the bottom-left), with its clip
// rectangle. The window hands it to Dear ImGui; tests measure it.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/UiMesh.h"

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

    void Clear() { batches.clear(); }
    // The batch `g` drew, or null.
    const UiDrawBatch* Find(const Graphic* g) const;
};

}  // namespace engine
