// A warning across the screen ("You are drowning."): a panel with an image
// and a text, shown by Activate and hidden by Deactivate. While active the
// panel's image pulses: once its alpha (the renderer-side alpha) has reached
// MaxAlpha it cross-fades to MinAlpha over Duration seconds of game time, and
// back again, so a pulse stands still while the game is paused.
//
// Decision: Deactivate also clears IsActive, so the next Activate shows the
// panel again.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/widgets/Text.h"

namespace Game::UI {

class DangerIndicator : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Panel;
    engine::Ref<engine::Text> Text;
    float Duration = 1.f;  // s of one pulse
    float MaxAlpha = 1.f;
    float MinAlpha = 0.f;
    bool IsActive = false;
    bool increase = true;

    // The indicator of the scene, found on first use; null without one.
    static DangerIndicator* Instance();

    // When not active: sets the text, shows the panel, marks it active.
    void Activate(const std::string& message);
    // When active: hides the panel.
    void Deactivate();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    engine::Graphic* image() const;
    void CrossFade(float to);
    float fadeFrom_ = 0.f, fadeTo_ = 0.f, fadeTime_ = 0.f;
    bool fading_ = false;
};

}  // namespace Game::UI
