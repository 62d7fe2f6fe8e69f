/*
 * Reads and writes the scene's look, light-map sets and quality values, all kept in one
 * RenderSettingsState. Every accessor asks RenderSettings::state() afresh, which picks the current
 * render module's settings or, with no module, a process-wide instance. LightmapSettings and
 * QualitySettings go through the same function, so the three classes share that state. Setters
 * only store values for later reading; SetQualityLevel alone also raises an event.
 */
#include "engine/render/RenderSettings.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
RenderSettingsState& Fallback() {
    static RenderSettingsState s;
    return s;
}
}  // namespace

// Do not keep the reference across engine start or stop: a later call may pick another state, and
// nothing here copies values between the two.
RenderSettingsState& RenderSettings::state() {
    if (RenderModule* m = RenderModule::CurrentOrNull()) return m->settings();
    return Fallback();
}

bool RenderSettings::fog() { return state().fog.enabled; }
void RenderSettings::SetFog(bool on) { state().fog.enabled = on; }
Color RenderSettings::fogColor() { return state().fog.color; }
void RenderSettings::SetFogColor(Color c) { state().fog.color = c; }
FogMode RenderSettings::fogMode() { return state().fog.mode; }
void RenderSettings::SetFogMode(FogMode m) { state().fog.mode = m; }
float RenderSettings::fogDensity() { return state().fog.density; }
// A negative density would push the exponential fog factor above 1, so -0.5 is stored as 0.
void RenderSettings::SetFogDensity(float d) { state().fog.density = std::max(0.f, d); }
float RenderSettings::fogStartDistance() { return state().fog.start; }
void RenderSettings::SetFogStartDistance(float d) { state().fog.start = d; }
float RenderSettings::fogEndDistance() { return state().fog.end; }
void RenderSettings::SetFogEndDistance(float d) { state().fog.end = d; }
Color RenderSettings::ambientLight() { return state().ambientLight; }
void RenderSettings::SetAmbientLight(Color c) { state().ambientLight = c; }
float RenderSettings::ambientIntensity() { return state().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float v) { state().ambientIntensity = std::max(0.f, v); }
std::shared_ptr<Material> RenderSettings::skybox() { return state().skybox; }
void RenderSettings::SetSkybox(std::shared_ptr<Material> m) { state().skybox = std::move(m); }
Light* RenderSettings::sun() { return state().sun.get(); }
void RenderSettings::SetSun(Light* light) { state().sun = Ref<Light>(light); }

const std::vector<LightmapData>& LightmapSettings::lightmaps() { return RenderSettings::state().lightmaps; }
void LightmapSettings::SetLightmaps(std::vector<LightmapData> sets) { RenderSettings::state().lightmaps = std::move(sets); }

int QualitySettings::GetQualityLevel() { return RenderSettings::state().qualityLevel; }

void QualitySettings::SetQualityLevel(int level) {
    if (level < 0 || level >= kLevelCount) {
        Log::Warning("QualitySettings: level {} is out of range 0..{}", level, kLevelCount - 1);
        return;
    }
    RenderSettingsState& s = RenderSettings::state();
    // Setting the level already in force returns here, so listeners are not called for it.
    if (s.qualityLevel == level) return;
    // Stored before the event, so a listener that calls GetQualityLevel reads the new level.
    s.qualityLevel = level;
    s.qualityChanged.Invoke(level);
}

Event<int>& QualitySettings::qualityChanged() { return RenderSettings::state().qualityChanged; }
int QualitySettings::vSyncCount() { return RenderSettings::state().vSyncCount; }
// Limited to 0..4: 7 becomes 4 and -1 becomes 0.
void QualitySettings::SetVSyncCount(int count) { RenderSettings::state().vSyncCount = std::clamp(count, 0, 4); }

}  // namespace engine
