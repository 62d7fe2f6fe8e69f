// The geometry a widget draws: coloured, textured triangles. Widgets build it
// in their own rectangle's space; the canvas drawing moves it to the screen.
// Tests measure the same geometry the window shows.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// What a mesh samples: nothing (solid colour), the UI font atlas, or a
// picture (an engine texture).
enum class UiTextureKind { Solid = 0, Font = 1, Picture = 2 };

struct UiVertex {
    Vec2 position;
    Vec2 uv;  // in the picture's rows: (0, 0) is its top-left, v grows down
    Color color;
};

struct UiMesh {
    UiTextureKind texture = UiTextureKind::Solid;
    std::shared_ptr<const Texture> picture;  // with UiTextureKind::Picture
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
    void AddQuad(const Rect& r, const Rect& uv, Color c);
    // A quad from four corners (bottom-left, top-left, top-right, bottom-right).
    void AddQuad(const Vec2 (&p)[4], const Vec2 (&uv)[4], Color c);
    // The covered area (sum of triangle areas, overlaps counted twice).
    float Area() const;
    Rect Bounds() const;
};

}  // namespace engine
