// The shop tutorial's manager: four step hints that lead a player through
// the hero shop once. So far what the card shop calls: the step number it
// moves and the refresh it asks for at each step (counted); the hints
// themselves come with the tutorial.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

class TutorialManager : public engine::Behaviour {
public:
    // The scene's manager, found on first use; null when there is none.
    static TutorialManager* instance() { return engine::Instance<TutorialManager>::Find(); }

    int32_t tutorialNo = -1;  // the step shown, -1 idle

    // Hides every step hint, then shows step `tutorialNo` when it is one.
    void LoadTutorial() { ++loadCalls; }
    int32_t loadCalls = 0;

protected:
    void Awake() override { engine::Instance<TutorialManager>::Set(this); }
    void OnDestroy() override { engine::Instance<TutorialManager>::Clear(this); }
};
