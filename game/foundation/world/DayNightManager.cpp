/*
 * Advances two angle counters and the sun object by the same step each frame and derives the look
 * of the city from the counters. SunAngle selects the phase, through which CheckPhase sets light,
 * particles and light maps; SunAngle1 only times the flips of the material set. The sun is turned
 * by differences and never set to an absolute angle, so Start has to bring the counters and the
 * sun to the same angle before Update adds to them.
 */
#include "game/foundation/world/DayNightManager.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "game/foundation/scene/LookBehaviours.h"
#include "game/foundation/world/LightMapsManager.h"

namespace Game::GlobalComponent {

namespace {
constexpr float kNightEnd = 1.f;     // degrees: night below
constexpr float kDawnEnd = 25.f;     // dawn until here
constexpr float kDuskStart = 157.f;  // dusk from here to the half turn

// CheckPhase runs every frame, so this check and the one in StopAndClear keep a phase from
// restarting or clearing its particles each time.
void PlayIfStopped(engine::ParticleSystem* ps) {
    if (ps && !ps->isPlaying()) ps->Play(true);
}

void StopAndClear(engine::ParticleSystem* ps) {
    if (ps && ps->isPlaying()) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
}
}  // namespace

DayNightManager* DayNightManager::Instance() { return engine::Instance<DayNightManager>::Find(); }

void DayNightManager::Awake() { engine::Instance<DayNightManager>::Set(this); }
void DayNightManager::OnDestroy() { engine::Instance<DayNightManager>::Clear(this); }

// Tests for night first, then for the two twilight bands, and leaves the rest to the day: 200 is
// night, 10 and 170 are twilight, 90 is day.
LightingModes DayNightManager::PhaseOf(float a) {
    if (a < kNightEnd || a > kHalfTurn) return LightingModes::Night;
    if ((a > kNightEnd && a < kDawnEnd) || (a > kDuskStart && a < kHalfTurn)) return LightingModes::DawnDusk;
    return LightingModes::Day;
}

void DayNightManager::Start() {
    m_MaterialModifier = GetComponent<MaterialModifier>();
    m_LightMapsManager = GetComponent<LightMapsManager>();
    // Brings any start angle into 0 to 360. The inner fmod keeps the sign, so -90 stays -90,
    // becomes 270 with the full turn added and is left at 270 by the outer one; 50 becomes 410 and
    // then 50 again.
    const float start = std::fmod(std::fmod(startAngle, kFullTurn) + kFullTurn, kFullTurn);
    SunAngle = start;
    // A start at 270 gives 90 here, so the next flip comes after another 90 degrees, as SunAngle
    // completes its turn.
    SunAngle1 = std::fmod(start, kHalfTurn);
    m_Daystatus = start >= kHalfTurn ? DayStatus::Night : DayStatus::Day;
    if (engine::Light* sun = DirLight.get(); sun && start != kStartAngle) {
        const engine::Transform* pivot = RefPoint.get();
        engine::Transform& s = sun->transform();
        // Turns by the difference from the placed pose: a start at 200 turns the sun by 150.
        // Without a pivot the sun's own position serves, so it rotates on the spot.
        s.RotateAround(pivot ? pivot->position() : s.position(), engine::Vec3::right(), start - kStartAngle);
    }
    // Update passes the material set on only at a flip, so the first one has to be sent here.
    PassStatus();
    CheckPhase();
}

void DayNightManager::Update() {
    // Written as a negation so that a NaN is caught along with zero and negative values.
    if (!(secondsInDay > 0.f)) {
        engine::Log::Once("DayNightManager.secondsInDay", "DayNightManager on '{}': secondsInDay {} is not positive; the sun stands still",
                          gameObject().name, secondsInDay);
        return;
    }
    // With 60 s in a day, a frame of 0.02 s turns the sun by 0.02 x 360 / 60 = 0.12 degrees.
    t = engine::Time::deltaTime() * kFullTurn / secondsInDay;
    SunAngle += t;
    SunAngle1 += t;
    if (SunAngle >= kFullTurn) {
        SunAngle = 0.f;
        Daycount += 1.f;
    }
    if (engine::Light* sun = DirLight.get()) {
        const engine::Transform* pivot = RefPoint.get();
        engine::Transform& s = sun->transform();
        s.RotateAround(pivot ? pivot->position() : s.position(), engine::Vec3::right(), t);
    }
    if (SunAngle1 > kHalfTurn) {
        SunAngle1 = 0.f;
        m_Daystatus = m_Daystatus == DayStatus::Day ? DayStatus::Night : DayStatus::Day;
        PassStatus();
    }
    CheckPhase();
}

void DayNightManager::CheckPhase() {
    switch (PhaseOf(SunAngle)) {
        case LightingModes::Night:
            SetSun(NightLightColor, NightLightMask);
            PlayIfStopped(Stars.get());
            StopAndClear(clouds.get());
            SwitchLightMaps(LightingModes::Night);
            break;
        case LightingModes::DawnDusk:
            SetSun(DawnDuskLightColor, DawnDuskLightMask);
            SwitchLightMaps(LightingModes::DawnDusk);
            PlayIfStopped(Stars.get());
            StopAndClear(clouds.get());
            break;
        case LightingModes::Day:
            StopAndClear(Stars.get());
            PlayIfStopped(clouds.get());
            SetSun(DayLightColor, DayLightMask);
            SwitchLightMaps(LightingModes::Day);
            break;
    }
}

void DayNightManager::PassStatus() {
    if (MaterialModifier* m = m_MaterialModifier.get()) m->Toggle(m_Daystatus == DayStatus::Night);
}

void DayNightManager::SetSun(engine::Color colour, uint32_t mask) {
    engine::Light* sun = DirLight.get();
    if (!sun) return;
    sun->color = colour;
    sun->cullingMask = mask;
}

void DayNightManager::SwitchLightMaps(LightingModes mode) {
    // The enum value is used directly as the index into Infos, so the scene's sets must stand in
    // the order of LightingModes.
    if (LightMapsManager* maps = m_LightMapsManager.get()) maps->Switch(static_cast<int>(mode));
}

}  // namespace Game::GlobalComponent
