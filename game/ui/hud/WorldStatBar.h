// A bar floating over a character in the world (a world-space canvas): the
// front sprite scaled to current / max, a text "75/100", turned to the
// camera; hidden when empty or full.
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/stats/CharacterStatDisplay.h"

class WorldStatBar : public Game::Character::CharacterStatDisplay {
public:
    static constexpr const char* ofHundredString = "/100";

    engine::Ref<engine::Transform> CamTrf;          // the main camera's when not set
    engine::Ref<engine::Transform> SpriteFrontTrf;  // scaled along x
    engine::Ref<engine::Text> TextMesh;             // the first among the children when not set
    float percentage = 0.f;
    std::vector<engine::Ref<engine::GameObject>> Children;  // the direct children when empty
    bool isSetActive = true;  // the children are shown

    void UpdateDisplayValue() override;
    void OnChanged(float) override {}

protected:
    void Start() override;

private:
    void ShowChildren(bool on);
};
