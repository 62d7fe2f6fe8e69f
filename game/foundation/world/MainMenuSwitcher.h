// The menu's random sky: day (sun and clouds) or night (stars), with the
// light maps of that variant from the light-map switcher on the same object.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/drawables/Light.h"

class MainMenuSwitcher : public engine::Behaviour {
public:
    engine::Ref<engine::Light> Sun;
    engine::Ref<engine::GameObject> Clouds;
    engine::Ref<engine::GameObject> Stars;

    // Variant 1 is the day sky, 0 the night sky; any other changes nothing.
    void ShowVariant(int variant);

protected:
    void Start() override;
};
