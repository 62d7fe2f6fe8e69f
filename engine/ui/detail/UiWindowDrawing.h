// The UI's part of the window frame: the font atlas built from the system
// fonts and uploaded once, the pictures (engine textures) uploaded on demand,
// and the hand-over of each frame's draw list to Dear ImGui. Needs the
// window's GL context current; never used headless.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <imgui.h>

#include "engine/render/drawables/Texture.h"
#include "engine/ui/drawing/UiDrawList.h"
#include "engine/ui/detail/UiFontAtlas.h"

namespace engine {

class UiWindowDrawing {
public:
    UiWindowDrawing();
    ~UiWindowDrawing();
    UiWindowDrawing(const UiWindowDrawing&) = delete;
    UiWindowDrawing& operator=(const UiWindowDrawing&) = delete;

    // Builds and uploads the font atlas on first use; its metrics then lay
    // out every text. False when no atlas could be made.
    bool PrepareFonts();
    bool fontsReady() const { return fontTexture_ != 0; }
    // Appends the draw list to `out` (the ImGui background list).
    void Submit(const UiDrawList& list, ImDrawList& out);

private:
    ImTextureID PictureTexture(const Texture& t);
    void DropUnusedPictures();

    std::shared_ptr<UiFontAtlas> fonts_;
    unsigned int fontTexture_ = 0;  // GL texture name
    bool fontsTried_ = false;
    struct Picture {
        unsigned int gl = 0;
        uint64_t version = 0;
        std::weak_ptr<const Texture> texture;
    };
    std::unordered_map<uint64_t, Picture> pictures_;  // by Texture::id()
};

}  // namespace engine
