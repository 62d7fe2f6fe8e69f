// The base of everything the UI draws: a colour with alpha, whether it takes
// pointer hits, material parameters, and the geometry it draws. Needs a
// RectTransform on its object (added on wake when missing).
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/objects/Component.h"
#include "engine/ui/drawing/UiMesh.h"

namespace engine {

class RectTransform;
class Canvas;
class Selectable;
struct UiSignature;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // The renderer-side alpha (a toggle's check mark fades with it); drawing
    // multiplies it with `color` and the canvas groups' alpha.
    float canvasAlpha = 1.f;
    // Named material parameters (the shine effects); read back as set.
    std::unordered_map<std::string, float> materialFloats;
    void SetMaterialFloat(const std::string& name, float v) { materialFloats[name] = v; }
    float GetMaterialFloat(const std::string& name, float fallback = 0.f) const;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The geometry in this element's own space, vertex colour = `color`.
    // A plain Graphic fills its rectangle.
    virtual void PopulateMesh(UiMesh& out) const;
    // What PopulateMesh draws from besides the rectangle: the colour here, and
    // each kind's own fields. The retained drawing compares it frame to frame,
    // so a kind that draws from a new field mixes it in.
    virtual void MixMeshInputs(UiSignature& s) const;
    // What preferredSize depends on besides the rectangle (nothing here).
    virtual void MixLayoutInputs(UiSignature& /*s*/) const {}
    // Further hit test in local space after the rectangle test.
    virtual bool IsRaycastLocationValid(Vec2 /*local*/) const { return true; }

    // Layout: the size this graphic would like (0 when it has no opinion).
    virtual bool hasPreferredSize() const { return false; }
    virtual Vec2 preferredSize() const { return {}; }
    // Sizes the rectangle to the preferred size.
    void SetNativeSize();

    // What drawing multiplies the vertex colours with: the selectable's tint,
    // and in alpha the canvas renderer's and the enclosing canvas groups'.
    Color DrawMultiplier() const;
    // The same with what the canvas groups over this object give already known
    // (their alpha, and whether they allow interaction).
    Color DrawMultiplier(float groupAlpha, bool groupsAllowInteraction) const;
    Color DrawColor() const { return color * DrawMultiplier(); }

protected:
    void Awake() override;

private:
    friend class Selectable;
    Ref<Selectable> tintSource_;  // the selectable whose state tints this graphic
    mutable Ref<RectTransform> rect_;  // looked up once
};

}  // namespace engine
