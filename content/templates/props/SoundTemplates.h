// The pooled sound objects: the default point sound (heard alike everywhere),
// its 3D twin (fades with distance) and the looping ambient source that zones
// take one per ambient point. None plays on its own: the user sets the clip.
#pragma once

namespace content {

inline constexpr const char* kPointSoundTemplate = "PointSound";
inline constexpr const char* kPointSound3DTemplate = "PointSound3D";
inline constexpr const char* kAmbientSoundTemplate = "AmbientSound";

void RegisterSoundTemplates();

}  // namespace content
