// The settings screen's graphics part: the level's name between two arrows
// (QualityValues's PreviousQuality and NextQuality) over four markers, one
// per level, of which the current one shows; a change applies at once.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kQualitySettingsPanel = "QualitySettingsPanel";
inline constexpr const char* kQualityValuesObject = "QualitySettingsPanel/Panel";
inline constexpr const char* kQualityText = "QualitySettingsPanel/Panel/Level";
inline constexpr const char* kQualityPrevious = "QualitySettingsPanel/Panel/Previous";
inline constexpr const char* kQualityNext = "QualitySettingsPanel/Panel/Next";
// The markers: kQualityMarkers + "Low", "Medium", "High" or "Ultra".
inline constexpr const char* kQualityMarkers = "QualitySettingsPanel/Panel/Markers/";

// Adds the panel (shown) to the scene being built; returns its canvas object.
engine::GameObject& AddQualitySettings(engine::Scene& scene);

}  // namespace content
