/*
 * Replays a UI draw list into an ImGui draw list, with one clip rectangle, one texture and one
 * block of reserved vertices and indices per batch. Batch order is kept, so later batches draw
 * over earlier ones.
 */
#include "engine/ui/detail/UiImGui.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Clamps, then rounds to nearest, with red in the low byte: 0.5 gives 127.5 + 0.5 = 128.
ImU32 ToImColor(const Color& c) {
    auto b = [](float v) { return static_cast<ImU32>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

}  // namespace

void SubmitToImGui(const UiDrawList& list, ImDrawList& out, const UiImGuiTextures& tex) {
    const float h = list.screenSize.y;
    const ImVec2 screenMin(0.f, 0.f), screenMax(list.screenSize.x, list.screenSize.y);
    for (const UiDrawBatch& b : list.batches) {
        const UiMesh& m = b.mesh;
        if (m.empty()) continue;
        if (m.vertices.size() >= (1u << 16) && sizeof(ImDrawIdx) == 2) {
            Log::Once("ui.imgui.bigbatch", "A UI batch of {} vertices is too large to draw", m.vertices.size());
            continue;
        }
        ImTextureID id = tex.font;
        bool solid = m.texture == UiTextureKind::Solid;
        bool picture = m.texture == UiTextureKind::Picture;
        if (picture) {
            id = m.picture && tex.resolve ? tex.resolve(*m.picture) : nullptr;
            if (!id) {  // no GPU texture for it: draw its colour
                id = tex.font;
                solid = true;
                picture = false;
            }
        }
        if (b.clipped) {
            // The flip swaps the edges: on a screen 100 high, a clip from y 10 to 30 becomes 70 to
            // 90, so yMax gives the top.
            ImVec2 cmin(b.clip.x, h - b.clip.yMax()), cmax(b.clip.xMax(), h - b.clip.y);
            if (cmax.x <= cmin.x || cmax.y <= cmin.y) continue;
            out.PushClipRect(cmin, cmax, true);
        } else {
            out.PushClipRect(screenMin, screenMax, true);
        }
        out.PushTextureID(id);
        out.PrimReserve(static_cast<int>(m.indices.size()), static_cast<int>(m.vertices.size()));
        // Mesh indices count from 0 within the batch and need this offset. It is read after
        // PrimReserve, which may restart the count, and before PrimWriteVtx, which advances it.
        const unsigned int base = out._VtxCurrentIdx;
        for (const UiVertex& v : m.vertices) {
            ImVec2 uv = solid ? tex.whiteUv : ImVec2(v.uv.x, picture ? 1.f - v.uv.y : v.uv.y);
            out.PrimWriteVtx(ImVec2(v.position.x, h - v.position.y), uv, ToImColor(v.color));
        }
        for (uint32_t i : m.indices) out.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
        out.PopTextureID();
        out.PopClipRect();
    }
}

}  // namespace engine
