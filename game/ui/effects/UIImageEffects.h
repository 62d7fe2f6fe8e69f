// Shine and highlight effects on UI pictures. The UI draws no custom shaders,
// so an effect's material lives beside the graphic: the effect makes its own
// material ("UISprite/" + its type name, on m_Shader) with the graphic's
// colour and texture offset and scale, and writes its named parameters both
// there and into the graphic's material parameters, which is what the UI
// reads. Disabled without a graphic or a shader; disabling removes the
// parameters it wrote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/ui/widgets/Graphic.h"

namespace Game::UI {

class UISpriteColorBase : public engine::Behaviour {
public:
    engine::Ref<engine::Graphic> uispriteRenderer;  // the object's graphic (looked up when enabled)
    std::string m_Shader;                           // empty: no shader, the effect stays off

    const engine::Material* material() const { return material_.get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    virtual void Initialize() {}
    virtual void UpdateShader() {}
    // Writes a parameter into the material and the graphic.
    void SetParameter(const std::string& name, float value);

private:
    std::unique_ptr<engine::Material> material_;
    std::vector<std::string> written_;
};

class UIColorShine : public UISpriteColorBase {
public:
    std::string m_LocationPropertyName = "_ShineLocation";
    std::string m_ShineWidthPropertyName = "_ShineWidth";
    std::string m_EmissionPropertyName = "_EmissionGain";
    float shinePositon = 0.f;
    float shineWidth = 0.01f;
    float shineEmission = 0.3f;

protected:
    void Initialize() override;
    void UpdateShader() override;

private:
    std::string location_, width_, emission_;  // the names looked up at Initialize
};

// Runs a shine across its picture: the position follows animCurve over unscaled time.
class ShineAnimation : public engine::Behaviour {
public:
    engine::AnimationCurve animCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    float speed = 1.f;
    float t = 0.f;
    engine::Ref<UIColorShine> shine;

protected:
    void OnEnable() override { t = 0.f; }
    void Update() override;
};

// A pulsing ring: "_Progress" = the fractional part of unscaled time x speed,
// and "_Color" the control sprite's colour, in its renderer's property block.
class CircleHighlight : public engine::Behaviour {
public:
    engine::Ref<engine::Renderer> m_Renderer;
    engine::Ref<engine::SpriteRenderer> m_ControlSpriteRender;  // optional
    float m_Speed = 1.f;

    // One frame's work at that unscaled time.
    void Apply(float unscaledTime);

protected:
    void Update() override;

private:
    engine::MaterialPropertyBlock block_;
};

}  // namespace Game::UI
