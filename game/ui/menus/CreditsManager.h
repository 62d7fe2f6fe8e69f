// The credits screen: its lines scroll up one after another from
// StartTextPosition, fading out over the time a line needs to reach
// EndTextPosition; after the last line and a pause of
// WaitTimeAfterFinishedLines seconds they start again.
//
// When it wakes the list gains the music used: " ", "Used music:", the clip
// playing on the music source, the other clips of the music shuffle, then
// every radio clip not listed yet (from the stations of the radio template
// RadioManagerPrefub names), and " ".
//
// ScrollSpeed is in canvas units per second, so a line crosses in the same
// time at any frame rate. A speed of 0 or less is refused at wake (logged)
// and the default speed used. The start and end positions and the lines
// share CreditsPanel as parent (distances are in its units).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Text.h"

namespace Game::GlobalComponent {

class CreditsManager : public engine::Behaviour {
public:
    static constexpr float WaitTimeAfterFinishedLines = 3.f;  // s
    static constexpr float kDefaultScrollSpeed = 80.f;        // units per second

    std::vector<std::string> CreditsLines;
    float ScrollSpeed = kDefaultScrollSpeed;  // units per second
    engine::Ref<engine::Text> TextSample;
    engine::Ref<engine::RectTransform> StartTextPosition;
    engine::Ref<engine::RectTransform> EndTextPosition;
    engine::Ref<engine::RectTransform> CreditsPanel;
    std::string RadioManagerPrefub;  // the template of the radio with its stations (optional; built at wake)
    float textLifeTime = 1.f;  // s
    engine::Ref<engine::Text> lastInitedText;
    int currentLineIndex = 0;
    float waitTimer = 0.f;
    std::vector<std::pair<engine::Ref<engine::Text>, float>> initedTexts;  // shown lines and their creation times

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CreateLine(const std::string& text);
};

}  // namespace Game::GlobalComponent
