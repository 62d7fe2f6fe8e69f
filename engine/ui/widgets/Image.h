// Pictures on the UI: Image draws a sprite (or a solid colour without one),
// simple, nine-sliced or filled (bars, radial timers); RawImage draws a whole
// texture with a uv rectangle (the mini-map's camera picture).
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector.h"
#include "engine/ui/widgets/Graphic.h"

namespace engine {

// A picture: a region of a texture (counted from its bottom-left, 0..1),
// with its size in pixels and the borders that stay unstretched when sliced
// (left, bottom, right, top). Without a texture it draws its colour. Images
// hold sprites as const: a changed picture is a new sprite (the drawing
// compares sprites by identity).
struct UiSprite {
    std::string name;
    std::shared_ptr<const Texture> texture;
    Vec2 size{100.f, 100.f};
    Rect uv{0.f, 0.f, 1.f, 1.f};
    Vec4 border;

    // The whole of `texture`, at its pixel size.
    static std::shared_ptr<UiSprite> FromTexture(std::shared_ptr<const Texture> texture, std::string name = {});
};

class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
    enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };

    std::shared_ptr<const UiSprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to 0..1

    // "SetFillAmount" (float): a slider can drive a bar or timer by binding.
    static void DeclareReceivers(ReceiverTable& t);

    void PopulateMesh(UiMesh& out) const override;
    bool hasPreferredSize() const override { return sprite != nullptr; }
    Vec2 preferredSize() const override { return sprite ? sprite->size : Vec2{}; }
    void MixMeshInputs(UiSignature& s) const override;
    void MixLayoutInputs(UiSignature& s) const override;

    // The geometry of a fill over `rect` (texture region `uv`): the part of
    // the rectangle that `amount` of the method covers from `origin`.
    static void BuildFill(UiMesh& out, const Rect& rect, const Rect& uv, Color c, FillMethod method,
                          int origin, float amount, bool clockwise);

private:
    Rect DrawRect() const;  // the rectangle, shrunk to the sprite's ratio when kept
    float fillAmount_ = 1.f;
};

class RawImage : public Graphic {
public:
    std::shared_ptr<const Texture> texture;  // a picture or a camera's render target
    Rect uvRect{0.f, 0.f, 1.f, 1.f};      // from the bottom-left, 0..1

    void PopulateMesh(UiMesh& out) const override;
    bool hasPreferredSize() const override { return texture != nullptr; }
    Vec2 preferredSize() const override;
    void MixMeshInputs(UiSignature& s) const override;
    void MixLayoutInputs(UiSignature& s) const override;
};

}  // namespace engine
