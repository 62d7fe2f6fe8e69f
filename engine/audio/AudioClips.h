// The game's clips by name from the data folder, e.g. AudioClips::Load("Audio/door").
//
// Names follow the text-asset rules (relative, '/' between folders, no ".."):
// for a name without extension a sound file is tried first ("Audio/door.ogg",
// then ".wav"), then the recipe "Audio/door.json", synthesised at first use
// (ClipSynth). A name with one of those extensions loads just that file.
// Results are cached by name, misses too, so a bad or missing clip is logged
// once; the cache is dropped when the data folder changes. The clip's name is
// the last part of the asset name ("door"). Main thread.
#pragma once

#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioClips {
public:
    static AudioClipPtr Load(std::string_view name);
    static void ClearCache();
};

}  // namespace engine
