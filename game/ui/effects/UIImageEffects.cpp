/*
 * Animates UI and sprite looks by writing shader values from Update. A UISpriteColorBase effect
 * makes a material when enabled, lets the subclass name its properties in Initialize and pushes
 * their values in UpdateShader; ShineAnimation moves the shine by changing a field that
 * UIColorShine sends on. CircleHighlight stands apart and works through a renderer's property
 * block.
 */
#include "game/ui/effects/UIImageEffects.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"

namespace Game::UI {

void UISpriteColorBase::OnEnable() {
    engine::Graphic* g = GetComponent<engine::Graphic>();
    uispriteRenderer = engine::Ref<engine::Graphic>(g);
    if (!g || m_Shader.empty()) {
        engine::Log::Warning("{} on {}: {}; the effect is off", engine::detail::ShortTypeName(typeid(*this)),
                             gameObject().name, g ? "no shader" : "no UI graphic");
        SetEnabled(false);
        return;
    }
    // The graphic's own look carries over: its colour, and the picture's
    // offset (0, 0) and scale (1, 1), as the UI draws every picture whole.
    material_ = std::make_unique<engine::Material>("UISprite/" + engine::detail::ShortTypeName(typeid(*this)),
                                                   m_Shader);
    material_->SetColor(g->color);
    material_->SetMainTextureOffset({0.f, 0.f});
    material_->SetMainTextureScale({1.f, 1.f});
    // Called last, when the material exists, and before the first UpdateShader, which needs the
    // property names set here.
    Initialize();
}

void UISpriteColorBase::OnDisable() {
    if (engine::Graphic* g = uispriteRenderer.get()) {
        // Erases only the names this effect wrote; other values on the graphic stay.
        for (const std::string& name : written_) g->materialFloats.erase(name);
    }
    written_.clear();
    material_.reset();
}

void UISpriteColorBase::Update() {
    if (uispriteRenderer && material_) UpdateShader();
}

void UISpriteColorBase::SetParameter(const std::string& name, float value) {
    if (material_) material_->SetFloat(name, value);
    if (engine::Graphic* g = uispriteRenderer.get()) g->SetMaterialFloat(name, value);
    // Each name is kept once although Update writes it every frame; without the test the list
    // would keep growing.
    if (std::ranges::find(written_, name) == written_.end()) written_.push_back(name);
}

void UIColorShine::Initialize() {
    location_ = m_LocationPropertyName;
    width_ = m_ShineWidthPropertyName;
    emission_ = m_EmissionPropertyName;
}

void UIColorShine::UpdateShader() {
    SetParameter(location_, shinePositon);
    SetParameter(width_, shineWidth);
    SetParameter(emission_, shineEmission);
}

void ShineAnimation::Update() {
    // Unscaled time keeps the shine moving while the game's time scale is 0.
    t += speed * engine::Time::unscaledDeltaTime();
    if (!shine) shine = engine::Ref<UIColorShine>(GetComponent<UIColorShine>());
    if (UIColorShine* s = shine.get()) s->shinePositon = animCurve.Evaluate(t);
}

void CircleHighlight::Apply(float unscaledTime) {
    engine::Renderer* r = m_Renderer.get();
    if (!r) return;
    const float x = unscaledTime * m_Speed;
    // Read first so that other properties already in the block survive SetPropertyBlock.
    r->GetPropertyBlock(block_);
    // The fractional part runs from 0 up to 1 and starts over: 7.5 s at speed 0.5 gives 3.75, so
    // 0.75.
    block_.SetFloat("_Progress", x - std::floor(x));
    if (engine::SpriteRenderer* s = m_ControlSpriteRender.get()) block_.SetColor("_Color", s->color);
    r->SetPropertyBlock(block_);
}

void CircleHighlight::Update() { Apply(engine::Time::unscaledTime()); }

}  // namespace Game::UI
