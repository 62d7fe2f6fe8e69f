// The OpenGL 3.3 core renderer for the window (or Xvfb): flat-shaded lit
// meshes drawn instanced per batch, up to four directional lights with
// culling masks, fog, a gradient or panorama sky turned by "_Rotation",
// blended ribbons and particle quads, debug lines, camera render targets and
// the Dear ImGui overlay. The scene is drawn into an off-screen target
// (reversed 32-bit float depth when clip control is there, see Camera.h) and
// copied to the window. HEROCITY_GL_DEPTH=standard forces the 24-bit
// fallback depth set-up.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/render/backend/RenderBackend.h"

namespace engine {

class Window;

class GlRenderer final : public RenderBackend {
public:
    // Null (logged) when the shaders or targets cannot be made.
    static std::unique_ptr<GlRenderer> Create(Window& window);
    ~GlRenderer() override;

    Kind kind() const override { return Kind::Gl; }
    RenderStats Render(const FrameData& frame) override;
    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgba) override;
    void RenderGui() override;

    bool reversedDepth() const;
    // Calls into GL made by GL renderers in this process (tests check that
    // headless runs make none).
    static int64_t glEntries();

    struct Impl;

private:
    explicit GlRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
