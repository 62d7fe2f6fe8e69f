// A stat shown as a number: the text on the same object shows `current`
// without decimals.
#pragma once

#include "engine/ui/widgets/Text.h"
#include "game/character/stats/CharacterStatDisplay.h"

namespace Game::Character::Stats {

class StatText : public CharacterStatDisplay {
public:
    void UpdateDisplayValue() override;
    void OnChanged(float) override {}

protected:
    void Awake() override;

private:
    engine::Ref<engine::Text> text_;
};

}  // namespace Game::Character::Stats
