// Hands a frame's UI draw list to Dear ImGui: triangles into an ImGui draw
// list (the background list, so debug windows stay on top), y flipped since
// ImGui counts from the top of the screen.
#pragma once

#include <functional>

#include <imgui.h>

#include "engine/ui/drawing/UiDrawList.h"

namespace engine {

struct UiImGuiTextures {
    ImTextureID font = nullptr;  // the UI font atlas texture
    ImVec2 whiteUv{0.f, 0.f};    // a white texel of that texture (solid colours)
    // The GPU texture of a picture (null: not available, drawn in its colour).
    // Engine textures keep their bottom row first, so their v is flipped here.
    std::function<ImTextureID(const Texture&)> resolve;
};

// Appends `list` to `out`. Batches too large for 16-bit indices are skipped
// with a log line.
void SubmitToImGui(const UiDrawList& list, ImDrawList& out, const UiImGuiTextures& textures);

}  // namespace engine
