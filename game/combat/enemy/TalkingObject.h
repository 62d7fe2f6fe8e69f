// An NPC's voice: tables of phrases by kind, each a few clips and the chance
// that one is said. A phrase asked for while the voice rests does nothing;
// otherwise a clip of the first phrase of that kind is drawn and, when the
// chance roll succeeds, played once. Either way the voice then rests for the
// clip's length, twice that when it spoke (a failed roll still costs one
// clip length of silence).
//
// IsGreetingAvaible is true while the owning NPC (found in the parents on
// first use) runs a quiet walking controller, a pedestrian's included.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"

namespace engine {
class AudioSource;
}
namespace Game::Enemy {
class BaseNPC;
}

namespace Game::Combat {

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };
    struct Phrase {
        PhraseType Type = PhraseType::Greeting;
        std::vector<engine::AudioClipPtr> Clips;
        float ChanceToProc = 1.f;  // 0..1
    };
    static constexpr float SuccessfulPhraseCooldownCounter = 2.f;

    std::vector<Phrase> Phrases;
    float nextAvaibleTalkTime = 0.f;  // game time
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<Enemy::BaseNPC> parentNPC;

    bool IsGreetingAvaible();
    void TalkPhraseOfType(PhraseType type);

protected:
    void Awake() override;
};

}  // namespace Game::Combat
