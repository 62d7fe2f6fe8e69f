// The settings screen's sound part: the volume entry (LocalSoundManager on
// "SoundSettings") and a panel of three sliders bound to it: sound and music
// from 0 to 1, and vibration as an on/off switch (whole numbers 0 and 1).
// The sliders start at the stored values. Beside each slider an on/off
// toggle ("SoundToggle", "MusicToggle", "VibrationToggle") silences or
// restores that volume and moves the slider with it. Hidden at first (the
// city), the panel has a Back button that the back key presses too.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kSoundSettingsObject = "SoundSettings";
inline constexpr const char* kSoundSettingsPanel = "SoundSettingsPanel";
inline constexpr const char* kSoundSlider = "SoundSettingsPanel/Panel/SoundSlider";
inline constexpr const char* kMusicSlider = "SoundSettingsPanel/Panel/MusicSlider";
inline constexpr const char* kVibrationSlider = "SoundSettingsPanel/Panel/VibrationSlider";
inline constexpr const char* kMusicToggle = "SoundSettingsPanel/Panel/MusicToggle";

// Adds the entry and the panel (shown or hidden) to the scene being built;
// returns the panel's canvas object.
engine::GameObject& AddSoundSettings(engine::Scene& scene, bool shown);

}  // namespace content
