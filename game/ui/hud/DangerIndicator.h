// A warning across the screen ("You are drowning."): a panel with an image
// and a text, shown by Activate and hidden by Deactivate. The panel's
// pulsing between MinAlpha and MaxAlpha comes with the HUD helpers.
//
// Decision: Deactivate also clears IsActive, so the next Activate shows the
// panel again.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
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
};

}  // namespace Game::UI
