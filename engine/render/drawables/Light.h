// Lights. Directional lights shade the flat-shaded look (up to four at a
// time, the brightest first); point and spot lights are kept as data for
// game code and not drawn yet. `cullingMask` picks the layers a light reaches.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Vector.h"
#include "engine/render/backend/RenderLink.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light final : public Behaviour {
public:
    Light() = default;
    Light(const Light&) = default;

    LightType type = LightType::Directional;
    Color color = Color::white();
    float intensity = 1.f;
    float range = 10.f;      // point and spot, metres
    float spotAngle = 30.f;  // degrees
    uint32_t cullingMask = kAllLayers;

    // --- engine use ---
    RenderLink renderLink_;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// A lens flare switched on and off by game code; drawn as nothing yet.
class LensFlare final : public Behaviour {
public:
    LensFlare() = default;
    LensFlare(const LensFlare&) = default;
    float brightness = 1.f;
    Color color = Color::white();
};

}  // namespace engine
