// The geometry a widget draws: coloured, textured triangles. Widgets build it
// in their own rectangle's space; the canvas drawing moves it to the screen.
// Tests measure the same geometry the window shows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine {

// Texture handles the UI draws with. 0 is "no texture" (solid colour),
// 1 the font atlas; other values are the renderer's textures.
using UiTextureId = uint64_t;
constexpr UiTextureId kUiWhiteTexture = 0;
constexpr UiTextureId kUiFontTexture = 1;

struct UiVertex {
    Vec2 position;
    Vec2 uv;  // in the texture's own rows: (0, 0) is its top-left, v grows down
    Color color;
};

struct UiMesh {
    UiTextureId texture = kUiWhiteTexture;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    bool empty() const { return indices.empty(); }
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t AddVertex(Vec2 p, Vec2 uv, Color c) {
        vertices.push_back({p, uv, c});
        return static_cast<uint32_t>(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) { indices.insert(indices.end(), {a, b, c}); }
    // An axis-aligned quad with its texture rectangle.
    void AddQuad(const UiRect& r, const UiRect& uv, Color c);
    // A quad from four corners (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Vec2 (&p)[4], const Vec2 (&uv)[4], Color c);
    // The covered area (sum of triangle areas, overlaps counted twice).
    float Area() const;
    UiRect Bounds() const;
};

}  // namespace engine
