// An NPC's voice: the phrases it says by kind. So far what the player's
// character sensor asks: whether a greeting is available, and the phrase
// request, recorded in `saidPhrases` until the phrases land.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"

namespace Game::Combat {

class TalkingObject : public engine::Behaviour {
public:
    enum class PhraseType { Greeting = 0, Alarm = 1, RunOut = 2, Attack = 3 };

    bool IsGreetingAvaible() const { return greetingAvaible; }
    void TalkPhraseOfType(PhraseType type) { saidPhrases.push_back(type); }

    bool greetingAvaible = false;  // the owning NPC runs its quiet controller
    std::vector<PhraseType> saidPhrases;
};

}  // namespace Game::Combat
