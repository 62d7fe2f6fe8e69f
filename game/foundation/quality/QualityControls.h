// The quality level on screen: the settings screen that steps through LOW,
// MEDIUM, HIGH and ULTRA, a button that sets one level, and a slider that
// only listens (its range is set, its handler does nothing yet).
//
// Rules: the screen reads "quality" with 3 as its default (the manager's is
// 0); a stored value outside 0..3 shows no marker and applies nothing. Next
// stores what it shows, Previous does not. The button's state objects are
// scene data the code never switches.
#pragma once

#include <cstdint>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/foundation/quality/QualityManager.h"

namespace Game::GlobalComponent::Quality {

class QualityValues : public engine::Behaviour {
public:
    static constexpr int32_t kDefaultQuality = 3;
    static constexpr const char* kNames[] = {"LOW", "MEDIUM", "HIGH", "ULTRA"};

    bool ApplyNow = false;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::GameObject> Low, Medium, High, Ultra;
    int32_t currentQuality = 0;

    void NextQuality();
    void PreviousQuality();
    void CheckQualityState();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
};

class QualityButton : public engine::Behaviour {
public:
    bool ApplyNow = false;
    QualityLvls QualityLvl = QualityLvls::Low;
    engine::Ref<engine::GameObject> OnStateObject, OffStateObject;

    void SetQualityLvl();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateState() {}
    engine::Subscription subscription_;
};

class QualitySlider : public engine::Behaviour {
public:
    static constexpr float kMinValue = 100.f;
    static constexpr float kMaxValue = 650.f;

    bool ApplyNow = false;
    engine::Ref<engine::Slider> slider;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnUpdateQuality() {}
    engine::Subscription subscription_;
};

}  // namespace Game::GlobalComponent::Quality
