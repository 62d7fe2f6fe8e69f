// The scene's look: fog, ambient light, the sky material ("_Rotation" in
// degrees about the up axis, "_SkyTint", "_HorizonColor", "_GroundColor",
// "_Exposure", an optional "_MainTex" panorama), the sun; light-map sets
// and quality levels. Values belong to the running engine, so every test
// starts from the defaults.
//
// Light maps: nothing is baked. A set is a list of entries; a renderer whose
// `lightmapIndex` names an entry is tinted by the mean colour of that
// entry's colour texture (a generated 1 x 1 tint does). SetLightmaps swaps
// the whole set at run time, which is what the game's day/night `Switch`
// relies on: the change shows from the next frame.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Object.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/drawables/Texture.h"

namespace engine {

class Light;

struct LightmapData {
    std::shared_ptr<Texture> lightmapColor;
    std::shared_ptr<Texture> lightmapDir;
};

struct RenderSettingsState {
    FogData fog;
    Color ambientLight{0.36f, 0.38f, 0.43f, 1.f};
    float ambientIntensity = 1.f;
    std::shared_ptr<Material> skybox;
    Ref<Light> sun;
    std::vector<LightmapData> lightmaps;
    int qualityLevel = 2;
    int vSyncCount = 1;
    Event<int> qualityChanged;
};

class RenderSettings {
public:
    static bool fog();
    static void SetFog(bool on);
    static Color fogColor();
    static void SetFogColor(Color c);
    static FogMode fogMode();
    static void SetFogMode(FogMode m);
    static float fogDensity();
    static void SetFogDensity(float d);
    static float fogStartDistance();
    static void SetFogStartDistance(float d);
    static float fogEndDistance();
    static void SetFogEndDistance(float d);
    static Color ambientLight();
    static void SetAmbientLight(Color c);
    static float ambientIntensity();
    static void SetAmbientIntensity(float v);
    // Null: the camera's clear colour shows where nothing is drawn.
    static std::shared_ptr<Material> skybox();
    static void SetSkybox(std::shared_ptr<Material> m);
    static Light* sun();
    static void SetSun(Light* light);

    static RenderSettingsState& state();
};

class LightmapSettings {
public:
    static const std::vector<LightmapData>& lightmaps();
    static void SetLightmaps(std::vector<LightmapData> sets);
};

class QualitySettings {
public:
    static constexpr int kLevelCount = 4;  // 0..3
    static int GetQualityLevel();
    // Out of range: ignored (logged). Raises the change event when it changes.
    static void SetQualityLevel(int level);
    static Event<int>& qualityChanged();
    static int vSyncCount();
    static void SetVSyncCount(int count);  // 0 off, 1 every frame
};

}  // namespace engine
