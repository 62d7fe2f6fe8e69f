#include "content/templates/props/SoundTemplates.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"

namespace content {

namespace {
constexpr float kPoint3DMinDistance = 3.f;    // m heard at full volume
constexpr float kPoint3DMaxDistance = 80.f;   // m beyond which it stays as quiet
constexpr float kAmbientSpatialBlend = 0.3f;  // mostly all around, a little from the zone's centre

engine::AudioSource& QuietSource(engine::GameObject& root) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    return *source;
}
}  // namespace

void RegisterSoundTemplates() {
    engine::Templates::Register(kPointSoundTemplate, [](engine::GameObject& root) { QuietSource(root); });
    engine::Templates::Register(kPointSound3DTemplate, [](engine::GameObject& root) {
        engine::AudioSource& s = QuietSource(root);
        s.spatialBlend = 1.f;
        s.minDistance = kPoint3DMinDistance;
        s.maxDistance = kPoint3DMaxDistance;
    });
    engine::Templates::Register(kAmbientSoundTemplate, [](engine::GameObject& root) {
        engine::AudioSource& s = QuietSource(root);
        s.loop = true;
        s.spatialBlend = kAmbientSpatialBlend;
        s.rolloffMode = engine::AudioRolloffMode::Linear;
    });
}

}  // namespace content
