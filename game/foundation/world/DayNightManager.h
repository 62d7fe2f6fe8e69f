// The sun's turn over the city: each frame it turns the sun about a pivot and
// picks the phase from the sun's angle (0..360, a full turn in secondsInDay):
// - night below 1 and above 180 degrees: night colour and light mask, stars,
//   the night light maps;
// - dawn or dusk between 1 and 25 and between 157 and 180 (exclusive): their
//   colour and mask, stars, the dawn-dusk light maps;
// - day otherwise (1, 25, 157 and 180 themselves count as day): the clouds
//   play, the day colour, mask and light maps.
// Clouds stop outside the day, stars by day; a particle system is started
// only when it is not playing, and stopped (cleared, children included) only
// when it is.
//
// A second counter flips the material set (Day, Night) every half turn: the
// material switcher on the same object gets Toggle(true) for the night (the
// lit windows) and Toggle(false) for the day. Both counters start at
// `startAngle` (50 by default; the scene sets it before the manager starts,
// e.g. to start the night): the sun is turned there from its placed pose at
// 50 degrees, the half-turn counter takes the angle's part past the last half
// turn and the material set is the night's from 180 degrees on.
// A secondsInDay of 0 or less would turn the sun infinitely fast: the sun
// then stands still, logged once.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::GlobalComponent {

class LightMapsManager;
class MaterialModifier;

enum class DayStatus { Day = 0, Night = 1 };
enum class LightingModes { Day = 0, Night = 1, DawnDusk = 2 };

class DayNightManager : public engine::Behaviour {
public:
    static constexpr float kStartAngle = 50.f;  // degrees
    static constexpr float kHalfTurn = 180.f;
    static constexpr float kFullTurn = 360.f;

    DayStatus m_Daystatus = DayStatus::Day;
    engine::Ref<engine::Light> DirLight;
    engine::Ref<engine::Transform> RefPoint;
    float t = 0.f;  // degrees turned this frame
    float startAngle = kStartAngle;  // degrees, where Start puts the sun
    float SunAngle = kStartAngle;
    float SunAngle1 = kStartAngle;
    float Daycount = 0.f;
    float secondsInDay = 60.f;  // s for a full turn
    engine::Ref<MaterialModifier> m_MaterialModifier;
    engine::Ref<LightMapsManager> m_LightMapsManager;
    engine::Ref<engine::ParticleSystem> clouds;
    engine::Ref<engine::ParticleSystem> Stars;
    engine::Color DayLightColor = engine::Color::white();
    engine::Color NightLightColor = engine::Color::white();
    engine::Color DawnDuskLightColor = engine::Color::white();
    uint32_t DayLightMask = engine::kAllLayers;
    uint32_t NightLightMask = engine::kAllLayers;
    uint32_t DawnDuskLightMask = engine::kAllLayers;

    // The stored one, else the first found in the scene; null when none.
    static DayNightManager* Instance();

    // The phase of a sun angle.
    static LightingModes PhaseOf(float sunAngle);
    // Applies the phase of the current SunAngle.
    void CheckPhase();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PassStatus();
    void SetSun(engine::Color colour, uint32_t mask);
    void SwitchLightMaps(LightingModes mode);
};

}  // namespace Game::GlobalComponent
