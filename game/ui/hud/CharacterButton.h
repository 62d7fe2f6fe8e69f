// The HUD's hero offers: the button that offers a random hero for a watched
// ad, and the timed offer that unlocks a hero when its countdown ends or
// after enough watched ads. So far what the HUD facade reads and writes; the
// offers' own flow comes with the gift drops and hero offers.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/ui/widgets/Text.h"

namespace Game::UI {

class CharacterButton : public engine::Behaviour {
public:
    int32_t itemIndex = 0;               // the hero offered now
    std::vector<int32_t> itemIndexes;    // the heroes it offers
    int32_t currentValue = 0;            // the entry shown last
};

class CharacterButtonTimer : public engine::Behaviour {
public:
    int32_t itemIndex = -1;             // the hero offered now, -1 none
    std::vector<int32_t> itemIndexes;   // heroes in offer order
    int32_t adCounter = 0;              // ads watched
    int32_t currentAdCounter = 0;       // ads needed
    int32_t currentTimer = 0;           // s left
    engine::Ref<engine::Text> timerUnlockCounterText;

    // `index` is listed and is the hero offered now.
    bool CheckUnlockedCharacter(int32_t index) const {
        for (int32_t i : itemIndexes)
            if (i == index) return index == itemIndex;
        return false;
    }
};

}  // namespace Game::UI
